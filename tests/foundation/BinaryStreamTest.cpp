// The big-endian streams: byte-exact field forms, the string length limits, base offsets over files
// and handles, reads past the end, the layer's file errors, the hit-mask record, and the writer
// that cannot open, write or replace its file.
#include "foundation/ErrorReporting.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/Settings.h"
#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCHitMask.h"
#include "platform/core/kernel/HostFile.h"
#include "platform/testing/FileFaults.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"
#include "platform/win32/Memory.h"
#include "tests/support/ScratchDrive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 16-bit big-endian length followed by count bytes of the letter.
Bytes StringField(std::int32_t length, std::size_t count, std::uint8_t letter = 'a')
{
    // The whole vector is filled with the letter first and the length then overwrites the front
    // two bytes. Length and count are separate so that a field can claim bytes it does not have: a
    // length of -32767 with a count of 0 gives just 80 01.
    Bytes bytes(2 + count, letter);
    bytes[0] = static_cast<std::uint8_t>(length >> 8);
    bytes[1] = static_cast<std::uint8_t>(length);
    return bytes;
}

// The names a directory search finds in the drive's folder.
std::vector<std::string> FindAllIn(const zq::test::ScratchDrive& drive, const char* pattern)
{
    std::vector<std::string> names;
    _finddata_t data;
    const std::intptr_t search = _findfirst(drive.WindowsPath(pattern).c_str(), &data);
    // The first name comes from _findfirst itself, so it is stored before _findnext is asked for
    // another. When nothing matches, the loop never runs and the list is empty.
    for (bool more = search != -1; more; more = _findnext(search, &data) == 0)
        names.push_back(data.name);
    // A search that found nothing has no handle to close.
    if (search != -1)
        _findclose(search);
    return names;
}

// The i / 256 term keeps the pattern from repeating every 256 bytes. With i * 7 alone, bytes 0,
// 256 and 4096 would all be 0, and a read that is off by a whole buffer would still look right;
// with it they are 0, 1 and 16.
Bytes Sequence(std::size_t count)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return bytes;
}

}

// Each row reads one field through its lambda and returns the value as text, so that all types fit
// one table. The position is compared with the row's byte count as well, which catches a form that
// gets the value right but takes too few or too many bytes.
TEST(BinaryReader, FieldFormsAreBigEndianByteExact)
{
    struct Case {
        const char* name;
        Bytes bytes;
        std::function<std::string(ZQCBinaryReader&)> read;
        std::string expected;
    };
    // The two true ReadBool rows set a bit in different bytes: a reader that looked only at the
    // low byte would call 01 00 false, and one that looked only at the high byte would call 00 02
    // false. The false row starts its target at 1, so that the 0 must have been stored.
    const Case cases[] = {
        { "ReadShort 12 34", { 0x12, 0x34 }, [](ZQCBinaryReader& r) { std::int16_t v = 0; r.ReadShort(v); return std::to_string(v); }, "4660" },
        { "ReadInt16 FF FE sign-extends", { 0xFF, 0xFE }, [](ZQCBinaryReader& r) { std::int32_t v = 0; r.ReadInt16(v); return std::to_string(v); }, "-2" },
        { "ReadUShort FF FE", { 0xFF, 0xFE }, [](ZQCBinaryReader& r) { std::uint16_t v = 0; r.ReadUShort(v); return std::to_string(v); }, "65534" },
        { "ReadShort FF FE", { 0xFF, 0xFE }, [](ZQCBinaryReader& r) { std::int16_t v = 0; r.ReadShort(v); return std::to_string(v); }, "-2" },
        { "ReadBool 00 02 is true", { 0x00, 0x02 }, [](ZQCBinaryReader& r) { ZQCBool v; r.ReadBool(v); return std::to_string(v.Get()); }, "1" },
        { "ReadBool 01 00 is true", { 0x01, 0x00 }, [](ZQCBinaryReader& r) { ZQCBool v; r.ReadBool(v); return std::to_string(v.Get()); }, "1" },
        { "ReadBool 00 00 is false", { 0x00, 0x00 }, [](ZQCBinaryReader& r) { ZQCBool v(1); r.ReadBool(v); return std::to_string(v.Get()); }, "0" },
        { "ReadLong most significant first", { 0x80, 0x00, 0x00, 0x01 }, [](ZQCBinaryReader& r) { std::int32_t v = 0; r.ReadLong(v); return std::to_string(v); }, "-2147483647" },
        { "ReadULong", { 0xDE, 0xAD, 0xBE, 0xEF }, [](ZQCBinaryReader& r) { std::uint32_t v = 0; r.ReadULong(v); return std::to_string(v); }, "3735928559" },
        { "ReadDouble 3F F0 is 1.0", { 0x3F, 0xF0, 0, 0, 0, 0, 0, 0 }, [](ZQCBinaryReader& r) { double v = 0; r.ReadDouble(v); return std::to_string(v); }, "1.000000" },
        { "ReadDouble C0 09 21 FB is -pi", { 0xC0, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18 }, [](ZQCBinaryReader& r) { double v = 0; r.ReadDouble(v); return std::to_string(v); }, "-3.141593" },
        { "ReadObjectKind FF FF stays -1", { 0xFF, 0xFF }, [](ZQCBinaryReader& r) { ZQCTypeId v; r.ReadObjectKind(v); return std::to_string(v.Get()); }, "-1" },
        { "ReadPoint x then y", { 0x00, 0x05, 0xFF, 0xFB }, [](ZQCBinaryReader& r) { ZQCPoint p; r.ReadPoint(p); return std::to_string(p.m_X) + "," + std::to_string(p.m_Y); }, "5,-5" },
        { "ReadRect left top right bottom", { 0, 1, 0, 2, 0, 3, 0, 4 }, [](ZQCBinaryReader& r) { ZQCRect v; r.ReadRect(v); return std::to_string(v.m_Left) + "," + std::to_string(v.m_Top) + "," + std::to_string(v.m_Right) + "," + std::to_string(v.m_Bottom); }, "1,2,3,4" },
        { "ReadColour red green blue", { 10, 20, 30 }, [](ZQCBinaryReader& r) { ZQCColour c; r.ReadColour(c); return std::to_string(c.m_Red) + "," + std::to_string(c.m_Green) + "," + std::to_string(c.m_Blue); }, "10,20,30" },
    };
    for (const Case& c : cases) {
        ZQCBinaryReader reader(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()));
        EXPECT_EQ(c.read(reader), c.expected) << c.name;
        EXPECT_EQ(reader.Tell(), static_cast<std::int32_t>(c.bytes.size())) << c.name;
        EXPECT_FALSE(StreamFailed(reader)) << c.name;
    }
}

