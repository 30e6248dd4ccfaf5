// The packed page store and the engine's reader of it: its version record check, the checked head,
// name views, record readers, the template library read from its block, stores cut short or
// corrupted at every byte, and what the reader keeps until it is closed.
#include "engine/PageStore.h"
#include "engine/PageStoreReader.h"
#include "engine/ZQCTemplateLibrary.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/ZQCTableString.h"
#include "foundation/Language.h"
#include "foundation/Settings.h"
#include "foundation/ZQCVersionInfo.h"
#include "foundation/ZQCVersionRecord.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/testing/FileFaults.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/Files.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/StartableTitle.h"
#include "tools/writers/DbfWriter.h"
#include "tools/writers/StoreWriter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace zqtest {
namespace {

using zq::writers::BigEndianBytes;
using zq::writers::PageStoreSpec;
using zq::writers::TemplateLibrarySpec;

// Copies by length and not up to the first zero byte, so names holding zero bytes can be compared
// whole. A view without text gives the same result as an empty one.
std::string Text(const ZQCStringRef& text)
{
    return text.GetText() ? std::string(text.GetText(), static_cast<std::size_t>(text.GetLength())) : std::string();
}

// A title object that keeps the first BE16 of its data block.
class RecordingTitle : public ZQCTitleAppBase {
public:
    ZQCBool Initialise() override { return true; }
    ZQCBool LoadFromStore(ZQCBinaryReader& reader) override
    {
        reader.ReadInt16(m_FirstValue);
        return true;
    }
    // The value -1 means that no data block was read.
    std::int32_t m_FirstValue { -1 };
};

class PageStore : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The setting belongs to the engine's store, so each test that makes a new engine has to
        // set it again before loading.
        m_Engine->Store().SetNamesFromStore(true);
        // Message boxes and scripted answers are kept outside the engine, so what an earlier test
        // left there is dropped.
        plat::ResetDialogScript();
    }

    // A store whose texts match the running program, with the given names, library and records.
    PageStoreSpec MatchingSpec() const
    {
        PageStoreSpec spec = zq::test::CurrentStoreHead();
        // The third name is longer than 255 bytes, so its stored length needs both bytes of the
        // length field.
        spec.names = { "home", "index", std::string(300, 'x') };
        TemplateLibrarySpec library;
        library.startPages = { 2, 5 };
        library.templates = { { .pageKind = 1, .id = 7 } };
        spec.templateBlock = zq::writers::WriteTemplateLibrary(library);
        BigEndianBytes title;
        title.Be16(1234);
        // The title's number goes right behind the library in the same block, so a title reads
        // 1234 only if the library was stepped over to its exact end.
        spec.templateBlock.insert(spec.templateBlock.end(), title.Get().begin(), title.Get().end());
        // Two records of four bytes with an index between them that has none. The object data is
        // thus 8 bytes and the offsets are 0, -1 and 4; other tests count on these sizes.
        spec.records = { BigEndianBytes().Be16(11).Be16(1).Get(), std::nullopt, BigEndianBytes().Be16(22).Be16(3).Get() };
        return spec;
    }

    void WriteStore(const std::vector<std::uint8_t>& bytes)
    {
        m_Folder.Write("3D Vexalith.png", std::string(bytes.begin(), bytes.end()));
    }

    zq::test::ProgramFolder m_Folder;
};

TEST_F(PageStore, LoadsNamesAsTerminatedViewsAndRecordsByOffset)
{
    auto* title = new RecordingTitle;
    // Set before the load, because the title's data is read from the store during it.
    m_Engine->SetTitleObject(title);
    WriteStore(zq::writers::WritePageStore(MatchingSpec()));
    ASSERT_TRUE(m_Engine->LoadPageStore());
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty());
    EXPECT_EQ(title->m_FirstValue, 1234) << "the title block follows the library in the same stream";

    EXPECT_EQ(Text(m_Engine->GetStoreName(0)), "home");
    const ZQCStringRef longName = m_Engine->GetStoreName(2);
    EXPECT_EQ(longName.GetLength(), 300);
    EXPECT_EQ(longName.GetText()[300], '\0') << "a name of 256 bytes or more ends in place too";
    EXPECT_EQ(m_Engine->GetStoreName(0).GetText()[4], '\0');

    struct Case { const char* name; int index; const char* expected; };
    // Stored numbers start at 1 for the first name: 2 gives entry 1, "index". With three names the
    // last valid number is 3, so 4 is the first past the table.
    const Case cases[] = { { "0 is the empty name", 0, "" }, { "k is entry k-1", 2, "index" },
        { "past the table", 4, "" }, { "negative", -1, "" } };
    for (const Case& c : cases) {
        ZQCString unused;
        BigEndianBytes bytes;
        bytes.Be16(c.index);
        ZQCBinaryReader reader(bytes.Get().data(), static_cast<std::int32_t>(bytes.Size()));
        // Starts with a text, so a call that leaves the view untouched is noticed in the rows that
        // expect an empty name.
        ZQCStringRef name("stale");
        ReadStoreName(reader, name);
        EXPECT_EQ(Text(name), c.expected) << c.name;
    }

    // The last record is asked for first. Reading 11 from record 0 later shows that each request
    // goes to its record's own offset and does not read on from the place before.
    ZQCBinaryReader* reader = m_Engine->GetObjectReader(2);
    ASSERT_NE(reader, nullptr);
    std::int32_t value = 0;
    reader->ReadInt16(value);
    EXPECT_EQ(value, 22);
    EXPECT_EQ(m_Engine->GetObjectReader(1), nullptr) << "offset -1: no record";
    EXPECT_EQ(m_Engine->GetObjectReader(3), nullptr) << "outside the table";
    EXPECT_EQ(m_Engine->GetObjectReader(-1), nullptr);
    reader = m_Engine->GetObjectReader(0);
    ASSERT_NE(reader, nullptr);
    reader->ReadInt16(value);
    EXPECT_EQ(value, 11);

    ZQCTemplateLibrary* library = m_Engine->GetTemplateLibrary();
    ASSERT_NE(library, nullptr);
    // Start indexes count from 1: with the start pages { 2, 5 }, index 2 gives page 5.
    library->SetStartIndex(2);
    EXPECT_EQ(library->GetStartPage(), 5);
}

