// The file hotspots: roll-over hotspots that carry the settings of a common file dialog. The
// file-open hotspot asks for a path with the Open dialog and keeps it; the save-as hotspot saves a
// copy of one of the page's data files where the user chooses in the Save As dialog. A file
// action in the hotspot's on_click handler runs Create.
#pragma once

#include "foundation/ZQCString.h"
#include "objects/ZQCNormalHotspot.h"

#include <cstdint>

class ZQCFileOpenHotspot : public ZQCRollOverHotspot {
public:
    // The script properties of the two texts a page may change.
    static constexpr std::int32_t kSourceFileProperty = 103;
    static constexpr std::int32_t kDialogTitleProperty = 104;

    ZQCFileOpenHotspot();
    ~ZQCFileOpenHotspot() override = default;

    // The hotspot record, then six stored strings: source file, dialog title, chosen file,
    // default extension, initial folder and filter.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // Source File (103) and Dialog Title (104) as text; other ids are the hotspot's.
    PropertyResult GetStringProperty(std::int32_t id, ZQCString& value) override;
    PropertyResult SetStringProperty(std::int32_t id, const ZQCStringRef& value) override;
    PropertyType GetPropertyType(std::int32_t id, std::int32_t& labelId) override;

    // The file command. Here: the Open dialog starts at the source file's name and a confirmed
    // choice becomes the chosen file; true whether or not the user confirmed. The filter's
    // separator is its own last character; an empty one offers no file types. A hotspot
    // destroyed while the dialog runs is not touched again.
    virtual ZQCBool Create();

    const ZQCString& GetChosenFile() const { return m_ChosenFile; }

    ZQCString m_SourceFile;
    ZQCString m_DialogTitle;
    ZQCString m_ChosenFile;
    ZQCString m_DefaultExtension;
    ZQCString m_InitialDirectory;
    ZQCString m_Filter;

protected:
    // The dialogs as the file command shows them, with the hotspot's settings; the choice goes to
    // path, which starts as the proposed name. The answers are the dialogs': true when confirmed.
    ZQCBool ShowOpenDialog(ZQCString& path) const;
    ZQCBool ShowSaveDialog(ZQCString& path) const;
};

class ZQCSaveAsHotspot : public ZQCFileOpenHotspot {
public:
    ZQCSaveAsHotspot();
    ~ZQCSaveAsHotspot() override = default;

    // Copies the data file named by the source file in the current page's folder (the data
    // directory and the page's name, joined by backslashes) to the place chosen in the Save As dialog, in blocks of 512 bytes.
    // Message 1068 and false without a source file or default extension; false when the source
    // does not open (its opening reports why) or the dialog is cancelled. A destination that does
    // not open brings the dialog back. The source itself chosen as the destination copies nothing
    // and answers true. A block that does not read or is not written whole shows message 1156
    // with the chosen path and answers false; what was written stays.
    ZQCBool Create() override;
};