// The longest string accepted is 512 bytes. A longer one is still stepped over in full, so 513
// consumes 2 + 513 = 515 bytes, while a negative length has no text and consumes just its own two.
// Every case is followed by the field 12 34, which shows whether the position came out right.
TEST(BinaryReader, StringLengthsFromEmptyToRefused)
{
    struct Case {
        const char* name;
        Bytes field;
        std::int32_t consumed;
        std::size_t textLength;
        bool fails;
    };
    const Case cases[] = {
        { "length 0 reads nothing more", StringField(0, 0), 2, 0, false },
        { "length with the top bit set consumes only its two bytes", StringField(-32767, 0), 2, 0, false },
        { "length -1", StringField(-1, 0), 2, 0, false },
        { "five bytes", StringField(5, 5), 7, 5, false },
        { "512 bytes read in full", StringField(512, 512), 514, 512, false },
        { "513 bytes are skipped and refused", StringField(513, 513), 515, 0, true },
        { "600 bytes are skipped and refused", StringField(600, 600), 602, 0, true },
        { "32767 bytes are skipped and refused", StringField(32767, 32767), 32769, 0, true },
    };
    for (const Case& c : cases) {
        Bytes bytes = c.field;
        bytes.push_back(0x12);
        bytes.push_back(0x34);
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        // The text starts as "old", so a length of 0 in the result proves that empty, negative and
        // refused strings all clear the target and do not leave the previous value in it.
        ZQCString text("old");
        reader.ReadString(text);
        EXPECT_EQ(static_cast<std::size_t>(text.GetLength()), c.textLength) << c.name;
        EXPECT_EQ(reader.Tell(), c.consumed) << c.name;
        EXPECT_EQ(StreamFailed(reader), c.fails) << c.name;
        std::int16_t next = 0;
        // For the refused lengths the stream is already marked as failed here, and this read must
        // work all the same: a refused string is recorded but does not stop the fields behind it
        // from being read.
        reader.ReadShort(next);
        EXPECT_EQ(next, 0x1234) << c.name << ": the field after the string lines up";
    }
}

// The stored length decides how far the position moves and the zero byte decides where the text
// ends. The field takes 2 + 5 = 7 bytes though only "ab" is kept; stopping at the zero would leave
// 'c' and 'd' to be read as the next field.
TEST(BinaryReader, StringTextEndsAtItsFirstZeroByte)
{
    const Bytes bytes { 0x00, 0x05, 'a', 'b', 0x00, 'c', 'd' };
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ZQCString text;
    reader.ReadString(text);
    EXPECT_STREQ(text.CStr(), "ab");
    EXPECT_EQ(reader.Tell(), 7);
}

TEST(BinaryReader, RefusedStringInAFileSkipsItsBytes)
{
    zq::test::ScratchDrive drive;
    Bytes bytes = StringField(600, 600);
    bytes.push_back(0xAB);
    drive.WriteFile("long.bin", bytes);
    ZQCBinaryReader reader(0, drive.WindowsPath("long.bin").c_str());
    ASSERT_TRUE(IsStreamOpen(reader));
    ZQCString text("old");
    reader.ReadString(text);
    EXPECT_TRUE(text.IsEmpty());
    // Failed and bad are different answers: a refused string sets the first, while the second is
    // kept for errors of the file itself.
    EXPECT_TRUE(StreamFailed(reader));
    EXPECT_FALSE(StreamIsBad(reader));
    BYTE next = 0;
    reader.GetByte(next);
    EXPECT_EQ(next, 0xAB);
}

