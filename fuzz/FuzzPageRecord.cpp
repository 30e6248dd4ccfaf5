// One page record of any bytes read through the program's own readers: the page's fields and
// script holder, its panels of every registered kind with their objects, handlers, actions and
// scripts, and its copy text, then destroyed. The whole program state stands under it, with every
// floor's kinds registered, and the engine runs on the sample title's page store, whose names and
// template library the record reads against. With ZQ_PAGE_SEEDS naming a folder, the store's own
// page records are written there first, one file each, as the target's seeds, with a page of the
// group collage's kinds beside them.
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Language.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/Settings.h"
#include "foundation/ZQCBinaryStream.h"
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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The longest seed written for one record.
constexpr std::int32_t kSeedLimit = 65536;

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
        m_Engine->SetNamesFromStore(true);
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
        for (std::int32_t index = 0; index < m_Engine->GetObjectCount(); ++index)
            if (m_Engine->GetObjectOffset(index) >= 0)
                starts.push_back(m_Engine->GetObjectOffset(index));
        std::sort(starts.begin(), starts.end());
        std::string groupSeed;
        for (std::int32_t index = 0; index < m_Engine->GetObjectCount(); ++index) {
            const std::int32_t start = m_Engine->GetObjectOffset(index);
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
            if (groupSeed.empty())
                groupSeed = GroupPageSeed(bytes);
        }
        if (!groupSeed.empty())
            std::ofstream(folder / "page-group", std::ios::binary) << groupSeed;
    }

    // A page on the template and first panel of a stored page that has one, holding an edit box,
    // a scroll bar, a collage button, the group collage over them and the collage, last, whose
    // data handler is one of the title's; empty when the stored page has no panel. The sample's
    // pages hold none of these kinds.
    static std::string GroupPageSeed(const std::string& storedPage)
    {
        constexpr std::size_t kHeader = 12;
        if (storedPage.size() < kHeader + 6 || (storedPage[kHeader] == 0 && storedPage[kHeader + 1] == 0))
            return {};
        std::string seed = storedPage.substr(0, kHeader);
        const auto be16 = [&seed](int value) {
            seed.push_back(static_cast<char>((value >> 8) & 0xFF));
            seed.push_back(static_cast<char>(value & 0xFF));
        };
        const auto be32 = [&be16](int value) {
            be16(value >> 16);
            be16(value);
        };
        // Id, message id, style, rectangle, no cursor, visible, Z Order, opaque, no handlers or
        // script.
        const auto base = [&be16](int id, int left, int top, int right, int bottom, int zOrder) {
            for (const int field : { id, 0, 0, left, top, right, bottom, 0, 1, zOrder, 0, 0, 0 })
                be16(field);
        };
        be16(1);
        seed += storedPage.substr(kHeader + 2, 4);
        be16(5);
        be16(zq::obj::EditBox.Get());
        base(12, 20, 130, 180, 154, 0);
        for (const int field : { 0, 0, 0, 1 })
            be16(field);
        be16(zq::obj::ScrollBar.Get());
        for (const int field : { 11, 184, 20, 200, 200, 0, 0, 0 })
            be16(field);
        for (const int field : { 0, 40, 0 })
            be32(field);
        for (const int field : { 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1 })
            be16(field);
        be32(5);
        be16(zq::obj::CollageButton.Get());
        base(13, 210, 130, 250, 150, 0);
        for (const int field : { 0, 0, 0, 0, 0, 1 })
            be16(field);
        be32(7);
        be16(zq::obj::GroupCollage.Get());
        base(14, 10, 10, 260, 210, 10);
        for (const int field : { 1, 10, 1, 12, 1, 11, 1, 13, 0 })
            be16(field);
        be16(zq::obj::Collage.Get());
        base(10, 20, 20, 180, 120, 0);
        seed.append({ 0, 0, static_cast<char>(128) });
        be32(0);
        for (const char* name : { "Main", "Regular" }) {
            be16(static_cast<int>(std::strlen(name)));
            seed += name;
        }
        be16(0);
        be16(0);
        be16(0);
        be32(0);
        be16(0);
        return seed;
    }

    std::filesystem::path m_Folder;
    std::unique_ptr<zq::ProgramState> m_State;
    std::unique_ptr<ZQCEngine> m_Engine;
    HWND m_Frame { nullptr };

public:
    ~PageRecordHarness()
    {
        m_Engine.reset();
        if (m_Frame != nullptr)
            DestroyWindow(m_Frame);
        FreeTypeTables();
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
        engine->RunIdleHandlers(0);
    return 0;
}
