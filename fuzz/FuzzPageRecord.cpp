// One page record of any bytes read through the program's own readers: the page's fields and
// script holder, its panels of every registered kind with their objects, handlers, actions and
// scripts, and its copy text, then destroyed. The whole program state stands under it, with every
// floor's kinds registered, and the engine runs on the sample title's page store, whose names and
// template library the record reads against. With ZQ_PAGE_SEEDS naming a folder, the store's own
// page records are written there first, one file each, as the target's seeds, with records of the
// object kinds no sample page can hold yet (a collage, whose data handler the harness registers, a
// group collage and a collage button, a save-tour hotspot, the title's group collages and its globe,
// find-site and video lists).
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Language.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/Settings.h"
#include "foundation/ZQCBinaryStream.h"
#include "objects/HandlerRegistry.h"
#include "objects/ObjectsState.h"
#include "objects/ZQCCollage.h"
#include "pages/ZQCPageContents.h"
#include "platform/core/kernel/FileSystem.h"
#include "platform/core/kernel/ResourceTable.h"
#include "platform/core/layer/Platform.h"
#include "platform/win32/Process.h"
#include "platform/win32/User.h"
#include "resources/ProgramResources.h"
#include "shell/ProgramState.h"
#include "title/ZQCTitleApp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The longest seed written for one record.
constexpr std::int32_t kSeedLimit = 65536;

// A data handler the title does not register, so that a collage record reads to its end: its part
// is an item count and a cell size.
class FuzzListData : public ZQCCollageData {
public:
    static std::unique_ptr<ZQCObject> Create() { return std::make_unique<FuzzListData>(); }
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCCollage*) override
    {
        reader.ReadInt16(m_Items).ReadInt16(m_CellSize);
        return !StreamFailed(reader);
    }
    ZQCBool Character(ZQCCollage* collage) override
    {
        SetCount(m_Items);
        if (collage != nullptr && collage->GetStyleHandler() != nullptr)
            collage->GetStyleHandler()->SetCellSize(m_CellSize);
        return true;
    }

private:
    std::int32_t m_Items { 0 };
    std::int32_t m_CellSize { 1 };
};

// Big-endian fields of a hand-made record.
class RecordBytes {
public:
    RecordBytes& Be16(int value)
    {
        m_Bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
        m_Bytes.push_back(static_cast<char>(value & 0xFF));
        return *this;
    }
    RecordBytes& Be32(std::uint32_t value) { return Be16(static_cast<int>(value >> 16)).Be16(static_cast<int>(value & 0xFFFF)); }
    RecordBytes& Byte(int value)
    {
        m_Bytes.push_back(static_cast<char>(value));
        return *this;
    }
    RecordBytes& Text(const std::string& text)
    {
        Be16(static_cast<int>(text.size()));
        m_Bytes += text;
        return *this;
    }
    RecordBytes& Raw(const std::string& bytes)
    {
        m_Bytes += bytes;
        return *this;
    }
    const std::string& Get() const { return m_Bytes; }

private:
    std::string m_Bytes;
};

// A display object's base record: id, message id, style, rectangle, no cursor, visible, Z Order 0,
// opaque, no handlers and no script.
RecordBytes BaseObjectRecord(int kind, int id)
{
    RecordBytes record;
    record.Be16(kind).Be16(id).Be16(0).Be16(0).Be16(20).Be16(20).Be16(200).Be16(116);
    record.Be16(0).Be16(1).Be16(0).Be16(0).Be16(0).Be16(0);
    return record;
}