TEST(BinaryReader, RefusedStringSkipsFromANegativePosition)
{
    // Position 0 stands for file byte 3, so after the length the position is -1: a real position,
    // which the skip must step from like any other.
    zq::test::ScratchDrive drive;
    Bytes bytes = StringField(600, 600);
    bytes.push_back(0xAB);
    drive.WriteFile("long.bin", bytes);
    OFSTRUCT record {};
    const HFILE handle = OpenFile(drive.WindowsPath("long.bin").c_str(), &record, OF_READ);
    ASSERT_NE(handle, HFILE_ERROR);
    {
        // Attaching leaves the handle where it stands, at file byte 0, which is position -3 with a
        // base of 3. The two length bytes lead to -1, and skipping 600 more leads to 599, where
        // the byte AB lies.
        ZQCBinaryReader reader(handle, 3);
        ZQCString text("old");
        reader.ReadString(text);
        EXPECT_TRUE(text.IsEmpty());
        EXPECT_EQ(reader.Tell(), 599);
        BYTE next = 0;
        reader.GetByte(next);
        EXPECT_EQ(next, 0xAB);
    }
    // The reader is gone by now, so a successful close shows that its destructor left the caller's
    // handle open.
    EXPECT_EQ(_lclose(handle), 0);
}

// The reader opens its file through the layer's handle calls, so the layer's injected errors and
// its last-error rules reach it.
TEST(BinaryReader, TheLayersFileErrorsReachTheReader)
{
    zq::test::ScratchDrive drive;
    drive.WriteFile("data.bin", Sequence(64));
    const std::string name = drive.WindowsPath("DATA.bin");

    plat::InjectOpenFileError(ERROR_TOO_MANY_OPEN_FILES);
    ZQCBinaryReader refused(0, name.c_str());
    // The error is cleared before the second open, which has to succeed on the very same name.
    plat::InjectOpenFileError(0);
    EXPECT_FALSE(IsStreamOpen(refused)) << "an open error injected into the layer";

    ZQCBinaryReader reader(0, name.c_str());
    ASSERT_TRUE(IsStreamOpen(reader));
    // The fault is set after the open and before the first read. It can only be met if opening did
    // not fill the buffer already, since the whole 64-byte file would fit into it and ReadLong
    // would then be served from memory.
    plat::InjectHostFileFault(plat::HostFileFault::Read, EIO);
    std::int32_t value = 5;
    reader.ReadLong(value);
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(StreamIsBad(reader)) << "a failed read is an error, not the end of the file";
    EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
}

TEST(BinaryReader, MemoryTellSeekAndReadPastTheBlock)
{
    const Bytes block { 1, 2, 3, 4, 5 };
    ZQCBinaryReader reader(block.data(), static_cast<std::int32_t>(block.size()));
    EXPECT_TRUE(IsStreamOpen(reader));
    EXPECT_EQ(reader.Tell(), 0);
    BYTE first = 0;
    std::int16_t pair = 0;
    // The reads return the reader, so they can be chained, and they run from left to right: the
    // byte takes 01 and the short takes 02 03.
    reader.GetByte(first).ReadShort(pair);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(pair, 0x0203);
    EXPECT_EQ(reader.Tell(), 3);
    reader.Seek(0).GetByte(first);
    EXPECT_EQ(first, 1) << "seeking back rereads the block";

    // Only what remains is copied; the rest of the target keeps its bytes.
    reader.Seek(3);
    BYTE target[6] = { 9, 9, 9, 9, 9, 9 };
    // At position 3 of a 5-byte block two bytes remain, so 4 and 5 are copied and the four nines
    // behind them stay. The position stops at the block's end, 5, and not at 3 + 6.
    reader.ReadBytes(target, 6);
    const BYTE expected[6] = { 4, 5, 9, 9, 9, 9 };
    EXPECT_EQ(0, std::memcmp(target, expected, 6));
    EXPECT_TRUE(StreamFailed(reader));
    EXPECT_FALSE(StreamIsBad(reader));
    EXPECT_EQ(reader.Tell(), 5);

    // A number that cannot be read whole leaves its target unchanged.
    ZQCBinaryReader shortReader(block.data(), 3);
    std::int32_t value = 77;
    shortReader.ReadLong(value);
    EXPECT_EQ(value, 77);
    EXPECT_TRUE(StreamFailed(shortReader));

    // Positions outside the block read nothing.
    ZQCBinaryReader outside(block.data(), 5);
    outside.Seek(-3).GetByte(first);
    EXPECT_TRUE(StreamFailed(outside));
    // A null block counts as having no bytes, whatever length is given with it. The stated 10 must
    // not lead to a read through the null pointer.
    ZQCBinaryReader empty(nullptr, 10);
    empty.GetByte(first);
    EXPECT_TRUE(StreamFailed(empty));
}

