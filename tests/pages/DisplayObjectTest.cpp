// The display-object base on a page the engine built: its stored record (the fields each style
// brings, records cut anywhere), its properties with their result codes, hit tests with and
// without a mask, the layer order of a panel's objects and the walks over them, the transparency
// test of a picture, where its files are and which of them loads, the cursor it shows, the
// handlers it takes, and outlines that vanish when drawn twice.
#include "engine/ZQCEventHandler.h"
#include "foundation/ErrorReporting.h"
#include "graphics/Dib.h"
#include "graphics/GraphicsHost.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "pages/ZQCPageContents.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Memory.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Types.h"
#include "tests/support/Corpus.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/PageBench.h"
#include "tests/support/SectionPicture.h"
#include "tools/writers/PictureWriters.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zqtest {
namespace {

std::array<int, 4> Edges(const ZQCRect& rect)
{
    return { rect.m_Left, rect.m_Top, rect.m_Right, rect.m_Bottom };
}

// A base object of the page, attached to its panel but not held by it unless the test inserts it.
class DisplayObjects : public PageBench {
protected:
    // The first page "page" shows the two-folder template's panels, with no objects.
    void SetUp() override
    {
        PageBench::SetUp();
        ASSERT_TRUE(Bring(TwoFolderLibrary(), { TwoFolderPage() }, "LogErrors=1\nData=C:\\data\n")) << Log();
    }

    // An object read from the record for the panel; null when the read refused it.
    std::unique_ptr<ZQCDisplayObject> Read(const std::vector<std::uint8_t>& record, int panel = kPageFolderPanel)
    {
        auto object = std::make_unique<ZQCDisplayObject>();
        ZQCBinaryReader reader(record.data(), static_cast<std::int32_t>(record.size()));
        if (!object->ReadFromStore(reader, PanelOf(panel), zq::obj::Bitmap))
            return nullptr;
        EXPECT_EQ(reader.Tell(), static_cast<std::int32_t>(record.size())) << "the whole record is read";
        return object;
    }
};

TEST_F(DisplayObjects, TheRecordBringsTheFieldsItsStyleAnnounces)
{
    auto plain = Read(BaseRecord({ .id = 4, .messageId = 9, .style = 1 | 4, .rect = ZQCRect(1, 2, 30, 40), .cursorName = 1,
        .visible = false, .zOrder = -3, .transparent = true }));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetId(), 4);
    EXPECT_EQ(plain->GetMessageId(), 9);
    EXPECT_EQ(plain->GetStyle(), 5u);
    EXPECT_EQ(Edges(plain->GetRect()), (std::array<int, 4> { 1, 2, 30, 40 }));
    EXPECT_EQ(plain->GetCursorName(), ZQCStringRef("page")) << "name index 1 is the store's first name";
    EXPECT_FALSE(plain->IsVisible());
    EXPECT_EQ(plain->GetZOrder(), -3);
    EXPECT_TRUE(plain->IsTransparent());
    EXPECT_EQ(plain->GetKind(), zq::obj::Bitmap);
    EXPECT_EQ(plain->GetOwner(), PanelOf(kPageFolderPanel));

    // A negative style is sign-extended into the word.
    auto negative = Read(BaseRecord({ .style = -32768 | 256 }));
    ASSERT_NE(negative, nullptr);
    EXPECT_EQ(negative->GetStyle(), 0xFFFF8100u);

    // Without a rectangle the cursor name follows the style at once.
    auto noRect = Read(BaseRecord({ .style = 256, .cursorName = 1 }));
    ASSERT_NE(noRect, nullptr);
    EXPECT_TRUE(noRect->GetRect().IsEmpty());
    EXPECT_EQ(noRect->GetCursorName(), ZQCStringRef("page"));

    // A fixed position keeps the rectangle as placed; a scroll offset moves the object from it.
    auto fixed = Read(BaseRecord({ .style = 512, .rect = ZQCRect(10, 10, 20, 20) }));
    ASSERT_NE(fixed, nullptr);
    fixed->MoveRelative(ZQCPoint(5, -2));
    fixed->MoveRelative(ZQCPoint(5, -2));
    EXPECT_EQ(Edges(fixed->GetRect()), (std::array<int, 4> { 15, 8, 25, 18 }));
    EXPECT_EQ(Edges(fixed->GetPlacementRect()), (std::array<int, 4> { 10, 10, 20, 20 }));
    auto loose = Read(BaseRecord({ .rect = ZQCRect(10, 10, 20, 20) }));
    ASSERT_NE(loose, nullptr);
    loose->MoveRelative(ZQCPoint(5, 5));
    EXPECT_EQ(Edges(loose->GetRect()), (std::array<int, 4> { 10, 10, 20, 20 })) << "without FixedPosition nothing moves";

