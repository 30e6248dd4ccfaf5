// The built sample title's pages, pictures and styled texts, loaded the way the program loads them:
// every page opens with its template's panels; the title object reads the text styles from the
// page store and the drawing code finds them through the engine; the pictures come from the
// resource store that the settings open and from the data directory's files, and the first page's
// bitmap objects hold them; a styled text is drawn as a wrapped text item.
#include "engine/ZQCEngine.h"
#include "foundation/ErrorReporting.h"
#include "foundation/FileAccess.h"
#include "foundation/Language.h"
#include "foundation/ProgramDirectory.h"
#include "graphics/Dib.h"
#include "graphics/DrawBackend.h"
#include "graphics/GifDecoder.h"
#include "graphics/GraphicsHost.h"
#include "graphics/PictureLoading.h"
#include "graphics/TextItems.h"
#include "graphics/ZQCTextWriter.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "graphics/ZQCStyle.h"
#include "objects/ZQCBitmap.h"
#include "pages/PageKinds.h"
#include "platform/win32/Memory.h"
#include "platform/win32/User.h"
#include "engine/TypeRegistry.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/SampleTitleEngine.h"
#include "title/ZQCTitleApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <string>

namespace zqtest {
namespace {

// The program's engine with the title's own object, started on a copy of the built sample.
class SampleContent : public SampleTitleEngine {
protected:
    // The data directory's file as a DIB section, loaded after the picture probe.
    ZQCDibBitmap LoadDataPicture(const std::string& name)
    {
        // The probe leaves the opened file's handle in file, the loader for the type it found
        // reads through that handle, and the helper closes it. A file that is neither BMP nor GIF
        // gives a null bitmap, so callers must check IsNull before reading pixels.
        std::string path = GetDataDirectory().GetText();
        path.append("\\pictures\\").append(name);
        HFILE file = HFILE_ERROR;
        const std::int32_t type = ProbeImageFileType(path.c_str(), file);
        ZQCDibBitmap bitmap;
        int errorCode = 0;
        if (type == kImageTypeBmp) {
            if (HGLOBAL dib = LoadBmpFile(file, path.c_str(), errorCode)) {
                bitmap = DibHandleToBitmap(dib, zq::GetCurrentPalette(), path.c_str());
                // The loaded DIB is a global block separate from the bitmap made from it, and this
                // helper owns it, so it goes as soon as the conversion is done.
                GlobalFree(dib);
            }
        } else if (type == kImageTypeGif) {
            ZQCBool useFile = false;
            bitmap = LoadGifBitmap(file, path.c_str(), errorCode, useFile);
        }
        // HFILE_ERROR means the probe left nothing open. Every other outcome, including an unknown
        // type or a failed load, passes through this one close.
        if (file != HFILE_ERROR)
            CloseFile(file);
        return bitmap;
    }
};

// Returns the palette index of one pixel of an 8-bit DIB section, with y counted from the top. A
// positive biHeight means the rows are stored bottom-up, so in a picture 72 high y = 0 reads
// stored row 71; a negative one means top-down and y is used as it is. Rows are DibStride bytes
// apart rather than the width, because DIB rows are padded to four bytes. Nothing checks x and y,
// so they must lie inside the picture.
BYTE PixelOf(const ZQCDibBitmap& bitmap, int x, int y)
{
    BITMAPINFOHEADER header {};
    const auto* bits = static_cast<const BYTE*>(GetDibSectionBits(bitmap, &header));
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    return bits[static_cast<std::size_t>(header.biHeight < 0 ? y : height - 1 - y) * static_cast<std::size_t>(DibStride(header)) + static_cast<std::size_t>(x)];
}

TEST_F(SampleContent, PicturesLoadFromTheResourceStoreAndTheDataDirectory)
{
    struct Case {
        const char* item;
        const char* file;
        int width;
        int height;
    };
    const Case cases[] = {
        { "pictures\\fern.dib", "fern.bmp", 96, 72 },
        { "pictures\\dragonfly.dib", "dragonfly.bmp", 128, 80 },
        { "pictures\\leaf.gif", "leaf.gif", 80, 96 },
    };
    for (const Case& c : cases) {
        const ZQCDibBitmap stored = LoadImageFile(c.item);
        const ZQCDibBitmap file = LoadDataPicture(c.file);
        // These must stop the test, since PixelOf needs the bits of both bitmaps.
        ASSERT_FALSE(stored.IsNull()) << c.item;
        ASSERT_FALSE(file.IsNull()) << c.file;
        EXPECT_EQ(GetBitmapWidth(stored), c.width) << c.item;
        EXPECT_EQ(GetBitmapHeight(stored), c.height) << c.item;
        // Counting first gives one failure per picture with its total, where an expectation inside
        // the loop could report each of the fern's 96 x 72 = 6912 pixels.
        int differences = 0;
        int titleColours = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                differences += PixelOf(stored, x, y) != PixelOf(file, x, y) ? 1 : 0;
                // Windows keeps the first and last ten entries of a 256-colour palette for its
                // static colours, which leaves 10 to 245 for the title. Index 9 or 246 therefore
                // does not count, and the total has to reach width times height.
                titleColours += PixelOf(stored, x, y) >= 10 && PixelOf(stored, x, y) < 246 ? 1 : 0;
            }
        EXPECT_EQ(differences, 0) << c.item << " and " << c.file << " are the same picture";
        EXPECT_EQ(titleColours, c.width * c.height) << c.item << " is drawn in the title's own colours";
        // The bitmaps are the test's to delete, and only after the last PixelOf call, because
        // deleting a DIB section frees its bits too.
        DeleteObject(stored.m_Bitmap);
        DeleteObject(file.m_Bitmap);
    }
    EXPECT_EQ(m_Folder.CountReports(1036), 0) << m_Folder.Read("error.log");
}

TEST_F(SampleContent, StyledTextsAreDrawnInTheTitlesStyles)
{
    ZQCStyleTable* table = zq::GetTitleStyleTable();
    ASSERT_NE(table, nullptr) << "the engine hands the title's style table to the drawing code";
    ZQCParagraphStyle* story = table->FindParagraphStyle(2);
    ASSERT_NE(story, nullptr);
    ZQCCharacterStyle* storyCharacters = story->GetCharacterStyle();
    ASSERT_NE(storyCharacters, nullptr);
    EXPECT_STREQ(storyCharacters->m_FaceName.GetText(), "Times New Roman");
    ZQCParagraphStyle* caption = table->FindParagraphStyle(1);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->m_Alignment, 'C');
    EXPECT_EQ(caption->GetCharacterStyle()->m_Weight, 700);

