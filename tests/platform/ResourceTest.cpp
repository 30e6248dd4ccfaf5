// The program's resources through the Win32 calls: strings cut and terminated as LoadStringA
// does, look-ups by id and by name, icons and cursors.
#include "platform/core/kernel/ResourceTable.h"
#include "platform/core/user/IconHandles.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Resources.h"
#include "resources/ProgramResources.h"
#include "resources/ResourceIds.h"
#include "tools/rescomp/ResourceScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Registers a table for one test and puts the program's back afterwards.
class TableScope {
public:
    // The table's address is registered, so the table must outlive this object. Tests declare the
    // script, then the view, then the scope; destruction runs in reverse, so the program's table
    // is back before the view goes.
    explicit TableScope(const plat::ResourceTable& table) { plat::SetModuleResources(&table); }
    // Restores the program's table, not whichever was registered before, so an inner scope would
    // not bring back an outer one's table.
    ~TableScope() { plat::SetModuleResources(&zq::ProgramResources()); }
};

TEST(LoadString, ProgramMessageIsByteExact)
{
    TableScope scope(zq::ProgramResources());
    char buffer[512];
    const char* expected = "Cannot find file '%s'.\nYou should be able to continue (by pressing Ignore) but the next "
                           "screen may not display or operate correctly.";
    // The answer counts the characters copied, without the terminator.
    EXPECT_EQ(LoadStringA(nullptr, 1001, buffer, sizeof buffer), static_cast<int>(std::strlen(expected)));
    EXPECT_STREQ(buffer, expected);
    EXPECT_EQ(LoadStringA(nullptr, 1200, buffer, sizeof buffer), 12);
    EXPECT_STREQ(buffer, "3D Vexaworld");
}

TEST(LoadString, CutsAtSizeMinusOneAndAlwaysTerminates)
{
    zq::CompiledScript script;
    // Longer than the 512-byte buffer used at the end of the test, so that the cut is exercised at
    // a large size too.
    script.strings[1] = std::string(600, 'x');
    script.strings[2] = "abc";
    script.strings[3] = "";
    zq::ScriptTableView view(script);
    TableScope scope(view.Table());

    struct Case {
        const char* name;
        UINT id;
        int size;
        int answer;
        const char* text;
    };
    // The size includes the terminator: with size 3, "abc" is cut to "ab" and the answer is 2. An
    // empty entry and a missing one both answer 0 and leave an empty string.
    const Case cases[] = {
        { "text fits", 2, 10, 3, "abc" },
        { "text exactly fills the buffer", 2, 4, 3, "abc" },
        { "text one too long is cut", 2, 3, 2, "ab" },
        { "size 1 leaves only the terminator", 2, 1, 0, "" },
        { "empty entry answers 0", 3, 10, 0, "" },
        { "missing entry empties the buffer", 4, 10, 0, "" },
    };
    for (const Case& c : cases) {
        char buffer[16];
        // The filler makes stray writes visible: buffer[c.size] is the first byte outside the
        // stated size and must still be '#'. The largest size here is 10, so that index stays
        // inside the 16 bytes.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(LoadStringA(nullptr, c.id, buffer, c.size), c.answer) << c.name;
        EXPECT_STREQ(buffer, c.text) << c.name;
        EXPECT_EQ(buffer[c.size], '#') << c.name << ": wrote past the size";
    }

    char big[512];
    // 600 characters are cut to 511, which with the terminator fill the 512 bytes exactly.
    EXPECT_EQ(LoadStringA(nullptr, 1, big, sizeof big), 511);
    EXPECT_EQ(std::strlen(big), 511u);
    // String 1 exists, so the 0 here comes from the null buffer and not from a missing entry.
    EXPECT_EQ(LoadStringA(nullptr, 1, nullptr, 10), 0);
}

