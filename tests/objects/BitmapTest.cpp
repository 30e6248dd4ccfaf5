// Bitmap objects on a page the engine built from a store: the picture named in the record and the
// size it gives the object, pictures shared through the cache by folder and name, "~" names from
// the resource store and "@" names from the program's resources, the "File" property keeping the
// old picture when the new one does not load, a missing file the user goes on without, the
// properties hidden on bitmaps, painting, and the cache emptied when it goes.
#include "graphics/DrawBackend.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "objects/ObjectsState.h"
#include "objects/ZQCAnimatingBitmap.h"
#include "objects/ZQCBitmap.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Types.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/PageBench.h"
#include "tests/support/SectionPicture.h"
#include "tools/writers/PictureWriters.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zqtest {
namespace {

// A BMP file of an 8-bit picture of one colour.
std::string Bmp(int width, int height, BYTE colour)
{
    const std::size_t stride = static_cast<std::size_t>((width + 3) / 4 * 4);
    const PackedDib dib(width, height, BI_RGB, std::vector<BYTE>(stride * static_cast<std::size_t>(height), colour));
    const zq::writers::Bytes file = zq::writers::BmpFile(dib.bytes);
    return std::string(file.begin(), file.end());
}

std::array<int, 4> Edges(const ZQCRect& rect)
{
    return { rect.m_Left, rect.m_Top, rect.m_Right, rect.m_Bottom };
}

ZQCBitmapCache& Cache()
{
    return *zq::ObjectsFloor().bitmapCache;
}

// The page "page" shows a panel of the page's folder (200 x 150 at (100, 50)) holding a stored
// bitmap of the picture "plain" at (10, 10), and a panel of the library's folder. The page's
// folder holds plain (4 x 3) and other (2 x 2), the library's plain (5 x 5); the resource store
// holds stored as ".png" (6 x 6) and as ".dib" (7 x 7), and dibonly (8 x 8).
class Bitmaps : public PageBench {
protected:
    bool BringPages(bool store)
    {
        m_Folder.Write("data/page/plain.dib", Bmp(4, 3, 30));
        m_Folder.Write("data/page/other.dib", Bmp(2, 2, 31));
        m_Folder.Write("data/plain.dib", Bmp(5, 5, 32));
        const auto item = [](const char* name, const std::string& bytes) {
            return zq::writers::ResourceItemSpec { name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()) };
        };
        const std::vector<std::uint8_t> resources = zq::writers::WriteResourceStore({ item("page\\dibonly.dib", Bmp(8, 8, 33)),
            item("page\\stored.dib", Bmp(7, 7, 34)), item("page\\stored.png", Bmp(6, 6, 35)) });
        m_Folder.Write("data/vexa.mng", std::string(resources.begin(), resources.end()));

        const std::string settings = std::string("LogErrors=1\nUncompressedDibs=1\nData=C:\\data\n") + (store ? "MungedSprites=1\n" : "");
        const std::vector<std::uint8_t> page
            = TwoFolderPage({ { zq::obj::Bitmap.Get(), BitmapRecord({ .id = 1, .rect = ZQCRect(10, 10, 11, 11) }, 2) } });
        if (!Bring(TwoFolderLibrary(), { page }, settings, {}, { "page", "plain" })) {
            ADD_FAILURE() << "the engine did not come up";
            return false;
        }
        OpenFirstPage();
        return Page(0) != nullptr;
    }

    ZQCPanel& PanelNamed(int id) { return *PanelOf(id); }
    ZQCBitmap& Stored() { return static_cast<ZQCBitmap&>(*PanelNamed(kPageFolderPanel).FindObjectById(1)); }

    // A new bitmap of the panel, held by it, loading the name.
    ZQCBitmap& Make(int panel, const char* name, bool expectLoaded = true)
    {
        auto* bitmap = new ZQCBitmap;
        bitmap->Attach(&PanelNamed(panel), zq::obj::Bitmap);
        bitmap->GetRect() = ZQCRect(20, 30, 20, 30);
        EXPECT_EQ(static_cast<bool>(bitmap->ReloadImage(ZQCStringRef(name), false)), expectLoaded) << name;
        EXPECT_TRUE(PanelNamed(panel).GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(bitmap)));
        return *bitmap;
    }

    static std::array<int, 2> SizeOf(ZQCBitmap& bitmap) { return { bitmap.GetRect().Width(), bitmap.GetRect().Height() }; }
};

