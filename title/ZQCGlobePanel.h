// The globe panel: an ambient scene whose site icons mark the title's find sites by geological
// period. The user chooses the periods shown (a newly chosen period's sites blink before they
// stay), or the title's current find site is shown alone; each marker leads to the pop-up page of
// the period combination shown.
#pragma once

#include "actions/PageActions.h"
#include "foundation/ZQCColour.h"
#include "objects/ZQCAmbientPanel.h"
#include "objects/ZQCZoomBox.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ZQCBinding;
class ZQCFindSite;
class ZQCTitleApp;

// Periods are bits of a set: Triassic, Jurassic, Cretaceous. A combination is a set's value 1 to 7.
namespace zq::globe {
inline constexpr std::uint16_t Triassic = 1;
inline constexpr std::uint16_t Jurassic = 2;
inline constexpr std::uint16_t Cretaceous = 4;
inline constexpr std::uint16_t AllPeriods = 7;
}

// One marker of the globe: an icon object of the panel shown in the periods of its flags, with the
// pop-up page of each combination it shares a period with, and the zoom box that groups it with
// its neighbours.
class ZQCGlobeSite : public ZQCObject, public ZQCZoomBoxMember {
public:
    ZQCGlobeSite() { m_PopupPages.fill(-1); }
    ~ZQCGlobeSite() override = default;

    // BE16 site number, x and y, BE16 period flags, a BE32 page for each combination 1 to 7 that
    // shares a period with the flags, in ascending order, and the BE16 zoom box id. False when a
    // field does not read.
    ZQCBool Read(ZQCBinaryReader& reader);
    // Makes a hidden icon visible, adds its rectangle to update and joins the zoom box; false when
    // the icon is visible already or the site has no icon.
    ZQCBool Show(ZQCRect& update);
    // The reverse of Show.
    ZQCBool Hide(ZQCRect& update);
    // The stored page of the combination; -1 for a combination outside 1 to 7 or one the site
    // has no page for.
    std::int32_t PageForPeriods(std::uint16_t periods) const;
    // Whether the site stores a page for the combination: its flags share a period with it.
    ZQCBool SharesPeriods(std::uint16_t periods) const { return periods >= 1 && periods <= 7 && (m_PeriodFlags & periods) != 0; }
    ZQCSiteIcon* GetZoomBoxIcon() override;

    std::int32_t m_SiteNumber { -1 };
    std::int32_t m_ZoomBoxId { -1 };
    ZQCPoint m_Position;
    std::uint16_t m_PeriodFlags { 0 };
    std::array<std::int32_t, 7> m_PopupPages;
    // The panel's objects; not owned.
    ZQCDisplayObject* m_Icon { nullptr };
    ZQCZoomBox* m_ZoomBox { nullptr };
};

class ZQCGlobePanel : public ZQCAmbientPanel, public ZQCGlobeSiteFinder {
public:
    // The script properties of the periods, and the one that clears the globe.
    static constexpr std::int32_t kCretaceousProperty = 111;
    static constexpr std::int32_t kJurassicProperty = 112;
    static constexpr std::int32_t kTriassicProperty = 113;
    static constexpr std::int32_t kClearProperty = 114;
    // A blink steps every 500 ms, six times: shown at 5, 3 and 1, hidden at 4 and 2.
    static constexpr std::int32_t kBlinkInterval = 500;
    static constexpr std::int16_t kBlinkSteps = 6;

    // Takes both site pictures from the title and hands them to the site icons.
    ZQCGlobePanel();
    // Gives the pictures back, leaves its subscriptions and its timer, forgets the current site
    // unless its page window has the focus, and deletes the sites.
    ~ZQCGlobePanel() override;
    void OnRetire() override;