TEST(BinaryReader, BaseOffsetOverANamedFileAndAnOpenHandle)
{
    zq::test::ScratchDrive drive;
    drive.WriteFile("Store.BIN", Sequence(10000));
    const Bytes content = Sequence(10000);

    // The name is matched without regard to case, as the data's names are.
    ZQCBinaryReader named(100, drive.WindowsPath("store.bin").c_str());
    ASSERT_TRUE(IsStreamOpen(named));

    OFSTRUCT record {};
    const HFILE handle = OpenFile(drive.WindowsPath("Store.BIN").c_str(), &record, OF_READ);
    ASSERT_NE(handle, HFILE_ERROR);
    {
        ZQCBinaryReader attached(handle, 100);
        ASSERT_TRUE(IsStreamOpen(attached));
        for (ZQCBinaryReader* reader : { &named, &attached }) {
            BYTE a = 0;
            BYTE b = 0;
            // The seek to 0 is needed for the attached reader: its handle still stands at the
            // start of the file, which is position -100 here. After it, both readers are at file
            // byte 100.
            reader->Seek(0).GetByte(a).GetByte(b);
            EXPECT_EQ(a, content[100]);
            EXPECT_EQ(b, content[101]);
            EXPECT_EQ(reader->Tell(), 2);

            // Reads across the buffer and longer than it, then a seek back into what was read.
            Bytes block(6000);
            // Position 1000 is file byte 1100. The 6000 bytes asked for are more than the 4 KB
            // buffer holds, so they cannot come from a single buffer, and the position must still
            // end at 7000.
            reader->Seek(1000).ReadBytes(block.data(), 6000);
            EXPECT_TRUE(std::equal(block.begin(), block.end(), content.begin() + 1100));
            EXPECT_EQ(reader->Tell(), 7000);
            std::uint32_t word = 0;
            reader->Seek(6998).ReadULong(word);
            // Position 6998 is file byte 7098, so the word takes the last two bytes of the block
            // just read and two that follow it. The first byte is widened to unsigned before its
            // shift, because a value of 128 or more shifted by 24 would not fit a signed int.
            const std::uint32_t expected = static_cast<std::uint32_t>(content[7098]) << 24 | content[7099] << 16 | content[7100] << 8 | content[7101];
            EXPECT_EQ(word, expected);
            EXPECT_FALSE(StreamFailed(*reader));

            // At the end only the bytes there are copied.
            Bytes tail(8, 0xEE);
            // The position is 9897, which is file byte 9997, so three of the eight bytes exist.
            reader->Seek(10000 - 100 - 3).ReadBytes(tail.data(), 8);
            EXPECT_TRUE(std::equal(tail.begin(), tail.begin() + 3, content.end() - 3));
            EXPECT_EQ(tail[3], 0xEE);
            EXPECT_TRUE(StreamFailed(*reader));
            EXPECT_FALSE(StreamIsBad(*reader));
        }
    }
    // The handle is still the caller's.
    EXPECT_EQ(_llseek(handle, 0, FILE_BEGIN), 0);
    EXPECT_EQ(_lclose(handle), 0);
}

// A window of a file reads like a memory block of its bytes: positions from its start, 16-bit
// fields across the 4 KB buffer's edge, and its end an end of the data though the file goes on.
TEST(BinaryReader, AWindowOfANamedFileEndsWhereItsLengthSays)
{
    zq::test::ScratchDrive drive;
    drive.WriteFile("Store.BIN", Sequence(10000));
    const Bytes content = Sequence(10000);
    constexpr std::int32_t base = 100;
    // The window covers file bytes 100 to 5100 of 10000. It is longer than the 4 KB buffer, so the
    // buffer's edge falls inside it, and the file goes on behind it, so only the length can end
    // the reads.
    constexpr std::int32_t length = 5001;
    ZQCBinaryReader window(base, drive.WindowsPath("Store.BIN").c_str(), length);
    ASSERT_TRUE(IsStreamOpen(window));
    EXPECT_EQ(window.Tell(), 0);

    const auto be16At = [&](std::int32_t at) { return static_cast<std::uint16_t>(content[base + at] << 8 | content[base + at + 1]); };
    std::uint16_t value = 0;
    // 4094 ends right at the buffer's edge, 4095 has one byte on each side of it and 4096 starts
    // behind it. 4999 takes the last two bytes of the window.
    for (const std::int32_t at : { 0, 4094, 4095, 4096, 4999 }) {
        window.Seek(at).ReadUShort(value);
        EXPECT_EQ(value, be16At(at)) << "field at " << at;
        EXPECT_FALSE(StreamFailed(window)) << "field at " << at;
    }

    // The last byte of the window is there, a field that needs one more is not.
    BYTE last = 0;
    window.Seek(length - 1).GetByte(last);
    EXPECT_EQ(last, content[base + length - 1]);
    value = 0x7777;
    // Position 5000 holds the window's last byte. The second byte of the field would be file byte
    // 5101, which exists, so a reader that checked only for the end of the file would succeed
    // here.
    window.Seek(length - 1).ReadUShort(value);
    EXPECT_EQ(value, 0x7777) << "the field past the window leaves its target";
    EXPECT_TRUE(StreamFailed(window));
    EXPECT_FALSE(StreamIsBad(window));
    Bytes block(200, 0xEE);
    // This is a fresh reader, because the first one is already marked as failed and could not show
    // that this read fails too.
    ZQCBinaryReader again(base, drive.WindowsPath("Store.BIN").c_str(), length);
    again.Seek(length - 50).ReadBytes(block.data(), 200);
    EXPECT_TRUE(std::equal(block.begin(), block.begin() + 50, content.begin() + base + length - 50));
    EXPECT_EQ(block[50], 0xEE);
    EXPECT_TRUE(StreamFailed(again));

    ZQCBinaryReader missing(base, drive.WindowsPath("Absent.BIN").c_str(), length);
    EXPECT_FALSE(IsStreamOpen(missing));
}