    // A mask without spans is dropped, though the style still says PolyRegion.
    auto emptyMask = Read(BaseRecord({ .style = 2048, .rect = ZQCRect(0, 0, 20, 20), .mask = HitMaskSpec { .rows = 0 } }));
    ASSERT_NE(emptyMask, nullptr);
    EXPECT_EQ(emptyMask->GetHitMask(), nullptr);
    ZQCBool polyRegion;
    EXPECT_EQ(emptyMask->GetBoolProperty(27, polyRegion), PropertyResult::Done);
    EXPECT_TRUE(polyRegion);
    EXPECT_TRUE(emptyMask->HitTest(ZQCPoint(19, 19))) << "the rectangle alone decides";
}

TEST_F(DisplayObjects, ARecordCutAnywhereOrWithABrokenTailIsRefused)
{
    const std::vector<std::uint8_t> whole = BaseRecord({ .style = 2048, .rect = ZQCRect(0, 0, 20, 20), .cursorName = 1,
        .mask = HitMaskSpec { .rows = 1, .runs = { { 0, 4, 0 } } }, .transparent = true });
    ASSERT_NE(Read(whole), nullptr);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(Read(cut), nullptr) << "cut after " << length << " bytes";
    }
    // One handler record promised and none there; a script holder flagged and absent.
    zq::writers::BigEndianBytes promisedHandler;
    promisedHandler.Be16(1);
    EXPECT_EQ(Read(BaseRecord({ .tail = promisedHandler.Get() })), nullptr);
    zq::writers::BigEndianBytes flaggedScript;
    flaggedScript.Be16(0).Be16(1);
    EXPECT_EQ(Read(BaseRecord({ .tail = flaggedScript.Get() })), nullptr);
}