TEST_F(Bitmaps, TheRecordNamesThePictureWhichGivesTheObjectItsSize)
{
    ASSERT_TRUE(BringPages(false)) << Log();
    ZQCBitmap& stored = Stored();
    EXPECT_EQ(stored.GetImageName(), ZQCStringRef("plain"));
    EXPECT_EQ(Edges(stored.GetRect()), (std::array<int, 4> { 10, 10, 14, 13 })) << "the picture's size, whatever the record said";
    ASSERT_NE(stored.GetSharedEntry(), nullptr);
    EXPECT_EQ(std::string(stored.GetSharedEntry()->m_Name.GetText()), "C:\\data\\page\\plain");

    // The panel paints the picture at the object's place.
    ZQCOffscreenSlate image(200, 150);
    ASSERT_TRUE(PanelNamed(kPageFolderPanel).Paint(&image, nullptr, false));
    BITMAPINFOHEADER header {};
    const auto* bits = static_cast<const BYTE*>(GetDibSectionBits(stored.GetBitmap(), &header));
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(Pixel(image, 10, 10), bits[0]);
    EXPECT_NE(Pixel(image, 9, 10), bits[0]) << "the panel's background beside it";
    EXPECT_EQ(Log(), "");

    // A record cut in the picture's name is refused.
    const std::vector<std::uint8_t> record = BitmapRecord({}, 2);
    ZQCBitmap cut;
    ZQCBinaryReader reader(record.data(), static_cast<std::int32_t>(record.size() - 1));
    EXPECT_FALSE(cut.ReadFromStore(reader, &PanelNamed(kPageFolderPanel), zq::obj::Bitmap));
}

TEST_F(Bitmaps, PicturesAreSharedByFolderAndNameLetterCaseIgnored)
{
    ASSERT_TRUE(BringPages(false)) << Log();
    const std::int32_t entries = Cache().GetCount();
    ZQCBitmap& same = Make(kPageFolderPanel, "plain");
    ZQCBitmap& shouting = Make(kPageFolderPanel, "PLAIN");
    ZQCBitmap& library = Make(kLibraryPanel, "plain");
    ZQCSharedBitmap* shared = Stored().GetSharedEntry();
    EXPECT_EQ(same.GetSharedEntry(), shared);
    EXPECT_EQ(shouting.GetSharedEntry(), shared);
    EXPECT_EQ(shared->m_RefCount, 3);
    EXPECT_NE(library.GetSharedEntry(), shared) << "the key holds the folder";
    EXPECT_EQ(SizeOf(library), (std::array<int, 2> { 5, 5 }));
    EXPECT_EQ(Cache().GetCount(), entries + 1);

    const HBITMAP picture = shared->m_Bitmap.m_Bitmap;
    (void)same.Close();
    (void)shouting.Close();
    EXPECT_EQ(shared->m_RefCount, 1) << "one user keeps the picture";
    (void)Stored().Close();
    BITMAP info {};
    EXPECT_EQ(GetObject(picture, sizeof info, &info), 0) << "the last user's leaving deleted the picture";
    EXPECT_EQ(Cache().GetCount(), entries);
    Cache().Release(shared);
    EXPECT_EQ(Cache().GetCount(), entries) << "an entry no longer in the cache is ignored";
}

TEST_F(Bitmaps, StoreNamesPreferThePngItemAndFallBackToThePlainFile)
{
    ASSERT_TRUE(BringPages(true)) << Log();
    struct Case { const char* name; bool loads; std::array<int, 2> size; };
    const Case cases[] = {
        { "~stored", true, { 6, 6 } },
        { "~dibonly", true, { 8, 8 } },
        { "~plain", true, { 4, 3 } },
        { "~missing", false, { 0, 0 } },
        { "@#1909", true, { 0, 0 } },
        { "@NoSuchBitmap", false, { 0, 0 } },
    };
    for (const Case& c : cases) {
        ZQCBitmap& bitmap = Make(kPageFolderPanel, c.name, c.loads);
        if (c.loads && c.size[0] != 0) {
            EXPECT_EQ(SizeOf(bitmap), c.size) << c.name;
        }
    }
    EXPECT_EQ(Log(), "") << "bitmaps report no picture that does not load";
}

