// The classes the object, panel, page and resource factories make, one per keyword kind. Each is
// built empty by its constructor without arguments; the display-object, panel, page and media
// subsystems give them their behaviour.
#pragma once

#include "engine/ZQCPage.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCList.h"
#include "foundation/ZQCColour.h"

#include <cstdint>

// A display object of a panel. It records its kind when its panel hands the kind to its read
// operation, so two kinds served by one class stay apart.
class ZQCDisplayObject : public ZQCEventObject {
public:
    // Style bits of a display object. An object with OwnCapture keeps the mouse capture while a
    // page opens, so its own click still ends when the button comes up.
    static constexpr std::uint32_t OwnCapture = 2;

    ZQCDisplayObject() = default;
    ~ZQCDisplayObject() override = default;

    int Kind() override { return 1; }

    // Records the kind and reads the object's record.
    // FIXME: object records are read by the object kinds, which do not exist yet, so every
    // stored object is refused after its kind is recorded.
    virtual ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCTypeId kind);

    ZQCTypeId GetKindId() const { return m_KindId; }
    // True when any of the style bits is set.
    ZQCBool TestStyle(std::uint32_t bits) const { return (m_Style & bits) != 0; }

    // The object's mouse handling, at points relative to its panel; the release carries a flag
    // that the frame window passes false. Nothing by default.
    virtual ZQCBool OnMouseDown(const ZQCPoint&) { return false; }
    virtual ZQCBool OnMouseUp(const ZQCPoint&, ZQCBool) { return false; }
    virtual ZQCBool OnMouseMove(const ZQCPoint&) { return false; }
    // Whether the object's current picture shows the title's transparent colour at the panel
    // point; points outside the picture count as transparent. False for an object without a
    // picture, which the base is.
    virtual ZQCBool IsTransparentAt(const ZQCPoint&) { return false; }

protected:
    ZQCTypeId m_KindId;
    std::uint32_t m_Style { 0 };
};

class ZQCFileOpenHotspot : public ZQCDisplayObject { };
class ZQCPrintableScrollBitmap : public ZQCDisplayObject { };
class ZQCAnimHotspot : public ZQCDisplayObject { };
class ZQCConsoleAnimHotspot : public ZQCDisplayObject { };
class ZQCBitmap : public ZQCDisplayObject { };
class ZQCButton : public ZQCDisplayObject { };
class ZQCZoomBox : public ZQCDisplayObject { };
class ZQCLocator : public ZQCDisplayObject { };
class ZQCRepeatingButton : public ZQCDisplayObject { };
class ZQCRepeatingScrollButton : public ZQCDisplayObject { };
class ZQCRepeatingHotspot : public ZQCDisplayObject { };
class ZQCSegmentedBitmap : public ZQCDisplayObject { };
class ZQCVideoWindow : public ZQCDisplayObject { };
class ZQCMicon : public ZQCDisplayObject { };
class ZQCTransparentMicon : public ZQCMicon {
public:
    ZQCSize m_FrameSize;
};
class ZQCRollOverHotspot : public ZQCDisplayObject { };
class ZQCSpriteObject : public ZQCDisplayObject { };
class ZQCScrollingSpriteObject : public ZQCDisplayObject { };
class ZQCBoneSpriteObject : public ZQCDisplayObject { };
class ZQCTextBox : public ZQCDisplayObject { };
class ZQCEditBox : public ZQCDisplayObject { };
class ZQCCollage : public ZQCDisplayObject { };
class ZQCGroupCollage : public ZQCDisplayObject { };
class ZQCIndexGroupCollage : public ZQCGroupCollage { };
class ZQCVideoGroupCollage : public ZQCGroupCollage { };
class ZQCKFGroupCollage : public ZQCGroupCollage { };
class ZQCCollageButton : public ZQCDisplayObject { };
class ZQCScrollBar : public ZQCDisplayObject { };
class ZQCToggleButton : public ZQCButton {
public:
    ZQCDibBitmap m_OnBitmap;
    ZQCDibBitmap m_OffBitmap;
};
class ZQCOverScrollingTextButton : public ZQCButton { };
class ZQCVideoControl : public ZQCDisplayObject { };
class ZQCRadioButton : public ZQCDisplayObject { };
class ZQCToggleRadioButton : public ZQCDisplayObject { };
class ZQCGroupControl : public ZQCDisplayObject { };
class ZQCDigitControl : public ZQCDisplayObject { };
class ZQCNavRollOverHotspot : public ZQCDisplayObject { };
class ZQCNavPositionBitmap : public ZQCDisplayObject { };
class ZQCAnimationControl : public ZQCDisplayObject { };
class ZQCScrollBitmap : public ZQCDisplayObject { };
class ZQCRollRepeatHotspot : public ZQCDisplayObject { };
class ZQCStateButton : public ZQCDisplayObject { };
class ZQCVideoHotspot : public ZQCDisplayObject { };
class ZQCGenericZoomHotspot : public ZQCDisplayObject { };
class ZQCZoomHotspot : public ZQCGenericZoomHotspot { };
class ZQCSaveAsHotspot : public ZQCDisplayObject { };
class ZQCSaveTourHotspot : public ZQCSaveAsHotspot { };
class ZQCOpenTourHotspot : public ZQCFileOpenHotspot { };
class ZQCInclude : public ZQCDisplayObject { };
class ZQCNormalHotspot : public ZQCDisplayObject { };
class ZQCPlaceHolderControl : public ZQCDisplayObject { };
class ZQCActionList : public ZQCDisplayObject { };
class ZQCScrollingHotspots : public ZQCDisplayObject { };
class ZQCRolloverButton : public ZQCDisplayObject { };
class ZQCClipRect : public ZQCDisplayObject { };
class ZQCNameDisplayControl : public ZQCDisplayObject { };
class ZQCTourHotspot : public ZQCRollOverHotspot { };
class ZQCHotspot : public ZQCTourHotspot { };
class ZQCSmallNavHotspot : public ZQCRollOverHotspot { };
class ZQCScrollRolloverHotspots : public ZQCRollRepeatHotspot { };
class ZQCScrollingBitmap : public ZQCPrintableScrollBitmap { };
class ZQCScrollHorizBitmap : public ZQCDisplayObject { };
class ZQCSmallNavButton : public ZQCDisplayObject { };
class ZQCHabitatControl : public ZQCDisplayObject { };
class ZQCRepeatButton : public ZQCDisplayObject { };
class ZQCOpenPageHotspot : public ZQCHotspot { };
class ZQCSiteIcon : public ZQCDisplayObject { };
class ZQCToggleBitmap : public ZQCDisplayObject { };
class ZQCAnimatingBitmap : public ZQCDisplayObject { };