TEST_F(DisplayObjects, HitTestsTakeTheRectangleEdgesTheMaskAndTheDisabledState)
{
    // The mask takes the left half of the rectangle (10..19 of 10..30).
    auto masked = Read(BaseRecord({ .style = 2048, .rect = ZQCRect(10, 10, 30, 20),
        .mask = HitMaskSpec { .x = 10, .y = 10, .rows = 11, .cell = 1, .runs = std::vector<SpanRunSpec>(11, { 0, 10, 0 }) } }));
    auto plain = Read(BaseRecord({ .rect = ZQCRect(10, 10, 30, 20), .visible = false }));
    ASSERT_NE(masked, nullptr);
    ASSERT_NE(plain, nullptr);
    struct Case { const char* name; ZQCDisplayObject* object; ZQCPoint point; bool hit; };
    const Case cases[] = {
        { "the top-left corner", plain.get(), { 10, 10 }, true },
        { "the right and bottom edges count", plain.get(), { 30, 20 }, true },
        { "one past the right edge", plain.get(), { 31, 20 }, false },
        { "the mask's part of the rectangle", masked.get(), { 15, 15 }, true },
        { "the rectangle outside the mask", masked.get(), { 25, 15 }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<bool>(c.object->HitTest(c.point)), c.hit) << c.name;
    masked->SetStateBits(ZQCDisplayObject::Disabled);
    EXPECT_FALSE(masked->HitTest(ZQCPoint(15, 15))) << "a Disabled object refuses even inside its mask";

    // An invisible object still takes the panel's clicks.
    ZQCPanel& panel = *PanelOf(kPageFolderPanel);
    ZQCDisplayObject* invisible = plain.get();
    ASSERT_TRUE(panel.GetObjects().InsertByLayer(std::move(plain)));
    EXPECT_EQ(panel.ObjectAtPoint(ZQCPoint(12, 12)), invisible);
    plain = panel.GetObjects().Take(invisible);
    EXPECT_EQ(plain.get(), invisible);
}

// Each row acts on the object left by the rows before it, which starts at (10, 10, 60, 40) in a
// panel of 200 x 150.
TEST_F(DisplayObjects, PropertiesAnswerTheirResultCodes)
{
    std::unique_ptr<ZQCDisplayObject> object = Read(BaseRecord({ .rect = ZQCRect(10, 10, 60, 40) }));
    ASSERT_NE(object, nullptr);
    enum class Op { SetInt, SetBool, SetString, GetString };
    struct Case {
        const char* name;
        Op op;
        std::int32_t id;
        std::int32_t value;
        PropertyResult result;
        std::array<int, 4> rectAfter;
    };
    const Case cases[] = {
        { "Left to its own value", Op::SetInt, 1, 10, PropertyResult::Done, { 10, 10, 60, 40 } },
        { "Left putting the right edge on the panel's", Op::SetInt, 1, 150, PropertyResult::Done, { 150, 10, 200, 40 } },
        { "one more is refused", Op::SetInt, 1, 151, PropertyResult::InvalidCoordinate, { 150, 10, 200, 40 } },
        { "a negative Top is refused", Op::SetInt, 2, -1, PropertyResult::InvalidCoordinate, { 150, 10, 200, 40 } },
        { "Top to the bottom edge", Op::SetInt, 2, 120, PropertyResult::Done, { 150, 120, 200, 150 } },
        { "Height past the panel", Op::SetInt, 4, 31, PropertyResult::InvalidCoordinate, { 150, 120, 200, 150 } },
        { "Width narrows from the left edge", Op::SetInt, 3, 20, PropertyResult::Done, { 150, 120, 170, 150 } },
        { "Z Order 30000", Op::SetInt, 29, 30000, PropertyResult::Done, { 150, 120, 170, 150 } },
        { "Z Order 30001", Op::SetInt, 29, 30001, PropertyResult::InvalidParameter, { 150, 120, 170, 150 } },
        { "Z Order -30001", Op::SetInt, 29, -30001, PropertyResult::InvalidParameter, { 150, 120, 170, 150 } },
        { "Disabled is a logical", Op::SetBool, 8, 1, PropertyResult::Done, { 150, 120, 170, 150 } },
        { "NoRefresh is the last style bit", Op::SetBool, 21, 1, PropertyResult::Done, { 150, 120, 170, 150 } },
        { "22 is no property of objects", Op::SetBool, 22, 1, PropertyResult::Undefined, { 150, 120, 170, 150 } },
        { "the name reads", Op::GetString, 23, 0, PropertyResult::Done, { 150, 120, 170, 150 } },
        { "the name cannot be set", Op::SetString, 23, 0, PropertyResult::ReadOnlyWhileRunning, { 150, 120, 170, 150 } },
        { "24 is the bitmap's, not the base's", Op::GetString, 24, 0, PropertyResult::Undefined, { 150, 120, 170, 150 } },
        { "a number is no string", Op::SetString, 1, 0, PropertyResult::WrongType, { 150, 120, 170, 150 } },
        { "Transparent has no string form", Op::GetString, 26, 0, PropertyResult::Undefined, { 150, 120, 170, 150 } },
    };
    for (const Case& c : cases) {
        PropertyResult result = PropertyResult::Undefined;
        ZQCString text;
        if (c.op == Op::SetInt)
            result = object->SetIntProperty(c.id, c.value);
        else if (c.op == Op::SetBool)
            result = object->SetBoolProperty(c.id, ZQCBool(c.value));
        else if (c.op == Op::SetString)
            result = object->SetStringProperty(c.id, ZQCStringRef("x"));
        else
            result = object->GetStringProperty(c.id, text);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(Edges(object->GetRect()), c.rectAfter) << c.name;
    }
    EXPECT_EQ(object->GetZOrder(), 30000);
    EXPECT_EQ(object->GetState(), ZQCDisplayObject::Disabled);
    EXPECT_EQ(object->GetStyle(), ZQCDisplayObject::NoRefresh);
    ZQCString name;
    object->GetStringProperty(23, name);
    EXPECT_EQ(name, ZQCStringRef("m_Name"));

    // Transparent and PolyRegion are logicals the type query does not report.
    std::int32_t label = 0;
    EXPECT_EQ(object->GetPropertyType(26, label), PropertyType::None);
    EXPECT_EQ(object->GetPropertyType(27, label), PropertyType::None);
    EXPECT_EQ(object->SetBoolProperty(26, ZQCBool(1)), PropertyResult::Done);
    EXPECT_TRUE(object->IsTransparent());
    EXPECT_EQ(object->SetBoolProperty(27, ZQCBool(1)), PropertyResult::Done);
    EXPECT_FALSE(object->TestStyle(ZQCDisplayObject::PolyRegion)) << "no mask: the bit stays clear";
    EXPECT_EQ(object->GetPropertyType(30, label), PropertyType::Logical);
    EXPECT_EQ(label, 1329);
    EXPECT_EQ(object->GetPropertyType(33, label), PropertyType::String);
    EXPECT_EQ(label, 1333);
}

TEST_F(DisplayObjects, TheCursorPropertyTakesOnlyNamesOfTheCursorTable)
{
    std::unique_ptr<ZQCDisplayObject> object = Read(BaseRecord({ .cursorName = 1 }));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->SetStringProperty(33, ZQCStringRef("hand")), PropertyResult::Done);
    ZQCString cursor;
    EXPECT_EQ(object->GetStringProperty(33, cursor), PropertyResult::Done);
    EXPECT_EQ(cursor, ZQCStringRef("Hand"));
    EXPECT_EQ(std::string(cursor.GetText()), "Hand") << "the table's own spelling";
    EXPECT_EQ(object->SetStringProperty(33, ZQCStringRef("NoSuchCursor")), PropertyResult::Done);
    EXPECT_EQ(object->GetCursorName(), ZQCStringRef("Hand")) << "an unknown name keeps the cursor";
}