TEST_F(Bitmaps, WithoutTheStoreAStoreNameIsThePlainFileWithoutItsMark)
{
    ASSERT_TRUE(BringPages(false)) << Log();
    EXPECT_EQ(SizeOf(Make(kPageFolderPanel, "~plain")), (std::array<int, 2> { 4, 3 }));
    Make(kPageFolderPanel, "~stored", false);
    EXPECT_EQ(Log(), "");
}

TEST_F(Bitmaps, TheFilePropertyKeepsTheOldPictureWhenTheNewOneDoesNotLoad)
{
    ASSERT_TRUE(BringPages(false)) << Log();
    ZQCBitmap& bitmap = Make(kPageFolderPanel, "plain");
    ZQCSharedBitmap* plain = bitmap.GetSharedEntry();
    const std::int32_t users = plain->m_RefCount;
    {
        // The object keeps a copy of a name given from outside.
        const ZQCString name("other");
        EXPECT_EQ(bitmap.SetStringProperty(24, name), PropertyResult::Done);
    }
    EXPECT_EQ(SizeOf(bitmap), (std::array<int, 2> { 2, 2 }));
    EXPECT_EQ(plain->m_RefCount, users - 1) << "the old picture was let go";
    ASSERT_TRUE(bitmap.ReloadImage(bitmap.GetImageName(), false)) << "reloading by its own name";

    EXPECT_EQ(bitmap.SetStringProperty(24, ZQCStringRef("missing")), PropertyResult::BitmapLoadError);
    ZQCString name;
    EXPECT_EQ(bitmap.GetStringProperty(24, name), PropertyResult::Done);
    EXPECT_EQ(name, ZQCStringRef("other"));
    EXPECT_EQ(SizeOf(bitmap), (std::array<int, 2> { 2, 2 }));
    ASSERT_NE(bitmap.GetSharedEntry(), nullptr);
    EXPECT_TRUE(bitmap.Open()) << "the kept name still opens";

    // A stored name comes back as the store's name after a failed change.
    ZQCBitmap& stored = Stored();
    EXPECT_EQ(stored.SetStringProperty(24, ZQCStringRef("missing")), PropertyResult::BitmapLoadError);
    EXPECT_EQ(stored.GetImageName(), ZQCStringRef("plain"));
    EXPECT_EQ(Log(), "");

    // A picture the user goes on without, past the open's message, is no picture either.
    std::filesystem::create_directories(m_Folder.Host("data/page/folder.dib"));
    plat::ScriptMessageBoxAnswers({ IDIGNORE });
    EXPECT_EQ(bitmap.SetStringProperty(24, ZQCStringRef("folder")), PropertyResult::BitmapLoadError);
    EXPECT_EQ(plat::TakeShownMessageBoxes().size(), 1u);
    EXPECT_EQ(bitmap.GetImageName(), ZQCStringRef("other"));
    ASSERT_NE(bitmap.GetSharedEntry(), nullptr) << "the old picture stays";
    EXPECT_EQ(SizeOf(bitmap), (std::array<int, 2> { 2, 2 }));
}

TEST_F(Bitmaps, BitmapsHideTheBasesButtonProperties)
{
    ASSERT_TRUE(BringPages(false)) << Log();
    ZQCBitmap& bitmap = Stored();
    struct Case { std::int32_t id; PropertyType type; std::int32_t label; PropertyResult got; };
    const Case cases[] = {
        { 8, PropertyType::None, 0, PropertyResult::Undefined },
        { 11, PropertyType::None, 0, PropertyResult::Undefined },
        { 13, PropertyType::Logical, 1312, PropertyResult::Done },
        { 16, PropertyType::None, 0, PropertyResult::Undefined },
        { 19, PropertyType::Logical, 1318, PropertyResult::Done },
        { 24, PropertyType::String, 1323, PropertyResult::WrongType },
        { 26, PropertyType::Logical, 1325, PropertyResult::Done },
        { 27, PropertyType::None, 0, PropertyResult::Undefined },
    };
    for (const Case& c : cases) {
        std::int32_t label = 0;
        EXPECT_EQ(bitmap.GetPropertyType(c.id, label), c.type) << c.id;
        EXPECT_EQ(label, c.label) << c.id;
        ZQCBool value;
        EXPECT_EQ(bitmap.GetBoolProperty(c.id, value), c.got) << c.id;
        EXPECT_EQ(bitmap.SetBoolProperty(c.id, value), c.got) << c.id;
    }
}