class ZQCInsideAnXXXX : public ZQCPanel { };
class ZQCScrollingPanel : public ZQCPanel { };
class ZQCSpritePanel : public ZQCPanel { };
// Can scroll unless its view holds the whole of its content; the fit is decided when the panel
// loads its resources.
class ZQCScrollingSpritePanel : public ZQCPanel {
public:
    ZQCBool CanScroll() const { return !m_FitsInView; }
    // True when the view is at least as wide and as high as the content.
    void SetContentSize(const ZQCSize& view, const ZQCSize& content)
    {
        m_FitsInView = view.m_Width >= content.m_Width && view.m_Height >= content.m_Height;
    }

private:
    ZQCBool m_FitsInView;
};
class ZQCScrollingLoopingSpritePanel : public ZQCScrollingSpritePanel { };
class ZQCDisplay : public ZQCPanel { };
class ZQCTransparentPanel : public ZQCPanel { };
// The panel that records and replays tours. The title's input guard sets the interrupt mark when
// the user stops a replay by its pause button, a window frame or another application; the replay
// reads and clears it.
class ZQCTourPanelBase : public ZQCTransparentPanel {
public:
    ZQCBool m_Interrupted;
};
class ZQCTourPanel : public ZQCTourPanelBase { };
class ZQCOptionsPanel : public ZQCPanel { };
class ZQCNavigatorPanel : public ZQCPanel { };
class ZQCElevNavigatorPanel : public ZQCNavigatorPanel { };
class ZQCPiconPanel : public ZQCTransparentPanel { };
class ZQCSmallNavPanel : public ZQCPanel { };
class ZQCTransparentSpritePanel : public ZQCPanel { };
class ZQCAmbientPanel : public ZQCPanel { };
class ZQCKeyFactsPanel : public ZQCPanel { };
class ZQCConsolePanel : public ZQCPanel { };
class ZQCGlobePanel : public ZQCPanel { };
class ZQCHabitatPanel : public ZQCPanel { };
class ZQCPalettePanel : public ZQCPanel { };
class ZQCScrollingAmbientPanel : public ZQCPanel { };
class ZQCLoginPanel : public ZQCPanel { };
class ZQCDialogPanel : public ZQCPanel { };

// Page windows.
// The base page shows its panels in the main window: it takes that window when its contents
// arrive, and the window goes with it.
class ZQCBasePage : public ZQCPage {
public:
    ~ZQCBasePage() override;
    ZQCBool Attach(ZQCPageContents* contents) override;
};
// A child page window never takes the keyboard focus.
class ZQCChildPage : public ZQCPage {
public:
    ZQCBool TakesFocus() override { return false; }
};
class ZQCPopupPage : public ZQCPage { };
class ZQCNavPalettePage : public ZQCPage { };
class ZQCHidingPage : public ZQCPage { };
class ZQCMagPage : public ZQCPage { };
class ZQCPadPopPage : public ZQCPopupPage { };
class ZQCPitPopPage : public ZQCPopupPage { };
class ZQCPiconPage : public ZQCPopupPage {
public:
    ZQCBool m_PiconFlag;
};

// A named playable resource shared by the actions that play it; its constructor records its kind.
class ZQCMedia : public ZQCEngineObject {
public:
    explicit ZQCMedia(ZQCTypeId kind) { m_Kind = kind; m_Owners.SetOwnsItems(false); }
    ~ZQCMedia() override = default;

    ZQCTypeId GetKind() const { return m_Kind; }
    // Adds one more owner; the resource lives while it has any.
    ZQCBool AttachOwner(ZQCObject* owner) { return m_Owners.Append(owner); }
    ZQCBool DetachOwner(ZQCObject* owner) { return m_Owners.Remove(owner); }
    std::int32_t CountOwners() const { return m_Owners.GetCount(); }

private:
    ZQCTypeId m_Kind;
    ZQCList m_Owners;
};

class ZQCWaveMedia : public ZQCMedia {
public:
    ZQCWaveMedia();
};
class ZQCPicsMedia : public ZQCMedia {
public:
    ZQCPicsMedia();
};
class ZQCVideoMedia : public ZQCMedia {
public:
    ZQCVideoMedia();
};