TEST_F(DisplayObjects, TheListKeepsLayerOrderAndWalksSurviveChanges)
{
    // The panel's list owns what it holds; the test's objects are handed over and taken back,
    // never removed.
    ZQCDisplayObjectList& list = PanelOf(kPageFolderPanel)->GetObjects();
    std::vector<ZQCDisplayObject*> objects;
    for (int zOrder : { 5, 0, 5, -2 }) {
        std::unique_ptr<ZQCDisplayObject> made = Read(BaseRecord({ .id = static_cast<int>(objects.size()) + 1, .zOrder = zOrder }));
        objects.push_back(made.get());
        ASSERT_TRUE(list.InsertByLayer(std::move(made)));
    }
    const auto ids = [&list] {
        std::vector<int> found;
        for (ZQCDisplayObject* object = list.First(); object != nullptr; object = list.Next(object))
            found.push_back(object->GetId());
        return found;
    };
    EXPECT_EQ(ids(), (std::vector<int> { 4, 2, 1, 3 })) << "equal Z Orders keep their insertion order";
    std::unique_ptr<ZQCDisplayObject> head = Read(BaseRecord({ .id = 9, .zOrder = 100 }));
    ZQCDisplayObject* headObject = head.get();
    ASSERT_TRUE(list.InsertBefore(list.First(), std::move(head)));
    EXPECT_EQ(ids(), (std::vector<int> { 9, 4, 2, 1, 3 })) << "InsertBefore ignores the Z Order";
    head = list.Take(headObject);

    // A walk over a snapshot meets every object still there once, however the list changes.
    const ZQCDisplayObjectList::Snapshot snapshot(list);
    std::vector<int> met;
    std::unique_ptr<ZQCDisplayObject> taken;
    for (std::int32_t i = 0; i < snapshot.GetCount(); ++i) {
        ZQCDisplayObject* object = snapshot.At(i);
        if (object == nullptr)
            continue;
        met.push_back(object->GetId());
        if (object->GetId() == 4) {
            EXPECT_EQ(object->SetIntProperty(29, 10), PropertyResult::Done);
        }
        if (object->GetId() == 2)
            taken = list.Take(objects[0]);
    }
    EXPECT_EQ(met, (std::vector<int> { 4, 2, 3 })) << "the object removed during the walk is not met, the moved one once";
    EXPECT_EQ(ids(), (std::vector<int> { 2, 3, 4 })) << "a new Z Order moves the object in its panel's list";
    EXPECT_FALSE(list.Reorder(objects[0])) << "an object outside the list is not put back";
    std::vector<std::unique_ptr<ZQCDisplayObject>> back;
    for (ZQCDisplayObject* object : { objects[1], objects[2], objects[3] })
        back.push_back(list.Take(object));
}

TEST_F(DisplayObjects, TransparencyIsReadFromThePixelUpAndLeftOfThePoint)
{
    std::unique_ptr<ZQCDisplayObject> object = Read(BaseRecord({ .rect = ZQCRect(10, 20, 14, 23) }));
    ASSERT_NE(object, nullptr);
    const BYTE transparent = zq::GetTransparentIndex();
    for (bool topDown : { true, false }) {
        // A 4 x 3 picture of colour 7 whose first pixel, and the last of its second row, are
        // transparent.
        SectionPicture picture(4, 3, 7, topDown);
        picture.At(0, 0) = transparent;
        picture.At(3, 1) = transparent;
        struct Case { const char* name; ZQCPoint point; bool transparent; };
        const Case cases[] = {
            { "the left edge lies outside the picture", { 10, 22 }, true },
            { "the top edge lies outside the picture", { 12, 20 }, true },
            { "(left + 1, top + 1) is the first pixel", { 11, 21 }, true },
            { "the pixel right of it", { 12, 21 }, false },
            { "the second row's last pixel", { 14, 22 }, true },
            { "the last row", { 14, 23 }, false },
            { "past the picture", { 15, 23 }, true },
        };
        for (const Case& c : cases)
            EXPECT_EQ(static_cast<bool>(object->IsTransparentAt(picture.Get(), c.point)), c.transparent)
                << c.name << (topDown ? " (top-down)" : " (bottom-up)");
    }
    SectionPicture fourBits(4, 3, 0, true, 4);
    EXPECT_FALSE(object->IsTransparentAt(fourBits.Get(), ZQCPoint(12, 21))) << "only 8-bit pictures are read";
    EXPECT_FALSE(object->IsTransparentAt(ZQCDibBitmap(), ZQCPoint(12, 21))) << "no picture, no transparency";
}

