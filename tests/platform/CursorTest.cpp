// The pointer as the layer shows it: the current cursor and the display count, the system's
// cursors, cursor resources compiled from the program's script and decoded from their files, and
// the class cursor that DefWindowProc sets over the client area.
#include "platform/core/user/Cursor.h"
#include "platform/core/kernel/ResourceTable.h"
#include "platform/win32/Resources.h"
#include "resources/ProgramResources.h"
#include "tests/support/CursorFile.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WindowTestSupport.h"
#include "tools/rescomp/ResourceScript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zq::test::CursorPicture;
using zq::test::MakeCursorFile;

// The image as rows of 'X' (opaque black), 'o' (opaque white), '?' (other opaque) and '.' (clear).
std::vector<std::string> Rows(const plat::PointerImage& image)
{
    // Tests compare these strings instead of raw pixels, so a failure prints a readable picture.
    // The tests on the value run in order: opaque black and opaque white are matched whole, then
    // any pixel with zero alpha gives '.', whatever its colour bits, and the rest give '?'.
    std::vector<std::string> rows;
    for (int y = 0; y < image.height; ++y) {
        std::string row;
        for (int x = 0; x < image.width; ++x) {
            // The cast makes the row offset a std::size_t product. In a 6-wide image, x 1 of row 2
            // is pixel 13.
            const std::uint32_t pixel = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            row += pixel == 0xFF000000 ? 'X' : pixel == 0xFFFFFFFF ? 'o' : (pixel >> 24) == 0 ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// Adds nothing to the platform fixture; it gives the window test at the end its own suite name.
class ClassCursor : public zqtest::PlatformTest { };

// Six columns by four rows, with the hot spot at column 2, row 1. Spaces are expected to decode as
// clear and '~' as opaque black, as the rows compared in the resource test show.
const CursorPicture Hand { { "  XX  ", " XooX ", "XoooX~", " XX   " }, { 2, 1 } };

}

TEST(Cursor, SetCursorAndTheDisplayCountDecideWhatShows)
{
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    HCURSOR beam = LoadCursorA(nullptr, IDC_IBEAM);
    // Read before this test sets any cursor, so it needs a starting state in which the arrow is
    // current.
    EXPECT_EQ(GetCursor(), arrow) << "the arrow shows from the start";
    const plat::PointerImage* arrowImage = plat::ShownPointer();
    ASSERT_NE(arrowImage, nullptr);
    EXPECT_EQ(arrowImage->hotspot.x, 0);
    EXPECT_EQ(arrowImage->hotspot.y, 0);

    // SetCursor returns the cursor it replaces, so each of these calls also confirms what the one
    // before it stored.
    EXPECT_EQ(SetCursor(wait), arrow);
    const plat::PointerImage* waitImage = plat::ShownPointer();
    ASSERT_NE(waitImage, nullptr);
    // The arrow's image pointer is read again after the cursor has changed, so images must stay
    // alive while they are not shown.
    EXPECT_NE(Rows(*waitImage), Rows(*arrowImage));
    EXPECT_EQ(SetCursor(beam), wait);
    ASSERT_NE(plat::ShownPointer(), nullptr);
    EXPECT_NE(Rows(*plat::ShownPointer()), Rows(*waitImage));

    // A null cursor hides the pointer; a value that is no cursor changes nothing.
    EXPECT_EQ(SetCursor(nullptr), beam);
    EXPECT_EQ(plat::ShownPointer(), nullptr);
    int unrelated = 0;
    // Null was already current, so a null result alone would not show that the value was refused;
    // the GetCursor check after it does.
    EXPECT_EQ(SetCursor(reinterpret_cast<HCURSOR>(&unrelated)), nullptr);
    EXPECT_EQ(GetCursor(), nullptr);

    // With a real cursor current again, only the display count decides what shows from here on.
    SetCursor(arrow);
    // Each call returns the new count, which runs 0, -1, -2, -1, 0. One TRUE after two FALSE calls
    // is not enough to show the pointer, and the last call leaves the count balanced for later
    // tests.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(plat::ShownPointer(), nullptr) << "a count below 0 hides the pointer";
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(plat::ShownPointer(), nullptr);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    // Compares addresses, not pixels: the arrow must come back as the same image object.
    EXPECT_EQ(plat::ShownPointer(), arrowImage);
}

TEST(Cursor, ResourceCursorsCompileAndShowTheirPictures)
{
    zq::test::TempDirectory folder;
    const std::vector<BYTE> file = MakeCursorFile({ Hand });
    // Building the string from a byte range keeps the zero bytes that a C string would stop at.
    folder.Write("hand.cur", std::string(file.begin(), file.end()));
    folder.Write("cursors.rc", "107 CURSOR \"hand.cur\"\n");
    zq::CompiledScript script;
    std::string error;
    ASSERT_TRUE(zq::CompileScript(folder.At("cursors.rc"), script, error)) << error;
    // The module resources are given a pointer to this view's table, so the view and the script
    // under it must live until the program's own table is put back.
    zq::ScriptTableView view(script);
    plat::SetModuleResources(&view.Table());

    // A null instance asks for a system cursor, as in the test above; the non-null one sends the
    // lookup for 107 to the module's resources.
    HCURSOR hand = LoadCursorA(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(107));
    ASSERT_NE(hand, nullptr);
    SetCursor(hand);
    const plat::PointerImage* image = plat::ShownPointer();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Rows(*image), (std::vector<std::string> { "..XX..", ".XooX.", "XoooXX", ".XX..." }));
    EXPECT_EQ(image->hotspot.x, 2);
    EXPECT_EQ(image->hotspot.y, 1);
    // The loaded cursor stops being current before its table is replaced and then destroyed with
    // the view.
    SetCursor(nullptr);
    plat::SetModuleResources(&zq::ProgramResources());
}

TEST(DecodeCursorFile, PrefersTheStandardSizeAndRefusesBrokenFiles)
{
    // The larger picture comes second in the file, so a decoder that simply took the first entry
    // would return a width of 6. Its hot spot column, 40, lies outside the 32 columns and is held
    // at 31, while row 3 is kept.
    CursorPicture big;
    big.rows.assign(32, std::string(32, 'o'));
    big.hotspot = POINT { 40, 3 };
    const std::vector<BYTE> file = MakeCursorFile({ Hand, big });
    plat::PointerImage image;
    ASSERT_TRUE(plat::DecodeCursorFile(file.data(), file.size(), image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.hotspot.x, 31) << "a hot spot outside the picture is held at its edge";
    EXPECT_EQ(image.hotspot.y, 3);

    // Every shortened copy fails cleanly: the directory, the header or the rows run out.
    const std::vector<BYTE> one = MakeCursorFile({ Hand });
    // Stops one byte short of the full length, since the complete file is valid.
    for (std::size_t size = 0; size < one.size(); ++size)
        EXPECT_FALSE(plat::DecodeCursorFile(one.data(), size, image)) << size << " bytes";

    // One defect: the bytes written over a valid file, starting at the offset.
    struct Case {
        const char* name;
        std::size_t offset;
        std::vector<BYTE> bytes;
    };
    // The directory header takes 6 bytes and its single entry 16, so the bitmap header starts at
    // byte 22. Offsets below that damage the directory: 14 is the entry's length field and 18 its
    // offset field. Values are little-endian, and the bitmap's height counts colour and mask rows
    // together, which is why an odd 7 is refused.
    const std::size_t header = 6 + 16;
    const Case cases[] = {
        { "not a cursor or icon directory", 2, { 3, 0 } },
        { "no images", 4, { 0, 0 } },
        { "image offset past the end", 18, { 0xFF, 0xFF, 0xFF, 0x7F } },
        { "image length past the end", 14, { 0xFF, 0xFF, 0xFF, 0xFF } },
        { "PNG picture", header, { 0x89, 'P', 'N', 'G' } },
        { "zero width", header + 4, { 0, 0, 0, 0 } },
        { "odd doubled height", header + 8, { 7, 0, 0, 0 } },
        { "three bits a pixel", header + 14, { 3, 0 } },
        { "compressed", header + 16, { 1, 0, 0, 0 } },
        { "more colours than the bit count allows", header + 32, { 3, 0, 0, 0 } },
        { "huge header", header, { 0, 0, 0, 1 } },
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the defects apart. The bytes are overwritten in place,
        // so the file length stays the same and only the changed field can cause the refusal.
        std::vector<BYTE> broken = one;
        std::copy(c.bytes.begin(), c.bytes.end(), broken.begin() + static_cast<std::ptrdiff_t>(c.offset));
        EXPECT_FALSE(plat::DecodeCursorFile(broken.data(), broken.size(), image)) << c.name;
    }
}

TEST_F(ClassCursor, DefWindowProcShowsItOverTheClientArea)
{
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HWND top = TopLevel(10, 10, 100, 100);
    ASSERT_NE(top, nullptr);
    SetClassLongPtrA(top, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(wait));
    // Clearing the cursor first means that finding the wait cursor afterwards can only come from
    // DefWindowProc.
    SetCursor(nullptr);
    EXPECT_EQ(DefWindowProcA(top, WM_SETCURSOR, reinterpret_cast<WPARAM>(top), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), FALSE);
    EXPECT_EQ(GetCursor(), wait);
    // The low word of the last argument is the hit-test code. Over the caption the arrow is
    // expected even though the class cursor is still the wait cursor.
    DefWindowProcA(top, WM_SETCURSOR, reinterpret_cast<WPARAM>(top), MAKELPARAM(HTCAPTION, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), arrow);

    // A class without a cursor leaves the pointer as it is (hidden here), as the frame window's
    // null class cursor does.
    SetClassLongPtrA(top, GCLP_HCURSOR, 0);
    // Null differs from the arrow left by the caption message, so a DefWindowProc that fell back
    // to the arrow would be noticed.
    SetCursor(nullptr);
    DefWindowProcA(top, WM_SETCURSOR, reinterpret_cast<WPARAM>(top), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), nullptr);
}
