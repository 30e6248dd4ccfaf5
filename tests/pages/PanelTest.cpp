// The panel base: its record with objects in layer order, records that do not read or are cut
// short, the size of a panel whose definition leaves it to the content, its script properties,
// finding objects, and whether a panel stands for a definition.
#include "engine/ZQCTemplateLibrary.h"
#include "tests/support/PageBench.h"

#include <array>
#include <cstdint>
#include <memory>

namespace zqtest {
// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace panel_tests {
namespace {

// The library, the page records and the expected log text "in template definition '7'" share this
// id, so changing it means changing that literal too.
constexpr int kTemplate = 7;
constexpr std::uint8_t kGrey[3] { 0x80, 0x80, 0x80 };

// The spec's value stays unset, which makes the definition inline: it names no record of its own,
// and the panel's content comes from the page's record. A test that needs a separate record sets
// value itself.
zq::writers::PanelDefinitionSpec Definition(int id, int x, int y, int width, int height)
{
    return { .kind = zq::panel::Display.Get(), .id = id, .colour = { kGrey[0], kGrey[1], kGrey[2] }, .width = width, .height = height,
        .x = x, .y = y };
}

zq::writers::TemplateLibrarySpec Library(std::vector<zq::writers::PanelDefinitionSpec> panels)
{
    zq::writers::TemplateLibrarySpec library;
    // Start page 0 is the first record handed to Bring, so that record must be readable; later
    // records are opened by their index in the same list.
    library.startPages = { 0 };
    library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = kTemplate, .panels = std::move(panels) } };
    return library;
}

std::vector<int> ObjectIds(ZQCPanel& panel)
{
    std::vector<int> ids;
    // The walk follows the list's own First and Next links, so the ids come back in layer order,
    // not stored order. A panel without objects gives an empty vector.
    for (ZQCDisplayObject* object = panel.GetObjects().First(); object != nullptr; object = panel.GetObjects().Next(object))
        ids.push_back(object->GetId());
    return ids;
}

std::array<int, 4> Edges(const ZQCRect& rect)
{
    // Right and bottom are edges, not sizes: a panel at x 100 with width 200 has 300 as its third
    // number. An array lets one comparison cover all four and print them on failure.
    return { rect.m_Left, rect.m_Top, rect.m_Right, rect.m_Bottom };
}

using Panels = PageBench;

TEST_F(Panels, StoredPanelsReadTheirObjectsInLayerOrderAndTheirPlaceFromTheDefinition)
{
    // Stored order and layer order differ on purpose: layer 0 puts object 2 first, then 1 and 3
    // share layer 5 and stay as stored, giving 2, 1, 3.
    const std::vector<ProbeSpec> objects = {
        { .id = 1, .rect = ZQCRect(0, 0, 10, 10), .zOrder = 5 },
        { .id = 2, .rect = ZQCRect(0, 0, 300, 20), .zOrder = 0 },
        { .id = 3, .rect = ZQCRect(50, 60, 70, 400), .zOrder = 5 },
    };
    ASSERT_TRUE(Bring(Library({ Definition(2, 100, 50, 200, 150) }), { PageRecord(kTemplate, { { .record = PanelRecord(2, objects) } }) })) << Log();
    ZQCPanel* panel = PanelOf(2);
    // An assertion rather than an expectation, because the lines below dereference the pointer.
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(ObjectIds(*panel), (std::vector<int> { 2, 1, 3 })) << "equal Z orders keep their stored order";
    EXPECT_EQ(panel->GetKindId(), zq::panel::Display);
    EXPECT_EQ(Edges(panel->GetRect()), (std::array<int, 4> { 100, 50, 300, 200 }));
    // The content reaches as far as its farthest edges, which come from different objects: right
    // edge 300 from object 2, bottom edge 400 from object 3. Neither is clipped to the panel's 200
    // x 150.
    EXPECT_EQ(panel->GetContentSize().m_Width, 300);
    EXPECT_EQ(panel->GetContentSize().m_Height, 400);
    EXPECT_TRUE(panel->UsesPageFolder()) << "its definition has no record of its own";
    EXPECT_EQ(panel->GetWindow(), zq::AsPage(m_Real->GetFirstOpenPage()));
    EXPECT_EQ(TakeEvents(), (std::vector<std::string> { "o2 load", "o1 load", "o3 load" })) << "each object loads, in layer order";
}

