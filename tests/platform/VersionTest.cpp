// The built-in version library: only "VERSION.DLL" loads, and its functions read the program's
// version block without ever reading outside it.
#include "platform/core/kernel/ResourceTable.h"
#include "platform/core/version/VersionBlock.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Module.h"
#include "platform/win32/Process.h"
#include "resources/ProgramResources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using SizeProc = DWORD (*)(LPCSTR, LPDWORD);
using InfoProc = BOOL (*)(LPCSTR, DWORD, DWORD, LPVOID);
using QueryProc = BOOL (*)(LPCVOID, LPCSTR, LPVOID*, UINT*);

std::string QueryText(const void* block, const char* path)
{
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block, path, &value, &length))
        return "<none>";
    const char* text = static_cast<const char*>(value);
    EXPECT_EQ(length, std::strlen(text) + 1) << path;
    return text;
}

TEST(Version, ProgramBlockThroughTheLoadedLibrary)
{
    plat::SetModuleResources(&zq::ProgramResources());
    HMODULE library = LoadLibraryA("version.dll");
    ASSERT_NE(library, nullptr);
    auto size = reinterpret_cast<SizeProc>(GetProcAddress(library, "GetFileVersionInfoSizeA"));
    auto info = reinterpret_cast<InfoProc>(GetProcAddress(library, "GetFileVersionInfoA"));
    auto query = reinterpret_cast<QueryProc>(GetProcAddress(library, "VerQueryValueA"));
    ASSERT_TRUE(size && info && query);

    char own[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, own, sizeof own), 0u);
    // Starts at a nonzero value, so the check for 0 below proves that the size function writes the
    // handle.
    DWORD handle = 99;
    const DWORD length = size(own, &handle);
    EXPECT_EQ(handle, 0u);
    ASSERT_GT(length, 0u);
    // Rounds up to whole DWORDs, which keeps the buffer aligned and large enough: a length of 10
    // gives (10 + 3) / 4 = 3 DWORDs, or 12 bytes.
    std::vector<DWORD> block((length + 3) / 4);
    // A buffer one byte short must be refused with an error, not filled with a cut block.
    EXPECT_FALSE(info(own, 0, length - 1, block.data()));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    ASSERT_TRUE(info(own, 0, length, block.data()));

    // Other files are never read for a version block.
    EXPECT_EQ(size("C:\\WINDOWS\\SYSTEM\\USER.EXE", &handle), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(info("C:\\WINDOWS\\SYSTEM\\USER.EXE", 0, length, block.data()));

    LPVOID value = nullptr;
    UINT valueLength = 0;
    ASSERT_TRUE(query(block.data(), "\\VarFileInfo\\Translation", &value, &valueLength));
    ASSERT_EQ(valueLength, 4u);
    // The translation is a pair of WORDs, language first and then code page. 1252 is 0x04E4, which
    // together with 0x0809 gives the table name 080904e4 used in the paths below.
    EXPECT_EQ(static_cast<const WORD*>(value)[0], 0x0809);
    EXPECT_EQ(static_cast<const WORD*>(value)[1], 1252);

    EXPECT_EQ(QueryText(block.data(), "\\StringFileInfo\\080904e4\\FileVersion"), "2.0");
    // Both the table name and the key are matched without regard to case.
    EXPECT_EQ(QueryText(block.data(), "\\stringfileinfo\\080904E4\\productname"), "3D Vexaworld");
    EXPECT_EQ(QueryText(block.data(), "\\StringFileInfo\\080904e4\\NoSuchKey"), "<none>");
    // A table that is not in the block gives nothing; the query does not fall back to the table
    // that is there.
    EXPECT_EQ(QueryText(block.data(), "\\StringFileInfo\\040904e4\\FileVersion"), "<none>");
    EXPECT_EQ(QueryText(block.data(), "\\"), "<none>");
    EXPECT_TRUE(FreeLibrary(library));
}

