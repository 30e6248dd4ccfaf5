// The key record the frame window hands to page windows for key and character messages.
#pragma once

#include "foundation/ZQCObject.h"

#include <cstdint>

class ZQCKeyMessage : public ZQCObject {
public:
    // The message of the input method's interim character (a Korean syllable being composed).
    static constexpr std::uint32_t kInterimCharacter = 0x10C;

    // Key-down is true for WM_KEYDOWN (256), WM_SYSKEYDOWN (260) and the interim character.
    ZQCKeyMessage(std::uint32_t messageId, std::uint16_t keyCode, std::uint32_t lParam)
        : m_KeyCode(keyCode)
        , m_LParam(lParam)
        , m_MessageId(messageId)
        , m_KeyDown(messageId == 0x100 || messageId == 0x104 || messageId == kInterimCharacter)
    {
    }
    ~ZQCKeyMessage() override = default;

    // The virtual-key code of a key message, the character code of a character message.
    std::uint16_t m_KeyCode { 0 };
    std::uint32_t m_LParam { 0 };
    std::uint32_t m_MessageId { 0 };
    std::uint32_t m_Reserved2 { 0 };
    // For a character message: the key message before it was an interim character.
    ZQCBool m_AfterInterim;
    ZQCBool m_KeyDown;
};
