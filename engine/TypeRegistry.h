// The keyword families of the page language (actions, events, display-object, panel and page
// kinds) with their ids, the media resource kinds, and the per-id tables of the event and action
// machinery: the four binding tables and the event suppression table.
#pragma once

#include "foundation/ZQCObject.h"

#include <array>
#include <cstdint>

// Every id equals its keyword's index in its family's table; stored data (the page store, tours)
// carries kinds as these 16-bit numbers. The first and last entry of each family are bounds: valid
// ids for which no factory creates anything, and loops over a family stop before the last.
namespace zq {

// The action keywords in id order; an id is its keyword's index.
inline constexpr std::array<const char*, 64> ActionKeywords {
    "NULL_ACT", "PLAYWAVE", "STOPWAVE", "CHANGEPAGE", "FSOPENPAGE", "FSSELECTPOPUP", "OPENPAGE",
    "CLOSEPAGE", "AppendPage", "SCROLLPANEL", "SCROLLSPRITEPANEL", "PLAYPICS", "PLAYLDPICS",
    "stopPICS", "seekPICS", "sendmessage", "PLAYVIDEO", "STOPVIDEO", "SEEKVIDEO", "SEEKWAVE",
    "Link", "GlobeLink", "Back", "Option", "Command", "Delay", "Tour", "NULL", "PaintBitmap",
    "CreateBitmap", "ClearBitmap", "MoveSmallNavLocator", "Link2", "ZOOM", "FileSaveAs", "FileOpen",
    "SaveTour", "LocateTorvoApp", "LaunchTorvoApp", "FadePaletteToColour", "FadeColourToPalette",
    "HidePosition", "ShowPosition", "ShowNavigator", "PlayHotspotVideo", "LoadTour", "DeleteTour",
    "ResetResources", "ResizePanel", "GalleryPlayPics", "InsideAnXXXXZoom", "SetPanelProperty",
    "ChangeVexaPanelBmp", "CloseChild", "SaveUser", "Go_URL", "ChangePalette", "CacheBitmap",
    "Prescroll", "LoadEnv", "UnloadEnv", "Habitat", "Quit", "LAST_ACT",
};

namespace act {
inline constexpr ZQCTypeId NULL_ACT { 0 };
inline constexpr ZQCTypeId PLAYWAVE { 1 };
inline constexpr ZQCTypeId STOPWAVE { 2 };
inline constexpr ZQCTypeId CHANGEPAGE { 3 };
inline constexpr ZQCTypeId FSOPENPAGE { 4 };
inline constexpr ZQCTypeId FSSELECTPOPUP { 5 };
inline constexpr ZQCTypeId OPENPAGE { 6 };
inline constexpr ZQCTypeId CLOSEPAGE { 7 };
inline constexpr ZQCTypeId AppendPage { 8 };
inline constexpr ZQCTypeId SCROLLPANEL { 9 };
inline constexpr ZQCTypeId SCROLLSPRITEPANEL { 10 };
inline constexpr ZQCTypeId PLAYPICS { 11 };
inline constexpr ZQCTypeId PLAYLDPICS { 12 };
inline constexpr ZQCTypeId stopPICS { 13 };
inline constexpr ZQCTypeId seekPICS { 14 };
inline constexpr ZQCTypeId sendmessage { 15 };
inline constexpr ZQCTypeId PLAYVIDEO { 16 };
inline constexpr ZQCTypeId STOPVIDEO { 17 };
inline constexpr ZQCTypeId SEEKVIDEO { 18 };
inline constexpr ZQCTypeId SEEKWAVE { 19 };
inline constexpr ZQCTypeId Link { 20 };
inline constexpr ZQCTypeId GlobeLink { 21 };
inline constexpr ZQCTypeId Back { 22 };
inline constexpr ZQCTypeId Option { 23 };
inline constexpr ZQCTypeId Command { 24 };
inline constexpr ZQCTypeId Delay { 25 };
inline constexpr ZQCTypeId Tour { 26 };
inline constexpr ZQCTypeId NullAction { 27 }; // "NULL"
inline constexpr ZQCTypeId PaintBitmap { 28 };
inline constexpr ZQCTypeId CreateBitmap { 29 };
inline constexpr ZQCTypeId ClearBitmap { 30 };
inline constexpr ZQCTypeId MoveSmallNavLocator { 31 };
inline constexpr ZQCTypeId Link2 { 32 };
inline constexpr ZQCTypeId ZOOM { 33 };
inline constexpr ZQCTypeId FileSaveAs { 34 };
inline constexpr ZQCTypeId FileOpen { 35 };
inline constexpr ZQCTypeId SaveTour { 36 };
inline constexpr ZQCTypeId LocateTorvoApp { 37 };
inline constexpr ZQCTypeId LaunchTorvoApp { 38 };
inline constexpr ZQCTypeId FadePaletteToColour { 39 };
inline constexpr ZQCTypeId FadeColourToPalette { 40 };
inline constexpr ZQCTypeId HidePosition { 41 };
inline constexpr ZQCTypeId ShowPosition { 42 };
inline constexpr ZQCTypeId ShowNavigator { 43 };
inline constexpr ZQCTypeId PlayHotspotVideo { 44 };
inline constexpr ZQCTypeId LoadTour { 45 };
inline constexpr ZQCTypeId DeleteTour { 46 };
inline constexpr ZQCTypeId ResetResources { 47 };
inline constexpr ZQCTypeId ResizePanel { 48 };
inline constexpr ZQCTypeId GalleryPlayPics { 49 };
inline constexpr ZQCTypeId InsideAnXXXXZoom { 50 };
inline constexpr ZQCTypeId SetPanelProperty { 51 };
inline constexpr ZQCTypeId ChangeVexaPanelBmp { 52 };
inline constexpr ZQCTypeId CloseChild { 53 };
inline constexpr ZQCTypeId SaveUser { 54 };
inline constexpr ZQCTypeId Go_URL { 55 };
inline constexpr ZQCTypeId ChangePalette { 56 };
inline constexpr ZQCTypeId CacheBitmap { 57 };
inline constexpr ZQCTypeId Prescroll { 58 };
inline constexpr ZQCTypeId LoadEnv { 59 };
inline constexpr ZQCTypeId UnloadEnv { 60 };
inline constexpr ZQCTypeId Habitat { 61 };
inline constexpr ZQCTypeId Quit { 62 };
inline constexpr ZQCTypeId LAST_ACT { 63 };
}

// The event keywords in id order; an id is its keyword's index.
inline constexpr std::array<const char*, 24> EventKeywords {
    "NULL_EVT", "on_activateapp", "on_open", "on_preopen", "on_load", "on_close", "on_finish",
    "on_rollon", "on_rolloff", "on_click", "on_currentposition", "on_positionchange",
    "on_xraywindowclose", "on_clickoff", "on_enable_request", "on_disable_request",
    "on_index_close", "on_map_close", "on_map_open", "on_pop_close", "on_pics_rewind",
    "on_savetour", "on_deactivateappEvt", "LAST_EVT",
};

namespace evt {
inline constexpr ZQCTypeId NULL_EVT { 0 };
inline constexpr ZQCTypeId on_activateapp { 1 };
inline constexpr ZQCTypeId on_open { 2 };
inline constexpr ZQCTypeId on_preopen { 3 };
inline constexpr ZQCTypeId on_load { 4 };
inline constexpr ZQCTypeId on_close { 5 };
inline constexpr ZQCTypeId on_finish { 6 };
inline constexpr ZQCTypeId on_rollon { 7 };
inline constexpr ZQCTypeId on_rolloff { 8 };
inline constexpr ZQCTypeId on_click { 9 };
inline constexpr ZQCTypeId on_currentposition { 10 };
inline constexpr ZQCTypeId on_positionchange { 11 };
inline constexpr ZQCTypeId on_xraywindowclose { 12 };
inline constexpr ZQCTypeId on_clickoff { 13 };
inline constexpr ZQCTypeId on_enable_request { 14 };
inline constexpr ZQCTypeId on_disable_request { 15 };
inline constexpr ZQCTypeId on_index_close { 16 };
inline constexpr ZQCTypeId on_map_close { 17 };
inline constexpr ZQCTypeId on_map_open { 18 };
inline constexpr ZQCTypeId on_pop_close { 19 };
inline constexpr ZQCTypeId on_pics_rewind { 20 };
inline constexpr ZQCTypeId on_savetour { 21 };
inline constexpr ZQCTypeId on_deactivateappEvt { 22 };
inline constexpr ZQCTypeId LAST_EVT { 23 };
}

// The display-object kind keywords in id order; an id is its keyword's index.
inline constexpr std::array<const char*, 73> ObjectKindKeywords {
    "NULL_OBJ", "AnimHotspot", "ConsoleAnimHotspot", "Bitmap", "BUTTON", "ZoomBox", "Locator",
    "RepeatingButton", "RepeatingScrollButton", "RepeatingHotspot", "SegmentedBitmap",
    "VideoWindow", "Micon", "TransparentMicon", "RollOverHotspot", "SpriteObject",
    "ScrollingSpriteObject", "BoneSpriteObject", "TextBox", "EditBox", "Collage", "GroupCollage",
    "IndexGroupCollage", "VideoGroupCollage", "KFGroupCollage", "CollageButton", "ScrollBar",
    "togglebutton", "OverScrollingTextButton", "VideoControl", "RadioButton", "ToggleRadioButton",
    "GroupControl", "DigitControl", "NavRollOverHotspot", "NavPositionBitmap", "NavSpriteObject",
    "AnimationControl", "ScrollBitmap", "RollRepeatHotspot", "StateButton", "WordBox",
    "VideoHotspot", "GenericZoomHotspot", "ZoomHotspot", "SaveAsHotspot", "SaveTourHotspot",
    "OpenTourHotspot", "Include", "FixedHotspot", "NormalHotspot", "PlaceHolderControl",
    "ActionList", "ScrollingHotspots", "RolloverButton", "ClipRect", "Name", "Hotspot",
    "AmbientHotspot", "TourHotspot", "SmallNavHotspot", "3DHotspot", "ScrollRolloverHotspots",
    "ScrollingBitmap", "ScrollHorizBitmap", "SmallNavButton", "HabitatControl", "RepeatButton",
    "OpenPageHotspot", "SiteIcon", "ToggleBitmap", "AnimatingBitmap", "LAST_OBJ",
};

namespace obj {
inline constexpr ZQCTypeId NULL_OBJ { 0 };
inline constexpr ZQCTypeId AnimHotspot { 1 };
inline constexpr ZQCTypeId ConsoleAnimHotspot { 2 };
inline constexpr ZQCTypeId Bitmap { 3 };
inline constexpr ZQCTypeId BUTTON { 4 };
inline constexpr ZQCTypeId ZoomBox { 5 };
inline constexpr ZQCTypeId Locator { 6 };
inline constexpr ZQCTypeId RepeatingButton { 7 };
inline constexpr ZQCTypeId RepeatingScrollButton { 8 };
inline constexpr ZQCTypeId RepeatingHotspot { 9 };
inline constexpr ZQCTypeId SegmentedBitmap { 10 };
inline constexpr ZQCTypeId VideoWindow { 11 };
inline constexpr ZQCTypeId Micon { 12 };
inline constexpr ZQCTypeId TransparentMicon { 13 };
inline constexpr ZQCTypeId RollOverHotspot { 14 };
inline constexpr ZQCTypeId SpriteObject { 15 };
inline constexpr ZQCTypeId ScrollingSpriteObject { 16 };
inline constexpr ZQCTypeId BoneSpriteObject { 17 };
inline constexpr ZQCTypeId TextBox { 18 };
inline constexpr ZQCTypeId EditBox { 19 };
inline constexpr ZQCTypeId Collage { 20 };
inline constexpr ZQCTypeId GroupCollage { 21 };
inline constexpr ZQCTypeId IndexGroupCollage { 22 };
inline constexpr ZQCTypeId VideoGroupCollage { 23 };
inline constexpr ZQCTypeId KFGroupCollage { 24 };
inline constexpr ZQCTypeId CollageButton { 25 };
inline constexpr ZQCTypeId ScrollBar { 26 };
inline constexpr ZQCTypeId togglebutton { 27 };
inline constexpr ZQCTypeId OverScrollingTextButton { 28 };
inline constexpr ZQCTypeId VideoControl { 29 };
inline constexpr ZQCTypeId RadioButton { 30 };
inline constexpr ZQCTypeId ToggleRadioButton { 31 };
inline constexpr ZQCTypeId GroupControl { 32 };
inline constexpr ZQCTypeId DigitControl { 33 };
inline constexpr ZQCTypeId NavRollOverHotspot { 34 };
inline constexpr ZQCTypeId NavPositionBitmap { 35 };
inline constexpr ZQCTypeId NavSpriteObject { 36 };
inline constexpr ZQCTypeId AnimationControl { 37 };
inline constexpr ZQCTypeId ScrollBitmap { 38 };
inline constexpr ZQCTypeId RollRepeatHotspot { 39 };
inline constexpr ZQCTypeId StateButton { 40 };
inline constexpr ZQCTypeId WordBox { 41 };
inline constexpr ZQCTypeId VideoHotspot { 42 };
inline constexpr ZQCTypeId GenericZoomHotspot { 43 };
inline constexpr ZQCTypeId ZoomHotspot { 44 };
inline constexpr ZQCTypeId SaveAsHotspot { 45 };
inline constexpr ZQCTypeId SaveTourHotspot { 46 };
inline constexpr ZQCTypeId OpenTourHotspot { 47 };
inline constexpr ZQCTypeId Include { 48 };
inline constexpr ZQCTypeId FixedHotspot { 49 };
inline constexpr ZQCTypeId NormalHotspot { 50 };
inline constexpr ZQCTypeId PlaceHolderControl { 51 };
inline constexpr ZQCTypeId ActionList { 52 };
inline constexpr ZQCTypeId ScrollingHotspots { 53 };
inline constexpr ZQCTypeId RolloverButton { 54 };
inline constexpr ZQCTypeId ClipRect { 55 };
inline constexpr ZQCTypeId Name { 56 };
inline constexpr ZQCTypeId Hotspot { 57 };
inline constexpr ZQCTypeId AmbientHotspot { 58 };
inline constexpr ZQCTypeId TourHotspot { 59 };
inline constexpr ZQCTypeId SmallNavHotspot { 60 };
inline constexpr ZQCTypeId Hotspot3D { 61 }; // "3DHotspot"
inline constexpr ZQCTypeId ScrollRolloverHotspots { 62 };
inline constexpr ZQCTypeId ScrollingBitmap { 63 };
inline constexpr ZQCTypeId ScrollHorizBitmap { 64 };
inline constexpr ZQCTypeId SmallNavButton { 65 };
inline constexpr ZQCTypeId HabitatControl { 66 };
inline constexpr ZQCTypeId RepeatButton { 67 };
inline constexpr ZQCTypeId OpenPageHotspot { 68 };
inline constexpr ZQCTypeId SiteIcon { 69 };
inline constexpr ZQCTypeId ToggleBitmap { 70 };
inline constexpr ZQCTypeId AnimatingBitmap { 71 };
inline constexpr ZQCTypeId LAST_OBJ { 72 };
}

// The panel kind keywords in id order; an id is its keyword's index.
inline constexpr std::array<const char*, 25> PanelKindKeywords {
    "NULL_PANEL", "InsideAnXXXX", "ScrollingPanel", "SpritePanel", "ScrollingLoopingSpritePanel",
    "ScrollingSpritePanel", "Display", "TourPanel", "OptionsPanel", "TransparentPanel",
    "NavigatorPanel", "ElevNavigatorPanel", "PiconPanel", "SmallNavPanel", "TransparentSpritePanel",
    "AmbientPanel", "KeyFactsPanel", "ConsolePanel", "GlobePanel", "HabitatPanel", "PalettePanel",
    "ScrollingAmbientPanel", "LoginPanel", "DialogPanel", "LAST_PANEL",
};

namespace panel {
inline constexpr ZQCTypeId NULL_PANEL { 0 };
inline constexpr ZQCTypeId InsideAnXXXX { 1 };
inline constexpr ZQCTypeId ScrollingPanel { 2 };
inline constexpr ZQCTypeId SpritePanel { 3 };
inline constexpr ZQCTypeId ScrollingLoopingSpritePanel { 4 };
inline constexpr ZQCTypeId ScrollingSpritePanel { 5 };
inline constexpr ZQCTypeId Display { 6 };
inline constexpr ZQCTypeId TourPanel { 7 };
inline constexpr ZQCTypeId OptionsPanel { 8 };
inline constexpr ZQCTypeId TransparentPanel { 9 };
inline constexpr ZQCTypeId NavigatorPanel { 10 };
inline constexpr ZQCTypeId ElevNavigatorPanel { 11 };
inline constexpr ZQCTypeId PiconPanel { 12 };
inline constexpr ZQCTypeId SmallNavPanel { 13 };
inline constexpr ZQCTypeId TransparentSpritePanel { 14 };
inline constexpr ZQCTypeId AmbientPanel { 15 };
inline constexpr ZQCTypeId KeyFactsPanel { 16 };
inline constexpr ZQCTypeId ConsolePanel { 17 };
inline constexpr ZQCTypeId GlobePanel { 18 };
inline constexpr ZQCTypeId HabitatPanel { 19 };
inline constexpr ZQCTypeId PalettePanel { 20 };
inline constexpr ZQCTypeId ScrollingAmbientPanel { 21 };
inline constexpr ZQCTypeId LoginPanel { 22 };
inline constexpr ZQCTypeId DialogPanel { 23 };
inline constexpr ZQCTypeId LAST_PANEL { 24 };
}

// The page kind keywords in id order; an id is its keyword's index.
inline constexpr std::array<const char*, 12> PageKindKeywords {
    "NULL_PAGE", "BASE_PAGE", "CHILD_PAGE", "POPUP_PAGE", "NAVPALETTE_PAGE", "HIDING_PAGE",
    "MAG_PAGE", "PADPOP_PAGE", "PITPOP_PAGE", "PALETTE_PAGE", "PICON_PAGE", "LAST_PAGE",
};

namespace page {
inline constexpr ZQCTypeId NULL_PAGE { 0 };
inline constexpr ZQCTypeId BASE_PAGE { 1 };
inline constexpr ZQCTypeId CHILD_PAGE { 2 };
inline constexpr ZQCTypeId POPUP_PAGE { 3 };
inline constexpr ZQCTypeId NAVPALETTE_PAGE { 4 };
inline constexpr ZQCTypeId HIDING_PAGE { 5 };
inline constexpr ZQCTypeId MAG_PAGE { 6 };
inline constexpr ZQCTypeId PADPOP_PAGE { 7 };
inline constexpr ZQCTypeId PITPOP_PAGE { 8 };
inline constexpr ZQCTypeId PALETTE_PAGE { 9 };
inline constexpr ZQCTypeId PICON_PAGE { 10 };
inline constexpr ZQCTypeId LAST_PAGE { 11 };
}
}