// The object records of the kinds no sample page holds, each with its kind.
std::vector<std::pair<std::string, std::string>> UnplacedObjectRecords()
{
    RecordBytes collage = BaseObjectRecord(zq::obj::Collage.Get(), 1);
    collage.Byte(0).Byte(0).Byte(128).Be32(0).Text("FuzzList").Text("Regular").Be16(12).Be16(16);
    // A group of a collage, an edit box and a scroll bar, with two member buttons and a position
    // partner.
    RecordBytes group = BaseObjectRecord(zq::obj::GroupCollage.Get(), 2);
    group.Be16(1).Be16(1).Be16(1).Be16(3).Be16(1).Be16(4).Be16(2).Be16(5).Be16(6).Be16(1).Be16(7);
    // The button record with no pictures, then shown and the activation argument.
    RecordBytes button = BaseObjectRecord(zq::obj::CollageButton.Get(), 5);
    button.Be16(0).Be16(0).Be16(0).Be16(0).Be16(0).Be16(1).Be32(7);
    // No highlight, message value 0, then the six texts of a file hotspot.
    RecordBytes saveTour = BaseObjectRecord(zq::obj::SaveTourHotspot.Get(), 8);
    saveTour.Be16(0).Be16(0).Text("zq0.trs").Text("Save the tour").Text("").Text("trs").Text("\\Tours").Text("Tours^*.trs^");
    std::vector<std::pair<std::string, std::string>> records {
        { "collage", collage.Get() }, { "groupcollage", group.Get() }, { "collagebutton", button.Get() },
        { "savetourhotspot", saveTour.Get() }
    };
    // The title's lists: its group collages, with the group's members, and the globe's and the
    // find sites' collages, each with a paragraph style and three end rows.
    const std::pair<const char*, ZQCTypeId> titleGroups[] {
        { "indexgroup", zq::obj::IndexGroupCollage }, { "videogroup", zq::obj::VideoGroupCollage }, { "kfgroup", zq::obj::KFGroupCollage }
    };
    for (const auto& [name, kind] : titleGroups) {
        RecordBytes record = BaseObjectRecord(kind.Get(), 2);
        record.Raw(group.Get().substr(BaseObjectRecord(0, 0).Get().size()));
        records.emplace_back(name, record.Get());
    }
    for (const char* handler : { "GlobeData", "FindSiteData" }) {
        RecordBytes record = BaseObjectRecord(zq::obj::Collage.Get(), 1);
        record.Byte(0).Byte(0).Byte(128).Be32(0).Text(handler).Text("Regular").Be16(72).Be16(3).Be16(2).Be16(3).Be16(4);
        records.emplace_back(handler, record.Get());
    }
    return records;
}