// How many of this process's open files are the file at the host path.
int OpenHandlesOn(const std::filesystem::path& path)
{
    std::error_code error;
    // The entries under /proc/self/fd are links to resolved paths, so the wanted path is resolved
    // too before they are compared.
    const std::filesystem::path wanted = std::filesystem::canonical(path, error);
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        // Each link has an error code of its own: a descriptor that cannot be read as a link is
        // passed over and does not end the count.
        std::error_code unreadable;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), unreadable);
        count += !unreadable && target == wanted ? 1 : 0;
    }
    return count;
}

TEST_F(PageStore, ReaderKeepsWhatItLoadedThroughOneHandleUntilItIsClosed)
{
    WriteStore(zq::writers::WritePageStore(MatchingSpec()));
    zq::PageStoreReader reader;
    reader.SetNamesFromStore(true);
    std::unique_ptr<ZQCTemplateLibrary> library;
    RecordingTitle title;
    ASSERT_TRUE(reader.Load(GetPageStorePath(), library, &title));
    ASSERT_NE(library, nullptr);
    const std::filesystem::path store = m_Folder.Host("3D Vexalith.png");
    EXPECT_EQ(OpenHandlesOn(store), 1) << "the records' reader and the library's share the load's handle";
    std::int32_t value = 0;
    // A record, then a template, then another record are read in turn. All go through one file
    // handle, so each reader has to find its own place again.
    ASSERT_NE(reader.GetObjectReader(2), nullptr);
    reader.GetObjectReader(2)->ReadInt16(value);
    EXPECT_NE(library->FindTemplate(7), nullptr) << "made from the file after the records' reader read";
    reader.GetObjectReader(0)->ReadInt16(value);
    EXPECT_EQ(value, 11);
    EXPECT_EQ(library->GetTemplateCount(), 1);
    EXPECT_EQ(title.m_FirstValue, 1234);
    EXPECT_EQ(reader.GetObjectCount(), 3);
    EXPECT_EQ(Text(reader.GetName(1)), "index");
    EXPECT_EQ(Text(reader.GetStringPool().GetAt(1)), "index") << "the pool answers from the store's names";

    // Closing ends the reader's own hold on the file and its names. The library keeps the handle
    // open for templates not made yet, so the file is let go only when the library is gone as
    // well.
    reader.Close();
    EXPECT_EQ(OpenHandlesOn(store), 1) << "the library still reads its templates through it";
    library.reset();
    EXPECT_EQ(OpenHandlesOn(store), 0);
    EXPECT_EQ(reader.GetName(1).GetLength(), 0);
    EXPECT_EQ(reader.GetStringPool().GetAt(1).GetLength(), 0) << "the pool lets go of the names too";
    EXPECT_EQ(reader.GetObjectCount(), 0);
    EXPECT_EQ(reader.GetObjectReader(0), nullptr);
}

TEST_F(PageStore, LibraryThatDoesNotReadWholeIsNotKept)
{
    PageStoreSpec spec = MatchingSpec();
    // A template count with no template after it.
    spec.templateBlock = BigEndianBytes().Be16(0).Be16(640).Be16(480).Get();
    WriteStore(zq::writers::WritePageStore(spec));
    zq::PageStoreReader reader;
    // The caller starts with a library, so the null afterwards shows that a failed load takes it
    // away and does not just leave the pointer alone.
    std::unique_ptr<ZQCTemplateLibrary> library = std::make_unique<ZQCTemplateLibrary>();
    EXPECT_FALSE(reader.Load(GetPageStorePath(), library, nullptr));
    EXPECT_EQ(library, nullptr);
    const auto shown = plat::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    // A result of 0 from rfind with start 0 means that the text begins with these words. The path
    // that follows depends on the test's folder and is not compared.
    EXPECT_EQ(shown[0].text.rfind("[1134]: Unable to open ", 0), 0u) << shown[0].text;
    EXPECT_EQ(reader.GetObjectReader(0), nullptr);
}

TEST(PageStoreReaderNames, InternedNamesAreKeptOnceByTheirExactBytes)
{
    zq::PageStoreReader reader;
    // The text pointers are compared, not the letters: the same pointer means the same entry.
    const ZQCStringRef fern = reader.InternName("Fern");
    EXPECT_EQ(reader.InternName("Fern").GetText(), fern.GetText()) << "the same entry";
    EXPECT_NE(reader.InternName("fern").GetText(), fern.GetText()) << "letter case counts";
    (void)reader.InternName("");
    const ZQCStringRef moss = reader.InternName("Moss");
    EXPECT_EQ(reader.InternName("Moss").GetText(), moss.GetText()) << "an empty entry does not end the search";
    // "Fern", "fern", the empty name and "Moss" make four; the repeated requests added nothing.
    EXPECT_EQ(reader.GetStringPool().GetCount(), 4);
}

// A record offset outside the object data spoils its own record only: the store loads, that index
// has no reader, and the other records read as before.
TEST_F(PageStore, OffsetsOutsideTheObjectDataAreRefusedWhenTheirRecordIsRead)
{
    PageStoreSpec spec = MatchingSpec();
    // The two stored records of MatchingSpec take four bytes each, so offset 8 is the first one
    // past the data.
    const std::int64_t dataSize = 8;
    struct Case { const char* name; std::int64_t offset; };
    const Case cases[] = {
        { "just past the data", dataSize },
        { "far past the file", 0x7FFFFFFF },
        { "negative but not -1", -2 },
    };
    for (const Case& c : cases) {
        // Replaces the offset stored for record 0 only; record 2 keeps its offset 4 and has to
        // read as 22 in each row.
        spec.rawOffsets = { { 0, c.offset } };
        WriteStore(zq::writers::WritePageStore(spec));
        // A new engine for each row, so nothing kept from the store of the row before can answer
        // for this one.
        delete m_Engine;
        m_Engine = new TestEngine;
        m_Engine->Store().SetNamesFromStore(true);
        ASSERT_TRUE(m_Engine->LoadPageStore()) << c.name;
        EXPECT_TRUE(plat::TakeShownMessageBoxes().empty()) << c.name;
        EXPECT_EQ(m_Engine->GetObjectReader(0), nullptr) << c.name;
        ZQCBinaryReader* reader = m_Engine->GetObjectReader(2);
        ASSERT_NE(reader, nullptr) << c.name;
        std::int32_t value = 0;
        reader->ReadInt16(value);
        EXPECT_EQ(value, 22) << c.name;
    }
}

