// LocateTorvoApp and LaunchTorvoApp: the actions that find another title of the series in the
// shared installed-applications file, show a page as it is installed or not, and prepare the
// series' switcher program to hand over to it. Neither starts a program.
#pragma once

#include "actions/ActionKinds.h"
#include "foundation/ZQCString.h"

#include <cstdint>

// Shows one page when the other title is installed with its program file, another when not.
class ZQCLocateTorvoAppAction : public ZQCKeywordAction {
public:
    ZQCLocateTorvoAppAction() : ZQCKeywordAction(zq::act::LocateTorvoApp, NULL_RES) { }

    // BE16 name index of the application, then the missing jump (BE16 kind, BE16 value, BE32 page)
    // and the present jump in the same form.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // Installed with its program file: the switcher is told not to disable the gallery and the
    // present jump runs; otherwise the missing jump. The jump's result.
    ZQCBool Execute() override;

    ZQCStringRef m_AppName;
    std::int32_t m_MissingKind { 0 };
    std::int32_t m_MissingValue { 0 };
    std::int32_t m_MissingPage { 0 };
    std::int32_t m_PresentKind { 0 };
    std::int32_t m_PresentValue { 0 };
    std::int32_t m_PresentPage { 0 };
};

// Checks that the other title, its program file, its data disc and the switcher program are all
// there, and leaves the switcher's setting behind for it.
class ZQCLaunchTorvoAppAction : public ZQCKeywordAction {
public:
    ZQCLaunchTorvoAppAction() : ZQCKeywordAction(zq::act::LaunchTorvoApp, NULL_RES) { }

    // BE16 name index of the application, the inline text (BE16 length, at most 512 bytes), BE16
    // name index of the volume label, then the no-disc jump: BE16 kind, BE32 page, BE16 value.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // True only when the title, its program, its disc and the switcher are all found; a missing
    // disc runs the no-disc jump, whose result is the result.
    ZQCBool Execute() override;

    // Whether the other title's data disc is in its drive: its settings name a data path whose
    // drive's volume name (a network drive's remote name, else the label) starts with
    // m_VolumeLabel, case aside, over at most 8 characters. Developer mode passes any data path.
    ZQCBool IsDataDiscPresent(const char* folder, const char* baseName) const;

    // Writes "GalleryDisable" of section "Autorun" in the installed-applications file: "0" for
    // true, "1" for false. Nothing is written when WIN.INI names no such file.
    static void WriteSwitcherSettings(ZQCBool enable);

    ZQCStringRef m_AppName;
    // Read and copied; nothing uses it.
    ZQCString m_Text;
    ZQCStringRef m_VolumeLabel;
    std::int32_t m_NoDiscKind { 0 };
    std::int32_t m_NoDiscPage { 0 };
    std::int32_t m_NoDiscValue { 0 };
};