TEST_F(DisplayObjects, FilesLieInThePagesFolderOrTheLibrarysJoinedByOneBackslash)
{
    std::unique_ptr<ZQCDisplayObject> inPage = Read(BaseRecord({}), kPageFolderPanel);
    std::unique_ptr<ZQCDisplayObject> inLibrary = Read(BaseRecord({}), kLibraryPanel);
    ZQCDisplayObject orphan;
    ASSERT_NE(inPage, nullptr);
    ASSERT_NE(inLibrary, nullptr);
    struct Case { const char* name; ZQCDisplayObject* object; const char* directory; const char* resolved; };
    const Case cases[] = {
        { "a panel of the page's folder", inPage.get(), "C:\\data\\page\\", "C:\\data\\page\\plain" },
        { "a panel with a record of its own", inLibrary.get(), "C:\\data\\", "C:\\data\\plain" },
        { "an object of no panel", &orphan, "C:\\data\\", "C:\\data\\plain" },
    };
    for (const Case& c : cases) {
        ZQCString directory;
        c.object->GetDirectory(directory);
        EXPECT_EQ(std::string(directory.GetText()), c.directory) << c.name;
        EXPECT_EQ(std::string(c.object->ResolveImageFileName(ZQCStringRef("plain"), false).GetText()), c.resolved) << c.name;
    }
    EXPECT_EQ(std::string(inPage->ResolveImageFileName(ZQCStringRef("D:\\x\\y"), true).GetText()), "D:\\x\\y");
    ZQCString folder = zq::AsPageContents(PanelOf(kPageFolderPanel)->GetPageContents())->GetFolder();
    EXPECT_EQ(std::string(folder.GetText()), "C:\\data\\page");

    // ".dib" before ".png" unless PNG first is asked; neither: the first candidate, not found.
    m_Folder.Write("data/page/both.DIB", "x");
    m_Folder.Write("data/page/both.png", "x");
    m_Folder.Write("data/page/pngonly.png", "x");
    struct Find { const char* name; bool pngFirst; const char* file; bool found; };
    const Find finds[] = {
        { "both", false, "C:\\data\\page\\both.dib", true },
        { "both", true, "C:\\data\\page\\both.png", true },
        { "pngonly", false, "C:\\data\\page\\pngonly.png", true },
        { "none", true, "C:\\data\\page\\none.png", false },
    };
    for (const Find& f : finds) {
        ZQCBool found;
        const ZQCString file = inPage->FindImageFile(ZQCStringRef(f.name), false, f.pngFirst, found);
        EXPECT_EQ(std::string(file.GetText()), f.file) << f.name << " " << f.pngFirst;
        EXPECT_EQ(static_cast<bool>(found), f.found) << f.name << " " << f.pngFirst;
    }
}

TEST_F(DisplayObjects, AnOutlineDrawnTwiceWithAnInvertingPenVanishes)
{
    std::unique_ptr<ZQCDisplayObject> object = Read(BaseRecord({}));
    ASSERT_NE(object, nullptr);
    ZQCOffscreenSlate slate(20, 20);
    HDC dc = slate.GetDC();
    ASSERT_NE(dc, nullptr);
    const int previous = SetROP2(dc, R2_NOT);
    object->DrawFrame(dc, 2, 3, 12, 9);
    EXPECT_NE(GetPixel(dc, 2, 3), GetPixel(dc, 1, 1)) << "the outline shows";
    EXPECT_NE(GetPixel(dc, 12, 3), GetPixel(dc, 1, 1)) << "each corner is drawn once";
    object->DrawFrame(dc, 2, 3, 12, 9);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(GetPixel(dc, x, y), GetPixel(dc, 0, 0)) << x << "," << y;
    SetROP2(dc, previous);
}