TEST_F(PageStore, VersionMismatchesAreShownAndCancelRefusesTheStore)
{
    PageStoreSpec spec = MatchingSpec();
    // Everything else in the record matches, so the version alone brings up the box.
    spec.version = "21";
    WriteStore(zq::writers::WritePageStore(spec));
    // Retry checks again and shows the box a second time; Cancel then ends the load. Two answers
    // therefore mean exactly two boxes.
    plat::ScriptMessageBoxAnswers({ IDRETRY, IDCANCEL });
    EXPECT_FALSE(m_Engine->LoadPageStore());
    const auto shown = plat::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 2u) << "Retry shows the same box again";
    EXPECT_NE(shown[0].text.find("is 2.0."), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[0].text.find("for 2.1."), std::string::npos) << shown[0].text;
    EXPECT_EQ(m_Engine->GetTemplateLibrary(), nullptr);
}

TEST_F(PageStore, CountryCheckIgnoresLetterCaseAndReportsOtherCodes)
{
    const char* language = GetLanguageCode();
    // The language code may be null, and a std::string must not be made from a null pointer.
    std::string running = language ? language : "";
    std::string upper = running;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case { const char* name; std::string stored; bool box; };
    // An empty code differs only from a program that has a language. If the running code is itself
    // empty, the last row takes "zz" instead, so it still is a mismatch.
    const Case cases[] = { { "same code in another case", upper, false }, { "another code", "zz", true },
        { "empty code against a language", running.empty() ? "zz" : "", true } };
    for (const Case& c : cases) {
        ZQCStoreVersionRecord record;
        record.m_CountryCode = c.stored.c_str();
        // The version is the running one, so only the country code can bring up a box.
        record.m_Version = GetShortVersion();
        plat::ScriptMessageBoxAnswers({ IDCANCEL });
        EXPECT_EQ(static_cast<bool>(CheckStoreVersion(record)), !c.box) << c.name;
        EXPECT_EQ(plat::TakeShownMessageBoxes().size(), c.box ? 1u : 0u) << c.name;
        // A row without a box leaves its scripted Cancel unused; without this it would answer a
        // box of the next row.
        plat::ResetDialogScript();
    }
}

TEST(StoreVersion, ShownFormUsesOnlyTheCharactersThere)
{
    // The dot goes behind the first character and only if another follows: "20" becomes "2.0",
    // while "2" stays as it is and an empty text stays empty.
    EXPECT_EQ(std::string(zq::ShownVersion("20").CStr()), "2.0");
    EXPECT_EQ(std::string(zq::ShownVersion("2").CStr()), "2");
    EXPECT_EQ(zq::ShownVersion("").GetLength(), 0);
}

TEST_F(PageStore, MissingStoreNamesTheFullPath)
{
    // No store was written to the folder, so the load has nothing to open.
    EXPECT_FALSE(m_Engine->LoadPageStore());
    const auto shown = plat::TakeShownMessageBoxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().text.find("3D Vexalith.png"), std::string::npos) << shown.back().text;
}

TEST_F(PageStore, StoreWithNoNamesLoads)
{
    PageStoreSpec spec = MatchingSpec();
    // The name table is still there but holds only its count of 0, so asking for the first name
    // gives an empty view.
    spec.names.clear();
    WriteStore(zq::writers::WritePageStore(spec));
    ASSERT_TRUE(m_Engine->LoadPageStore());
    EXPECT_EQ(m_Engine->GetStoreName(0).GetLength(), 0);
}

// A store cut anywhere inside its version record, down to an empty file, cannot say which
// edition it is: the message says the store cannot be opened, never that the CD is a wrong one.
TEST_F(PageStore, StoreCutInsideItsVersionRecordCannotBeOpened)
{
    const PageStoreSpec spec = MatchingSpec();
    const std::vector<std::uint8_t> store = zq::writers::WritePageStore(spec);
    // The record is seven two-byte fields and the bytes of its three texts. The loop stops before
    // this size, so each cut, from an empty file to one byte short, leaves the record incomplete.
    const std::size_t recordSize = 7 * 2 + spec.product.size() + spec.version.size() + spec.country.size();
    for (std::size_t cut = 0; cut < recordSize; ++cut) {
        WriteStore(std::vector<std::uint8_t>(store.begin(), store.begin() + static_cast<std::ptrdiff_t>(cut)));
        delete m_Engine;
        m_Engine = new TestEngine;
        m_Engine->Store().SetNamesFromStore(true);
        EXPECT_FALSE(m_Engine->LoadPageStore()) << "cut at " << cut;
        const auto shown = plat::TakeShownMessageBoxes();
        // Exactly one box: the cut record must not bring up a version or country message before
        // the one that says the store cannot be opened.
        ASSERT_EQ(shown.size(), 1u) << "cut at " << cut;
        EXPECT_EQ(shown[0].text.rfind("[1134]: Unable to open ", 0), 0u) << "cut at " << cut << ": " << shown[0].text;
    }
}

