// Where a display object's files live, how its picture names become files, and the picture
// helpers of the base: the transparency test at a point and drawing a picture of the object.
#include "pages/ZQCDisplayObject.h"

#include "engine/ZQCEngine.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/ErrorReporting.h"
#include "foundation/FileAccess.h"
#include "foundation/Messages.h"
#include "foundation/ProgramHandles.h"
#include "foundation/Settings.h"
#include "graphics/BitmapResources.h"
#include "graphics/Dib.h"
#include "graphics/DrawBackend.h"
#include "graphics/GifDecoder.h"
#include "graphics/GraphicsHost.h"
#include "graphics/PictureLoading.h"
#include "graphics/PngLoading.h"
#include "pages/ZQCPageContents.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Memory.h"
#include "platform/win32/Resources.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The number message 1094 shows in its free-memory field.
constexpr int kReportedFreeMemory = 1024;
constexpr const char* kCustomBitmapType = "ZQbm";

ZQCString LibraryDirectory()
{
    const ZQCEngine* engine = GetEngine();
    const ZQCTemplateLibrary* library = engine != nullptr ? engine->GetTemplateLibrary() : nullptr;
    return library != nullptr ? library->GetDirectory() : ZQCString();
}

// The page contents whose folder the owner panel's objects use; none when the panel takes its
// files from the library's directory, or when there is no panel (collection sprites have none).
ZQCPageContents* PageFolderOf(const ZQCPanel* owner)
{
    return owner != nullptr && owner->UsesPageFolder() ? owner->GetPageContents() : nullptr;
}

// The program's bitmap resource of the name; a name the program has no resource of gives a null
// picture without a message.
ZQCDibBitmap LoadResourcePicture(const char* name)
{
    HMODULE module = GetInstanceHandle();
    if (FindResourceA(module, name, kCustomBitmapType) == nullptr && FindResourceA(module, name, RT_BITMAP) == nullptr)
        return {};
    return LoadNamedBitmapResource(name);
}

// The picture of the file, read as BMP, GIF or PNG by its signature and converted through the
// current palette; the file is opened with the open's Retry offer. Null when there is none:
// openReported then tells whether the open failed and was put to the user, and failure why a file
// that opened gave no picture (a file of no known picture type is Unreadable).
ZQCDibBitmap ReadPictureFile(const char* path, ZQCBool& openReported, PictureFailure& failure)
{
    HFILE handle = HFILE_ERROR;
    ZQCDibBitmap picture;
    failure = PictureFailure::Unreadable;
    switch (ProbeImageFileType(path, handle, &openReported)) {
    case kImageTypeBmp: {
        int errorCode = 0;
        if (HGLOBAL dib = LoadBmpFile(handle, path, errorCode, &failure)) {
            picture = DibHandleToBitmap(dib, zq::GetCurrentPalette(), path, &failure);
            GlobalFree(dib);
        }
        break;
    }
    case kImageTypeGif: {
        int errorCode = kGifNoReadFailure;
        ZQCBool useFile = false;
        picture = LoadGifBitmap(handle, path, errorCode, useFile);
        failure = errorCode == kGifNoMemory       ? PictureFailure::NoMemory
                  : errorCode == kGifNoMemoryTold ? PictureFailure::NoMemoryTold
                                                  : PictureFailure::Unreadable;
        break;
    }
    case kImageTypePng:
        failure = LoadPngBitmap(handle, path, picture) == kPngNoMemory ? PictureFailure::NoMemory : PictureFailure::Unreadable;
        break;
    default:
        break;
    }
    if (handle != HFILE_ERROR)
        CloseFile(handle);
    if (!picture.IsNull())
        failure = PictureFailure::None;
    return picture;
}

}

void ZQCDisplayObject::GetDirectory(ZQCString& directory)
{
    ZQCPageContents* contents = PageFolderOf(m_Owner);
    directory = JoinPath(contents != nullptr ? contents->GetFolder() : LibraryDirectory(), ZQCStringRef(""));
}

ZQCString ZQCDisplayObject::ResolveImageFileName(const ZQCStringRef& name, ZQCBool absolute)
{
    if (absolute)
        return ZQCString(name);
    ZQCString folder = LibraryDirectory();
    if (ZQCPageContents* contents = PageFolderOf(m_Owner))
        folder = JoinPath(folder, contents->GetName());
    return JoinPath(folder, name);
}

ZQCString ZQCDisplayObject::FindImageFile(const ZQCStringRef& name, ZQCBool absolute, ZQCBool pngFirst, ZQCBool& found)
{
    const ZQCString resolved = ResolveImageFileName(name, absolute);
    ZQCString first = resolved;
    first += ZQCStringRef(pngFirst ? ".png" : ".dib");
    ZQCString second = resolved;
    second += ZQCStringRef(pngFirst ? ".dib" : ".png");
    for (const ZQCString* candidate : { &first, &second }) {
        if (FileExists(candidate->GetText())) {
            found = true;
            return *candidate;
        }
    }
    found = false;
    return first;
}