TEST_F(Panels, RecordsThatDoNotReadLeaveThePageUnbuiltAndSayWhy)
{
    zq::writers::BigEndianBytes unknownKind;
    // A panel record opens with its definition id and object count, here 2 and 1, followed by the
    // first object's kind. The reader has to give up at that kind, so nothing after it matters.
    unknownKind.Be16(2).Be16(1).Be16(zq::obj::Bitmap.Get()).Be16(0).Be16(0);
    std::vector<std::uint8_t> cut = PanelRecord(2, { { .id = 1, .rect = ZQCRect(0, 0, 5, 5) } });
    cut.resize(cut.size() - 6);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> panel;
        const char* logged;
    };
    const Case cases[] = {
        { "an object kind nobody registered", unknownKind.Get(), "Couldn't find Display Object 3 \n" },
        { "an object whose record fails", PanelRecord(2, { { .id = -1 } }), "" },
        { "a definition the template lacks", PanelRecord(9, {}), "Couldn't find panel definition '9' in template definition '7'\n" },
        // The last record of the store, so that the cut meets the end of the data.
        { "a record cut in an object", cut, "" },
    };
    // Record 0 is a sound page without panels, so that Bring succeeds and the failures show up
    // later, one opening at a time. The cases follow it as pages 1 to 4.
    Records records { PageRecord(kTemplate) };
    for (const Case& c : cases)
        records.push_back(PageRecord(kTemplate, { { .record = c.panel } }));
    ASSERT_TRUE(Bring(Library({ Definition(2, 0, 0, 100, 100) }), records)) << Log();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The log is rewritten before each opening, so that the whole of Log() can be compared
        // with the text of this one case.
        m_Folder.Write("error.log", "");
        // Case i sits at record i + 1, because the start page holds record 0.
        const std::int32_t pageId = static_cast<std::int32_t>(i) + 1;
        EXPECT_FALSE(m_Real->OpenPageById(pageId, 0, true)) << cases[i].name;
        EXPECT_EQ(m_Real->FindOpenPage(pageId), nullptr) << cases[i].name;
        EXPECT_EQ(Log(), cases[i].logged) << cases[i].name;
    }
    // The start page is still open and is alone: no failed opening left a page behind in the list.
    EXPECT_EQ(m_Real->CountOpenPages(), 1);
}

// The page record is the last of the store, so that every cut meets the end of the data: the page
// kind, template, position, name, script flag, panel count, a panel's kind, definition id, object
// count, objects, handler and script fields, the page's handler count and its copy-text fields.
TEST_F(Panels, APageRecordCutAtAnyByteOpensNothing)
{
    const std::vector<ProbeSpec> objects = { { .id = 1, .rect = ZQCRect(0, 0, 50, 50) }, { .id = 2, .rect = ZQCRect(0, 0, 50, 50) } };
    constexpr int kPopupTemplate = 8;
    zq::writers::TemplateLibrarySpec library = Library({});
    // The page under test needs a template of its own, since the library's first template
    // describes the base page that must open whole in every round.
    library.templates.push_back({ .pageKind = zq::page::POPUP_PAGE.Get(), .id = kPopupTemplate, .panels = { Definition(2, 0, 0, 100, 100) } });
    const std::vector<std::uint8_t> whole = PageRecord(kPopupTemplate, { { .record = PanelRecord(2, objects) } }, 3, 4);
    // The bound is inclusive: the last round passes the uncut record and must open. Without it, a
    // record that was wrong from the start would pass every other round.
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        delete m_Real;
        // Bring builds a fresh engine for the round. Clearing the pointer keeps a deleted one from
        // being left behind if the round stops early.
        m_Real = nullptr;
        // The base page's end took the main window with it; the pop-up needs one to open over.
        if (!IsWindow(m_Frame))
            m_Frame = CreateWindowExA(0, FrameClass, "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        const std::vector<std::uint8_t> record(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        ASSERT_TRUE(Bring(library, { PageRecord(kTemplate), record })) << Log();
        EXPECT_EQ(static_cast<bool>(m_Real->OpenPageById(1, 0, true)), cut == whole.size()) << "cut after " << cut << " bytes";
        // Two pages are the base page and the pop-up over it; after a cut record the base page
        // must stand alone, with no half-read page counted.
        EXPECT_EQ(m_Real->CountOpenPages(), cut == whole.size() ? 2 : 1) << "cut after " << cut << " bytes";
    }
}

