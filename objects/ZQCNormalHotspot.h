// The hotspots: invisible clickable areas of a panel that fire on_click, may briefly highlight
// the background picture under them, and the kinds built on them (roll-over, tour, plain and
// ambient, small navigation, navigator roll-over, repeating, roll-repeat, scrolling roll-over and
// open-page hotspots).
#pragma once

#include "foundation/ZQCColour.h"
#include "pages/ZQCDisplayObject.h"

#include <cstdint>
#include <memory>

class ZQCBinding;
class ZQCPage;

// Draws nothing; a release inside fires on_click with its kind, unless it only stopped the media
// that played. With a highlight kind the background picture under it shows recoloured until none
// of its on_click actions runs any more. A hotspot holds at most one engine timer.
class ZQCNormalHotspot : public ZQCDisplayObject {
public:
    ZQCNormalHotspot() = default;
    ~ZQCNormalHotspot() override;
    void OnRetire() override;

    // Cursor "hand", ResetResources, no highlight and message value 0.
    ZQCBool SetDefaults() override;
    // The base record, then the highlight kind and the message value.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    ZQCBool Open() override { return true; }
    ZQCBool Paint(ZQCSlate*, const ZQCRect&) override { return true; }
    ZQCBool OnMouseDown(const ZQCPoint&) override { return true; }
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    // A sendmessage action reached the hotspot: a click without the mouse.
    ZQCBool OnMessage(int messageId) override;
    // Ends the highlight once none of its on_click actions runs.
    void OnTimer(const ZQCMessageInfo& message) override;
    // The action that sends this hotspot's message, for a tour to replay the click; none while
    // the action kinds are not installed. The caller owns it.
    std::unique_ptr<ZQCAction> CreateReplayAction() override;

    // The rectangle (1-4), moved or resized only within the owner panel, and Highlight (5).
    PropertyResult GetIntProperty(std::int32_t id, std::int32_t& value) override;
    PropertyResult SetIntProperty(std::int32_t id, std::int32_t value) override;
    PropertyType GetPropertyType(std::int32_t id, std::int32_t& labelId) override;

    // The highlight map of a kind: kinds 0 to 4 use the table's entries 0, 1, 2, 4 and 3; none
    // for any other kind or an empty entry.
    virtual HGLOBAL GetHighlightMap(std::int32_t kind);
    // Recolours (on) or restores (off) the part of the panel's first Bitmap object under the
    // hotspot; nothing without a highlight kind, a Bitmap object, a slate or a map.
    void ShowHighlight(ZQCBool on);

    std::int32_t GetHighlight() const { return m_Highlight; }
    std::int32_t GetMessageValue() const { return m_MessageValue; }

protected:
    // Starts the hotspot's engine timer unless it runs; and stops it.
    void StartTimer(std::int32_t interval);
    void StopTimer();
    // The click: highlight, on_click with the kind, and the timer that ends the highlight.
    void Click();
    // The page window that shows the owner panel; null without one.
    ZQCPage* GetPageWindow() const;

    std::int32_t m_Highlight { 0 };
    std::int32_t m_MessageValue { 0 };
    bool m_TimerRunning { false };
};

// Fires on_rollon and on_rolloff with its kind as the mouse enters and leaves it.
class ZQCRollOverHotspot : public ZQCNormalHotspot {
public:
    ZQCBool OnRollOn() override;
    ZQCBool OnRollOff() override;
};

class ZQCTourHotspot : public ZQCRollOverHotspot { };

// The plain hotspot of the keywords Hotspot and AmbientHotspot: always active, and its release
// fires on_click with the Hotspot kind unless it only stops the media that play while the
// ambient sound is silent.
class ZQCHotspot : public ZQCTourHotspot {
public:
    ZQCBool Open() override;
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
};

// A hotspot whose click opens a page over its own with its open action, and fires on_pop_close
// when a page has closed and its own page is current again.
class ZQCOpenPageHotspot : public ZQCHotspot {
public:
    ZQCOpenPageHotspot() = default;
    // Ends its wait for on_close.
    ~ZQCOpenPageHotspot() override;
    void OnRetire() override;

