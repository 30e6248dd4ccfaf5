// The drive and directory dialog that the data path search and file opening fall back on: a drive
// list and, with drive class 7, the directory tree of the chosen drive, both drawn as pictures
// beside their names.
#pragma once

#include "foundation/ZQCObject.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <string>

// The drive class whose dialog offers a directory as well as a drive.
inline constexpr std::int32_t kDriveAndDirectoryClass = 7;

// Lets the user choose where the data lie: dialog 1010 (a drive and a directory) for class 7,
// dialog 1107 (a drive alone) for any other class, owned by the main window when there is one.
// True when the user pressed OK, which has made the choice the data directory (SetDataPath);
// false when the dialog was cancelled or ended any other way.
ZQCBool ChooseDriveDialog(std::int32_t driveClass);

// The dialog procedure of both dialogs; the drive class comes as the creation parameter. The
// process's current drive is the starting one again when the dialog ends; the browsed drive's
// current directory stays where the user left it. Ends with the chosen drive number (1 for A)
// on OK, -1 on Cancel.
INT_PTR CALLBACK DriveDirDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Loads the drive and folder pictures as bitmaps in the screen's colours, and deletes them. Both
// may be called again; a picture that does not load stays null and is not drawn.
void LoadDriveBitmaps();
void FreeDriveBitmaps();
// The loaded picture of the resource id (1002-1006, 1010-1012), or null.
HBITMAP GetDriveBitmap(unsigned pictureId);

// Fills the combo box with one entry per drive whose type is known: "x:  " and, for fixed drives
// and RAM disks, the volume name (its first eight characters and any extension after a point at
// the ninth, without the point), for network drives the network name; all lower case. The entry
// data is (drive type << 16) + drive index (0 for A). The process's current drive is selected.
// scratch is the hidden sorted list the drive listing is made in. Nothing without a combo box.
void FillDriveCombo(HWND combo, HWND scratch);

// The drive type of the drive with the index (0 for A); 0xFFFF for an index outside A to Z.
UINT GetDriveTypeOfIndex(int index);

// Fills the directory list from the path, which is changed in place: one trailing backslash goes,
// it is lower-cased, and a bare "x:" becomes "x:\". Every component of the path is an item (the
// first with its backslash), the last one the current folder, followed by the current folder's
// subdirectories in sorted order; the item data is (picture id << 16) + indentation level. The
// current folder is selected. The list's window text is the path. Nothing without a list.
void FillDirectoryList(HWND list, HWND scratch, std::string& path);

// Which list an owner-draw request comes from.
enum class DriveDirList { Drives, Directories };

// Draws one entry of either list: the picture (of the drive type, or of the folder kind indented
// by its level) with pure blue transparent, then the text; a selected entry in the highlight
// colours; the focus rectangle when the focus is to be drawn.
void DrawDriveDirItem(const DRAWITEMSTRUCT& item, DriveDirList list);

// Draws the bitmap at (x, y) with every pixel of the colour left showing the DC's background
// colour. Nothing without a bitmap.
void DrawTransparentBitmap(HDC hdc, int x, int y, HBITMAP bitmap, COLORREF transparent);

// The folder that choosing an item above the current one leads to: path cut after its component
// number level (0 is the drive, "x:"). The whole path when it has fewer components.
std::string CutPathAfterComponent(const std::string& path, int level);
