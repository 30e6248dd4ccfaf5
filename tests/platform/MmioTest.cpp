// The multimedia file calls over RIFF data in memory and in files: descending with and without a
// search, the end of a search at its parent, ascending past pad bytes, reads and seeks at the ends,
// and four-character codes.
#include "tests/support/MemoryMmioFile.h"
#include "tools/writers/PictureWriters.h"
#include "tests/support/ScratchDrive.h"

#include "platform/win32/Mmio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zq::writers::Bytes;
using zq::writers::RiffChunk;
using zq::writers::RiffForm;

// Exercises the multimedia file calls against small RIFF images held in memory and, in one test,
// written to a scratch drive. One builder supplies the same nested form wherever chunks are
// walked, so the offsets and sizes expected by the tests depend on its exact layout. Descending
// leaves the file just after a chunk's header, and the tests then read, ascend or search on from
// there. Searches start at the current position, which is why the tests seek back to 12, the first
// chunk inside the form, before a new one.
std::string Code(FOURCC code)
{
    // A FOURCC keeps its first character in the lowest byte, so the shifts rise from 0 to 24 to
    // give the text in file order.
    return std::string { static_cast<char>(code), static_cast<char>(code >> 8), static_cast<char>(code >> 16), static_cast<char>(code >> 24) };
}

// A form "TEST" of an odd-sized chunk "odd ", a LIST "sub " holding "in  ", and a chunk "last".
Bytes SampleForm()
{
    // Offsets that result: form type at 8, "odd " at 12 with data at 20 to 22 and a pad byte at
    // 23, LIST at 24, "in  " at 36, "last" at 46 with data at 54 to 57. Changing any size here
    // moves the numbers in the tests.
    return RiffForm("TEST",
        { RiffChunk("odd ", Bytes { 1, 2, 3 }), RiffChunk("LIST", [] {
             Bytes list { 's', 'u', 'b', ' ' };
             const Bytes inner = RiffChunk("in  ", Bytes { 9, 9 });
             list.insert(list.end(), inner.begin(), inner.end());
             return list;
         }()),
            RiffChunk("last", Bytes { 7, 7, 7, 7 }) });
}

