// The title application object: start-up, the title data block, the history's host, the lists'
// state and the shared site icons. The user table lives in UserTable.cpp.
#include "title/ZQCTitleApp.h"

#include "actions/LaunchActions.h"
#include "actions/LinkActions.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"
#include "foundation/Allocation.h"
#include "foundation/Language.h"
#include "foundation/Settings.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/BitmapResources.h"
#include "graphics/Palettes.h"
#include "objects/ZQCBitmap.h"
#include "objects/ZQCSpriteCollection.h"
#include "objects/ZQCSpriteObject.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Gdi.h"
#include "resources/ResourceIds.h"
#include "title/ZQCGlobeCollageData.h"

#include <limits>
#include <memory>
#include <string>
#include <new>

namespace {

constexpr std::int32_t kFadeSoundKeyId = 619;
// The site icons' pictures that globes share.
constexpr int kSiteIconOnId = 521;
constexpr int kSiteIconOffId = 522;
// The options that choose the start palette, with the bitmaps whose colours they install.
constexpr struct {
    std::int32_t option;
    int bitmap;
} kPaletteOptions[] { { 15, 105 }, { 16, 104 }, { 17, 103 } };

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
    m_SpriteCollection = zq::MakeNoThrow<ZQCSpriteCollection>();
    // The character tables of the language chosen at start-up: a Country setting that names a
    // language leaves them for the title to apply.
    ApplyLanguageTables();
}

ZQCTitleApp::~ZQCTitleApp()
{
    m_Options.SaveStates();
    (void)SaveUser();
    m_StyleTable.reset();
    for (ZQCBinding*& binding : m_Bindings) {
        Unbind(binding);
        binding = nullptr;
    }
    m_History.SetHost(nullptr);
    for (SharedBitmap* shared : { &m_SiteIconOn, &m_SiteIconOff }) {
        if (shared->references != 0 && shared->bitmap.m_Bitmap != nullptr)
            DeleteObject(shared->bitmap.m_Bitmap);
        shared->bitmap = ZQCDibBitmap();
        shared->references = 0;
    }
    // The series' switcher may hand over to another title once this one has ended.
    ZQCLaunchTorvoAppAction::WriteSwitcherSettings(true);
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
    OpenUserTable();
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
    m_LinkTableOffset = linkTableOffset;
    m_SecondPartOffset = secondPartOffset;
    if (!m_Options.Read(reader))
        return false;
    m_Options.LoadStates();
    ChoosePaletteByOptions();
    std::unique_ptr<ZQCStyleTable> table = zq::MakeNoThrow<ZQCStyleTable>();
    if (table == nullptr || StreamFailed(reader) || !table->Read(reader))
        return false;
    m_StyleTable = std::move(table);
    // A find-site list that does not read keeps the sites read before it.
    (void)m_FindSites.Read(reader);

    // Each part is read from its own offset; an offset of 0 or below stands for no part. A link
    // table that does not read is left empty: the links read it again when they need it. The
    // second part fills the page positions, the ambient sounds with their bindings and the
    // sprites, which nothing reads again: one that does not read whole, or lies past what the
    // reader can address, fails the load rather than leave them half filled.
    auto seekPart = [&reader, start](std::int32_t offset) {
        const std::int64_t position = static_cast<std::int64_t>(start) + offset;
        if (offset <= 0 || position > std::numeric_limits<std::int32_t>::max())
            return false;
        reader.Seek(static_cast<std::int32_t>(position));
        return true;
    };
    if (seekPart(linkTableOffset)) {
        bool read = false;
        if (!reader.ReadField([&] { read = static_cast<bool>(m_LinkTable.Read(reader)); }) || !read || !m_LinkTable.IsLoaded())
            m_LinkTable.Clear();
    }
    if (secondPartOffset > 0 && (!seekPart(secondPartOffset) || !ReadSecondPart(reader)))
        return false;
    return true;
}

ZQCBool ZQCTitleApp::ReadSecondPart(ZQCBinaryReader& reader)
{
    bool read = false;
    if (!reader.ReadField([&] { read = static_cast<bool>(m_PagePositions.Read(reader)); }) || !read)
        return false;
    // The ambient sound controller's page table.
    if (!m_AmbientSound.Read(reader))
        return false;
    auto* sprites = static_cast<ZQCSpriteCollection*>(m_SpriteCollection.get());
    if (sprites == nullptr || !sprites->ReadFromStore(reader))
        return false;
    std::int32_t siteListId = 0;
    std::int32_t entryListId = 0;
    std::array<std::int32_t, kProgressVariableCount> variableIds {};
    if (!reader.ReadField([&] {
            reader.ReadLong(siteListId).ReadLong(entryListId);
            for (std::int32_t& id : variableIds)
                reader.ReadInt16(id);
        }))
        return false;
    m_SiteListId = siteListId;
    m_EntryListId = entryListId;
    m_ProgressVariableIds = variableIds;
    return true;
}

void ZQCTitleApp::ChoosePaletteByOptions()
{
    if (m_Options.GetState(15) && m_Options.GetState(16)) {
        for (const auto& choice : kPaletteOptions)
            (void)m_Options.Toggle(choice.option);
        return;
    }
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return;
    for (const auto& choice : kPaletteOptions) {
        if (!m_Options.GetState(choice.option))
            continue;
        HPALETTE palette = CreatePaletteFromBitmapResource(choice.bitmap);
        if (palette == nullptr)
            return;
        // The engine owns the palette from now on; those it replaces are deleted.
        const HPALETTE oldCurrent = engine->Palettes().GetCurrent();
        const HPALETTE oldDefault = engine->Palettes().GetDefault();
        engine->Palettes().Select(palette, true);
        if (oldCurrent != nullptr && oldCurrent != palette)
            DeleteObject(oldCurrent);
        if (oldDefault != nullptr && oldDefault != palette && oldDefault != oldCurrent)
            DeleteObject(oldDefault);
        return;
    }
}