// Viewing ahead shows the data's bytes from the position on, in place, without moving it: a file
// reader reads on past its 4 KB buffer as far as asked, reads and seeks after a view go on where
// they should, and the data's end gives fewer bytes without failing the reader.
TEST(BinaryReader, ViewAheadShowsTheBytesFromThePositionWithoutMovingIt)
{
    zq::test::ScratchDrive drive;
    drive.WriteFile("Store.BIN", Sequence(20000));
    const Bytes content = Sequence(20000);
    constexpr std::int32_t base = 100;
    constexpr std::int32_t length = 15000;
    ZQCBinaryReader window(base, drive.WindowsPath("Store.BIN").c_str(), length);
    // The memory reader starts at the same base and has the same length, so one set of positions
    // and expected values serves both readers, and any difference between file and memory shows
    // up.
    ZQCBinaryReader memory(content.data() + base, length);
    const auto be16At = [&](std::int32_t at) { return static_cast<std::uint16_t>(content[base + at] << 8 | content[base + at + 1]); };
    for (ZQCBinaryReader* reader : { &window, &memory }) {
        const bool file = reader == &window;
        const BYTE* bytes = nullptr;
        std::int32_t available = 0;
        std::uint16_t value = 0;
        // The read leaves the position at 3002 with data already buffered, so the view has to
        // begin in the middle of the buffer and still show 10000 bytes in one piece.
        reader->Seek(3000).ReadUShort(value);
        ASSERT_TRUE(reader->ViewAhead(10000, bytes, available)) << file;
        // More than was asked for may be available, as the reader shows what it has at hand: 15000
        // - 3002 = 11998 bytes remain from here.
        ASSERT_GE(available, 10000) << file;
        EXPECT_TRUE(std::equal(bytes, bytes + 10000, content.begin() + base + 3002)) << file;
        EXPECT_EQ(reader->Tell(), 3002) << file;
        reader->ReadUShort(value);
        EXPECT_EQ(value, be16At(3002)) << file;
        // The view spans positions 3002 to 13001, so the field at 13000 is its last two bytes.
        reader->Seek(3002 + 9998).ReadUShort(value);
        EXPECT_EQ(value, be16At(13000)) << "inside the view, " << file;
        reader->Seek(100).ReadUShort(value);
        EXPECT_EQ(value, be16At(100)) << "before the view, " << file;

        reader->Seek(length - 10);
        ASSERT_TRUE(reader->ViewAhead(100, bytes, available)) << file;
        ASSERT_EQ(available, 10) << file;
        EXPECT_TRUE(std::equal(bytes, bytes + 10, content.begin() + base + length - 10)) << file;
        EXPECT_FALSE(StreamFailed(*reader)) << "the end of the data is no failure, " << file;
        Bytes tail(10);
        // Reading exactly the ten bytes left reaches the end without failing. Only asking for more
        // than there is marks the reader as failed.
        reader->ReadBytes(tail.data(), 10);
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), content.begin() + base + length - 10)) << file;
        EXPECT_FALSE(StreamFailed(*reader)) << file;
    }

    ZQCBinaryReader failing(base, drive.WindowsPath("Store.BIN").c_str(), length);
    plat::InjectHostFileFault(plat::HostFileFault::Read, EIO);
    const BYTE* bytes = nullptr;
    // The count starts at 7, so that the 0 checked below must have been written by the failed
    // call. A caller that looks only at the count then sees no bytes.
    std::int32_t available = 7;
    EXPECT_FALSE(failing.ViewAhead(100, bytes, available));
    plat::InjectHostFileFault(plat::HostFileFault::Read, 0);
    EXPECT_EQ(available, 0);
    EXPECT_TRUE(StreamIsBad(failing)) << "a failed read is an error, not the end of the data";
}