TEST(Mmio, DescendingReadsHeadersAndFindsChunksWithinTheirParent)
{
    zq::test::MemoryMmioFile file(SampleForm());
    MMCKINFO form {};
    ASSERT_EQ(mmioDescend(file.Get(), &form, nullptr, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(Code(form.ckid), "RIFF");
    EXPECT_EQ(Code(form.fccType), "TEST");
    EXPECT_EQ(form.dwDataOffset, 8u) << "the data starts with the form type";
    EXPECT_EQ(mmioSeek(file.Get(), 0, SEEK_CUR), 12) << "the file stands after the form type";

    MMCKINFO last {};
    last.ckid = mmioStringToFOURCCA("last", 0);
    ASSERT_EQ(mmioDescend(file.Get(), &last, &form, MMIO_FINDCHUNK), MMSYSERR_NOERROR) << "the odd chunk's pad byte is stepped over";
    EXPECT_EQ(last.cksize, 4u);
    char data[4] {};
    // The four data bytes end the file, so a request for eight yields four, which is also all the
    // buffer holds; "last" must stay final and four bytes long.
    EXPECT_EQ(mmioRead(file.Get(), data, 8), 4) << "reads stop at the end of the data";
    EXPECT_EQ(data[0], 7);
    EXPECT_EQ(mmioRead(file.Get(), data, 8), 0);

    // A search inside the LIST ends with the LIST: the chunk after it is not found.
    mmioSeek(file.Get(), 12, SEEK_SET);
    MMCKINFO list {};
    list.fccType = mmioStringToFOURCCA("sub ", 0);
    ASSERT_EQ(mmioDescend(file.Get(), &list, &form, MMIO_FINDLIST), MMSYSERR_NOERROR);
    MMCKINFO inner {};
    inner.ckid = mmioStringToFOURCCA("last", 0);
    // The LIST data runs from 32 to 46, exactly where "last" begins, so only the parent's limit
    // keeps the search from finding it.
    EXPECT_EQ(mmioDescend(file.Get(), &inner, &list, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    mmioSeek(file.Get(), 12, SEEK_SET);
    MMCKINFO riff {};
    riff.fccType = mmioStringToFOURCCA("TEST", 0);
    EXPECT_EQ(mmioDescend(file.Get(), &riff, nullptr, MMIO_FINDRIFF), MMIOERR_CHUNKNOTFOUND) << "no second form";
}

TEST(Mmio, AscendingMovesPastThePadByte)
{
    zq::test::MemoryMmioFile file(SampleForm());
    mmioSeek(file.Get(), 12, SEEK_SET);
    MMCKINFO odd {};
    ASSERT_EQ(mmioDescend(file.Get(), &odd, nullptr, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(odd.cksize, 3u);
    EXPECT_EQ(mmioAscend(file.Get(), &odd, 0), MMSYSERR_NOERROR);
    // Eight header bytes, three of data and one pad byte lead from 12 to 24, where the LIST
    // starts.
    EXPECT_EQ(mmioSeek(file.Get(), 0, SEEK_CUR), 12 + 8 + 4);
    // A chunk claiming more than memory holds cannot be ascended out of.
    odd.cksize = 1000;
    // The target is counted from the chunk's data at 20, so 1000 more bytes lead far beyond the
    // 58-byte image.
    EXPECT_EQ(mmioAscend(file.Get(), &odd, 0), MMIOERR_CANNOTSEEK);
}

TEST(Mmio, ReadsAndSeeksAnswerAsTheCallsDo)
{
    zq::test::MemoryMmioFile file(Bytes { 1, 2, 3, 4, 5 });
    EXPECT_EQ(mmioSeek(file.Get(), -2, SEEK_END), 3);
    EXPECT_EQ(mmioSeek(file.Get(), -4, SEEK_CUR), -1) << "before the start";
    EXPECT_EQ(mmioSeek(file.Get(), 6, SEEK_SET), -1) << "past the end of memory";
    EXPECT_EQ(mmioSeek(file.Get(), 0, SEEK_CUR), 3) << "a refused seek leaves the position";
    char buffer[4];
    EXPECT_EQ(mmioRead(nullptr, buffer, 4), -1);
    EXPECT_EQ(mmioClose(nullptr, 0), MMSYSERR_INVALHANDLE);

    zq::test::ScratchDrive drive;
    drive.WriteFile("form.riff", SampleForm());
    // The open call takes a non-const char pointer, hence a named string and data().
    std::string name = drive.WindowsPath("form.riff");
    HMMIO onDisk = mmioOpenA(name.data(), nullptr, MMIO_READ | MMIO_ALLOCBUF);
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(mmioSeek(onDisk, 0, SEEK_END), static_cast<LONG>(SampleForm().size()));
    MMCKINFO last {};
    last.ckid = mmioStringToFOURCCA("last", 0);
    mmioSeek(onDisk, 12, SEEK_SET);
    EXPECT_EQ(mmioDescend(onDisk, &last, nullptr, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioClose(onDisk, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioRead(onDisk, buffer, 1), -1) << "a closed file";

    MMIOINFO info {};
    std::string missing = drive.WindowsPath("none.riff");
    EXPECT_EQ(mmioOpenA(missing.data(), &info, MMIO_READ), nullptr);
    EXPECT_EQ(info.wErrorRet, MMIOERR_CANNOTOPEN);
    // The name is that of the file opened successfully above, so the refusal comes from the mode
    // and not from a missing file.
    EXPECT_EQ(mmioOpenA(name.data(), &info, MMIO_WRITE), nullptr) << "only reading is provided";
}

TEST(Mmio, FourCharacterCodesKeepTheirCaseUnlessAsked)
{
    // Short text is filled with spaces to four characters and longer text is cut at four, so an
    // empty string becomes four spaces.
    EXPECT_EQ(Code(mmioStringToFOURCCA("bmi", 0)), "bmi ");
    EXPECT_EQ(Code(mmioStringToFOURCCA("sbmhx", 0)), "sbmh");
    EXPECT_EQ(Code(mmioStringToFOURCCA("indx", MMIO_TOUPPER)), "INDX");
    EXPECT_EQ(Code(mmioStringToFOURCCA("", 0)), "    ");
}

}