    // The data directory's texts: name, paragraph style, words.
    std::istringstream texts(m_Folder.Read("nature/texts.txt"));
    std::string name;
    int style = 0;
    std::string words;
    bool found = false;
    // The two extractions stop right after the style number, so getline takes the rest of that
    // line, including the blank before the first word. Leaving at the match keeps style and words
    // at the values of that entry.
    while (texts >> name >> style && std::getline(texts, words))
        if (name == "meadow-story") {
            found = true;
            break;
        }
    ASSERT_TRUE(found);
    // Blank words make find_first_not_of return npos, and erase then empties the string, which the
    // loop below accepts.
    words.erase(0, words.find_first_not_of(' '));
    // getline drops only the line feed, so a file with CRLF line ends leaves a carriage return
    // here that would be drawn with the text.
    while (!words.empty() && (words.back() == '\r' || words.back() == ' '))
        words.pop_back();
    EXPECT_EQ(style, 2);

    ZQCOffscreenSlate slate(300, 200);
    ASSERT_TRUE(DrawItemTextWrapped(&slate, ZQCRect(10, 10, 290, 190), words.c_str(), table->FindParagraphStyle(style), false));
    const ZQCColour ink = storyCharacters->m_TextColour;
    // The slate holds palette indices rather than RGB values, so the style's colour is turned into
    // the index it is drawn with before the pixels are searched for it.
    const UINT index = GetNearestPaletteIndex(zq::GetCurrentPalette(), RGB(ink.m_Red, ink.m_Green, ink.m_Blue));
    BITMAPINFOHEADER header {};
    const auto* bits = static_cast<const BYTE*>(GetDibSectionBits(slate.GetBitmap(), &header));
    int firstInked = -1;
    int lastInked = -1;
    for (int y = 0; y < 200; ++y) {
        // Same row order rule as in PixelOf: in a bottom-up slate 200 high, y = 10 is stored row
        // 189.
        const BYTE* row = bits + static_cast<std::size_t>(header.biHeight < 0 ? y : 199 - y) * static_cast<std::size_t>(DibStride(header));
        if (std::count(row, row + 300, static_cast<BYTE>(index)) > 0) {
            // The first inked row is set once, while the last one moves down with each further row
            // that holds ink.
            firstInked = firstInked < 0 ? y : firstInked;
            lastInked = y;
        }
    }
    ZQCTextWriter measure(slate.GetDC(), story, ZQCPoint(10, 10), nullptr);
    // Without any ink firstInked is still -1 and fails here, as does ink above the rectangle's top
    // at 10.
    ASSERT_GE(firstInked, 10) << "in the style's text colour";
    // The ink of a single line stays within one line height. With a height of 20, for instance,
    // ink from row 12 to row 45 spans 33 and needs a second line.
    EXPECT_GT(lastInked - firstInked, measure.GetLineHeight()) << "the story wraps onto further lines";
}