// Readers on one shared handle each read from where they stand, whatever the others, or a direct
// use of the handle, did in between; each keeps to its own bytes, and the handle stays open while
// any reader holds it.
TEST(BinaryReader, ReadersOnASharedFileReadFromTheirOwnPositions)
{
    zq::test::ScratchDrive drive;
    const Bytes content = Sequence(20000);
    drive.WriteFile("Shared.BIN", content);
    OFSTRUCT record {};
    const HFILE handle = OpenFile(drive.WindowsPath("Shared.BIN").c_str(), &record, OF_READ);
    ASSERT_NE(handle, HFILE_ERROR);
    // From here on the shared object holds the handle, and the test never closes it itself.
    auto file = std::make_shared<zq::SharedFile>(handle);
    const auto be16At = [&](std::size_t at) { return static_cast<std::uint16_t>(content[at] << 8 | content[at + 1]); };

    // A length of -1 sets no end of its own, so this reader and the last one run to the end of the
    // file, while the middle one is limited to file bytes 9000 to 14999.
    ZQCBinaryReader head(file, 0, -1);
    ZQCBinaryReader window(file, 9000, 6000);
    auto tail = std::make_unique<ZQCBinaryReader>(file, 15000, -1);
    std::uint16_t value = 0;
    head.Seek(10).ReadUShort(value);
    EXPECT_EQ(value, be16At(10));
    window.Seek(5000).ReadUShort(value);
    EXPECT_EQ(value, be16At(14000));
    ASSERT_EQ(_llseek(handle, 123, FILE_BEGIN), 123) << "the handle moved by hand";
    // This is the reader's first read. It must start at its base of 15000, although the shared
    // handle was just left at 123; a reader that relied on the handle's position would return
    // other bytes.
    tail->ReadUShort(value);
    EXPECT_EQ(value, be16At(15000));
    // Past the first reader's buffer, so that it reads the file again.
    head.Seek(8000).ReadUShort(value);
    EXPECT_EQ(value, be16At(8000));
    // No seek here: the reader goes on from its own position 5002, file byte 14002, although both
    // other readers have used the handle since its last read.
    window.ReadUShort(value);
    EXPECT_EQ(value, be16At(14002));
    tail->Seek(4998).ReadUShort(value);
    EXPECT_EQ(value, be16At(19998));
    EXPECT_FALSE(StreamFailed(head) || StreamFailed(window) || StreamFailed(*tail));

    // Position 5999 is file byte 14999, the window's last. The next byte belongs to the file but
    // not to this window.
    window.Seek(5999).ReadUShort(value);
    EXPECT_TRUE(StreamFailed(window)) << "the window ends at its length";

    // This drops the test's own reference and one reader. The two readers left must be enough to
    // keep the handle open for the read that follows.
    file.reset();
    tail.reset();
    head.Seek(19000).ReadUShort(value);
    EXPECT_EQ(value, be16At(19000)) << "the handle is open while a reader holds it";

    ZQCBinaryReader none(std::shared_ptr<zq::SharedFile>(), 0, -1);
    EXPECT_FALSE(IsStreamOpen(none));
}

TEST(BinaryReader, MissingFileAndBadHandleDoNotOpen)
{
    zq::test::ScratchDrive drive;
    ZQCBinaryReader missing(0, drive.WindowsPath("absent.bin").c_str());
    EXPECT_FALSE(IsStreamOpen(missing));
    std::int32_t value = 5;
    // Reading from a file that never opened is allowed: the target keeps its 5 and the reader is
    // marked as failed.
    missing.ReadLong(value);
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(StreamFailed(missing));

    ZQCBinaryReader badHandle(HFILE_ERROR, 0);
    EXPECT_FALSE(IsStreamOpen(badHandle));
    EXPECT_TRUE(StreamIsBad(badHandle));
}

// The head is eight big-endian 16-bit fields, 16 bytes, and two 4-byte span words follow, so the
// position ends at 24. The span words are stored the other way round from everything else: 78 56
// 34 12 is 0x12345678, and reading them as ordinary longs would scramble them.
TEST(BinaryReader, HitMaskRecordAndSpanWords)
{
    const Bytes record {
        0x00, 0x0A, 0x00, 0x14, // origin 10, 20
        0x00, 0x30, 0x00, 0x40, // size 48, 64
        0x00, 0x03,             // row count
        0xFF, 0xF8,             // cell size -8
        0x00, 0x02,             // two spans
        0x00, 0x01,             // rows by y
        0x78, 0x56, 0x34, 0x12, // span words, little-endian
        0x01, 0x00, 0x00, 0x80,
        0xCA, 0xFE,             // the next field
    };
    {
        ZQCBinaryReader reader(record.data(), static_cast<std::int32_t>(record.size()));
        ZQCHitMask mask;
        reader.ReadHitMask(mask);
        EXPECT_EQ(mask.m_Origin.m_X, 10);
        EXPECT_EQ(mask.m_Origin.m_Y, 20);
        EXPECT_EQ(mask.m_Size.m_Width, 48);
        EXPECT_EQ(mask.m_Size.m_Height, 64);
        EXPECT_EQ(mask.m_RowCount, 3);
        EXPECT_EQ(mask.m_CellSize, -8);
        EXPECT_TRUE(static_cast<bool>(mask.m_RowsHorizontal));
        ASSERT_EQ(mask.GetSpanCount(), 2);
        EXPECT_EQ(mask.GetSpanWord(0), 0x12345678u);
        EXPECT_EQ(mask.GetSpanWord(1), 0x80000001u);
        EXPECT_EQ(reader.Tell(), 24);
        EXPECT_FALSE(StreamFailed(reader));
    }
    {
        // Without memory for the span table the words are skipped and the mask is left empty.
        ZQCBinaryReader reader(record.data(), static_cast<std::int32_t>(record.size()));
        ZQCHitMask mask;
        // Allocations fail only around the one call, so that nothing else in the test is hit. The
        // 8 bytes of span words must be skipped even though there is nowhere to put them, or CA FE
        // would not be the next field.
        plat::FailGlobalAllocations(1);
        reader.ReadHitMask(mask);
        plat::FailGlobalAllocations(0);
        EXPECT_EQ(mask.GetSpanCount(), 0);
        EXPECT_EQ(mask.GetSpanTable(), nullptr);
        EXPECT_EQ(reader.Tell(), 24);
        std::uint16_t next = 0;
        reader.ReadUShort(next);
        EXPECT_EQ(next, 0xCAFE);
    }
    {
        // A record cut inside its head leaves the mask as it was.
        ZQCBinaryReader reader(record.data(), 12);
        // Twelve bytes hold the origin, the size, the row count and the cell size, but not the
        // span count. The origin stays 0 although its bytes were there, so the mask may be filled
        // only once the whole head has been read.
        ZQCHitMask mask;
        reader.ReadHitMask(mask);
        EXPECT_EQ(mask.GetSpanCount(), 0);
        EXPECT_EQ(mask.m_Origin.m_X, 0);
        EXPECT_TRUE(StreamFailed(reader));
    }
}