ZQCBool ZQCDisplayObject::IsTransparentAt(const ZQCDibBitmap& bitmap, const ZQCPoint& point)
{
    BITMAPINFOHEADER header {};
    const auto* bits = static_cast<const BYTE*>(GetDibSectionBits(bitmap, &header));
    // Rows of 1 or 4 bits a pixel are shorter than the width in bytes: only 8-bit pictures are
    // read.
    if (bits == nullptr || header.biBitCount != 8)
        return false;
    // Hit areas were drawn against the pixel one up and to the left of the point.
    const int x = point.m_X - m_Rect.m_Left - 1;
    const int y = point.m_Y - m_Rect.m_Top - 1;
    const int width = header.biWidth;
    const int height = std::abs(header.biHeight);
    if (x < 0 || y < 0 || x >= width || y >= height)
        return true;
    const std::size_t stride = static_cast<std::size_t>((width * 8 + 31) / 32) * 4;
    const int row = header.biHeight < 0 ? y : std::max(height - y - 1, 0);
    return bits[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x)] == zq::GetTransparentIndex();
}

ZQCBool ZQCDisplayObject::DrawImage(ZQCSlate* slate, const ZQCRect* destination, const ZQCDibBitmap& bitmap, ZQCBool transparent)
{
    if (bitmap.IsNull())
        return false;
    const ZQCRect to = destination != nullptr ? *destination : GetRect();
    // The part of the picture under the destination: a part of the object redraws alone.
    const ZQCPoint source(to.m_Left - m_Rect.m_Left, to.m_Top - m_Rect.m_Top);
    return DrawTextOrBitmap(to, source, bitmap, slate, transparent);
}

ZQCDibBitmap ZQCDisplayObject::LoadImage(const ZQCStringRef& name, ZQCBool absolute, PictureReport report, ZQCBool* wentWithout)
{
    if (wentWithout != nullptr)
        *wentWithout = false;
    ZQCBool found;
    const ZQCString file = FindImageFile(name, absolute, false, found);
    if (!found && report == PictureReport::Silent)
        return {};
    const char* path = file.GetText() != nullptr ? file.GetText() : "";
    for (;;) {
        ZQCBool openReported = false;
        PictureFailure failure = PictureFailure::None;
        const ZQCDibBitmap picture = ReadPictureFile(path, openReported, failure);
        if (!picture.IsNull())
            return picture;
        switch (TellUnreadPicture(path, openReported, failure)) {
        case PictureFollowUp::ReadAgain:
            break;
        case PictureFollowUp::GoWithout:
            if (wentWithout != nullptr)
                *wentWithout = true;
            return {};
        case PictureFollowUp::OutOfMemory:
            // A shortage the loader met is told once: by the loader, or here.
            if (failure == PictureFailure::NoMemory && report == PictureReport::AnyFailure)
                ErrorBoxOk(zq::msg::kBitmapMemory, path, kReportedFreeMemory);
            return {};
        }
    }
}

ZQCDisplayObject::PictureFollowUp ZQCDisplayObject::TellUnreadPicture(const char* path, ZQCBool openReported, PictureFailure failure)
{
    // A file that did not open was put to the user by the open, who chose to go on without it: a
    // second message would only blame memory for a missing file.
    if (openReported)
        return PictureFollowUp::GoWithout;
    if (failure == PictureFailure::NoMemory || failure == PictureFailure::NoMemoryTold)
        return PictureFollowUp::OutOfMemory;
    // A file that is there and holds no picture the program reads is told as a file that cannot be
    // read, with the answers of the missing file's box.
    return ErrorBoxAbortRetryIgnore(zq::msg::kFileReadError, path != nullptr ? path : "") == IDRETRY ? PictureFollowUp::ReadAgain
                                                                                                 : PictureFollowUp::GoWithout;
}

ZQCDibBitmap ZQCDisplayObject::LoadImageEx(const ZQCStringRef& name, PictureReport report, ZQCBool* wentWithout)
{
    if (wentWithout != nullptr)
        *wentWithout = false;
    const char* text = name.GetText() != nullptr ? name.GetText() : "";
    if (text[0] == '@')
        return LoadResourcePicture(text + 1);
    ZQCStringRef plain = name;
    if (text[0] == '~') {
        // The plain file of a store name is the name without its mark, as the bitmaps look for it.
        plain = ZQCStringRef(text + 1);
        if (IsResourceStoreEnabled()) {
            const ZQCString stored = ResolveImageFileName(plain, false);
            for (const char* extension : { ".png", ".dib" }) {
                ZQCString item = stored;
                item += ZQCStringRef(extension);
                ZQCDibBitmap picture = LoadImageFile(item.GetText());
                if (!picture.IsNull())
                    return picture;
            }
        }
    }
    return LoadImage(plain, false, report, wentWithout);
}
