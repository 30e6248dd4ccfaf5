// The title application object.
#include "title/ZQCTitleApp.h"

#include "actions/LinkActions.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"
#include "foundation/Settings.h"
#include "foundation/ZQCBinaryStream.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPanel.h"
#include "resources/ResourceIds.h"

#include <limits>
#include <new>

namespace {

constexpr std::int32_t kFadeSoundKeyId = 619;

zq::PageWindowBase* AsOpenPage(ZQCEventObject* page)
{
    ZQCEngine* engine = GetEngine();
    auto* window = dynamic_cast<zq::PageWindowBase*>(page);
    return engine != nullptr && window != nullptr && engine->ContainsPage(window) ? window : nullptr;
}

}

ZQCTitleApp::ZQCTitleApp()
{
    m_History.SetHost(this);
}

ZQCTitleApp::~ZQCTitleApp()
{
    for (ZQCBinding*& binding : m_Bindings) {
        Unbind(binding);
        binding = nullptr;
    }
    m_History.SetHost(nullptr);
}

ZQCBool ZQCTitleApp::Initialise()
{
    m_FadeSound = GetSettingInt(kFadeSoundKeyId, 1) != 0;
    m_LinkInProgress = false;
    for (ZQCBinding*& binding : m_Bindings) {
        Unbind(binding);
        binding = nullptr;
    }
    m_Bindings = {
        BindActionPost(this, zq::act::OPENPAGE, 0, nullptr),
        BindEventPost(this, zq::evt::on_close, 0, nullptr),
        BindActionPost(this, zq::act::CHANGEPAGE, 0, nullptr),
        BindActionPost(this, zq::act::Link, 0, nullptr),
        BindActionPost(this, zq::act::AppendPage, 0, nullptr),
    };
    return true;
}

ZQCBool ZQCTitleApp::LoadFromStore(ZQCBinaryReader& reader)
{
    m_StyleTable.reset();
    const std::int32_t start = reader.Tell();
    std::int32_t linkTableOffset = 0;
    std::int32_t secondPartOffset = 0;
    reader.ReadLong(linkTableOffset).ReadLong(secondPartOffset);
    if (StreamFailed(reader))
        return false;
    m_Options.Read(reader);
    m_Options.LoadStates();
    auto table = std::unique_ptr<ZQCStyleTable>(new (std::nothrow) ZQCStyleTable);
    if (table == nullptr || StreamFailed(reader) || !table->Read(reader))
        return false;
    m_StyleTable = std::move(table);

    // Each part is read from its own offset; one that does not read leaves its table empty, and
    // so does one whose position lies past what the reader can address.
    auto seekPart = [&reader, start](std::int32_t offset) {
        const std::int64_t position = static_cast<std::int64_t>(start) + offset;
        if (offset <= 0 || position > std::numeric_limits<std::int32_t>::max())
            return false;
        reader.Seek(static_cast<std::int32_t>(position));
        return true;
    };
    if (seekPart(linkTableOffset)) {
        if (!reader.ReadField([&] { m_LinkTable.Read(reader); }) || !m_LinkTable.IsLoaded())
            m_LinkTable.Clear();
    }
    if (seekPart(secondPartOffset)) {
        reader.ReadField([&] { m_PagePositions.Read(reader); });
        m_AmbientSound.Read(reader);
    }
    return true;
}

void ZQCTitleApp::FirstPageShown()
{
    m_History.Record();
}

void ZQCTitleApp::PostNotify(ZQCBinding* binding, ZQCObject*)
{
    for (ZQCBinding* own : m_Bindings)
        if (own != nullptr && own == binding) {
            m_History.Record();
            return;
        }
}

const ZQCString& ZQCTitleApp::GetProgramTitle()
{
    if (!m_ProgramTitle.LoadResourceString(zq::ids::ProgramTitle))
        m_ProgramTitle = ZQCString();
    return m_ProgramTitle;
}

std::int32_t ZQCTitleApp::GetChildCloseDepth()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? engine->GetChildCloseDepth() : 0;
}

ZQCEventObject* ZQCTitleApp::GetCurrentPage()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? engine->GetCurrentPageWindow() : nullptr;
}

ZQCBool ZQCTitleApp::IsPageOpen(ZQCEventObject* page)
{
    return AsOpenPage(page) != nullptr;
}

ZQCEventObject* ZQCTitleApp::GetFirstOpenPage()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? engine->GetFirstOpenPage() : nullptr;
}

ZQCEventObject* ZQCTitleApp::GetLastOpenPage()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? engine->GetOpenPages().Last() : nullptr;
}

ZQCTypeId ZQCTitleApp::GetPageKind(ZQCEventObject* page)
{
    zq::PageWindowBase* window = AsOpenPage(page);
    return window != nullptr && window->GetPageContents() != nullptr ? window->GetPageContents()->GetPageKind() : ZQCTypeId();
}

std::int32_t ZQCTitleApp::GetTemplateId(ZQCEventObject* page)
{
    zq::PageWindowBase* window = AsOpenPage(page);
    return window != nullptr && window->GetPageContents() != nullptr ? window->GetPageContents()->GetTemplateId() : -1;
}

ZQCBool ZQCTitleApp::JumpTo(const ZQCPageLocation& target, std::int32_t index)
{
    ZQCPageLinkAction link;
    link.SetTarget(target, index);
    return link.Fire();
}

void ZQCTitleApp::NotifyBackButtons(ZQCBool on)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return;
    ZQCPageList& pages = engine->GetOpenPages();
    zq::PageWindowBase* palette = pages.First();
    while (palette != nullptr && !(palette->GetPageContents() != nullptr && palette->GetPageContents()->GetPageKind() == zq::page::NAVPALETTE_PAGE))
        palette = pages.Next(palette);
    ZQCPageContents* contents = palette != nullptr ? zq::AsPage(palette)->GetPageContents() : nullptr;
    ZQCPanel* panel = contents != nullptr ? contents->GetPanels().First() : nullptr;
    if (panel == nullptr)
        return;
    ZQCDisplayObjectList& objects = panel->GetObjects();
    for (ZQCDisplayObject* object = objects.First(); object != nullptr; object = objects.Next(object)) {
        if (object->IsHistoryButton()) {
            object->FireEvent(on ? zq::evt::on_enable_request : zq::evt::on_disable_request,
                static_cast<std::int16_t>(zq::obj::SmallNavButton.Get()));
            return;
        }
    }
}
