// The drawing part of the Win32 stand-in: device contexts, pens, brushes, palettes, DIB sections
// and blits on the emulated 8-bit palette screen.
#pragma once

#include "platform/win32/Text.h"
#include "platform/win32/Types.h"

// Colour table entry of a DIB: blue, green, red, reserved (the stored byte order).
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
using LPPALETTEENTRY = PALETTEENTRY*;

// A logical palette: palNumEntries entries follow palPalEntry[0] in the same block.
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

// A header followed by its colour table in the same block (RGBQUADs, or WORD palette indices
// with DIB_PAL_COLORS).
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_PALETTE = 15;

// Object types answered by GetObjectType.
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_MEMDC = 10;

constexpr DWORD OBJ_REGION = 8;

// Pen styles. Styled pens of width 1 draw their dashes and dots; wider ones draw solid.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

// Brush styles.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_PATTERN = 3;

// Binary raster operations of pens (SetROP2).
constexpr int R2_BLACK = 1;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOP = 11;
constexpr int R2_COPYPEN = 13;
constexpr int R2_WHITE = 16;

// Region combination modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// CreateDIBitmap: initialise the bitmap from the bits given.
constexpr DWORD CBM_INIT = 0x04;

// ScrollDC and ScrollWindowEx.
constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;

// Stretch modes; every mode copies the nearest source pixel on an 8-bit device.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// Raster operations of BitBlt and PatBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
constexpr DWORD NOTSRCCOPY = 0x00330008;
// Where the source is set the brush, elsewhere the destination: ((D ^ P) & S) ^ D. With a
// monochrome source and a black text colour and white background colour this paints the brush
// through a mask.
constexpr DWORD ROP_DSPDxax = 0x00E20746;

// Region complexity answered by clipping calls.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Text alignment.
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT GDI_ERROR = 0xFFFFFFFF;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Palette entry flags.
constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_EXPLICIT = 0x02;
constexpr BYTE PC_NOCOLLAPSE = 0x04;

// Colour table usage of DIB calls.
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

// DIB compression.
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;

// GetDeviceCaps indices and answers.
constexpr int DRIVERVERSION = 0;
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;
constexpr int COLORRES = 108;
constexpr int DT_RASDISPLAY = 1;
constexpr int RC_BITBLT = 0x0001;
constexpr int RC_BITMAP64 = 0x0008;
constexpr int RC_DI_BITMAP = 0x0080;
constexpr int RC_PALETTE = 0x0100;
constexpr int RC_DIBTODEV = 0x0200;
constexpr int RC_STRETCHBLT = 0x0800;

// Device contexts. A window DC draws only on the window's visible region: inside its parent's
// client area and every ancestor's, not over windows stacked above it, and not over its children
// when it has WS_CLIPCHILDREN. The region follows the window as it moves, is restacked, shown or
// hidden. GetDC(NULL) is the whole screen.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
// Answers 1 only for a DC that GetDC or GetWindowDC handed out and that is not yet released.
int ReleaseDC(HWND hwnd, HDC hdc);
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int savedDc);
int GetDeviceCaps(HDC hdc, int index);
// Narrows the DC's clip region to the logical rectangle; answers the complexity of the result or
// ERROR. Later origin changes leave the clip where it is on the device.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
// The logical bounds of what the DC can draw on.
int GetClipBox(HDC hdc, LPRECT rc);
// The DC takes a copy of the region (device coordinates); null removes the clip region.
int SelectClipRgn(HDC hdc, HRGN region);
// Copies the DC's clip region into region; 0 when the DC has none, 1 when copied, -1 on error.
int GetClipRgn(HDC hdc, HRGN region);

// Regions.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rc);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// Sets destination to a combination of a and b (b unused for RGN_COPY); answers the complexity of
// the result, or ERROR.
int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode);
int GetRgnBox(HRGN region, LPRECT rc);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL EqualRgn(HRGN a, HRGN b);

// Objects. SelectObject answers the previously selected object of the same kind, or null.
HGDIOBJ GetStockObject(int object);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// Stock objects are never deleted (TRUE, nothing happens). An object still selected into a DC is
// deleted when the last DC lets go of it; its handle stays usable until then.
BOOL DeleteObject(HGDIOBJ object);
DWORD GetObjectType(HGDIOBJ object);
// Fills a BITMAP or DIBSECTION for a bitmap, a LOGPEN, a LOGBRUSH, a LOGFONTA, or a WORD entry count for a
// palette; answers the bytes written, 0 for a bad handle or a buffer too small.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
int GetObject(HGDIOBJ object, int size, LPVOID buffer);
HBRUSH CreateSolidBrush(COLORREF colour);
// A brush of the bitmap's top-left 8 x 8 pixels. A monochrome bitmap's 0 bits draw in the DC's
// text colour and its 1 bits in its background colour; the pattern is aligned to the DC's device
// origin.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HPEN CreatePen(int style, int width, COLORREF colour);
HPEN CreatePenIndirect(const LOGPEN* pen);

