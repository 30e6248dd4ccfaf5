// Ids of the program's own resources that the code names. The resource script includes this
// header too, so each id is written once.
#pragma once

namespace zq::ids {

// Strings.
constexpr unsigned ProgramTitle = 1200;

// Icons.
constexpr unsigned ProgramIcon = 1900;

// Cursors.
constexpr unsigned HandCursor = 107;
constexpr unsigned UpArrowCursor = 145;
constexpr unsigned DownArrowCursor = 146;
constexpr unsigned LeftArrowCursor = 147;
constexpr unsigned RightArrowCursor = 148;
constexpr unsigned DragCursor = 149;
constexpr unsigned DropTargetCursor = 150;
constexpr unsigned DirUpCursor = 1006;
constexpr unsigned DirDownCursor = 1007;
constexpr unsigned DirLeftCursor = 1008;
constexpr unsigned DirRightCursor = 1009;
constexpr unsigned DirDownLeftCursor = 1010;
constexpr unsigned DirDownRightCursor = 1011;
constexpr unsigned DirUpLeftCursor = 1012;
constexpr unsigned DirUpRightCursor = 1013;
constexpr unsigned DemagnifierCursor = 1014;
constexpr unsigned MagnifierCursor = 1015;
constexpr unsigned EyeCursor = 1016;
constexpr unsigned OpenHandCursor = 1017;
constexpr unsigned PickCursor = 1018;

// Dialogs, and the items their procedures address.
constexpr unsigned AboutDialog = 3011;
constexpr unsigned AboutTextItem = 6001;
constexpr unsigned DriveDirDialog = 1010;
constexpr unsigned NewDriveDialog = 1107;
constexpr unsigned DriveComboItem = 1100;
constexpr unsigned DirectoryListItem = 1101;
constexpr unsigned ScratchListItem = 1102;
constexpr unsigned BrowserConfirmDialog = 2750;
constexpr unsigned BrowserLocateDialog = 2751;
constexpr unsigned BrowserTextItem = 2752;
// The print progress box is the dialog named "PrintDLG".
constexpr unsigned PrintProgressItem = 1100;
// The progress box's message.
constexpr unsigned PrintProgressMessage = 2024;

// The start palette (custom type "PALETTE").
constexpr unsigned StartPalette = 1907;
// Bitmaps whose colour tables are the palettes ChangePalette installs: the start palette's colours
// (number 0, the same id as the palette) and warm, cool and grey versions of it (1 to 3).
constexpr unsigned StartPaletteBitmap = 1907;
constexpr unsigned WarmPaletteBitmap = 103;
constexpr unsigned CoolPaletteBitmap = 104;
constexpr unsigned GreyPaletteBitmap = 105;

// Bitmaps: the splash window's picture and the start picture shown on it for three seconds.
constexpr unsigned SplashBitmap = 1908;
constexpr unsigned StartBitmap = 1909;
// Bitmaps of the globe's site icons: a find site in the true state and in the false state.
constexpr unsigned SiteIconOnBitmap = 521;
constexpr unsigned SiteIconOffBitmap = 522;
// Bitmaps of the drive and directory dialog: a drive kind is 1000 plus its drive type; then a
// subdirectory, a folder on the path above the current one, and the current folder.
constexpr unsigned RemovableDriveBitmap = 1002;
constexpr unsigned FixedDriveBitmap = 1003;
constexpr unsigned NetworkDriveBitmap = 1004;
constexpr unsigned CdRomDriveBitmap = 1005;
constexpr unsigned RamDiskBitmap = 1006;
constexpr unsigned SubfolderBitmap = 1010;
constexpr unsigned AncestorFolderBitmap = 1011;
constexpr unsigned CurrentFolderBitmap = 1012;
// Bitmaps of the media player controls' parts: background, progress bar, play, pause, rewind, the
// spare part and rewind at the start; then the wide layout's background and progress bar.
constexpr unsigned PlayerBackgroundBitmap = 300;
constexpr unsigned PlayerBarBitmap = 301;
constexpr unsigned PlayerPlayBitmap = 302;
constexpr unsigned PlayerPauseBitmap = 303;
constexpr unsigned PlayerRewindBitmap = 304;
constexpr unsigned PlayerSpareBitmap = 305;
constexpr unsigned PlayerRewindAtStartBitmap = 306;
constexpr unsigned WidePlayerBackgroundBitmap = 513;
constexpr unsigned WidePlayerBarBitmap = 514;
// Bitmaps of the compact player control: its background (47 x 23) and its play, pause, stop and
// idle stop buttons (21 x 21 each).
constexpr unsigned ControlBackgroundBitmap = 523;
constexpr unsigned ControlPlayBitmap = 524;
constexpr unsigned ControlPauseBitmap = 525;
constexpr unsigned ControlStopBitmap = 526;
constexpr unsigned ControlStopIdleBitmap = 527;

// The version block.
constexpr unsigned VersionBlock = 1;

}
