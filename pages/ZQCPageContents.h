// One open page's data, read from its page record: identity, template, position, name, script
// holder, panels, handlers and the place of its text in the copy-text file, which is loaded on
// demand.
#pragma once

#include "engine/PageBases.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCString.h"
#include "pages/ZQCPanel.h"

#include <cstdint>
#include <memory>

// Where a page's text lies in "copytext.dat" and, once loaded, the text itself: the stored
// number of bytes followed by a zero byte, so readers that stop at the first zero byte never read
// past it.
class CopyTextBlock : public ZQCObject {
public:
    CopyTextBlock() = default;
    ~CopyTextBlock() override = default;

    // The BE32 offset and BE16 length; false when they do not read.
    ZQCBool Read(ZQCBinaryReader& reader);
    // The text, read from the file on the first call after the engine is up; none when the file
    // does not open or holds fewer bytes than the length after the offset (nothing is reported,
    // and the next call tries again).
    const char* Load();
    // Frees the loaded text.
    void Free() { m_Text.reset(); }

    std::uint32_t GetOffset() const { return m_Offset; }
    std::uint16_t GetLength() const { return m_Length; }

private:
    std::uint32_t m_Offset { 0 };
    std::uint16_t m_Length { 0 };
    std::unique_ptr<char[]> m_Text;
};

class ZQCPageContents : public zq::PageContentsBase {
public:
    ZQCPageContents();
    // Retires the contents when that has not been done; then the handlers and script go.
    ~ZQCPageContents() override;

    // The page's folder (GetFolder).
    void GetDirectory(ZQCString& directory) override;
    ZQCBool Load(const std::int32_t& pageId) override;

    std::int32_t GetPageId() const override { return m_PageId; }
    std::int32_t GetTemplateId() const override { return m_TemplateId; }
    ZQCTypeId GetPageKind() const override { return m_PageKind; }
    void SetOpenEffect(std::int32_t index) override { m_OpenEffect = index; }
    std::int32_t GetOpenEffect() const override { return m_OpenEffect; }
    ZQCPanelList& GetPanels() override { return m_Panels; }
    const ZQCPoint& GetPosition() const { return m_Position; }
    void SetPosition(const ZQCPoint& position) { m_Position = position; }
    // The page name, which is also the page's media folder: GetFolder is the library's folder
    // and the name with one backslash between them (a stored name brings its own). The setter lets a caller look in another folder for a
    // while; the caller puts the name back.
    const ZQCString& GetName() const { return m_Name; }
    void SetName(const ZQCStringRef& name) { m_Name = name; }
    ZQCString GetFolder();
    CopyTextBlock& GetCopyText() { return m_CopyText; }
    // Reads a page record from where the reader stands: kind, template id, position, name, script
    // holder, panels with their objects, handler lists and copy text. False at the first part that
    // does not read; the panels read before stay and go with the contents.
    ZQCBool ReadRecord(ZQCBinaryReader& reader);

protected:
    // Removes the panels by their list's rules, while the contents they name are whole.
    void OnRetire() override;

private:
    // Reads the record the engine's reader stands on for the page id.
    ZQCBool Read();

    std::int32_t m_PageId { 0 };
    std::int32_t m_TemplateId { 0 };
    ZQCTypeId m_PageKind;
    ZQCPoint m_Position;
    ZQCString m_Name;
    std::int32_t m_OpenEffect { 0 };
    ZQCPanelList m_Panels;
    CopyTextBlock m_CopyText;
};

namespace zq {

// Every page contents the engine keeps is a ZQCPageContents; null stays null.
inline ZQCPageContents* AsPageContents(PageContentsBase* contents) { return static_cast<ZQCPageContents*>(contents); }

}
