// The program's version block: product name, file version, copyright, company name and the
// block's language, read through the version library, and the text of the About box.
#pragma once

#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"
#include "platform/win32/Types.h"

#include <cstdint>

// A scope in which the version block has been read afresh: the constructor reads it, the
// destructor frees the version library. The strings keep their values afterwards.
class ZQCVersionInfo : public ZQCObject {
public:
    ZQCVersionInfo();
    ~ZQCVersionInfo() override;
    ZQCVersionInfo(const ZQCVersionInfo&) = delete;
    ZQCVersionInfo& operator=(const ZQCVersionInfo&) = delete;
};

// Reads the version block unless it has been read since the last ZQCVersionInfo began. Without
// the library or the block the four strings are empty and the language keeps its last value.
void LoadVersionInfo();

// The language id of the block's first translation pair (0 until one is read).
std::uint16_t GetVersionLanguageId();
const ZQCString& GetFileVersionText();
const ZQCString& GetCopyrightText();
const ZQCString& GetProductNameText();
const ZQCString& GetCompanyNameText();

// The first and third characters of the file version ("2.0" gives "20"); a shorter version gives
// only the characters it has.
const char* GetShortVersion();

// The text of the About box's static control: title, version line, the build line in developer
// mode, "(32 bit)", then the copyright with every "&" starting a new line as "&&".
ZQCString BuildAboutText();

// Sets the About dialog's caption to the program title and control 6001's text to BuildAboutText.
void FillAboutText(HWND dialog);