    // The hotspot record, the page id and the transition, then the open action made for them;
    // false when the action kinds cannot make it.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // The plain hotspot's release, then the open action and the wait for on_close (one wait at a
    // time however often it is clicked).
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    void PostNotify(ZQCBinding* binding, ZQCObject* source) override;

    std::int32_t GetPageId() const { return m_PageId; }
    ZQCBool IsWaitingForClose() const { return m_CloseBinding != nullptr; }

private:
    std::int32_t m_PageId { -1 };
    std::int16_t m_Transition { 0 };
    std::unique_ptr<ZQCAction> m_OpenAction;
    ZQCBinding* m_CloseBinding { nullptr };
};

// Always active; its click stops other media only while the page has no ambient sound.
class ZQCSmallNavHotspot : public ZQCRollOverHotspot {
public:
    ZQCBool Open() override;
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
};

// A hotspot of a navigator panel: 250 ms after the mouse enters it the navigator shows its
// position marker there and on_rollon fires; leaving after that hides it and fires on_rolloff. A
// quicker pass fires nothing. Once it stands for the current position it ignores the mouse.
class ZQCNavRollOverHotspot : public ZQCNormalHotspot {
public:
    ~ZQCNavRollOverHotspot() override;

    ZQCBool Open() override;
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    ZQCBool OnRollOn() override;
    ZQCBool OnRollOff() override;
    void OnTimer(const ZQCMessageInfo& message) override;
    // Its picture, when it has one, drawn transparently.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;

    // The navigator's current position is here: on_currentposition, and no mouse from then on.
    void MakeCurrent();
    // Takes the picture (owned from then on) for one repaint; ClearPicture deletes it.
    void SetPicture(const ZQCDibBitmap& picture);
    void ClearPicture();
    ZQCBool IsActive() const { return m_Active; }

private:
    ZQCBool m_Active { true };
    ZQCBool m_MarkerShown;
    ZQCDibBitmap m_Picture;
};

// Fires on_click (with the Hotspot kind) at the press and on every tick while the left mouse
// button stays down, and on_finish when it ends.
class ZQCRepeatingHotspot : public ZQCNormalHotspot {
public:
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    void OnTimer(const ZQCMessageInfo& message) override;
    ZQCBool OnRollOn() override;
    ZQCBool OnRollOff() override;
    // The release fell elsewhere: the repeat ends as at a release, without on_finish.
    void OnPressEnded(const ZQCPoint& point) override;

    ZQCBool IsRepeating() const { return m_Repeating; }

protected:
    void StartRepeating();
    void StopRepeating();

    std::int32_t m_Interval { 0 };
    ZQCBool m_Repeating;
};

// Fires on_rollon on every tick while the mouse is over it (every 500 ms unless its record says
// otherwise), and while it is pressed.
class ZQCRollRepeatHotspot : public ZQCRepeatingHotspot {
public:
    ZQCRollRepeatHotspot() { m_Interval = 500; }

    ZQCBool OnRollOn() override;
    ZQCBool OnRollOff() override;
    void OnTimer(const ZQCMessageInfo& message) override;
};

// A roll-repeat hotspot that also hides the navigation palette page while the mouse is over it;
// all of it rests while a page over its own closes when clicked off. A roll-off in that time still
// ends a roll-over begun before it (its ticks stop and the palette comes back) but fires nothing.
class ZQCScrollRolloverHotspots : public ZQCRollRepeatHotspot {
public:
    ZQCBool OnRollOn() override;
    ZQCBool OnRollOff() override;
    void OnTimer(const ZQCMessageInfo& message) override;

    // Hides or shows again the first open navigation palette page.
    static void ShowNavPalette(bool show);

private:
    bool IsBlocked() const;

    // Set from a roll-on that hid the palette until the roll-off that shows it again.
    bool m_RolledOn { false };
};
