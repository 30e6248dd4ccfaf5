// The console panel: a sprite panel that owns up to ten pop-up pages, closes the first of them
// that is open when it is clicked, and tells its scripts whenever one of them closes.
#pragma once

#include "objects/ZQCSpritePanel.h"

#include <array>
#include <cstdint>

class ZQCBinding;

class ZQCConsolePanel : public ZQCSpritePanel {
public:
    static constexpr std::size_t kPopupCount = 10;

    ZQCConsolePanel() { m_PopupPageIds.fill(-1); }
    // Its subscription to closing pages goes.
    ~ZQCConsolePanel() override;
    void OnRetire() override;

    // The sprite panel's record, then the ten pop-up page ids (BE32 each).
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents) override;
    // The sprite panel's Open; then the panel hears the end of every CLOSEPAGE. False when the
    // sprite panel does not open or the subscription cannot be made.
    ZQCBool Open() override;
    // A CLOSEPAGE of one of its pop-ups ended: on_pop_close with the ConsolePanel kind.
    void PostNotify(ZQCBinding* binding, ZQCObject* source) override;
    // The first open window, in the engine's order, showing one of its pop-ups: when that closes
    // on a click off it, a CLOSEPAGE of it is fired and the release is taken. Otherwise the sprite
    // panel's release.
    ZQCBool OnMouseUp(const ZQCPoint& point) override;

    const std::array<std::int32_t, kPopupCount>& GetPopupPageIds() const { return m_PopupPageIds; }
    ZQCBool IsListening() const { return m_CloseBinding != nullptr; }

private:
    bool IsPopup(std::int32_t pageId) const;

    std::array<std::int32_t, kPopupCount> m_PopupPageIds {};
    ZQCBinding* m_CloseBinding { nullptr };
};
