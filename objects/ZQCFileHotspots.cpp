// The file-open and save-as hotspots: their record and script properties, the dialogs they show
// and the save-as hotspot's copy of a data file.
#include "objects/ZQCFileHotspots.h"

#include "engine/ZQCEngine.h"
#include "foundation/ErrorReporting.h"
#include "foundation/FileAccess.h"
#include "foundation/FileDialogs.h"
#include "foundation/Messages.h"
#include "foundation/Settings.h"
#include "pages/ZQCPage.h"
#include "platform/win32/Files.h"

namespace {

constexpr std::int32_t kSourceFileLabel = 1330;
constexpr std::int32_t kDialogTitleLabel = 1331;
constexpr UINT kCopyBlockSize = 512;

// The text, or null for an empty string (the dialog's own choice).
const char* TextOrNull(const ZQCString& text)
{
    return text.GetLength() > 0 ? text.CStr() : nullptr;
}

const char* TextOrEmpty(const ZQCString& text)
{
    return text.CStr() != nullptr ? text.CStr() : "";
}

// An open file handle, closed when the holder ends.
class OpenedFile {
public:
    OpenedFile() = default;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    ~OpenedFile() { Close(); }

    bool Open(const char* name, UINT style)
    {
        int error = 0;
        m_Handle = OpenFileWithRetry(name, style, error);
        return IsOpen();
    }
    bool IsOpen() const { return m_Handle != HFILE_ERROR; }
    HFILE Get() const { return m_Handle; }
    void Close()
    {
        if (IsOpen())
            CloseFile(m_Handle);
        m_Handle = HFILE_ERROR;
    }

private:
    HFILE m_Handle { HFILE_ERROR };
};

// Copies the source to the destination from where each stands; false at the first block that
// does not read or is not written whole.
bool CopyBlocks(HFILE source, HFILE destination)
{
    char block[kCopyBlockSize];
    for (;;) {
        int readError = 0;
        const std::int32_t read = ReadFileBlock(source, block, sizeof block, &readError);
        if (read < 0 || readError != 0)
            return false;
        if (read == 0)
            return true;
        int writeError = 0;
        const std::int32_t written = WriteFileBlock(destination, block, static_cast<UINT>(read), writeError);
        if (written != read)
            return false;
    }
}

// The window of the current page, which owns the Save As dialog; none without a current page.
HWND CurrentPageWindow(ZQCString* pageName)
{
    ZQCEngine* engine = GetEngine();
    auto* page = engine != nullptr ? dynamic_cast<ZQCPage*>(engine->Pages().GetCurrentPage()) : nullptr;
    if (page == nullptr)
        return nullptr;
    if (pageName != nullptr)
        *pageName = page->GetPageName();
    return page->GetHwnd();
}

}

ZQCFileOpenHotspot::ZQCFileOpenHotspot()
    : m_DialogTitle("Open")
{
}

ZQCBool ZQCFileOpenHotspot::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCRollOverHotspot::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] {
        reader.ReadString(m_SourceFile).ReadString(m_DialogTitle).ReadString(m_ChosenFile);
        reader.ReadString(m_DefaultExtension).ReadString(m_InitialDirectory).ReadString(m_Filter);
    });
}

PropertyResult ZQCFileOpenHotspot::GetStringProperty(std::int32_t id, ZQCString& value)
{
    if (id == kSourceFileProperty)
        value = m_SourceFile;
    else if (id == kDialogTitleProperty)
        value = m_DialogTitle;
    else
        return ZQCRollOverHotspot::GetStringProperty(id, value);
    return PropertyResult::Done;
}

PropertyResult ZQCFileOpenHotspot::SetStringProperty(std::int32_t id, const ZQCStringRef& value)
{
    // Copied first: the value may be a view of the text it replaces.
    const ZQCString copy(value);
    if (id == kSourceFileProperty)
        m_SourceFile = copy;
    else if (id == kDialogTitleProperty)
        m_DialogTitle = copy;
    else
        return ZQCRollOverHotspot::SetStringProperty(id, value);
    return PropertyResult::Done;
}

PropertyType ZQCFileOpenHotspot::GetPropertyType(std::int32_t id, std::int32_t& labelId)
{
    if (id == kSourceFileProperty)
        labelId = kSourceFileLabel;
    else if (id == kDialogTitleProperty)
        labelId = kDialogTitleLabel;
    else
        return ZQCRollOverHotspot::GetPropertyType(id, labelId);
    return PropertyType::String;
}

// The dialogs take copies of the settings: the hotspot may go while one runs.
ZQCBool ZQCFileOpenHotspot::ShowOpenDialog(ZQCString& path) const
{
    const ZQCString folder(m_InitialDirectory), title(m_DialogTitle), filter(m_Filter);
    return ShowOpenFileDialog(path, TextOrNull(folder), TextOrNull(title), TextOrEmpty(filter));
}

ZQCBool ZQCFileOpenHotspot::ShowSaveDialog(ZQCString& path) const
{
    const ZQCString folder(m_InitialDirectory), title(m_DialogTitle), filter(m_Filter), extension(m_DefaultExtension);
    return ShowSaveFileDialog(CurrentPageWindow(nullptr), TextOrEmpty(filter), path, TextOrNull(title), TextOrEmpty(extension), TextOrNull(folder));
}

ZQCBool ZQCFileOpenHotspot::Create()
{
    m_ChosenFile = m_SourceFile;
    ZQCString chosen(m_ChosenFile);
    const ZQCBool confirmed = ShowOpenDialog(chosen);
    if (confirmed && !IsDead())
        m_ChosenFile = chosen;
    return true;
}

ZQCSaveAsHotspot::ZQCSaveAsHotspot()
{
    m_DialogTitle = "Save As";
}

ZQCBool ZQCSaveAsHotspot::Create()
{
    ZQCString pageName;
    (void)CurrentPageWindow(&pageName);
    // The data directory is kept without a closing backslash and a stored page name brings its
    // own on each side: each join leaves one between the parts.
    const ZQCString source = JoinPath(JoinPath(GetDataDirectory(), pageName), m_SourceFile);
    if (m_SourceFile.GetLength() == 0 || m_DefaultExtension.GetLength() == 0) {
        OhNoItsAnError(zq::msg::kTemporaryError, "Invalid Action parameters in ZQCFileSaveAsAction::Create");
        return false;
    }
    // Opening may ask the user, and the dialog runs messages: either may close the page and take
    // this hotspot with it, after which nothing of it is touched.
    OpenedFile input;
    if (!input.Open(source.CStr(), OF_READ) || IsDead())
        return false;
    m_ChosenFile = m_SourceFile;
    ZQCString chosen(m_ChosenFile);
    OpenedFile output;
    ZQCBool confirmed = ShowSaveDialog(chosen);
    while (confirmed && !IsDead() && !output.IsOpen()) {
        m_ChosenFile = chosen;
        // Creating the destination would truncate the source when they are one file.
        if (plat::IsSameFile(source.CStr(), chosen.CStr()))
            return true;
        if (output.Open(chosen.CStr(), OF_CREATE | OF_WRITE) || IsDead())
            break;
        confirmed = ShowSaveDialog(chosen);
    }
    if (IsDead() || !output.IsOpen())
        return false;
    const bool copied = CopyBlocks(input.Get(), output.Get());
    output.Close();
    input.Close();
    if (!copied) {
        ErrorBoxOk(zq::msg::kErrorSavingFile, chosen.CStr());
        return false;
    }
    return true;
}
