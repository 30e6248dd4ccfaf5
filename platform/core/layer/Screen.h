// The emulated 8-bit palette screen: one surface, the 256-entry system palette whose first and
// last ten entries are the static colours, and the dirty rectangle that back ends present.
#pragma once

#include "platform/core/layer/Surface8.h"
#include "platform/win32/Gdi.h"

#include <array>
#include <string>

namespace plat {

constexpr int StaticColourCount = 20;
// Entries 0..9 and 246..255 of the system palette are static; 10..245 are free for palettes.
constexpr int FirstFreeEntry = 10;
constexpr int EndFreeEntry = 246;

// The twenty static colours in system palette order (ten low, then ten high).
extern const PALETTEENTRY StaticColours[StaticColourCount];

// The screen each run starts with: a 640 x 480 page in the client area of a captioned window, with
// the window's 3-pixel frame around it and its 19-pixel caption above.
constexpr int DefaultScreenWidth = 646;
constexpr int DefaultScreenHeight = 505;

// Makes a fresh screen of that size, cleared to index 0, with the static colours in place and the
// free entries black. Sizes below 1 are taken as the default. Every claimed entry is
// freed, so palettes realised before find their mapping stale. Every DC handed out for the old
// screen keeps working against the new one.
void InitialiseScreen(int width, int height);

// The screen surface; each run of the layer starts with one of the default size.
Surface8& GetScreen();

// The system palette as back ends show it (reserved bytes 0).
const RGBQUAD (&GetSystemPalette())[256];
// The system palette with the flags of the entries realised into it.
const PALETTEENTRY (&SystemPaletteEntries())[256];
// Replaces entries first..first+count-1 (clipped to 256) and marks the whole screen dirty, since
// every pixel showing them changes colour.
void SetSystemPaletteEntries(int first, int count, const PALETTEENTRY* entries);

// Who holds a free entry of the system palette. A shared entry is one that other palettes may
// match exactly; a reserved one belongs to one palette entry alone, which may animate it.
enum class SlotClaim : BYTE { Free, Shared, Reserved };
// The claims on the 256 entries; the static entries are never claimed.
std::array<SlotClaim, 256>& SlotClaims();
// Frees every claim. A palette's mapping into the system palette holds only while the claims it
// made stand, so this makes every realised palette's mapping stale.
void FreeClaimedSlots();
// Counts FreeClaimedSlots calls; a palette whose mapping was made under an earlier count must be
// realised again before its entries animate.
unsigned SlotClaimEpoch();

// Adds rc (clipped to the screen) to the dirty rectangle.
void MarkScreenDirty(const RECT& rc);
// Answers the dirty rectangle and clears it; false when nothing is dirty.
bool TakeScreenDirty(RECT& dirty);
// Whether part of the screen has changed since the last TakeScreenDirty.
bool IsScreenDirty();

// The resolution that GetDeviceCaps answers for LOGPIXELSX and LOGPIXELSY (96 by default).
void SetLogPixels(int dpi);
int LogPixels();

// What GetDeviceCaps reports of the display: 8 (a palette device, the default) or 24 (a true-colour
// device with no palette, so the program's other branches can run). Drawing stays 8-bit either way.
// Each run starts at 8; ZQ_DISPLAY_BITS=24 in the environment starts it at 24.
void SetDisplayBitsPerPixel(int bits);
int DisplayBitsPerPixel();

// Writes the screen as an 8-bit indexed PNG with the system palette; false with a log line on
// failure.
[[nodiscard]] bool WriteScreenPng(const char* path);
// Writes an 8-bit surface as an indexed PNG with the colours given, as a back end is shown it;
// false with a log line on failure.
[[nodiscard]] bool WriteSurfacePng(const char* path, const Surface8& surface, const RGBQUAD (&palette)[256]);
// The same PNG as bytes in encoded; false with a log line on failure.
[[nodiscard]] bool EncodeSurfacePng(const Surface8& surface, const RGBQUAD (&palette)[256], std::string& encoded);

}