TEST_F(DisplayObjects, LoadImageReadsTheDibFirstAndReportsOnlyWhenAsked)
{
    std::unique_ptr<ZQCDisplayObject> object = Read(BaseRecord({}));
    ASSERT_NE(object, nullptr);
    // Three pixels and a byte of padding a row.
    const PackedDib dib(3, 2, BI_RGB, std::vector<BYTE>(4 * 2, 40));
    const zq::writers::Bytes bmp = zq::writers::BmpFile(dib.bytes);
    m_Folder.Write("data/page/both.dib", std::string(bmp.begin(), bmp.end()));
    m_Folder.Write("data/page/both.png", "not a picture");
    plat::TakeShownMessageBoxes();

    const ZQCDibBitmap both = object->LoadImage(ZQCStringRef("both"), false, ZQCDisplayObject::PictureReport::AnyFailure);
    ASSERT_FALSE(both.IsNull()) << "the .dib file, a BMP, is read";
    EXPECT_EQ(GetBitmapWidth(both), 3);
    DeleteObject(both.m_Bitmap);
    EXPECT_TRUE(object->LoadImage(ZQCStringRef("missing"), false, ZQCDisplayObject::PictureReport::Silent).IsNull());
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty()) << "nothing is reported unless asked";

    // Memory that cannot be had is told, when asked, as low memory with the file's name, once: the
    // BMP loader tells of its own block with the memory free, and the load tells of the others
    // with 1024 for it.
    const zq::writers::Bytes gif = zq::writers::GifFile().Header("GIF89a", 3, 2, 0).Image(3, 2, zq::writers::Bytes { 1, 2, 3, 4, 5, 6 }).Trailer().Get();
    m_Folder.Write("data/page/gif.dib", std::string(gif.begin(), gif.end()));
    for (const char* name : { "both", "gif" }) {
        SCOPED_TRACE(name);
        plat::FailGlobalAllocations(1000);
        EXPECT_TRUE(object->LoadImage(ZQCStringRef(name), false, ZQCDisplayObject::PictureReport::AnyFailure).IsNull());
        plat::FailGlobalAllocations(0);
        const auto boxes = plat::TakeShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.front().text.rfind("[1094]: Unable to load a bitmap from file C:\\data\\page\\" + std::string(name) + ".dib.", 0), 0u)
            << boxes.front().text;
        if (std::string(name) == "gif") {
            EXPECT_NE(boxes.front().text.find("(  1024k free)"), std::string::npos) << boxes.front().text;
        }
    }
    EXPECT_TRUE(object->LoadImageEx(ZQCStringRef("@NoSuchResource")).IsNull());
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty()) << "a missing resource is not reported";
}