TEST_F(Bitmaps, AnInvisibleBitmapPaintsNothingAndOneWithoutAPictureFails)
{
    ASSERT_TRUE(BringPages(false)) << Log();
    ZQCOffscreenSlate image(200, 150);
    ZQCBitmap& stored = Stored();
    const BYTE before = Pixel(image, 10, 10);
    stored.SetVisible(false);
    EXPECT_TRUE(stored.Paint(&image, stored.GetRect()));
    EXPECT_EQ(Pixel(image, 10, 10), before);
    ZQCBitmap& missing = Make(kPageFolderPanel, "missing", false);
    EXPECT_FALSE(missing.Paint(&image, missing.GetRect()));
}

// The panel's load of a bitmap whose file is missing tells the user of the file alone, with the
// Retry the open offers, and so does one whose file is there and is no picture, by the read error;
// once the user goes on the object opens without a picture and draws nothing, and a later look for
// its picture asks nothing. A Retry after the file was put right loads it.
TEST_F(Bitmaps, ThePanelsLoadTellsOfAFileItCannotReadAndGoesOnWithoutThePicture)
{
    ASSERT_TRUE(BringPages(false)) << Log();
    struct Case {
        const char* name;
        bool animating;
        const char* picture;
        // The file's bytes; none for a file that is not there.
        std::string bytes;
        std::vector<int> answers;
        // The box each answer is given in, by the start of its text.
        const char* told;
        // The file's bytes the user puts there while the first box is up; none to leave it.
        std::string repaired;
    };
    const std::string missingFile = "[1001]: Cannot find file 'C:\\data\\page\\missing.dib'.";
    const std::string junkFile = "[1003]: An error has occurred reading from file 'C:\\data\\page\\junk.dib'.";
    const Case cases[] = {
        { "Ignore", false, "missing", "", { IDIGNORE }, missingFile.c_str(), "" },
        { "Retry, then Ignore", false, "missing", "", { IDRETRY, IDIGNORE }, missingFile.c_str(), "" },
        { "an animating bitmap", true, "missing", "", { IDIGNORE }, missingFile.c_str(), "" },
        { "no picture, Ignore", false, "junk", "not a picture", { IDIGNORE }, junkFile.c_str(), "" },
        { "no picture, Retry, then Ignore", false, "junk", "not a picture", { IDRETRY, IDIGNORE }, junkFile.c_str(), "" },
        { "a picture cut short", false, "junk", Bmp(4, 3, 30).substr(0, 60), { IDIGNORE }, junkFile.c_str(), "" },
        { "no picture, Retry once put right", false, "junk", "not a picture", { IDRETRY }, junkFile.c_str(), Bmp(6, 5, 36) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_Folder.Host("data/page/junk.dib"));
        ZQCBitmap* bitmap = c.animating ? new ZQCAnimatingBitmap : new ZQCBitmap;
        bitmap->Attach(&PanelNamed(kPageFolderPanel), c.animating ? zq::obj::AnimatingBitmap : zq::obj::Bitmap);
        bitmap->GetRect() = ZQCRect(20, 30, 40, 50);
        // The name is taken while the file is not there, which a reload does not ask about.
        EXPECT_FALSE(bitmap->ReloadImage(ZQCStringRef(c.picture), false));
        ASSERT_TRUE(PanelNamed(kPageFolderPanel).GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(bitmap)));
        EXPECT_TRUE(plat::TakeShownMessageBoxes().empty()) << "a reload asks nothing";
        if (!c.bytes.empty())
            m_Folder.Write("data/page/junk.dib", c.bytes);

        for (int answer : c.answers)
            plat::ScriptMessageBoxAnswers({ answer });
        plat::SetDialogShownHook([&](HWND) {
            if (!c.repaired.empty())
                m_Folder.Write("data/page/junk.dib", c.repaired);
        });
        EXPECT_TRUE(bitmap->Open());
        plat::SetDialogShownHook(nullptr);
        const std::vector<plat::ShownMessageBox> boxes = plat::TakeShownMessageBoxes();
        ASSERT_EQ(boxes.size(), c.answers.size());
        for (const plat::ShownMessageBox& box : boxes) {
            EXPECT_EQ(box.text.rfind(c.told, 0), 0u) << box.text;
            EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<UINT>(MB_ABORTRETRYIGNORE)) << box.text;
        }
        if (!c.repaired.empty()) {
            ASSERT_NE(bitmap->GetSharedEntry(), nullptr) << "the picture put right loads";
            EXPECT_EQ(Edges(bitmap->GetRect()), (std::array<int, 4> { 20, 30, 26, 35 }));
            EXPECT_TRUE(PanelNamed(kPageFolderPanel).GetObjects().Remove(bitmap));
            continue;
        }
        EXPECT_EQ(bitmap->GetSharedEntry(), nullptr);
        EXPECT_EQ(Edges(bitmap->GetRect()), (std::array<int, 4> { 20, 30, 40, 50 })) << "the record's size stays";
        ZQCOffscreenSlate image(200, 150);
        EXPECT_TRUE(PanelNamed(kPageFolderPanel).Paint(&image, nullptr, false));
        EXPECT_EQ(Pixel(image, 25, 35), Pixel(image, 60, 60)) << "nothing of its own drawn";
        EXPECT_TRUE(bitmap->GetBitmap().IsNull());
        EXPECT_TRUE(plat::TakeShownMessageBoxes().empty()) << "the picture is not asked for again";
        EXPECT_TRUE(PanelNamed(kPageFolderPanel).GetObjects().Remove(bitmap));
    }
}