ZQCFindSite* ZQCTitleApp::GetCurrentEntry() const
{
    return m_CurrentSiteName.IsEmpty() ? nullptr : m_FindSites.FindByName(m_CurrentSiteName);
}

void ZQCTitleApp::SetEntryById(const std::int32_t& listId, std::int32_t n)
{
    if (listId == m_SiteListId) {
        // A number past the list names its first site; an empty list has none.
        m_CurrentSiteName = m_FindSites.GetName(n);
        m_CurrentEntry = 0;
    } else if (listId == m_EntryListId) {
        m_CurrentSiteName = ZQCString();
        m_CurrentEntry = n;
    }
}

namespace {

// The name a sprite's frames share: frame 1's name without its four digits.
ZQCString FrameBaseName(const ZQCSpriteObject& sprite)
{
    const ZQCString first = sprite.FrameName(1);
    std::string base = first.GetText() != nullptr ? first.GetText() : "";
    base.resize(base.size() >= 4 ? base.size() - 4 : 0);
    return ZQCString(base.c_str());
}

// Whether the picture name is a frame of that base name: the base, then four characters.
bool IsFrameOf(const ZQCStringRef& name, const ZQCString& base)
{
    const char* text = name.GetText();
    if (text == nullptr || name.GetLength() != base.GetLength() + 4)
        return false;
    const std::string head(text, static_cast<std::size_t>(base.GetLength()));
    return zq::CompareNoCase(head.c_str(), base.GetText()) == 0;
}

}

void ZQCTitleApp::CacheSpriteFrames(ZQCDisplayObject* sprite)
{
    auto* frames = dynamic_cast<ZQCSpriteObject*>(sprite);
    if (frames == nullptr)
        return;
    for (std::int32_t i = 1; i <= frames->GetFrameCount(); ++i) {
        const ZQCString name = frames->FrameName(i);
        bool cached = false;
        for (const std::unique_ptr<ZQCBitmap>& bitmap : m_FrameCache)
            cached = cached || zq::CompareNoCase(bitmap->GetImageName().GetText(), name.GetText()) == 0;
        if (cached)
            continue;
        std::unique_ptr<ZQCBitmap> bitmap = zq::MakeNoThrow<ZQCBitmap>();
        if (bitmap == nullptr)
            return;
        // The picture resolves in the folder of the sprite's panel, then the bitmap belongs to no
        // panel; the shared picture stays loaded while the bitmap holds it.
        bitmap->Attach(sprite->GetOwner(), zq::obj::Bitmap);
        (void)bitmap->ReloadImage(name, false);
        bitmap->Attach(nullptr, zq::obj::NULL_OBJ);
        m_FrameCache.push_back(std::move(bitmap));
    }
}

void ZQCTitleApp::ClearFrameCache()
{
    m_FrameCache.clear();
}

void ZQCTitleApp::UncacheSpriteFrames(ZQCDisplayObject* sprite)
{
    auto* frames = dynamic_cast<ZQCSpriteObject*>(sprite);
    if (frames == nullptr)
        return;
    const ZQCString base = FrameBaseName(*frames);
    std::erase_if(m_FrameCache, [&base](const std::unique_ptr<ZQCBitmap>& bitmap) { return IsFrameOf(bitmap->GetImageName(), base); });
}

ZQCTitleApp::SharedBitmap* ZQCTitleApp::FindSharedBitmap(int id)
{
    if (id == kSiteIconOnId)
        return &m_SiteIconOn;
    if (id == kSiteIconOffId)
        return &m_SiteIconOff;
    return nullptr;
}

ZQCDibBitmap ZQCTitleApp::AcquireBitmap(int id)
{
    SharedBitmap* shared = FindSharedBitmap(id);
    if (shared == nullptr)
        return ZQCDibBitmap();
    if (++shared->references == 1)
        shared->bitmap = LoadBitmapResource(id);
    return shared->bitmap;
}

void ZQCTitleApp::ReleaseBitmap(int id, const ZQCDibBitmap& bitmap)
{
    SharedBitmap* shared = FindSharedBitmap(id);
    if (shared == nullptr || shared->references == 0 || bitmap.m_Bitmap != shared->bitmap.m_Bitmap)
        return;
    if (--shared->references == 0) {
        if (shared->bitmap.m_Bitmap != nullptr)
            DeleteObject(shared->bitmap.m_Bitmap);
        shared->bitmap = ZQCDibBitmap();
    }
}

void ZQCTitleApp::FirstPageShown()
{
    (void)m_History.Record();
}

void ZQCTitleApp::PostNotify(ZQCBinding* binding, ZQCObject*)
{
    for (ZQCBinding* own : m_Bindings)
        if (own != nullptr && own == binding) {
            (void)m_History.Record();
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
    return engine != nullptr ? engine->Pages().GetCurrentPage() : nullptr;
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
    (void)link.SetTarget(target, index);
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

ZQCTitleApp* zq::RunningTitleApp()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? dynamic_cast<ZQCTitleApp*>(engine->GetTitleObject()) : nullptr;
}