// DC state.
COLORREF SetTextColor(HDC hdc, COLORREF colour);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF colour);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL GetWindowOrgEx(HDC hdc, LPPOINT origin);
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT previous);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous);
// Answers the previous mode, or 0 for a bad DC or a mode the layer does not draw.
int SetROP2(HDC hdc, int mode);
int GetROP2(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);

// Palettes.
HPALETTE CreatePalette(const LOGPALETTE* logPalette);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC hdc);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour);
COLORREF GetNearestColor(HDC hdc, COLORREF colour);
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries);
BOOL UnrealizeObject(HGDIOBJ object);
// Changes PC_RESERVED entries of a palette. Where such an entry holds a system entry of its own
// from the last realisation, the system palette follows, so the screen changes colour without any
// pixel changing; an entry that shares a static or another palette's colour changes only itself.
// Other entries are left alone.
BOOL AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);

// Drawing. Coordinates are logical; right and bottom edges are excluded unless a call says so.
// Rectangle with a null pen fills one pixel short on the right and bottom; with a pen the outline
// runs on the edge pixels, dashes and dots in the pen colour and, in OPAQUE mode, the gaps in the
// background colour. The pen's ROP2 mode applies to outline and fill.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
int FillRect(HDC hdc, const RECT* rc, HBRUSH brush);
// Inverts the pixels: on a palette screen index i becomes 255 - i, the static colours' opposite.
BOOL InvertRect(HDC hdc, const RECT* rc);
// Inverts every other pixel of the rectangle's edge; drawing it twice removes it.
BOOL DrawFocusRect(HDC hdc, const RECT* rc);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC hdc, int x, int y);
// The current position (logical units); FALSE for a bad DC or a null point.
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT point);
// Lines run from the current position up to, and not including, the end point, which becomes the
// current position.
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL LineTo(HDC hdc, int x, int y);
// Eight-bit to eight-bit blits copy indices. A monochrome source draws its 0 bits in the
// destination's text colour and its 1 bits in its background colour; a colour source drawn into a
// monochrome bitmap gives 1 where the pixel is the source DC's background colour.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
// Nearest-pixel stretching; a negative extent on one side mirrors the copy.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight, DWORD rop);
// Moves the pixels of scroll (the whole DC when null) by (dx, dy), writing only inside clip (when
// given) and the DC's clip region. update receives the part of that area the move did not cover
// with valid pixels (region in device coordinates, rectangle in logical ones).
BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT updateRect);
// Drawing lands at once; there is nothing to flush.
BOOL GdiFlush();

// DIBs given as a header with colour table and separate bits (8 bits a pixel, rows of 4-byte
// multiples). A positive height is bottom-up, and then the source y counts from the bottom:
// SetDIBitsToDevice and StretchDIBits take (srcX, srcY) as the lower-left corner of the source.
// DIB_RGB_COLORS colours draw as the nearest colour of the DC's palette; DIB_PAL_COLORS entries
// index that palette.
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan, UINT lines, const void* bits,
    const BITMAPINFO* info, UINT usage);
int StretchDIBits(HDC hdc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight, const void* bits,
    const BITMAPINFO* info, UINT usage, DWORD rop);

// Bitmaps. CreateBitmap makes monochrome (1 bit) or 8-bit bitmaps; a monochrome one reads its
// bits as rows of 16-bit multiples, most significant bit leftmost. A compatible bitmap of a memory
// DC has the format of the bitmap selected there (a fresh memory DC holds a 1 x 1 monochrome one).
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// An 8-bit bitmap in the screen's colours; with CBM_INIT the DIB's pixels are drawn into it as
// SetDIBitsToDevice would draw them on the screen.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info, UINT usage);
// With null bits fills the header (and, when biBitCount is 8, the colour table) and answers
// nonzero; otherwise copies scan lines start..start+lines-1 as 8-bit rows in the row order the
// header's height asks for and answers the number copied; 0 on failure.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);

// DIB sections. The header is a BITMAPINFOHEADER or one of its longer versions (40, 108 or 124
// bytes); the colour table follows it.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colours);
UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colours);

// a * b / c with a 64-bit product, rounded half away from zero; -1 when c is 0 or the result
// does not fit.
int MulDiv(int a, int b, int c);
