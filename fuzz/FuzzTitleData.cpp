// One title data block of any bytes read by the title object, then what it read asked for (the find
// sites by number and name, the list ids making sites current, the link table's locations, the page
// positions, the ambient sounds, the sprite collection) and destroyed; the same bytes read again as
// a link table on its own and looked up. The program state stands under it with every floor's kinds
// registered; no engine runs, so stored names read as empty. With ZQ_TITLE_SEEDS naming a folder, the
// sample title's own block (read out of its page store) and blocks the store writer makes are put
// there first, one file each, as the target's seeds.
#include "engine/PageStore.h"
#include "engine/PageStoreReader.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Language.h"
#include "foundation/Settings.h"
#include "foundation/ZQCBinaryStream.h"
#include "fuzz/ProgramStateHarness.h"
#include "title/ZQCTitleApp.h"
#include "tools/writers/StoreWriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// A title object that reads the block the store hands it and keeps a copy of its bytes.
class BlockKeepingTitle : public ZQCTitleApp {
public:
    ZQCBool LoadFromStore(ZQCBinaryReader& reader) override
    {
        // The title reads first: the copy below reads on to the end of the data, which leaves the
        // reader failed.
        const std::int32_t start = reader.Tell();
        const ZQCBool loaded = ZQCTitleApp::LoadFromStore(reader);
        reader.Seek(start);
        BYTE byte = 0;
        while (reader.GetByte(byte).GetState() == 0)
            m_Block.push_back(static_cast<char>(byte));
        return loaded;
    }
    const std::string& GetBlock() const { return m_Block; }

private:
    std::string m_Block;
};

// Blocks of each part the writer makes: every part filled, link sets with empty and long
// locations, and only the first part.
std::vector<zq::writers::TitleDataSpec> WrittenBlocks()
{
    zq::writers::TitleDataSpec full;
    full.options = { { 3, true, 7 }, { 15, false, 0 } };
    zq::writers::CharacterStyleSpec bold;
    bold.id = 4;
    bold.weight = 700;
    full.characterStyles = { bold };
    full.paragraphStyles = { { .id = 9, .characterStyleId = 4 } };
    full.findSites = {
        { .name = "Tendaguru", .displayName = "Tendaguru, Tanzania", .pageId = 31, .linkListId = 4, .caption = "Late Jurassic", .globeSites = { 2, -3 } },
        { .name = "Ghost Ranch", .displayName = "Ghost Ranch", .pageId = 32, .linkListId = 5 },
    };
    full.linkSets = { { { 0, { { 20, 0 }, { 11, 6 } } }, { 0, {} } }, { { 0, { { 30, 1 } } } } };
    full.positions = { { 20, 1, 2, 140, -30 }, { 21, 0, 0, 5, 5 } };
    full.ambientSounds = { { 20, 3 }, { 22, 25 } };
    full.siteListId = 5;
    full.entryListId = 6;
    full.progressVariableIds = { 11, 12, 13, 14, 15, 16, 17, 18 };

    zq::writers::TitleDataSpec links;
    links.linkSets = { { { 0, { { 20, 0 }, { 21, 1 }, { 22, 2 }, { 23, 3 } } } }, {}, { { 0, {} } } };

    zq::writers::TitleDataSpec plain;
    plain.options = { { 16, true, 0 } };
    return { full, links, plain };
}

class TitleDataHarness {
public:
    TitleDataHarness()
    {
        if (const char* seeds = std::getenv("ZQ_TITLE_SEEDS"))
            WriteSeeds(seeds);
    }

private:
    void WriteSeeds(const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder);
        int n = 0;
        for (const zq::writers::TitleDataSpec& spec : WrittenBlocks()) {
            const std::vector<std::uint8_t> block = zq::writers::WriteTitleData(spec);
            std::ofstream(folder / ("written-" + std::to_string(n++)), std::ios::binary)
                .write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
        }
        // The sample title's block, as the store hands it to the title object; the store's
        // edition is checked against the language its settings choose.
        const std::filesystem::path built = ZQ_SAMPLE_BUILD_DIR;
        std::error_code error;
        for (const char* file : { "3D Vexalith.png", "3D Vexalith.ini" })
            if (!error)
                std::filesystem::copy_file(built / file, m_Program.GetFolder() / file, std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            std::fprintf(stderr, "the sample title was not built into %s: %s\n", built.c_str(), error.message().c_str());
            std::abort();
        }
        SetMainStarted();
        ReadStartupSettings();
        SelectLanguage();
        BlockKeepingTitle title;
        std::unique_ptr<ZQCTemplateLibrary> library;
        zq::PageStoreReader reader;
        if (!reader.Load(GetPageStorePath(), library, &title) || title.GetBlock().empty()) {
            std::fprintf(stderr, "the sample title's store gave no title data block\n");
            std::abort();
        }
        std::ofstream(folder / "sample", std::ios::binary) << title.GetBlock();
    }

    zq::fuzz::ProgramStateHarness m_Program { "title" };
};

// References around the table's edges: each set from -1 to past the last, each index the same.
void LookUpEveryEdge(ZQCLinkTargetTable& table, std::int32_t sets)
{
    for (std::int32_t set : { -1, 0, 1, sets - 1, sets, 0x7FFFFFFF }) {
        for (std::int32_t index : { -1, 0, 1, 2, 0x7FFF }) {
            ZQCLinkRef ref;
            (void)ref.Set(set, index, 0);
            if (const ZQCPageLocation* location = table.Lookup(ref))
                (void)location->GetPage(location->GetCount() - 1);
        }
    }
}

}

// Fontconfig keeps what the first font lookup of the run allocates (a style's font, measured for
// the sprites' text) for the rest of the process; that is its cache, not a leak of the program.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)zq::fuzz::TheHarness<TitleDataHarness>();
    if (size > 0x7FFFFFFF)
        return 0;
    const auto length = static_cast<std::int32_t>(size);
    {
        ZQCTitleApp title;
        ZQCBinaryReader reader(data, length);
        (void)title.LoadFromStore(reader);
        const ZQCFindSiteList& sites = title.GetFindSites();
        for (std::int32_t n = -1; n <= sites.GetCount(); ++n) {
            const ZQCString& name = sites.GetName(n);
            if (sites.GetAt(n) != nullptr && sites.FindByName(name) == nullptr)
                std::abort();
        }
        for (std::int32_t n : { -1, 0, sites.GetCount(), 0x7FFFFFFF }) {
            title.SetEntryById(title.GetSiteListId(), n);
            (void)title.GetCurrentEntry();
            title.SetEntryById(title.GetEntryListId(), n);
        }
        if (ZQCLinkTargetTable* table = title.LoadTitleList())
            LookUpEveryEdge(*table, 4);
        for (std::int32_t page : { 0, 20, -1 }) {
            (void)title.GetPositionTable()->Find(page);
            (void)title.GetAmbientSound().SoundForPage(page);
        }
    }
    ZQCBinaryReader reader(data, length);
    ZQCLinkTargetTable table;
    if (table.Read(reader) != table.IsLoaded())
        std::abort();
    LookUpEveryEdge(table, 4);
    return 0;
}