TEST(FindResource, ByIdAndByNameWithoutRegardToCase)
{
    zq::CompiledScript script;
    // Type and name are each an id with a text: a named one has id 0, a numbered one an empty
    // text. The three data sizes differ (3, 1 and 2 bytes), so the size alone tells which resource
    // was found.
    script.resources.push_back({ { 0, "WAVE" }, { 0, "CHIRP" }, 0, { 1, 2, 3 } });
    script.resources.push_back({ { 0, "ZQBM" }, { 7, "" }, 0, { 9 } });
    script.resources.push_back({ { 10, "" }, { 7, "" }, 0, { 4, 5 } });
    zq::ScriptTableView view(script);
    TableScope scope(view.Table());

    struct Case {
        const char* name;
        LPCSTR resource;
        LPCSTR type;
        DWORD size; // 0: not found
        DWORD error;
    };
    // The id 65543 is 65536 + 7, so cutting it to 16 bits would wrongly find resource 7. The text
    // "7" without a # is a name and does not match that id either. RT_RCDATA is type 10, the third
    // resource.
    const Case cases[] = {
        { "custom type and name as written", "chirp", "WAVE", 3, 0 },
        { "name and type in other case", "ChIrP", "wave", 3, 0 },
        { "integer id in a custom type", MAKEINTRESOURCE(7), "zqbm", 1, 0 },
        { "#id text stands for the id", "#7", "ZQbm", 1, 0 },
        { "same id, integer type", MAKEINTRESOURCE(7), RT_RCDATA, 2, 0 },
        { "missing name", "other", "WAVE", 0, ERROR_RESOURCE_NAME_NOT_FOUND },
        { "missing type", "chirp", "WAVX", 0, ERROR_RESOURCE_TYPE_NOT_FOUND },
        { "a name never matches an id", "7", "ZQBM", 0, ERROR_RESOURCE_NAME_NOT_FOUND },
        { "#id out of range", "#65543", "ZQBM", 0, ERROR_RESOURCE_NAME_NOT_FOUND },
    };
    for (const Case& c : cases) {
        // Cleared so that an error left by an earlier case cannot satisfy the check on a failed
        // look-up.
        SetLastError(0);
        HRSRC found = FindResourceA(nullptr, c.resource, c.type);
        if (c.size == 0) {
            EXPECT_EQ(found, nullptr) << c.name;
            EXPECT_EQ(GetLastError(), c.error) << c.name;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(SizeofResource(nullptr, found), c.size) << c.name;
        HGLOBAL loaded = LoadResource(nullptr, found);
        ASSERT_NE(loaded, nullptr) << c.name;
        EXPECT_NE(LockResource(loaded), nullptr) << c.name;
    }

    const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, FindResourceA(nullptr, "CHIRP", "WAVE"))));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[2], 3);
    int unrelated = 0;
    // The address of a local variable was never handed out by LoadResource or FindResourceA, and
    // must be refused with null or 0.
    EXPECT_EQ(LockResource(&unrelated), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, reinterpret_cast<HRSRC>(&unrelated)), 0u);
}