TEST_F(Panels, ADefinitionWithoutWidthOrHeightTakesItsContentsSizeOnceLoaded)
{
    const std::vector<ProbeSpec> objects = { { .id = 1, .rect = ZQCRect(30, 5, 150, 60) } };
    // Each definition lacks one dimension. The page record names panel 3 only, yet panel 4 is
    // still built from its definition, with no objects to take a size from.
    ASSERT_TRUE(Bring(Library({ Definition(3, 20, 30, 0, 100), Definition(4, 20, 30, 200, 0) }),
        { PageRecord(kTemplate, { { .record = PanelRecord(3, objects) } }) }))
        << Log();
    // The size runs from the panel's origin to the object's far edges, 150 x 60, not the object's
    // own 120 x 55: 20 + 150 = 170 and 30 + 60 = 90. The missing width replaces the stored height
    // of 100 as well.
    EXPECT_EQ(Edges(PanelOf(3)->GetRect()), (std::array<int, 4> { 20, 30, 170, 90 }));
    EXPECT_TRUE(PanelOf(4)->GetRect().IsEmpty()) << "no objects: an empty rectangle";
}

// Each row changes the panel left by the rows before it, which starts at (100, 50, 300, 200).
TEST_F(Panels, PropertiesAnswerAndRefuseAsTitlesExpect)
{
    ASSERT_TRUE(Bring(Library({ Definition(2, 100, 50, 200, 150) }), { PageRecord(kTemplate, { { .record = PanelRecord(2, {}) } }) })) << Log();
    ZQCPanel& panel = *PanelOf(2);
    enum class Op { SetInt, SetBool, SetString };
    struct Case {
        const char* name;
        Op op;
        std::int32_t id;
        // Read by the integer and logical rows; string rows ignore it and pass "x".
        std::int32_t value;
        PropertyResult result;
        // Checked after refused rows too, which shows that a refusal leaves the rectangle
        // untouched.
        std::array<int, 4> rectAfter;
    };
    // The bound is the panel's current size, not its place on the page. With width 200, Left 1
    // would end at 201 and is refused, while Left 0 ends exactly at 200. The INT32_MAX rows need a
    // check that does not overflow: adding the width of 120 to such a Left wraps a 32-bit sum to a
    // negative edge that would look small enough.
    const Case cases[] = {
        { "Left to its own value changes nothing", Op::SetInt, 1, 100, PropertyResult::Done, { 100, 50, 300, 200 } },
        { "a negative Left is refused", Op::SetInt, 1, -1, PropertyResult::InvalidCoordinate, { 100, 50, 300, 200 } },
        { "the bound is the panel's own rectangle: Left 1 would pass it", Op::SetInt, 1, 1, PropertyResult::InvalidCoordinate, { 100, 50, 300, 200 } },
        { "Left 0 keeps the width", Op::SetInt, 1, 0, PropertyResult::Done, { 0, 50, 200, 200 } },
        { "Width past the bound is refused", Op::SetInt, 3, 201, PropertyResult::InvalidCoordinate, { 0, 50, 200, 200 } },
        { "a smaller Width moves the right edge", Op::SetInt, 3, 120, PropertyResult::Done, { 0, 50, 120, 200 } },
        { "Top 0 keeps the height", Op::SetInt, 2, 0, PropertyResult::Done, { 0, 0, 120, 150 } },
        { "Height 40", Op::SetInt, 4, 40, PropertyResult::Done, { 0, 0, 120, 40 } },
        { "a Left so large that the right edge passes every number is refused", Op::SetInt, 1, INT32_MAX,
            PropertyResult::InvalidCoordinate, { 0, 0, 120, 40 } },
        { "likewise a Top", Op::SetInt, 2, INT32_MAX, PropertyResult::InvalidCoordinate, { 0, 0, 120, 40 } },
        { "likewise a Width", Op::SetInt, 3, INT32_MAX, PropertyResult::InvalidCoordinate, { 0, 0, 120, 40 } },
        { "likewise a Height", Op::SetInt, 4, INT32_MAX, PropertyResult::InvalidCoordinate, { 0, 0, 120, 40 } },
        { "the scroll position is stored as given", Op::SetInt, 6, -7, PropertyResult::Done, { 0, 0, 120, 40 } },
        { "PageCloseIfClicked is stored", Op::SetBool, 22, 1, PropertyResult::Done, { 0, 0, 120, 40 } },
        { "the name cannot be set", Op::SetString, 23, 0, PropertyResult::ReadOnlyWhileRunning, { 0, 0, 120, 40 } },
        { "the name is no number", Op::SetInt, 23, 0, PropertyResult::Undefined, { 0, 0, 120, 40 } },
        { "nor is 5 a property of panels", Op::SetInt, 5, 0, PropertyResult::Undefined, { 0, 0, 120, 40 } },
        { "a number is no string", Op::SetString, 1, 0, PropertyResult::WrongType, { 0, 0, 120, 40 } },
    };
    for (const Case& c : cases) {
        PropertyResult result = PropertyResult::Undefined;
        if (c.op == Op::SetInt)
            result = panel.SetIntProperty(c.id, c.value);
        else if (c.op == Op::SetBool)
            result = panel.SetBoolProperty(c.id, ZQCBool(c.value));
        else
            result = panel.SetStringProperty(c.id, ZQCStringRef("x"));
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(Edges(panel.GetRect()), c.rectAfter) << c.name;
    }
    // These reads rely on the table having run: -7 was stored by one of its rows, unclamped.
    std::int32_t scroll = 0;
    EXPECT_EQ(panel.GetIntProperty(6, scroll), PropertyResult::Done);
    EXPECT_EQ(scroll, -7);
    ZQCString name;
    EXPECT_EQ(panel.GetStringProperty(23, name), PropertyResult::Done);
    // Had the refused string row taken effect, the name would now read "x".
    EXPECT_EQ(name, ZQCStringRef("m_Name"));
    std::int32_t label = 0;
    EXPECT_EQ(panel.GetPropertyType(22, label), PropertyType::Logical);
    // Both expected labels lie 1299 above their property id: 22 gives 1321, and 7 gives 1306
    // below.
    EXPECT_EQ(label, 1321);
    EXPECT_EQ(panel.GetPropertyType(7, label), PropertyType::Number);
    EXPECT_EQ(label, 1306);
}

