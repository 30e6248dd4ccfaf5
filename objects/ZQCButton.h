// The picture buttons: the plain button drawn from a normal, a highlight and a disabled picture,
// and the kinds built on it (state, repeat, roll-over, small navigation, over-scrolling text and
// toggle buttons, and the site icon of the globe).
#pragma once

#include "foundation/ZQCColour.h"
#include "pages/ZQCDisplayObject.h"

#include <cstdint>

// A button shows its normal picture, its highlight picture while pressed and its disabled
// picture (when it has one) while Disabled; a release over it fires on_click with its kind. It
// owns its pictures from Open to Close. A picture that fails to load is not tried again until
// the next Close, so a missing file is reported once per load of the page's resources.
class ZQCButton : public ZQCDisplayObject {
public:
    // The cursor is "Hand" until the record says otherwise.
    ZQCButton();
    // Deletes the pictures.
    ~ZQCButton() override;

    // Loads the pictures, and disables the button again when it starts disabled. True with no
    // pictures when the normal or the highlight name is empty; false when a named picture does
    // not load (the loader reports it), keeping what loaded before. Asked again while it runs
    // (an input handler reached from inside a load), it answers true and does nothing.
    ZQCBool Open() override;
    // Deletes the pictures; the next Open tries every picture again.
    ZQCBool Close() override;
    // The base record, then the three picture names, start-disabled and transparent.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // The base defaults and ResetResources: a press stops the media that play.
    ZQCBool SetDefaults() override;
    // The disabled, pressed or normal picture into the update rectangle; nothing while invisible.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
    // A press on the button's opaque pixels shows it pressed; the release inside fires on_click;
    // a move shows it pressed only while the held mouse is over it, and sets the cursor.
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
    // The release fell elsewhere: the button shows its normal picture again.
    void OnPressEnded(const ZQCPoint& point) override;
    // The button's own transparency flag, which its drawing and presses use; the base's
    // Transparent property does not change it.
    ZQCBool IsTransparent() const override { return m_DrawTransparent; }

    // Sets Disabled, repainting the button when asked.
    void Disable(ZQCBool repaint);
    ZQCBool IsPressed() const { return m_Pressed; }
    const ZQCDibBitmap& GetNormalBitmap() const { return m_NormalBitmap; }
    const ZQCDibBitmap& GetHighlightBitmap() const { return m_HighlightBitmap; }

protected:
    // Whether Paint shows the highlight picture (unless the disabled one): while pressed.
    virtual bool ShowsHighlight() const { return static_cast<bool>(m_Pressed); }
    // Opens the button when it has no normal picture and no picture has been missed since the
    // last Close.
    void EnsureOpen();
    // Whether the point is on a transparent pixel of the normal picture (only for a transparent
    // button).
    bool IsOffPicture(const ZQCPoint& point);
    // Draws the picture over the button's rectangle now, on the button's own slate.
    ZQCBool DrawNow(const ZQCDibBitmap& bitmap, ZQCBool transparent);
    // The owner panel repaints the button's rectangle now; the button may be gone after it.
    void Repaint() { RepaintOwner(m_Rect); }
    // Loads one named picture into the slot. A file the user chose to go on without leaves the
    // slot empty and answers true; another picture that does not load answers false. Either miss
    // is remembered until Close, so that the button does not ask for it again.
    ZQCBool LoadPicture(const ZQCStringRef& name, ZQCDibBitmap& slot);
    static void DeletePicture(ZQCDibBitmap& bitmap);
    // Open's work: the pictures loaded afresh, the button released and, when it starts so,
    // disabled.
    ZQCBool LoadPictures();

    ZQCDibBitmap m_NormalBitmap;
    ZQCDibBitmap m_HighlightBitmap;
    ZQCDibBitmap m_DisabledBitmap;
    // Views into the store's name table, which outlives every object.
    ZQCStringRef m_NormalName;
    ZQCStringRef m_HighlightName;
    ZQCStringRef m_DisabledName;
    ZQCBool m_StartDisabled;
    ZQCBool m_DrawTransparent;
    ZQCBool m_Pressed;
    // A picture was missed since the last Close.
    bool m_PictureMissed { false };
};