// Every cut before the object data fails the load with a message; every cut and every flipped
// byte either loads or fails cleanly, and the sanitizers see no read outside the blocks.
// The library reads no further than its block, though the file goes on after it.
TEST_F(PageStore, ATemplateRunningPastTheTemplateBlockIsRefused)
{
    PageStoreSpec spec = MatchingSpec();
    TemplateLibrarySpec library;
    library.templates = { { .id = 7, .values = { 1, 2, 3 } } };
    const std::vector<std::uint8_t> whole = zq::writers::WriteTemplateLibrary(library);
    // The block ends inside the template's values; the records that follow in the file are long.
    spec.templateBlock.assign(whole.begin(), whole.end() - 6);
    // Behind the block come 200 zero bytes. A library that read on past its block would find them
    // and succeed, so the refusal shows that the limit is the block and not the end of the file.
    spec.records = { std::vector<std::uint8_t>(200, 0), std::nullopt, std::nullopt };
    WriteStore(zq::writers::WritePageStore(spec));
    zq::PageStoreReader reader;
    std::unique_ptr<ZQCTemplateLibrary> read;
    EXPECT_FALSE(reader.Load(GetPageStorePath(), read, nullptr));
    EXPECT_EQ(read, nullptr);
    const auto shown = plat::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text.rfind("[1134]: Unable to open ", 0), 0u) << shown[0].text;
}

// A title of thousands of templates: the whole library is stepped over at the load, a view of the
// file at a time and a template larger than a view among them, and each template is found with
// its own fields when first asked for, made from the file; the title block after the library is
// read where it starts. A cut anywhere in the library, however far behind the start page's
// template, fails the load.
TEST_F(PageStore, ALargeLibraryIsCheckedWholeAtTheLoadAndEachTemplateFoundLater)
{
    // Every kind of template is among these: each seventh has the optional anchor, position and
    // inset, each five hundredth has a handler, and number 1500 carries 4200 panels. Their sizes
    // differ, so one wrong step puts all later templates out of place.
    constexpr int Count = 3000;
    constexpr int Large = 1500;
    constexpr int LargePanels = 4200;
    TemplateLibrarySpec library;
    library.startPages = { 0 };
    for (int id = 1; id <= Count; ++id) {
        // The width repeats only every 100 templates, so a template read from its neighbour's
        // place shows a wrong number.
        zq::writers::TemplateSpec spec { .id = id, .frameWidth = id % 100, .values = { id } };
        if (id % 7 == 0) {
            spec.anchor = std::pair { id, 2 };
            spec.position = std::pair { 3, 4 };
            spec.inset = std::vector { 1, 2, 3, 4 };
        }
        if (id % 500 == 0) {
            spec.handlerCount = 1;
            spec.handlers = BigEndianBytes().Be16(3).Be16(0).Get();
        }
        if (id == Large) {
            // Panels with even numbers have a value and the odd ones have none, so the panels too
            // differ in stored size.
            for (int panel = 0; panel < LargePanels; ++panel)
                spec.panels.push_back({ .id = panel, .value = panel % 2 == 0 ? std::optional<std::int32_t>(panel) : std::nullopt });
        }
        library.templates.push_back(spec);
    }
    const std::vector<std::uint8_t> whole = zq::writers::WriteTemplateLibrary(library);
    ASSERT_GT(whole.size(), 200000u) << "the library spans several views";
    PageStoreSpec spec = MatchingSpec();
    spec.templateBlock = whole;
    const std::vector<std::uint8_t> title = BigEndianBytes().Be16(1234).Get();
    spec.templateBlock.insert(spec.templateBlock.end(), title.begin(), title.end());
    WriteStore(zq::writers::WritePageStore(spec));
    {
        zq::PageStoreReader reader;
        reader.SetNamesFromStore(true);
        std::unique_ptr<ZQCTemplateLibrary> read;
        RecordingTitle recording;
        ASSERT_TRUE(reader.Load(GetPageStorePath(), read, &recording));
        EXPECT_EQ(recording.m_FirstValue, 1234);
        ASSERT_EQ(read->GetTemplateCount(), Count);
        // Six templates, 500 to 3000, have handlers and exist after the load. The other 2994 have
        // only been stepped over.
        EXPECT_EQ(read->m_Templates.GetCount(), Count / 500) << "only the templates with handlers are made at the load";
        // Goes from the last template to the first, against the order in the file, so a search
        // that only reads onward would not do.
        for (int id = Count; id >= 1; --id) {
            ZQCTemplateDefinition* found = read->FindTemplate(id);
            ASSERT_NE(found, nullptr) << id;
            EXPECT_EQ(found->m_TemplateId, id);
            EXPECT_EQ(found->m_FrameWidth, id % 100) << id;
            EXPECT_EQ(*found->m_Values.GetAt(0), id) << id;
            EXPECT_EQ(found->m_AnchorTemplateId, id % 7 == 0 ? id : 0) << id;
            EXPECT_EQ(found->m_Handlers.GetCount(), id % 500 == 0 ? 1 : 0) << id;
        }
        EXPECT_EQ(read->FindTemplate(Large)->m_PanelDefinitions.GetCount(), LargePanels);
        // Panel 4198 is the last one with an even number, so it has a value, and finding it means
        // that all panels before it were read in step.
        ASSERT_NE(read->FindPanelDefinition(Large, LargePanels - 2, false), nullptr);
        EXPECT_EQ(read->FindPanelDefinition(Large, LargePanels - 2, false)->m_Value, LargePanels - 2);
        EXPECT_TRUE(plat::TakeShownMessageBoxes().empty());
    }

    // The cuts fall early, in the middle and three bytes before the end. No title data follows
    // here, and the last cut shows that even the final template is checked at the load.
    for (const std::size_t cut : { std::size_t { 70000 }, whole.size() / 2, whole.size() - 3 }) {
        spec.templateBlock.assign(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        WriteStore(zq::writers::WritePageStore(spec));
        zq::PageStoreReader reader;
        std::unique_ptr<ZQCTemplateLibrary> read;
        EXPECT_FALSE(reader.Load(GetPageStorePath(), read, nullptr)) << "cut at " << cut;
        EXPECT_EQ(read, nullptr);
        const auto shown = plat::TakeShownMessageBoxes();
        ASSERT_EQ(shown.size(), 1u) << "cut at " << cut;
        EXPECT_EQ(shown[0].text.rfind("[1134]: Unable to open ", 0), 0u) << shown[0].text;
    }
}

TEST_F(PageStore, TruncationsAndByteFlipsFailCleanly)
{
    const std::vector<std::uint8_t> store = zq::writers::WritePageStore(MatchingSpec());
    // The object data is the last 8 bytes, two records of four bytes each.
    const std::size_t objectBase = store.size() - 8;
    for (std::size_t cut = 0; cut < store.size(); ++cut) {
        WriteStore(std::vector<std::uint8_t>(store.begin(), store.begin() + static_cast<std::ptrdiff_t>(cut)));
        delete m_Engine;
        m_Engine = new TestEngine;
        m_Engine->Store().SetNamesFromStore(true);
        const bool loaded = static_cast<bool>(m_Engine->LoadPageStore());
        const auto shown = plat::TakeShownMessageBoxes();
        // A cut inside the object data may still load, as the head, names and library are whole.
        // Only cuts before it have to fail, and these have to say so.
        if (cut < objectBase) {
            EXPECT_FALSE(loaded) << "cut at " << cut;
            EXPECT_FALSE(shown.empty()) << "cut at " << cut;
        }
        // Records are read only from a store that loaded. Their values are not compared, since a
        // cut may have taken some of them away.
        for (int index = 0; loaded && index < 3; ++index) {
            if (ZQCBinaryReader* reader = m_Engine->GetObjectReader(index)) {
                std::int32_t value = 0;
                reader->ReadInt16(value);
            }
        }
    }
    for (std::size_t at = 0; at < store.size(); ++at) {
        std::vector<std::uint8_t> flipped = store;
        // The mask has several bits, the top one included, so no byte stays as it was: 0x00
        // becomes 0xA5, and the first byte of a signed number changes its sign.
        flipped[at] ^= 0xA5;
        WriteStore(flipped);
        delete m_Engine;
        m_Engine = new TestEngine;
        m_Engine->Store().SetNamesFromStore(true);
        if (m_Engine->LoadPageStore()) {
            // The template is made from the store the first time it is asked for.
            (void)m_Engine->GetTemplateLibrary()->FindTemplate(7);
            // Goes from -1 to 3, one index outside on each side of the three names and records.
            for (int index = -1; index < 4; ++index) {
                (void)Text(m_Engine->GetStoreName(index));
                if (ZQCBinaryReader* reader = m_Engine->GetObjectReader(index)) {
                    std::int32_t value = 0;
                    reader->ReadInt16(value);
                }
            }
        }
        // A changed byte may or may not have brought up boxes, so they are dropped before the next
        // round.
        plat::ResetDialogScript();
    }
}

TEST(PageStoreHeader, PositionsMustNestInsideTheFile)
{
    struct Case { const char* name; std::int64_t a, b, c; std::int64_t fileSize; bool ok; };
    // P is 12: the header alone, without a version record.
    const Case cases[] = {
        { "consistent", 40, 4, 30, 40, true },
        { "name table of one byte", 40, 1, 30, 40, false },
        { "name table past the template end", 40, 20, 30, 40, false },
        { "template end past the object data", 40, 4, 41, 50, false },
        { "object data past the file", 41, 4, 30, 40, false },
        { "negative size", 40, -4, 30, 40, false },
    };
    for (const Case& c : cases) {
        BigEndianBytes bytes;
        // Three 32-bit numbers are the 12 bytes of header. In the first row the names end at 12 +
        // 4 = 16, the templates at 30 and the object data starts at 40, no further than the file's
        // end at 40. A second number of 20 gives 32, past 30, and is refused.
        bytes.Be32(c.a).Be32(c.b).Be32(c.c);
        ZQCBinaryReader reader(bytes.Get().data(), static_cast<std::int32_t>(bytes.Size()));
        zq::PageStoreHeader header;
        EXPECT_EQ(zq::ReadPageStoreHeader(reader, c.fileSize, header), c.ok) << c.name;
    }
}

}
}