TEST_F(Panels, TheNoObjectIdFindsNothingEvenWhenAnObjectCarriesIt)
{
    ASSERT_TRUE(Bring(Library({ Definition(2, 0, 0, 100, 100) }), { PageRecord(kTemplate, { { .record = PanelRecord(2, { { .id = 4 } }) } }) }))
        << Log();
    ZQCPanel& panel = *PanelOf(2);
    // The object goes straight into the list because a stored record with id -1 fails to read, so
    // no page could bring one in.
    EXPECT_TRUE(panel.GetObjects().InsertByLayer(std::make_unique<ProbeObject>(ProbeSpec { .id = -1 })));
    EXPECT_EQ(panel.FindObjectById(-1), nullptr);
    // The ordinary lookup still works, so the null above comes from the id asked for and not from
    // a broken search.
    ASSERT_NE(panel.FindObjectById(4), nullptr);
    EXPECT_EQ(panel.FindObjectById(4)->GetId(), 4);
}

TEST_F(Panels, APanelStandsForADefinitionOnlyWhenEveryFieldAgrees)
{
    // The definition's record is entry 1 of the offset table: its kind, then the panel record.
    zq::writers::PanelDefinitionSpec stored = Definition(2, 10, 20, 200, 150);
    // This is the index of the panel's record in the list given to Bring, so the two must move
    // together.
    stored.value = 1;
    zq::writers::BigEndianBytes panelRecord;
    panelRecord.Be16(zq::panel::Display.Get()).Bytes(PanelRecord(2, {}));
    ASSERT_TRUE(Bring(Library({ stored }), { PageRecord(kTemplate), panelRecord.Get() })) << Log();
    ZQCPanel& panel = *PanelOf(2);
    // A reference into the library's own definition, the one the panel was built from; the loop
    // copies it before changing anything.
    const ZQCPanelDefinition& own = *m_Real->GetTemplateLibrary()->FindPanelDefinition(kTemplate, 2, false);
    struct Case {
        const char* name;
        void (*change)(ZQCPanelDefinition&);
        bool matches;
    };
    // The first row changes nothing and proves that the starting point matches. Each later row
    // alters a single field, often by the smallest step, such as x from 10 to 11, so a false
    // answer can be laid to that field.
    const Case cases[] = {
        { "its own definition", [](ZQCPanelDefinition&) { }, true },
        { "another kind", [](ZQCPanelDefinition& d) { d.m_PanelKind = zq::panel::TransparentPanel; }, false },
        { "another id", [](ZQCPanelDefinition& d) { d.m_DefinitionId = 3; }, false },
        { "another colour", [](ZQCPanelDefinition& d) { d.m_Colour.m_Red = 1; }, false },
        { "another record", [](ZQCPanelDefinition& d) { d.m_Value = 5; }, false },
        { "inline", [](ZQCPanelDefinition& d) { d.m_HasValue = false; }, false },
        { "another place", [](ZQCPanelDefinition& d) { d.m_Position.m_X = 11; }, false },
        { "another size", [](ZQCPanelDefinition& d) { d.m_Size.m_Height = 151; }, false },
    };
    for (const Case& c : cases) {
        // A fresh copy for each row keeps earlier changes from piling up, which would hide a field
        // the comparison forgets.
        ZQCPanelDefinition definition = own;
        c.change(definition);
        EXPECT_EQ(static_cast<bool>(PanelMatchesDefinition(definition, panel)), c.matches) << c.name;
    }
}

}
}
}