// The program, started once on a copy of the built sample title and kept for the whole run.
class PageRecordHarness {
public:
    PageRecordHarness()
    {
        plat::Options options;
        options.backend = "headless";
        options.clock = plat::ClockKind::Virtual;
        if (!plat::Initialise(options))
            std::abort();
        m_Folder = std::filesystem::temp_directory_path() / ("zq-fuzz-page-" + std::to_string(::getpid()));
        const std::filesystem::path built = ZQ_SAMPLE_BUILD_DIR;
        std::error_code error;
        std::filesystem::create_directories(m_Folder, error);
        for (const char* file : { "3D Vexalith.png", "3D Vexalith.ini" })
            std::filesystem::copy_file(built / file, m_Folder / file, std::filesystem::copy_options::overwrite_existing, error);
        if (!error)
            std::filesystem::copy(built / "nature", m_Folder / "nature", std::filesystem::copy_options::recursive, error);
        if (error) {
            std::fprintf(stderr, "the sample title was not built into %s: %s\n", built.c_str(), error.message().c_str());
            std::abort();
        }
        plat::SetModuleResources(&zq::ProgramResources());
        plat::SetModulePath((m_Folder / "torvo").string(), 'C');
        m_State = std::make_unique<zq::ProgramState>();
        m_FuzzList = std::make_unique<ZQCDataHandlerRegistration>(m_State->objects.dataHandlers, "FuzzList", FuzzListData::Create);
        zq::ResetProgramDirectory();
        NumberTypeIds();
        SetMainStarted();
        ReadStartupSettings();
        SelectLanguage();
        WNDCLASSA wc {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "ZqFuzzPageFrame";
        RegisterClassA(&wc);
        m_Frame = CreateWindowExA(0, "ZqFuzzPageFrame", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        m_Engine = std::make_unique<ZQCEngine>();
        m_Engine->SetMainWindow(m_Frame);
        m_Engine->Store().SetNamesFromStore(true);
        m_Engine->SetTitleObject(new ZQCTitleApp);
        if (!m_Engine->Initialise()) {
            std::fprintf(stderr, "the engine did not start on the sample title\n");
            std::abort();
        }
        if (const char* seeds = std::getenv("ZQ_PAGE_SEEDS"))
            WriteSeeds(seeds);
    }

private:
    // Each record of the store into its own file: its bytes up to the next record's start.
    void WriteSeeds(const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder);
        std::vector<std::int32_t> starts;
        for (std::int32_t index = 0; index < m_Engine->Store().GetObjectCount(); ++index)
            if (m_Engine->Store().GetObjectOffset(index) >= 0)
                starts.push_back(m_Engine->Store().GetObjectOffset(index));
        std::sort(starts.begin(), starts.end());
        for (std::int32_t index = 0; index < m_Engine->Store().GetObjectCount(); ++index) {
            const std::int32_t start = m_Engine->Store().GetObjectOffset(index);
            ZQCBinaryReader* reader = m_Engine->GetObjectReader(index);
            if (start < 0 || reader == nullptr)
                continue;
            const auto next = std::upper_bound(starts.begin(), starts.end(), start);
            const std::int32_t length = next != starts.end() ? std::min(*next - start, kSeedLimit) : kSeedLimit;
            std::string bytes;
            for (std::int32_t i = 0; i < length; ++i) {
                BYTE byte = 0;
                if (reader->GetByte(byte).GetState() != 0)
                    break;
                bytes.push_back(static_cast<char>(byte));
            }
            std::ofstream(folder / ("page-" + std::to_string(index)), std::ios::binary) << bytes;
            // The video list reads as the main list does: a page holding a main list gives a seed
            // with it as a video list.
            static const std::string kMain("\0\4Main", 6);
            if (const std::size_t at = bytes.find(kMain); at != std::string::npos) {
                const std::string video = bytes.substr(0, at) + std::string("\0\5Video", 7) + bytes.substr(at + kMain.size());
                std::ofstream(folder / ("video-" + std::to_string(index)), std::ios::binary) << video;
            }
            if (m_PlacedHead.empty())
                m_PlacedHead = HeadWithDisplayPanel(bytes);
        }
        for (const auto& [name, object] : UnplacedObjectRecords()) {
            if (m_PlacedHead.empty())
                break;
            // A page of a template with a Display panel, that panel holding only the object; no
            // script, handlers or copy text.
            RecordBytes page;
            page.Raw(m_PlacedHead).Be16(1).Raw(object).Be16(0).Be16(0);
            page.Be16(0).Be32(0).Be16(0);
            std::ofstream(folder / ("object-" + name), std::ios::binary) << page.Get();
        }
    }

    // A page's head up to its one panel's object count: the record's page kind and template,
    // point (0, 0), no name, no script, one panel of the template's first Display definition.
    // Nothing when the template has no Display panel.
    std::string HeadWithDisplayPanel(const std::string& record) const
    {
        ZQCTemplateLibrary* library = m_Engine->GetTemplateLibrary();
        if (record.size() < 4 || library == nullptr)
            return {};
        const int templateId = static_cast<std::int16_t>((static_cast<unsigned char>(record[2]) << 8) | static_cast<unsigned char>(record[3]));
        ZQCTemplateDefinition* definition = library->FindTemplate(templateId);
        if (definition == nullptr)
            return {};
        for (ZQCPanelDefinition* panel = definition->m_PanelDefinitions.First(); panel != nullptr; panel = definition->m_PanelDefinitions.Next(panel)) {
            if (panel->m_PanelKind == zq::panel::Display) {
                RecordBytes head;
                head.Raw(record.substr(0, 4)).Be16(0).Be16(0).Be16(0).Be16(0).Be16(1);
                head.Be16(zq::panel::Display.Get()).Be16(panel->m_DefinitionId);
                return head.Get();
            }
        }
        return {};
    }

    std::filesystem::path m_Folder;
    std::unique_ptr<zq::ProgramState> m_State;
    std::unique_ptr<ZQCDataHandlerRegistration> m_FuzzList;
    std::unique_ptr<ZQCEngine> m_Engine;
    // The head the unplaced objects' seeds take.
    std::string m_PlacedHead;
    HWND m_Frame { nullptr };

public:
    ~PageRecordHarness()
    {
        m_Engine.reset();
        if (m_Frame != nullptr)
            DestroyWindow(m_Frame);
        FreeTypeTables();
        m_FuzzList.reset();
        m_State.reset();
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
        plat::Shutdown();
    }
};

// The harness, once made, is taken down when the run ends, before the leak check looks: the
// engine's tables keep their pointers in global-memory blocks, where the check does not see them.
PageRecordHarness* s_Harness = nullptr;

void EnsureHarness()
{
    if (s_Harness != nullptr)
        return;
    s_Harness = new PageRecordHarness;
    std::atexit([] {
        delete s_Harness;
        s_Harness = nullptr;
    });
}

}

// Fontconfig keeps what the first font lookup of the run allocates for the rest of the process;
// that is its cache, not a leak of the program.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EnsureHarness();
    if (size > 0x7FFFFFFF)
        return 0;
    ZQCBinaryReader reader(data, static_cast<std::int32_t>(size));
    auto contents = std::make_unique<ZQCPageContents>();
    (void)contents->ReadRecord(reader);
    contents.reset();
    // Objects that removed themselves while read wait for an idle pass.
    if (ZQCEngine* engine = GetEngine())
        (void)engine->RunIdleHandlers(0);
    return 0;
}