namespace zqtest {
namespace {

TEST_F(PageStore, CoverageCountsLoadsOfPagesWhoseOffsetTheOffsetsTableNames)
{
    m_Folder.ReadSettings("Coverage=1\n");
    zq::writers::DbfTableSpec offsets;
    // The offsets table links a page's name to where its record starts in the object data, so
    // pages are counted by name although they are asked for by number.
    offsets.fields = { { "PAGE", 'C', 8 }, { "OFFSET", 'N', 10 } };
    // Record 2 of the store starts 4 bytes into the object data.
    offsets.records = { { "HOMEPAGE", "         4" }, { "FIRST", "         0" } };
    const auto table = zq::writers::WriteDbfTable(offsets);
    m_Folder.Write("Offsets.DBF", std::string(table.begin(), table.end()));
    WriteStore(zq::writers::WritePageStore(MatchingSpec()));
    ASSERT_TRUE(m_Engine->LoadPageStore());
    m_Engine->OpenCoverageTables();
    ASSERT_TRUE(IsCoverageOn());
    // Page 2 starts at offset 4 and is counted three times as HOMEPAGE. Page 1 has no record, and
    // 9 and -1 lie outside the table. FIRST is never loaded and gets no row.
    for (std::int32_t page : { 2, 2, 2, 1, 9, -1 })
        m_Engine->RecordPageAccess(page);
    // The engine goes before the file is read, so whatever it writes or closes at its end is in
    // Coverage.DBF. A new one then takes its place for the fixture.
    delete m_Engine;
    m_Engine = new TestEngine;

    const std::string coverage = m_Folder.Read("Coverage.DBF");
    const std::vector<std::uint8_t> bytes(coverage.begin(), coverage.end());
    ASSERT_EQ(zq::writers::ReadDbfHeader(bytes).recordCount, 1u) << "pages without a record count nothing";
    EXPECT_EQ(zq::writers::DbfRecordText(bytes, 1), "HOMEPAGE         3");
}

TEST_F(PageStore, CoverageOffTouchesNoTable)
{
    m_Folder.ReadSettings("Coverage=0\n");
    m_Engine->OpenCoverageTables();
    m_Engine->RecordPageAccess(0);
    // This is the folder's answer for a file that is not there, so no table was even created.
    EXPECT_EQ(m_Folder.Read("Coverage.DBF"), "<missing>");
}


// Name tables read straight from a file: every entry is checked before any is kept, and each
// name of a table that reads is exactly its bytes with a zero byte in place after them, whatever
// its length or the zero bytes it holds.
TEST_F(PageStore, NameTablesAreCheckedWholeAndEveryNameEndsInPlace)
{
    // The length is given because a string made from the literal alone would end at the first zero
    // byte and hold just "a".
    const std::string withZeros("a\0b\0", 4);
    // The count is written as given and not taken from the names, so a row can claim more entries
    // than it has.
    const auto table = [](int count, const std::vector<std::string>& names) {
        BigEndianBytes bytes;
        bytes.Be16(count);
        for (const std::string& name : names)
            bytes.Be16(static_cast<int>(name.size())).Bytes(std::vector<std::uint8_t>(name.begin(), name.end()));
        return bytes.Get();
    };
    const auto plus = [](std::vector<std::uint8_t> bytes, const std::vector<std::uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return bytes;
    };
    // A name is followed at once by the next name's two-byte length. That starts with 0 if the
    // next name is shorter than 256 bytes, but with 1 before the names of 256 and 300, so there
    // the zero after the earlier name is not in the table as stored.
    const std::vector<std::string> mixed = { "", std::string(255, 'a'), std::string(256, 'b'), "", std::string(300, 'c'), withZeros, "z" };
    struct Case { const char* name; std::vector<std::uint8_t> bytes; bool ok; std::vector<std::string> names; };
    // A count of 0x8000 reads as negative and means no names, which is allowed, but a length that
    // reads negative is refused. Bytes behind the last counted entry are ignored, even when they
    // would make a valid entry.
    const Case cases[] = {
        { "a count of 0 in exactly 2 bytes", table(0, {}), true, {} },
        { "a count of 0 before trailing bytes", plus(table(0, {}), { 0, 3, 'x', 'y', 'z' }), true, {} },
        { "names of every length", table(7, mixed), true, mixed },
        { "trailing bytes after the last entry", plus(table(2, { "ab", "c" }), { 0xFF, 0xFF, 7 }), true, { "ab", "c" } },
        { "a count that reads negative", table(0x8000, { "ab" }), true, {} },
        { "a count of 1 in exactly 2 bytes", table(1, {}), false, {} },
        { "a count past the entries", table(3, { "ab", "c" }), false, {} },
        { "a length running past the table", plus(table(1, {}), { 0, 5, 'a', 'b' }), false, {} },
        { "a length field cut after one byte", plus(table(2, { "ab" }), { 0 }), false, {} },
        { "a length that reads negative", plus(table(1, {}), { 0x80, 0, 'a' }), false, {} },
    };
    for (const Case& c : cases) {
        // The file holds the name table alone, without the head of a store, so the table starts at
        // the beginning and its size is the file's.
        WriteStore(c.bytes);
        OFSTRUCT record {};
        const HFILE handle = OpenFile(GetPageStorePath().CStr(), &record, OF_READ);
        ASSERT_NE(handle, HFILE_ERROR) << c.name;
        zq::PageStoreReader reader;
        reader.SetNamesFromStore(true);
        const bool read = static_cast<bool>(reader.ReadNameTable(handle, static_cast<std::int32_t>(c.bytes.size())));
        // Closed before any name is looked at: the names have to come from memory from here on.
        _lclose(handle);
        EXPECT_EQ(read, c.ok) << c.name;
        const auto count = static_cast<std::int32_t>(c.names.size());
        // For a refused table the expected names are empty, so this asks for entry 0 and shows
        // that no entry was kept, not even the good ones before the bad one.
        EXPECT_EQ(reader.GetStringPool().GetAt(count).GetLength(), 0) << c.name;
        for (std::int32_t i = 0; i < count; ++i) {
            const ZQCStringRef name = reader.GetName(i);
            ASSERT_EQ(Text(name), c.names[static_cast<std::size_t>(i)]) << c.name << ", name " << i;
            EXPECT_EQ(name.GetText()[name.GetLength()], '\0') << c.name << ", name " << i;
            // The same pointer, not just equal text: the pool answers from the reader's bytes and
            // makes no copy of its own.
            EXPECT_EQ(reader.GetStringPool().GetAt(i).GetText(), name.GetText()) << c.name << ", name " << i;
        }
        EXPECT_EQ(reader.GetName(count).GetLength(), 0) << c.name;
        EXPECT_EQ(reader.GetName(-1).GetLength(), 0) << c.name;
    }
}

// A view of length bytes at a text that need not end with a zero byte.
class ViewAt : public ZQCStringRef {
public:
    ViewAt(const char* text, std::int32_t length)
    {
        // The view's pointer is not const, hence the cast; the text behind it is only meant to be
        // read.
        m_Text = const_cast<char*>(text);
        m_Length = length;
    }
};

// The pool's walk over the store's names visits every entry once, names that repeat included,
// and a text that is not where a name starts (inside one, or just past the table) has no next.
TEST_F(PageStore, StoreNamesWalkByPositionAndTextsInsideNamesHaveNoNext)
{
    PageStoreSpec spec = MatchingSpec();
    // Two names repeat and one is empty. A walk that looked for its place by text would go from
    // the second "fern" back to the one after the first, and never reach the end.
    spec.names = { "fern", "moss", "fern", "", "moss" };
    WriteStore(zq::writers::WritePageStore(spec));
    ASSERT_TRUE(m_Engine->LoadPageStore());
    ZQCTableString& pool = m_Engine->Store().GetStringPool();
    std::vector<std::string> walked;
    ZQCStringRef entry = pool.First();
    // Counted and not ended by an empty view, because the fourth name is itself empty and would
    // end the walk too early.
    for (int i = 0; i < 5; ++i, entry = pool.Next(entry))
        walked.push_back(Text(entry));
    EXPECT_EQ(walked, spec.names);
    EXPECT_EQ(entry.GetLength(), 0) << "the walk ends after the last name";

    // Found again from the start, with the cursor elsewhere.
    (void)pool.First();
    // Entry 2 is the second "fern", followed by the empty name. Found by text it would be taken
    // for entry 0, and the answer would be "moss".
    EXPECT_EQ(Text(pool.Next(pool.GetAt(2))), "");
    EXPECT_EQ(Text(pool.Next(pool.GetAt(1))), "fern");
    const ZQCStringRef third = pool.GetAt(2);
    // A view of length 0 one byte into "fern": the address lies in the table, but no name starts
    // there.
    EXPECT_EQ(pool.Next(ViewAt(third.GetText() + 1, 0)).GetLength(), 0) << "inside a name";
    const ZQCStringRef last = pool.GetAt(4);
    EXPECT_EQ(pool.Next(ViewAt(last.GetText() + last.GetLength() + 1, 0)).GetLength(), 0) << "just past the table";
    EXPECT_EQ(pool.Next(ViewAt(last.GetText() + last.GetLength() + 2, 0)).GetLength(), 0) << "past the table";
    EXPECT_EQ(pool.Next(ZQCStringRef("fern")).GetLength(), 0) << "equal text elsewhere is not a store name";
}

// The records' reader and the library's reader share the store's handle: a record read cut short
// leaves the next record readable, and a reader outlives the other's owner.
TEST_F(PageStore, ReadersOnTheStoreHandleOutliveOneAnotherAndAFailedRead)
{
    PageStoreSpec spec = MatchingSpec();
    TemplateLibrarySpec library;
    library.templates = { { .id = 7, .frameWidth = 3 }, { .id = 8, .frameWidth = 4 } };
    spec.templateBlock = zq::writers::WriteTemplateLibrary(library);
    WriteStore(zq::writers::WritePageStore(spec));
    auto reader = std::make_unique<zq::PageStoreReader>();
    std::unique_ptr<ZQCTemplateLibrary> read;
    ASSERT_TRUE(reader->Load(GetPageStorePath(), read, nullptr));

    std::int32_t value = 0;
    ZQCBinaryReader* last = reader->GetObjectReader(2);
    ASSERT_NE(last, nullptr);
    // Record 2 is four bytes, two numbers of 16 bits, and it ends the file. The third read runs
    // out of data and leaves this reader failed.
    last->ReadInt16(value).ReadInt16(value).ReadInt16(value);
    EXPECT_TRUE(StreamFailed(*last)) << "the last record holds two numbers";
    ASSERT_NE(read->FindTemplate(7), nullptr);
    EXPECT_EQ(read->FindTemplate(7)->m_FrameWidth, 3);
    // Asking for another record must clear the failure of the one before, or each record after a
    // short one would be lost.
    ZQCBinaryReader* first = reader->GetObjectReader(0);
    ASSERT_NE(first, nullptr);
    first->ReadInt16(value);
    EXPECT_FALSE(StreamFailed(*first));
    EXPECT_EQ(value, 11);

    // Template 8 has not been asked for yet, so it must still be read from the file, and only the
    // library is left to hold the handle.
    reader.reset();
    ZQCTemplateDefinition* later = read->FindTemplate(8);
    ASSERT_NE(later, nullptr) << "made through the handle after the records' reader is gone";
    EXPECT_EQ(later->m_FrameWidth, 4);
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty());
}

// The store cut short or written over on the disk after the load: records and templates read
// from it fail or read what is there, and nothing is read outside a buffer.
TEST_F(PageStore, AStoreChangedOnTheDiskAfterTheLoadFailsCleanly)
{
    PageStoreSpec spec = MatchingSpec();
    TemplateLibrarySpec library;
    // The first template has an anchor, an inset, values and a panel, so a cut or overwritten file
    // can strike in optional fields and in counted lists alike.
    library.templates = { { .id = 7, .anchor = std::pair { 1, 2 }, .inset = std::vector { 1, 2, 3, 4 }, .values = { 1, 2 }, .panels = { { .id = 5, .value = 9 } } },
        { .id = 8, .values = { 3 } } };
    spec.templateBlock = zq::writers::WriteTemplateLibrary(library);
    const std::vector<std::uint8_t> store = zq::writers::WritePageStore(spec);
    const std::filesystem::path host = m_Folder.Host("3D Vexalith.png");
    struct Case { const char* name; std::function<void()> change; };
    const Case cases[] = {
        { "emptied", [&] { std::filesystem::resize_file(host, 0); } },
        { "cut inside the templates", [&] { std::filesystem::resize_file(host, store.size() / 3); } },
        { "cut before the records", [&] { std::filesystem::resize_file(host, store.size() - 6); } },
        { "written over with 0xFF", [&] { m_Folder.Write("3D Vexalith.png", std::string(store.size(), '\xFF')); } },
        { "written over with 0x7F", [&] { m_Folder.Write("3D Vexalith.png", std::string(store.size(), '\x7F')); } },
        { "replaced by a new file", [&] {
             // The old file is removed first, so the new one is another file under the same name.
             // A handle opened before goes on reading the removed file, unlike in the rows that
             // change the file in place.
             std::filesystem::remove(host);
             m_Folder.Write("3D Vexalith.png", "short");
         } },
    };
    for (const Case& c : cases) {
        WriteStore(store);
        delete m_Engine;
        m_Engine = new TestEngine;
        m_Engine->Store().SetNamesFromStore(true);
        ASSERT_TRUE(m_Engine->LoadPageStore()) << c.name;
        c.change();
        // Template 7 is asked for twice, so the second request comes after whatever the first one
        // and the one for 8 left behind.
        for (int id : { 7, 8, 7 }) {
            // No template at all is a valid answer here. One that is returned must be the one
            // asked for and not something else made from the changed bytes.
            if (ZQCTemplateDefinition* found = m_Engine->GetTemplateLibrary()->FindTemplate(id)) {
                EXPECT_EQ(found->m_TemplateId, id) << c.name;
            }
        }
        for (int index = 0; index < 3; ++index) {
            if (ZQCBinaryReader* reader = m_Engine->GetObjectReader(index)) {
                std::int32_t value = 0;
                reader->ReadInt16(value).ReadInt16(value).ReadInt16(value);
            }
        }
        EXPECT_EQ(Text(m_Engine->GetStoreName(1)), "index") << c.name << ": the names were read at the load";
        plat::ResetDialogScript();
    }
}


// A read of the store's handle failing anywhere in the load fails it with the store's message or
// leaves a store that reads; after the load, a failed read spoils only that read: the record and
// the template read again afterwards are whole.
TEST_F(PageStore, AFailedReadOfTheSharedHandleSpoilsOnlyThatRead)
{
    PageStoreSpec spec = MatchingSpec();
    TemplateLibrarySpec library;
    library.templates = { { .id = 7, .frameWidth = 3 } };
    spec.templateBlock = zq::writers::WriteTemplateLibrary(library);
    WriteStore(zq::writers::WritePageStore(spec));
    // The number of reads that still succeed before the failing one, so the failure moves through
    // the load a read at a time.
    for (int skip = 0; skip < 12; ++skip) {
        delete m_Engine;
        m_Engine = new TestEngine;
        m_Engine->Store().SetNamesFromStore(true);
        plat::InjectHostFileFault(plat::HostFileFault::Read, EIO, skip);
        const bool loaded = static_cast<bool>(m_Engine->LoadPageStore());
        // Taken away after each load: one that needs fewer reads than were let through would
        // otherwise leave the failure waiting for a later read.
        plat::InjectHostFileFault(plat::HostFileFault::Read, 0);
        const auto shown = plat::TakeShownMessageBoxes();
        if (!loaded) {
            ASSERT_EQ(shown.size(), 1u) << "fault after " << skip;
            EXPECT_EQ(shown[0].text.rfind("[1134]: Unable to open ", 0), 0u) << shown[0].text;
            continue;
        }
        EXPECT_TRUE(shown.empty()) << "fault after " << skip;
    }

    delete m_Engine;
    m_Engine = new TestEngine;
    m_Engine->Store().SetNamesFromStore(true);
    ASSERT_TRUE(m_Engine->LoadPageStore());
    std::int32_t value = 0;
    // No reads are let through, so the next one fails. The request for the record still gives a
    // reader, and the failure shows only when a number is read.
    plat::InjectHostFileFault(plat::HostFileFault::Read, EIO);
    ZQCBinaryReader* reader = m_Engine->GetObjectReader(0);
    ASSERT_NE(reader, nullptr);
    reader->ReadInt16(value);
    EXPECT_TRUE(StreamIsBad(*reader));
    // The failure strikes one read only, so it is not taken away here. Asking again has to reset
    // the reader and go back to the start of the record.
    reader = m_Engine->GetObjectReader(0);
    ASSERT_NE(reader, nullptr);
    reader->ReadInt16(value);
    EXPECT_FALSE(StreamFailed(*reader));
    EXPECT_EQ(value, 11);

    plat::InjectHostFileFault(plat::HostFileFault::Read, EIO);
    // The failed template must not be remembered as one that does not exist, since the same
    // request has to succeed below.
    EXPECT_EQ(m_Engine->GetTemplateLibrary()->FindTemplate(7), nullptr);
    plat::InjectHostFileFault(plat::HostFileFault::Read, 0);
    ZQCTemplateDefinition* found = m_Engine->GetTemplateLibrary()->FindTemplate(7);
    ASSERT_NE(found, nullptr) << "the kept reader serves the template once the disk reads";
    EXPECT_EQ(found->m_FrameWidth, 3);
    plat::ResetDialogScript();
}


// A long record read a field at a time while templates are made from the same handle between the
// fields: each reader refills its buffer from its own place.
TEST_F(PageStore, ALongRecordAndTheTemplatesReadInTurnThroughOneHandle)
{
    constexpr int Values = 6000;
    constexpr int Templates = 60;
    PageStoreSpec spec = MatchingSpec();
    TemplateLibrarySpec library;
    for (int id = 1; id <= Templates; ++id)
        library.templates.push_back({ .id = id, .frameWidth = id, .values = std::vector<int>(static_cast<std::size_t>(id * 3), id) });
    spec.templateBlock = zq::writers::WriteTemplateLibrary(library);
    BigEndianBytes record;
    for (int i = 0; i < Values; ++i)
        record.Be16(i);
    // Added behind the three records of MatchingSpec, so its index is 3.
    spec.records.push_back(record.Get());
    WriteStore(zq::writers::WritePageStore(spec));
    ASSERT_TRUE(m_Engine->LoadPageStore());
    ZQCBinaryReader* reader = m_Engine->GetObjectReader(3);
    ASSERT_NE(reader, nullptr);
    for (int i = 0; i < Values; ++i) {
        std::int32_t value = -1;
        reader->ReadInt16(value);
        // Stops at the first wrong number: after it the rest of the 6000 would be out of step as
        // well.
        ASSERT_EQ(value, i);
        // A template is made after every 97th number until the 60 are used up. The second
        // condition matters from i = 5820 on, where i / 97 is 60 and the id would be 0.
        if (i % 97 == 0 && i / 97 < Templates) {
            // Goes from 60 down to 1, so each template is asked for once and made from the file
            // then, against the order in which the record's reader moves.
            const int id = Templates - i / 97;
            ZQCTemplateDefinition* found = m_Engine->GetTemplateLibrary()->FindTemplate(id);
            ASSERT_NE(found, nullptr) << id;
            EXPECT_EQ(found->m_FrameWidth, id);
            EXPECT_EQ(found->m_Values.GetCount(), id * 3);
        }
    }
    EXPECT_FALSE(StreamFailed(*reader));
}

}
}