// The zoom sound is a whole RIFF wave file of 8-bit mono PCM, as the wave player reads it.
TEST(FindResource, TheProgramsZoomSoundIsAWaveFile)
{
    TableScope scope(zq::ProgramResources());
    HRSRC found = FindResourceA(nullptr, "IDW_ZOOMIN", "WAVE");
    ASSERT_NE(found, nullptr);
    const DWORD size = SizeofResource(nullptr, found);
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
    ASSERT_NE(bytes, nullptr);
    // 44 bytes cover the headers read below: 12 for RIFF and WAVE, 24 for a format chunk with a
    // 16-byte body, and 8 for the data chunk's name and length.
    ASSERT_GE(size, 44u);
    // Builds the value low byte first, whatever the host's order. The top byte is widened to DWORD
    // before the shift because a byte of 128 or more shifted by 24 would not fit a signed int.
    auto le32 = [&](std::size_t at) { return DWORD(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | DWORD(bytes[at + 3]) << 24); };
    auto le16 = [&](std::size_t at) { return WORD(bytes[at] | bytes[at + 1] << 8); };
    EXPECT_EQ(std::memcmp(bytes, "RIFF", 4), 0);
    // The RIFF length leaves out its own eight bytes, the tag and the length field.
    EXPECT_EQ(le32(4), size - 8);
    EXPECT_EQ(std::memcmp(bytes + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(le16(20), 1) << "PCM";
    EXPECT_EQ(le16(22), 1) << "mono";
    EXPECT_EQ(le32(24), 22050u);
    EXPECT_EQ(le16(34), 8) << "bits per sample";
    EXPECT_EQ(std::memcmp(bytes + 36, "data", 4), 0);
    // An upper bound rather than equality, which allows bytes after the samples but not a sample
    // length running past the resource.
    EXPECT_LE(le32(40), size - 44);
    EXPECT_GT(le32(40), 0u);
}

TEST(FindResource, TheCompactControlsPicturesHaveTheirSizesAt8BitsAPixel)
{
    struct Case {
        unsigned id;
        LONG width;
        LONG height;
    };
    const Case cases[] = {
        { zq::ids::ControlBackgroundBitmap, 47, 23 }, { zq::ids::ControlPlayBitmap, 21, 21 }, { zq::ids::ControlPauseBitmap, 21, 21 },
        { zq::ids::ControlStopBitmap, 21, 21 }, { zq::ids::ControlStopIdleBitmap, 21, 21 },
    };
    TableScope scope(zq::ProgramResources());
    for (const Case& c : cases) {
        HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(c.id), RT_BITMAP);
        ASSERT_NE(found, nullptr) << c.id;
        // A bitmap resource starts directly with its BITMAPINFOHEADER, 40 bytes long, with no file
        // header before it. Width is at offset 4, height at 8 and the bit count at 14.
        ASSERT_GE(SizeofResource(nullptr, found), 40u) << c.id;
        const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
        auto le32 = [&](std::size_t at) { return LONG(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | DWORD(bytes[at + 3]) << 24); };
        EXPECT_EQ(le32(4), c.width) << c.id;
        // The value is read as signed, so a bitmap stored top-down, which has a negative height,
        // would fail here.
        EXPECT_EQ(le32(8), c.height) << c.id;
        EXPECT_EQ(bytes[14], 8) << c.id << " bits per pixel";
    }
}

TEST(LoadIcon, StockAndProgramHandles)
{
    TableScope scope(zq::ProgramResources());
    // Any non-null instance stands for the program here; null asks for the stock icons and
    // cursors.
    HICON frameIcon = LoadIconA(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(1900));
    ASSERT_NE(frameIcon, nullptr);
    // Loading the same icon again must give the same handle, not a second one.
    EXPECT_EQ(LoadIconA(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(1900)), frameIcon);
    const plat::IconRecord* record = plat::FindIconRecord(frameIcon);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->entry, nullptr);
    EXPECT_FALSE(record->isCursor);

    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(wait, nullptr);
    EXPECT_NE(arrow, wait);
    // 32514 is the number behind IDC_WAIT, so the record remembers which stock cursor was asked
    // for.
    EXPECT_EQ(plat::FindIconRecord(wait)->stockId, 32514);
    EXPECT_TRUE(plat::FindIconRecord(wait)->isCursor);
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
    // Destroying a stock cursor reports success.
    EXPECT_EQ(DestroyCursor(arrow), TRUE);

    // Neither look-up may fall back to something else: 1 is not a stock cursor number, and 1900
    // exists in the program as an icon, not as a cursor.
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCE(1)), nullptr);
    EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(1900)), nullptr);
    // A pointer that no load call returned is not a handle, so destroying it must fail.
    int unrelated = 0;
    EXPECT_EQ(DestroyIcon(reinterpret_cast<HICON>(&unrelated)), FALSE);
}

}