// Shows its highlight picture while Selected; with its toggle flag a release inside switches
// Selected and fires on_click or on_clickoff, without it every release inside fires on_click.
class ZQCStateButton : public ZQCButton {
public:
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    // False, with nothing changed, for a release outside the rectangle.
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    void OnPressEnded(const ZQCPoint& point) override;
    // Selected (10), repainted when set, and the toggle flag (102), both logical.
    PropertyResult GetBoolProperty(std::int32_t id, ZQCBool& value) override;
    PropertyResult SetBoolProperty(std::int32_t id, ZQCBool value) override;
    PropertyType GetPropertyType(std::int32_t id, std::int32_t& labelId) override;

protected:
    // While Selected, when it has a highlight picture; the press plays no part.
    bool ShowsHighlight() const override;

private:
    ZQCBool m_Toggle;
};

// Fires on_click (with the plain button's kind) at the press and on every tick of its timer
// while the left mouse button stays down over it. It holds at most one engine timer.
class ZQCRepeatButton : public ZQCButton {
public:
    // Stops its timer.
    ~ZQCRepeatButton() override;
    void OnRetire() override;

    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
    void OnPressEnded(const ZQCPoint& point) override;
    void OnTimer(const ZQCMessageInfo& message) override;

    ZQCBool IsRepeating() const { return m_Repeating; }

protected:
    // Starts the timer unless it runs; and stops it.
    void StartRepeating();
    void StopRepeating();
    // on_click with the plain button's kind, then older mouse input is dropped.
    void FireRepeat();

    std::int32_t m_Interval { 0 };
    ZQCBool m_Repeating;
};

// Draws a fourth picture while the mouse is over it.
class ZQCRolloverButton : public ZQCButton {
public:
    ~ZQCRolloverButton() override;

    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    ZQCBool Open() override;
    ZQCBool Close() override;
    ZQCBool OnRollOn() override;
    ZQCBool OnRollOff() override;

protected:
    ZQCDibBitmap m_RolloverBitmap;
    ZQCStringRef m_RolloverName;
};

// Always active; stops other media on a press only while the page has no ambient sound, and
// suspends the ambient sound on its release unless it keeps it.
class ZQCSmallNavButton : public ZQCButton {
public:
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    ZQCBool Open() override;
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    void OnPressEnded(const ZQCPoint& point) override;
    // The stored flag that keeps the ambient sound also makes the button a Back button, which
    // the page history enables and disables.
    ZQCBool IsHistoryButton() override { return m_KeepAmbient; }

private:
    ZQCBool m_KeepAmbient;
};

// A plain button under its own keyword.
class ZQCOverScrollingTextButton : public ZQCButton { };

// A plain button that shows and switches one of the title's options, the one numbered by its
// object id: its two pictures stand in stored order while the option is on and swapped while it
// is off, and a release over it switches the option before it fires its events. A button whose
// option the title does not have keeps its stored order and switches nothing.
class ZQCToggleButton : public ZQCButton {
public:
    // The button's pictures, placed by the option's state.
    ZQCBool Open() override;
    ZQCBool Close() override;
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;

    std::int32_t GetOptionNumber() const { return m_Id; }

private:
    // Whether the option is on; true without a title or without the option.
    ZQCBool IsOptionOn();
    // The normal and highlight slots take the two state pictures in the option's order.
    void PlacePictures();

    // The normal and highlight pictures as loaded; the slots own them, these only name them.
    ZQCDibBitmap m_OnBitmap;
    ZQCDibBitmap m_OffBitmap;
};

// The globe's marker of a find site: a hidden, transparent button whose normal and highlight
// pictures are the two pictures all site icons share, one per state. It loads and frees nothing.
class ZQCSiteIcon : public ZQCButton {
public:
    // Hidden, transparent, in the false state.
    ZQCSiteIcon();
    // Lets go of the shared pictures before the button deletes its own.
    ~ZQCSiteIcon() override;

    // Takes Z Order 5; true.
    ZQCBool Open() override;
    ZQCBool Close() override { return true; }

    // Shows the shared picture of the state and takes its size; no repaint.
    void SetState(ZQCBool state);
    // The pictures of the true and the false state, for every site icon from then on; the caller
    // keeps them.
    static void SetSharedBitmaps(const ZQCDibBitmap& onState, const ZQCDibBitmap& offState);
};