    // The ambient panel's record, the sites and the seven object ids: the Triassic, Jurassic and
    // Cretaceous buttons, the find-site button, the hint, the clear button and the caption (-1
    // for none). A site's icon is the object whose id is its number; its zoom box the ZoomBox
    // object its zoom box id names. False at the first part that does not read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents) override;
    // Frees what was loaded, makes the first object transparent and loads as the ambient panel
    // does; false when a site picture is missing.
    ZQCBool LoadResources() override;
    // Paints nothing of its own: into a picture made apart from the window (offscreen), the
    // windows beneath it. True.
    ZQCBool PaintBackground(ZQCSlate* slate, const ZQCRect& rect, ZQCBool offscreen) override;
    // Opens as a sprite panel, hears OPENPAGE and on_close, shows the title's current find site,
    // or else the periods of a globe of the same definition on the owner window. False when the
    // sprite panel does not open or a subscription cannot be made.
    ZQCBool Open() override;
    // A release while a blink runs and an object holds the capture ends the blink, the sites
    // shown; then the ambient panel's release.
    ZQCBool OnMouseUp(const ZQCPoint& point) override;
    // One blink step.
    void OnTimer(const ZQCMessageInfo& message) override;
    // Before an OPENPAGE of a page not open yet, the six buttons are disabled.
    void PreNotify(ZQCBinding* binding, ZQCObject* source) override;
    // After an OPENPAGE that opened nothing, and when a page over the panel's window closed (its
    // on_close, or the end of a CLOSEPAGE that left the panel's window current), the controls
    // follow the state again, and a globe showing nothing shows the current selection.
    void PostNotify(ZQCBinding* binding, ZQCObject* source) override;

    // 111 to 113: whether the period is selected; setting toggles it (the value is not used). 114
    // true clears the globe; 114 false stops a blink and hides the sites no selected period shows.
    PropertyResult GetBoolProperty(std::int32_t id, ZQCBool& value) override;
    PropertyResult SetBoolProperty(std::int32_t id, ZQCBool value) override;
    PropertyType GetPropertyType(std::int32_t id, std::int32_t& labelId) override;

    // The page of the first site whose icon is the object, in the periods shown; false and -1
    // when no site has it.
    ZQCBool FindSiteOfObject(ZQCDisplayObject* icon, std::int32_t& page) override;

    // The title's current find site alone, or else the entry a list chose: one period, blinking in.
    void ShowCurrentSelection();
    // Only while a find site is shown: hides its sites and returns to nothing shown, the title's
    // current site name emptied.
    void ClearFindSite();
    void ShowPeriodSites(std::uint16_t periods);
    // Hides the sites of the combination, keeping (with keepShared) those a period still
    // selected shows.
    void HidePeriodSites(std::uint16_t periods, ZQCBool keepShared);
    // The buttons, hint and clear button as the state asks.
    void UpdateControls();

    std::uint16_t GetPeriods() const { return m_Periods; }
    std::uint16_t GetBlinkPeriods() const { return m_BlinkPeriods; }
    std::int16_t GetBlinkCount() const { return m_BlinkCount; }
    const ZQCFindSite* GetCurrentFindSite() const { return m_CurrentFindSite; }
    const std::vector<std::unique_ptr<ZQCGlobeSite>>& GetSites() const { return m_Sites; }
    ZQCBool IsBlinking() const { return m_BlinkTimer != -1; }

private:
    // The seven objects in stored order.
    enum Control : std::size_t { TriassicButton, JurassicButton, CretaceousButton, FindSiteButton, HintObject, ClearButton, CaptionText };
    static constexpr std::size_t kControlCount = 7;

    ZQCDisplayObject* ControlObject(Control control) const { return m_Controls[control]; }
    // Properties 8 (Disabled) and 10 (Selected), those given, of an object that exists; its
    // rectangle joins update.
    void SetControlState(Control control, std::optional<bool> disabled, std::optional<bool> selected, ZQCRect& update);
    // Repaints the rectangle (content coordinates); nothing when it is empty.
    void Repaint(const ZQCRect& update);
    // The caption object shows the text, or the string of the period set.
    void SetCaption(const ZQCStringRef& text);
    void SetPeriodCaption();
    void DropBindings();
    void StartBlink(std::uint16_t periods);
    void StopBlinkTimer();
    // The site whose numbers the find site names.
    bool MarksFindSite(const ZQCGlobeSite& site, const ZQCFindSite& findSite) const;

    std::uint16_t m_Periods { 0 };
    std::uint16_t m_BlinkPeriods { 0 };
    std::int16_t m_BlinkCount { 0 };
    std::int32_t m_BlinkTimer { -1 };
    std::vector<std::unique_ptr<ZQCGlobeSite>> m_Sites;
    // The title's; not owned.
    ZQCFindSite* m_CurrentFindSite { nullptr };
    ZQCDibBitmap m_SiteIconOn;
    ZQCDibBitmap m_SiteIconOff;
    std::array<ZQCDisplayObject*, kControlCount> m_Controls {};
    // Before and after OPENPAGE, after on_close and after CLOSEPAGE.
    enum BindingSlot : std::size_t { BeforeOpenPage, AfterOpenPage, AfterClose, AfterClosePage };
    std::array<ZQCBinding*, 4> m_Bindings {};
};