// A file that is there and will not open (a folder in its place) is put to the user by the open's
// own message when the panel loads the object; once the user goes on without it, a look for the
// picture (a hit test, a sprite's frame) asks nothing more until the object is loaded again.
TEST_F(Bitmaps, APictureTheUserWentOnWithoutIsNotAskedForAgainByALookForIt)
{
    ASSERT_TRUE(BringPages(false)) << Log();
    ZQCBitmap* bitmap = &Make(kPageFolderPanel, "folder", false);
    std::filesystem::create_directories(m_Folder.Host("data/page/folder.dib"));

    plat::ScriptMessageBoxAnswers({ IDIGNORE });
    EXPECT_TRUE(bitmap->Open());
    const std::vector<plat::ShownMessageBox> boxes = plat::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("[1018]: Error opening file C:\\data\\page\\folder.dib.", 0), 0u) << boxes[0].text;
    for (int look = 0; look < 2; ++look)
        EXPECT_TRUE(bitmap->GetBitmap().IsNull());
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty()) << "the picture is not asked for again";

    // Loaded again, it is asked for again.
    plat::ScriptMessageBoxAnswers({ IDIGNORE });
    EXPECT_TRUE(bitmap->Open());
    EXPECT_EQ(plat::TakeShownMessageBoxes().size(), 1u);
    EXPECT_TRUE(PanelNamed(kPageFolderPanel).GetObjects().Remove(bitmap));
}

TEST_F(Bitmaps, ThePanelReloadsItsFirstBitmapByKind)
{
    ASSERT_TRUE(BringPages(false)) << Log();
    PanelNamed(kPageFolderPanel).ChangeObjectPicture(ZQCStringRef("other"), zq::obj::Bitmap);
    EXPECT_EQ(SizeOf(Stored()), (std::array<int, 2> { 2, 2 }));
}

TEST(BitmapCache, EntriesLeftWhenTheCacheGoesAreDeletedWithTheirPictures)
{
    SectionPicture picture(3, 3, 1);
    const HBITMAP handle = picture.Get().m_Bitmap;
    {
        ZQCBitmapCache cache;
        ASSERT_TRUE(cache.Append(std::make_unique<ZQCSharedBitmap>(ZQCStringRef("C:\\x"), picture.Release())));
    }
    BITMAP info {};
    EXPECT_EQ(GetObject(handle, sizeof info, &info), 0);
}

}
}