// A file that does not open is told by the open alone (a missing file's message, with its Retry),
// and one that opens and holds no picture the program reads (cut short, a header that is no
// picture's, data that does not decode, in each format) by the read error, in a box with the same
// answers, whatever the report asked; the loader then says the user went on without the picture.
// Memory that cannot be had is no fault of the file: it is told as low memory, once, by the loader
// that met it where the loader tells it itself, else only when every failure is to be told.
TEST_F(DisplayObjects, AFileThatCannotBeReadIsToldOnceAsItsOpenOrItsReadFailed)
{
    using Report = ZQCDisplayObject::PictureReport;
    ASSERT_TRUE(zq::test::MapCorpusDrive("png"));
    std::unique_ptr<ZQCDisplayObject> object = Read(BaseRecord({}));
    ASSERT_NE(object, nullptr);
    const std::vector<std::uint8_t> png = zq::test::ReadCorpusFile("png/basn3p08.png");
    const std::vector<std::uint8_t> badCheck = zq::test::ReadCorpusFile("png/xcsn0g01.png");
    ASSERT_GT(png.size(), 200u);
    ASSERT_FALSE(badCheck.empty());
    const zq::writers::Bytes bmp = zq::writers::BmpFile(PackedDib(3, 2, BI_RGB, std::vector<BYTE>(4 * 2, 40)).bytes);
    const zq::writers::Bytes gif = zq::writers::GifFile().Header("GIF89a", 3, 2, 0).Image(3, 2, zq::writers::Bytes { 1, 2, 3, 4, 5, 6 }).Trailer().Get();
    const zq::writers::Bytes undecodable = zq::writers::GifFile().Header("GIF89a", 2, 2, 0).Image(2, 2, 12, zq::writers::Bytes { 1, 0, 0 }).Trailer().Get();
    const auto text = [](const auto& bytes, std::size_t count = std::string::npos) {
        return std::string(bytes.begin(), count < bytes.size() ? bytes.begin() + static_cast<std::ptrdiff_t>(count) : bytes.end());
    };
    // The loaders report a shortage they meet through the program's reporter, which is quiet until
    // the program has started.
    SetMainStarted();
    // Message 1002's text and 1094's, in the log.
    const auto loggedShortages = [this] {
        const std::string log = m_Folder.Read("error.log");
        int count = 0;
        for (std::size_t at = log.find("low on memory"); at != std::string::npos; at = log.find("low on memory", at + 1))
            ++count;
        return count;
    };
    plat::TakeShownMessageBoxes();
    struct Case {
        const char* name;
        // The file's bytes; none for a file that is not there.
        std::string file;
        Report report;
        // How many global allocations fail while it loads, and how many pass before them.
        std::pair<int, int> failing;
        std::vector<int> answers;
        // The message ids of the boxes shown, in order.
        std::vector<int> shown;
        bool wentWithout;
        // The reports of low memory it logs, a box's text included.
        int memoryReports;
    };
    const Case cases[] = {
        { "missing, silent", "", Report::Silent, {}, {}, {}, false, 0 },
        { "missing, its file told", "", Report::MissingFile, {}, { IDIGNORE }, { 1001 }, true, 0 },
        { "missing, every failure told", "", Report::AnyFailure, {}, { IDIGNORE }, { 1001 }, true, 0 },
        { "missing, Retry then Ignore", "", Report::AnyFailure, {}, { IDRETRY, IDIGNORE }, { 1001, 1001 }, true, 0 },
        { "not a picture, silent", "not a picture", Report::Silent, {}, { IDIGNORE }, { 1003 }, true, 0 },
        { "not a picture, its file told", "not a picture", Report::MissingFile, {}, { IDIGNORE }, { 1003 }, true, 0 },
        { "not a picture, every failure told", "not a picture", Report::AnyFailure, {}, { IDIGNORE }, { 1003 }, true, 0 },
        { "not a picture, Retry then Ignore", "not a picture", Report::AnyFailure, {}, { IDRETRY, IDIGNORE }, { 1003, 1003 }, true, 0 },
        { "a BMP cut short", text(bmp, 40), Report::MissingFile, {}, { IDIGNORE }, { 1003 }, true, 0 },
        { "a BMP's header alone", text(bmp, 14), Report::MissingFile, {}, { IDIGNORE }, { 1003 }, true, 0 },
        { "a GIF whose data does not decode", text(undecodable), Report::MissingFile, {}, { IDIGNORE }, { 1003 }, true, 0 },
        { "a GIF cut short", text(gif, 20), Report::AnyFailure, {}, { IDIGNORE }, { 1003 }, true, 0 },
        { "a PNG cut short", text(png, png.size() / 2), Report::MissingFile, {}, { IDIGNORE }, { 1003 }, true, 0 },
        { "a PNG that fails its check", text(badCheck), Report::AnyFailure, {}, { IDIGNORE }, { 1003 }, true, 0 },
        { "no memory for a GIF, its file told", text(gif), Report::MissingFile, { 1000, 0 }, {}, {}, false, 0 },
        { "no memory for a GIF, every failure told", text(gif), Report::AnyFailure, { 1000, 0 }, { IDOK }, { 1094 }, false, 1 },
        { "no memory for a PNG, its file told", text(png), Report::MissingFile, { 1000, 0 }, {}, {}, false, 0 },
        { "no memory for a PNG, every failure told", text(png), Report::AnyFailure, { 1000, 0 }, { IDOK }, { 1094 }, false, 1 },
        // The BMP loader tells of its own block, whatever was asked.
        { "no memory for a BMP, its file told", text(bmp), Report::MissingFile, { 1000, 0 }, { IDOK }, { 1094 }, false, 1 },
        { "no memory for a BMP, every failure told", text(bmp), Report::AnyFailure, { 1000, 0 }, { IDOK }, { 1094 }, false, 1 },
        // The file's copy and the section pass; the GIF decoder tells of its work tables.
        { "no memory for a GIF's work tables, every failure told", text(gif), Report::AnyFailure, { 1, 2 }, {}, {}, false, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_Folder.Host("data/page/picture.dib"));
        if (!c.file.empty())
            m_Folder.Write("data/page/picture.dib", c.file);
        for (int answer : c.answers)
            plat::ScriptMessageBoxAnswers({ answer });
        ZQCBool wentWithout = !c.wentWithout;
        const int shortagesBefore = loggedShortages();
        plat::FailGlobalAllocations(c.failing.first, c.failing.second);
        const ZQCDibBitmap picture = object->LoadImageEx(ZQCStringRef("picture"), c.report, &wentWithout);
        plat::FailGlobalAllocations(0);
        EXPECT_EQ(loggedShortages() - shortagesBefore, c.memoryReports);
        EXPECT_TRUE(picture.IsNull());
        EXPECT_EQ(static_cast<bool>(wentWithout), c.wentWithout);
        std::vector<int> shown;
        for (const plat::ShownMessageBox& box : plat::TakeShownMessageBoxes()) {
            shown.push_back(box.text.rfind("[", 0) == 0 ? std::atoi(box.text.c_str() + 1) : 0);
            if (shown.back() == 1003) {
                EXPECT_EQ(box.text.rfind("[1003]: An error has occurred reading from file 'C:\\data\\page\\picture.dib'.", 0), 0u) << box.text;
                EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<UINT>(MB_ABORTRETRYIGNORE));
            }
        }
        EXPECT_EQ(shown, c.shown);
    }
}