TEST(BinaryWriter, WritesTheReaderFormsAndCreatesMode0644)
{
    zq::test::ScratchDrive drive;
    const std::string name = drive.WindowsPath("out.bin");
    {
        ZQCBinaryWriter writer(name.c_str());
        ASSERT_TRUE(IsStreamOpen(writer));
        // The empty string is just its length, 00 00. WriteInt16 keeps the low 16 bits of its
        // argument, so 0x12345 is stored as 23 45.
        writer.WriteString(ZQCString("")).WriteString(ZQCString("abc")).WriteShort(-2).WriteInt16(0x12345).WriteLong(-2);
        // A true value is stored as 1 whatever number it was made from, so 5 becomes 00 01.
        // WriteText puts out the bare characters with neither a length nor a closing zero, and a
        // null text adds nothing.
        writer.WriteBool(ZQCBool(5)).WriteActionId(ZQCTypeId(-1)).PutByte(0x7F).WriteText("hi").WriteText(nullptr);
        EXPECT_FALSE(StreamFailed(writer));
    }
    const Bytes expected { 0x00, 0x00, 0x00, 0x03, 'a', 'b', 'c', 0xFF, 0xFE, 0x23, 0x45, 0xFF, 0xFF, 0xFF, 0xFE,
        0x00, 0x01, 0xFF, 0xFF, 0x7F, 'h', 'i' };
    EXPECT_EQ(drive.ReadFile("out.bin"), expected);
    struct stat info {};
    ASSERT_EQ(::stat(drive.HostPath("out.bin").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    // What the writer writes, the reader reads back.
    ZQCBinaryReader reader(0, name.c_str());
    ZQCString empty("x");
    ZQCString text;
    reader.ReadString(empty).ReadString(text);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ(text.CStr(), "abc");
}

// The writer has to cut the bytes along with the length. If only the length were cut to 512, the
// other 188 letters would stay in the file and the short would read back as 0x7878.
TEST(BinaryWriter, TextLongerThanAStoredStringIsCutToReadBack)
{
    zq::test::ScratchDrive drive;
    const std::string name = drive.WindowsPath("long.bin");
    const std::string longText(700, 'x');
    {
        ZQCBinaryWriter writer(name.c_str());
        writer.WriteString(ZQCString(longText.c_str())).WriteShort(0x1234);
    }
    ZQCBinaryReader reader(0, name.c_str());
    ZQCString text;
    std::int16_t next = 0;
    reader.ReadString(text).ReadShort(next);
    EXPECT_EQ(text.GetLength(), 512);
    EXPECT_EQ(next, 0x1234);
    EXPECT_FALSE(StreamFailed(reader));
}

// The named file changes only when Close succeeds: a failed write, flush or rename leaves what it
// held, and no temporary file stays beside it.
TEST(BinaryWriter, CloseAnswersWhetherTheFileWasReplaced)
{
    zq::test::ScratchDrive drive;
    const Bytes old { 'o', 'l', 'd' };
    drive.WriteFile("save.bin", old);
    const std::string name = drive.WindowsPath("save.bin");
    struct Case {
        const char* name;
        plat::HostFileFault fault;
        int error;
    };
    const Case cases[] = {
        { "a full disk", plat::HostFileFault::Write, ENOSPC },
        { "a failed flush", plat::HostFileFault::Sync, EIO },
        { "a failed rename", plat::HostFileFault::Rename, EACCES },
    };
    for (const Case& c : cases) {
        ZQCBinaryWriter writer(name.c_str());
        ASSERT_TRUE(IsStreamOpen(writer)) << c.name;
        writer.WriteLong(0x01020304);
        // The fault is set after the field is written. Four bytes wait in the writer's buffer
        // until Close, so the write, the flush and the rename all take place inside Close, and
        // each case stops it at a different step.
        plat::InjectHostFileFault(c.fault, c.error);
        EXPECT_FALSE(writer.Close()) << c.name;
        plat::InjectHostFileFault(c.fault, 0);
        EXPECT_FALSE(IsStreamOpen(writer)) << c.name;
        EXPECT_EQ(drive.ReadFile("save.bin"), old) << c.name;
        // The pattern matches every name in the folder, so a temporary file left behind would show
        // up in the list.
        EXPECT_EQ(FindAllIn(drive, "*.*"), std::vector<std::string> { "save.bin" }) << c.name;
    }

    ZQCBinaryWriter writer(name.c_str());
    writer.WriteShort(0x4142);
    EXPECT_EQ(drive.ReadFile("save.bin"), old) << "nothing changes before Close";
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(drive.ReadFile("save.bin"), (Bytes { 'A', 'B' }));
    EXPECT_FALSE(writer.Close()) << "a closed writer has nothing to close";
    // Writing to a closed writer is ignored; it neither opens the file again nor adds to it.
    writer.WriteShort(1);
    EXPECT_EQ(drive.ReadFile("save.bin"), (Bytes { 'A', 'B' }));
}

// A disk that fills while a long file is written: the writer goes on taking fields without
// writing them (it used to spin for ever once its buffer filled a second time), and the named file
// keeps what it held.
TEST(BinaryWriter, WritesAfterAFailedFlushGoNowhere)
{
    zq::test::ScratchDrive drive;
    const Bytes old { 'o', 'l', 'd' };
    drive.WriteFile("save.bin", old);
    const std::string name = drive.WindowsPath("save.bin");
    ZQCBinaryWriter writer(name.c_str());
    ASSERT_TRUE(IsStreamOpen(writer));
    plat::InjectHostFileFault(plat::HostFileFault::Write, ENOSPC);
    // 1024 longs are 4096 bytes, one full buffer. The 1025th finds no room and forces the write
    // that fails.
    for (int i = 0; i < 1025; ++i)
        writer.WriteLong(i);
    plat::InjectHostFileFault(plat::HostFileFault::Write, 0);
    EXPECT_TRUE(StreamIsBad(writer)) << "the first buffer did not reach the disk";
    // The disk accepts writes again by now, but the writer must not resume: the first buffer is
    // lost, and a file that began after it would have a hole. Three more buffers' worth of fields
    // are taken and dropped, and Close still answers false.
    for (int i = 0; i < 3 * 1024; ++i)
        writer.WriteLong(i);
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(drive.ReadFile("save.bin"), old);
    EXPECT_EQ(FindAllIn(drive, "*.*"), std::vector<std::string> { "save.bin" });
}

TEST(BinaryWriter, ADestructorThatCannotSaveReportsIt)
{
    zq::test::ScratchDrive drive;
    drive.MakeProgramDirectory("LogErrors=1\nLogFile=" + drive.WindowsPath("error.log"));
    zq::ResetProgramDirectory();
    // The settings file has to be in place before this call, or neither LogErrors nor the log's
    // path would be in force when the report is made.
    ReadStartupSettings();
    SetMainStarted();
    drive.WriteFile("save.bin", { 'o', 'l', 'd' });
    const std::string name = drive.WindowsPath("save.bin");
    {
        ZQCBinaryWriter writer(name.c_str());
        writer.WriteText("new");
        // With the text still buffered, the fault strikes when the writer leaves its scope and
        // saves by itself. A destructor cannot return a result as Close does, so the log is where
        // the failure shows.
        plat::InjectHostFileFault(plat::HostFileFault::Write, ENOSPC);
    }
    plat::InjectHostFileFault(plat::HostFileFault::Write, 0);
    const Bytes log = drive.ReadFile("error.log");
    EXPECT_EQ(std::string(log.begin(), log.end()), "An error has occurred saving file " + name + ".\n");
    EXPECT_EQ(drive.ReadFile("save.bin"), (Bytes { 'o', 'l', 'd' }));

}

TEST(BinaryWriter, UnopenablePathIsReportedAndStaysUsable)
{
    // The report goes to the error log, where it can be read back.
    zq::test::ScratchDrive drive;
    drive.MakeProgramDirectory("LogErrors=1\nLogFile=" + drive.WindowsPath("error.log"));
    zq::ResetProgramDirectory();
    ReadStartupSettings();
    SetMainStarted();
    // The folder in this path does not exist, and the writer does not create it.
    const std::string name = drive.WindowsPath("no folder\\out.bin");
    {
        ZQCBinaryWriter writer(name.c_str());
        EXPECT_FALSE(IsStreamOpen(writer));
        EXPECT_TRUE(StreamFailed(writer));
        // These calls must neither crash nor open the file; without a file the fields go nowhere.
        writer.WriteLong(1).WriteString(ZQCString("abc")).PutByte(1);
        EXPECT_FALSE(IsStreamOpen(writer));
    }
    const Bytes log = drive.ReadFile("error.log");
    // The log must hold exactly this one line: the failed open is reported once, and neither the
    // later writes nor the destructor add a second report.
    EXPECT_EQ(std::string(log.begin(), log.end()), "Unable to open file " + name + ".\n");

}