TEST_F(SampleContent, EngineOpensEveryPageWithItsTemplatesPanels)
{
    ZQCPage* first = zq::AsPage(m_Real->GetFirstOpenPage());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPageId(), 1);
    EXPECT_EQ(first->GetPageContents()->GetName(), ZQCStringRef("\\meadow\\"));

    for (std::int32_t page = 1; page <= 3; ++page) {
        ASSERT_TRUE(m_Real->OpenPageById(page, 0, true)) << "page " << page;
        ZQCPage* window = zq::AsPage(m_Real->FindOpenPage(page));
        ASSERT_NE(window, nullptr) << "page " << page;
        EXPECT_NE(dynamic_cast<ZQCBasePage*>(window), nullptr) << "page " << page;
        ZQCPanelList& panels = window->GetPageContents()->GetPanels();
        // The count has to hold before First() is dereferenced below.
        ASSERT_EQ(panels.GetCount(), 3) << "page " << page;
        const ZQCRect& background = panels.First()->GetRect();
        EXPECT_EQ((std::array<int, 4> { background.m_Left, background.m_Top, background.m_Right, background.m_Bottom }),
            (std::array<int, 4> { 0, 0, 640, 480 }))
            << "page " << page << ": the first panel fills the page";
    }
}

TEST_F(SampleContent, TheMeadowShowsItsPicturesThroughBitmapObjects)
{
    ZQCPanel* panel = zq::AsPage(m_Real->GetFirstOpenPage())->FindPanel(2);
    ASSERT_NE(panel, nullptr);
    // The rectangle is left, top, right, bottom, so each is its picture's size at its position:
    // the fern runs from 40 to 40 + 96 = 136 and from 60 to 60 + 72 = 132.
    struct Case { int id; const char* name; std::array<int, 4> rect; };
    // The pictures' own sizes: the fern 96 x 72, the dragonfly 128 x 80, the leaf 80 x 96.
    const Case cases[] = {
        { 1, "~fern", { 40, 60, 136, 132 } },
        { 2, "dragonfly", { 200, 40, 328, 120 } },
        { 3, "~leaf", { 400, 120, 480, 216 } },
    };
    for (const Case& c : cases) {
        // The cast gives null both for a missing object and for one of another type, so one check
        // covers the two.
        auto* bitmap = dynamic_cast<ZQCBitmap*>(panel->FindObjectById(c.id));
        ASSERT_NE(bitmap, nullptr) << c.name;
        EXPECT_EQ(bitmap->GetImageName(), ZQCStringRef(c.name));
        EXPECT_NE(bitmap->GetSharedEntry(), nullptr) << c.name << " holds its picture";
        const ZQCRect& rect = bitmap->GetRect();
        EXPECT_EQ((std::array<int, 4> { rect.m_Left, rect.m_Top, rect.m_Right, rect.m_Bottom }), c.rect) << c.name;
    }
}

}
}