// A whole PNG read while memory runs out, wherever that happens (the library's own structures,
// a block it asks for as it reads the chunks and rows, the section, the row pointers), is told as
// low memory and never as a file that cannot be read.
TEST_F(DisplayObjects, APngReadWhileMemoryRunsOutIsNeverToldAsUnreadable)
{
    ASSERT_TRUE(zq::test::MapCorpusDrive("png"));
    std::unique_ptr<ZQCDisplayObject> object = Read(BaseRecord({}));
    ASSERT_NE(object, nullptr);
    const std::vector<std::uint8_t> png = zq::test::ReadCorpusFile("png/basn3p08.png");
    ASSERT_FALSE(png.empty());
    m_Folder.Write("data/page/picture.dib", std::string(png.begin(), png.end()));
    SetMainStarted();
    plat::TakeShownMessageBoxes();
    int failedLoads = 0;
    bool loaded = false;
    // Every global allocation from the passing-th on fails, until one is past the load's last.
    for (int passing = 0; passing < 500 && !loaded; ++passing) {
        SCOPED_TRACE("allocations passing: " + std::to_string(passing));
        // An OK box takes Ignore as its only button; the read error's box would go on without.
        plat::ScriptMessageBoxAnswers({ IDIGNORE });
        ZQCBool wentWithout = false;
        plat::FailGlobalAllocations(1000, passing);
        const ZQCDibBitmap picture = object->LoadImageEx(ZQCStringRef("picture"), ZQCDisplayObject::PictureReport::AnyFailure, &wentWithout);
        plat::FailGlobalAllocations(0);
        std::vector<int> shown;
        for (const plat::ShownMessageBox& box : plat::TakeShownMessageBoxes())
            shown.push_back(box.text.rfind("[", 0) == 0 ? std::atoi(box.text.c_str() + 1) : 0);
        // An answer no box took is not left for the next load.
        plat::ResetDialogScript();
        loaded = !static_cast<bool>(picture.IsNull());
        if (loaded) {
            DeleteObject(picture.m_Bitmap);
            EXPECT_EQ(shown, std::vector<int> {});
            continue;
        }
        ++failedLoads;
        EXPECT_EQ(shown, std::vector<int> { 1094 });
        EXPECT_FALSE(wentWithout);
    }
    EXPECT_TRUE(loaded) << "the PNG loads once its allocations pass";
    EXPECT_GT(failedLoads, 3) << "the library's blocks failed as well as the first structure";
}

TEST_F(DisplayObjects, TheCursorFollowsTheObjectUnlessAClickClosesThePagesOverIt)
{
    std::unique_ptr<ZQCDisplayObject> object = Read(BaseRecord({}));
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->SetStringProperty(33, ZQCStringRef("Hand")), PropertyResult::Done);
    const auto shown = [this] { return std::string(m_Real->GetCursors().GetCurrent()->GetName().GetText()); };
    (void)object->OnMouseMove(ZQCPoint(1, 1));
    EXPECT_EQ(shown(), "Hand");
    PanelOf(kPageFolderPanel)->SetBoolProperty(22, ZQCBool(1));
    (void)object->OnMouseMove(ZQCPoint(1, 1));
    EXPECT_EQ(shown(), "Arrow") << "the panel closes the pages over it on a click";
}

TEST_F(DisplayObjects, ANewHandlerReplacesTheFirstOfItsEvent)
{
    std::unique_ptr<ZQCDisplayObject> object = Read(BaseRecord({}));
    ASSERT_NE(object, nullptr);
    const auto handler = [](int event) {
        auto made = std::make_unique<ZQCEventHandler>();
        made->m_Event = ZQCTypeId(event);
        return made;
    };
    object->SetHandler(handler(5));
    std::unique_ptr<ZQCEventHandler> secondMade = handler(5);
    ZQCEventHandler* second = secondMade.get();
    object->SetHandler(handler(6));
    ASSERT_TRUE(object->m_Handlers.Append(std::move(secondMade)));
    std::unique_ptr<ZQCEventHandler> replacingMade = handler(5);
    ZQCEventHandler* replacing = replacingMade.get();
    object->SetHandler(std::move(replacingMade));
    object->SetHandler(nullptr);
    std::vector<int> events;
    for (ZQCEventHandler* h = object->m_Handlers.First(); h != nullptr; h = object->m_Handlers.Next(h))
        events.push_back(h->m_Event.Get());
    EXPECT_EQ(events, (std::vector<int> { 6, 5, 5 }));
    EXPECT_EQ(object->m_Handlers.GetAt(1), second) << "the later handler of the event stays";
    EXPECT_EQ(object->m_Handlers.GetAt(2), replacing);
}

}
}
