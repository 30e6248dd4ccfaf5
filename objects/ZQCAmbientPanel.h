// The ambient panel: a sprite scene that answers hidden key sequences by opening its hidden page,
// tells its scripts when it has loaded and lets the capture go while the title's ambient sound
// plays.
#pragma once

#include "objects/ZQCSpritePanel.h"

#include <array>
#include <cstdint>
#include <string_view>

class ZQCAmbientPanel : public ZQCSpritePanel {
public:
    // The hidden key sequences, in capital letters; each begins with a letter of its own.
    static constexpr std::array<std::string_view, 2> kKeySequences { "KALDIVOR", "JUPOTERAVINSK" };
    static constexpr std::size_t kKeyBufferLimit = 20;

    // The sprite panel's record, then the hidden page id (BE32).
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents) override;
    // The sprite panel's load, then on_load with the AmbientPanel kind; the sprite panel's answer.
    ZQCBool LoadResources() override;
    // While the title's ambient sound plays, a capture object the release misses (without
    // OwnCapture), or a picture holding the capture, loses it first; then the sprite panel's
    // release.
    ZQCBool OnMouseUp(const ZQCPoint& point) override;
    // Key-down messages are typed into the key buffer; a whole hidden sequence empties it and
    // changes the page to the hidden page with the dither transition. Every key is taken.
    ZQCBool OnKey(const ZQCKeyMessage& key) override;

    std::int32_t GetHiddenPage() const { return m_HiddenPage; }
    std::string_view GetKeyBuffer() const { return std::string_view(m_KeyBuffer.data(), m_KeyLength); }

private:
    // The typed key joins the buffer, or starts it over when it does not continue a sequence;
    // true when the buffer now holds a whole sequence.
    bool TypeKey(char key);
    void ClearKeys();

    std::int32_t m_HiddenPage { -1 };
    std::array<char, kKeyBufferLimit + 1> m_KeyBuffer {};
    std::size_t m_KeyLength { 0 };
};