TEST(Version, OnlyTheBareVersionLibraryLoads)
{
    // The refused names cover other libraries, the right file name behind a path, a trailing space
    // and the empty name.
    const char* const refused[] = { "KERNEL32.DLL", "C:\\WINDOWS\\SYSTEM\\VERSION.DLL", ".\\VERSION.DLL", "./version.dll",
        "VERSION.DLL ", "VEXA.DLL", "WINNLS.DLL", "" };
    for (const char* name : refused) {
        // Clears the last error, so the code checked below must come from this call and not from
        // the name before it.
        SetLastError(0);
        EXPECT_EQ(LoadLibraryA(name), nullptr) << name;
        EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND) << name;
    }
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    // The name without its extension loads too, as LoadLibrary supplies .DLL by default.
    HMODULE library = LoadLibraryA("VERSION");
    ASSERT_NE(library, nullptr);
    // Function names are matched by exact case, unlike the library name, and a lookup by ordinal
    // finds nothing.
    EXPECT_EQ(GetProcAddress(library, "getfileversioninfoa"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCE(1)), nullptr);
}

// A block whose translation names the UK but whose strings sit under the US table: the reader of
// the version strings finds them only through its fallback path.
TEST(Version, StringsUnderAnotherTableAreFoundOnlyByThatTable)
{
    plat::VersionInfo info;
    info.translations.push_back({ 0x0809, 0x04e4 });
    info.stringTables.push_back({ "040904e4", { { "FileVersion", "2.0" }, { "LegalCopyright", "A & B" } } });
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(plat::EncodeVersionBlock(info, bytes));
    std::vector<DWORD> block((bytes.size() + 3) / 4);
    std::memcpy(block.data(), bytes.data(), bytes.size());

    EXPECT_EQ(QueryText(block.data(), "\\StringFileInfo\\080904e4\\FileVersion"), "<none>");
    EXPECT_EQ(QueryText(block.data(), "\\StringFileInfo\\040904e4\\FileVersion"), "2.0");
    EXPECT_EQ(QueryText(block.data(), "\\StringFileInfo\\040904e4\\LegalCopyright"), "A & B");
}

TEST(Version, MalformedBlocksFailWithoutReadingOutside)
{
    plat::VersionInfo info;
    info.translations.push_back({ 0x0809, 1252 });
    // One table with one key keeps the layout fixed for the offsets below: the name at 20 takes
    // eight characters and a NUL, so the key length falls at 29.
    info.stringTables.push_back({ "080904e4", { { "FileVersion", "2.0" } } });
    std::vector<std::uint8_t> good;
    ASSERT_TRUE(plat::EncodeVersionBlock(info, good));
    // Offsets: 12 translation pair; 16 table name length, 18 value count, 20 name; 29 key length,
    // 31 text length, 33 key.
    struct Case {
        const char* name;
        // Index of the one byte that the case overwrites in the good block.
        std::size_t offset;
        std::uint8_t value;
    };
    const Case cases[] = {
        { "wrong magic", 0, 'X' },
        { "length below the header", 4, 8 },
        { "length past the bytes given", 4, 0xF0 },
        { "translation count past the end", 8, 0x40 },
        { "table count past the end", 10, 5 },
        { "table name longer than the block", 16, 0xF0 },
        { "table name without its NUL", 16, 3 },
        { "value count past the end", 18, 9 },
        { "key longer than the block", 29, 0xF0 },
        { "text longer than the block", 31, 0xF0 },
        { "text without its NUL", 31, 3 },
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad = good;
        ASSERT_LT(c.offset, bad.size()) << c.name;
        // One changed byte per case, so a failure points at a single broken field.
        bad[c.offset] = c.value;
        // An exact-size heap copy, so that a read past the end shows under the address sanitizer.
        std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[bad.size()]);
        std::memcpy(block.get(), bad.data(), bad.size());
        // With too large a count the entries really present can still be found before the reader
        // runs out, so these cases check just the missing key.
        const bool countOnly = c.offset == 10 || c.offset == 18;
        LPVOID value = nullptr;
        UINT length = 0;
        // Asking for a key that is not there makes the reader go past the valid entry and on to
        // the damaged end.
        const BOOL found = VerQueryValueA(block.get(), "\\StringFileInfo\\080904e4\\Missing", &value, &length);
        EXPECT_FALSE(found) << c.name;
        // Leaves the cases at offsets 16, 29 and 31, where the damage lies in the table name, the
        // key or the text that this query needs.
        if (!countOnly && c.offset != 8 && c.offset >= 12) {
            EXPECT_FALSE(VerQueryValueA(block.get(), "\\StringFileInfo\\080904e4\\FileVersion", &value, &length)) << c.name;
        }
    }
}

}