// The media resource kinds, which have no keywords. An action's resource kind is NULL_RES when it
// plays nothing.
inline constexpr ZQCTypeId NULL_RES { 0 };
inline constexpr ZQCTypeId WAVE_RES { 1 };
inline constexpr ZQCTypeId PICS_RES { 2 };
inline constexpr ZQCTypeId VIDEO_RES { 3 };
inline constexpr ZQCTypeId LAST_RES { 4 };

// Makes the per-id tables, every binding list empty and no event suppressed. Called once at
// start-up before anything binds; a second call without FreeTypeTables changes nothing.
void NumberTypeIds();
// Deletes the per-id tables with every binding still in them. Called once at shutdown, never while
// a binding table is being notified.
void FreeTypeTables();
// True between NumberTypeIds and FreeTypeTables.
bool TypeTablesExist();

// The keyword of an id of the family, or null for an id outside it.
const char* ActionKeyword(ZQCTypeId id);
const char* EventKeyword(ZQCTypeId id);
const char* ObjectKindKeyword(ZQCTypeId id);
const char* PanelKindKeyword(ZQCTypeId id);
const char* PageKindKeyword(ZQCTypeId id);

// The event suppression table. An id outside 0 .. LAST_EVT - 1, or any id while the tables do not
// exist, is never blocked and cannot be suppressed.
ZQCBool IsEventBlocked(ZQCTypeId eventId);
void SuppressEvent(int eventId);
void AllowEvent(int eventId);

// No action id and no display-object kind is ever marked: there are no such tables.
inline ZQCBool IsActionIdBlocked(ZQCTypeId) { return false; }
inline ZQCBool ObjectKindTableEntry(ZQCTypeId) { return false; }
