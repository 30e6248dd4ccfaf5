// Page contents: reading the page record with its panels and handlers, the page's folder, and
// loading its copy text.
#include "pages/ZQCPageContents.h"

#include "engine/PageStore.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/FileAccess.h"
#include "foundation/Messages.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/Settings.h"
#include "foundation/ZQCBinaryStream.h"
#include "platform/win32/Files.h"

#include <new>

// Turns a page's stored record into live objects in one forward pass, and leaves the page's copy
// text for later. Load sets the page id, Read asks the engine for that page's reader, and
// ReadRecord takes the fields in stored order, with each panel reading itself from the same
// reader. The text block's own record holds just an offset and a length; its bytes come from
// copytext.dat on the first successful Load and are then kept.
ZQCBool CopyTextBlock::Read(ZQCBinaryReader& reader)
{
    return reader.ReadField([&] { reader.ReadULong(m_Offset).ReadUShort(m_Length); });
}

const char* CopyTextBlock::Load()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || !engine->IsInitialised())
        return nullptr;
    // Text already loaded is still withheld while the engine is missing or uninitialised, because
    // that check comes first. The block keeps ownership of the returned pointer.
    if (m_Text)
        return m_Text.get();
    ZQCString path;
    if (IsDeveloperMode()) {
        path = ZQCStringRef(GetProgramDirectory());
        path += "copytext.dat";
    } else {
        ZQCTemplateLibrary* library = engine->GetTemplateLibrary();
        if (library == nullptr)
            return nullptr;
        path = library->GetDirectory();
        path += "\\copytext\\copytext.dat";
    }
    // The stored number of bytes and a zero byte after them: readers stop at the first zero.
    std::unique_ptr<char[]> text = zq::MakeArrayNoThrow<char>(static_cast<std::size_t>(m_Length) + 1);
    if (!text)
        return nullptr;
    text[m_Length] = '\0';
    const HFILE file = _lopen(path.GetText(), OF_READ);
    if (file == HFILE_ERROR)
        return nullptr;
    // The seek takes a signed LONG, so an offset above 0x7FFFFFFF is refused before the cast could
    // make it negative. The seek must also land exactly: offset 4096 has to answer 4096.
    const bool placed = m_Offset <= 0x7FFFFFFFu && SeekFile(file, static_cast<LONG>(m_Offset), 0) == static_cast<LONG>(m_Offset);
    const long read = placed ? ReadFileHuge(file, text.get(), m_Length) : 0;
    CloseFile(file);
    // A short read leaves m_Text empty, so the next call tries the file again.
    if (!placed || read != m_Length)
        return nullptr;
    m_Text = std::move(text);
    return m_Text.get();
}

ZQCPageContents::ZQCPageContents()
{
}

ZQCPageContents::~ZQCPageContents()
{
    // Called here because a virtual call made from a base destructor would no longer reach this
    // class's OnRetire.
    Retire();
}

void ZQCPageContents::OnRetire()
{
    m_Panels.Clear();
    zq::PageContentsBase::OnRetire();
}

void ZQCPageContents::GetDirectory(ZQCString& directory)
{
    directory = GetFolder();
}

ZQCString ZQCPageContents::GetFolder()
{
    ZQCEngine* engine = GetEngine();
    ZQCTemplateLibrary* library = engine != nullptr ? engine->GetTemplateLibrary() : nullptr;
    return JoinPath(library != nullptr ? library->GetDirectory() : ZQCString(), m_Name);
}

ZQCBool ZQCPageContents::Load(const std::int32_t& pageId)
{
    m_PageId = pageId;
    const ZQCBool read = Read();
    ZQCEngine* engine = GetEngine();
    // After a successful read the library's kind for the template replaces the one from the
    // record; without a library the record's kind stays.
    if (read && engine != nullptr && engine->GetTemplateLibrary() != nullptr)
        m_PageKind = engine->GetTemplateLibrary()->GetPageKind(m_TemplateId);
    // Runs after a failed read too.
    if (engine != nullptr)
        engine->RecordPageAccess(pageId);
    return read;
}

ZQCBool ZQCPageContents::Read()
{
    ZQCEngine* engine = GetEngine();
    ZQCBinaryReader* reader = engine != nullptr ? engine->GetObjectReader(m_PageId) : nullptr;
    if (reader == nullptr) {
        OhNoItsAnError(zq::msg::kNoPageData);
        return false;
    }
    return ReadRecord(*reader);
}

ZQCBool ZQCPageContents::ReadRecord(ZQCBinaryReader& reader)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return false;
    std::int32_t templateId = 0;
    ZQCStringRef name;
    if (!reader.ReadField([&] {
            reader.ReadPageKind(m_PageKind).ReadInt16(templateId).ReadPoint(m_Position);
            ReadStoreName(reader, name);
        }))
        return false;
    m_TemplateId = templateId;
    m_Name = name;
    if (!ReadScript(reader))
        return false;

    std::int32_t panelCount = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(panelCount); }))
        return false;
    for (std::int32_t i = 0; i < panelCount; ++i) {
        ZQCTypeId kind;
        if (!reader.ReadField([&] { reader.ReadPanelKind(kind); }))
            return false;
        std::unique_ptr<ZQCPanel> panel(zq::AsPanel(engine->CreatePanelByKind(kind).release()));
        // The list takes ownership only once the panel has read itself. If the third of five
        // panels fails, it is freed and the first two stay in m_Panels.
        if (panel == nullptr || !panel->ReadFromStore(reader, this) || !m_Panels.Append(std::move(panel)))
            return false;
    }
    if (!m_Handlers.Read(reader, this))
        return false;
    return m_CopyText.Read(reader);
}
