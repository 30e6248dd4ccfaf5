// The kind tables of the display-object, panel, page and resource factories, indexed by id.
#include "engine/Factories.h"

#include "engine/KeywordClasses.h"
#include "engine/TypeRegistry.h"

#include <iterator>
#include <new>

namespace {

template <class Base, class Kind>
Base* MakeAs()
{
    return new (std::nothrow) Kind;
}

template <class Kind>
ZQCDisplayObject* Make()
    requires std::derived_from<Kind, ZQCDisplayObject>
{
    return MakeAs<ZQCDisplayObject, Kind>();
}

template <class Kind>
ZQCPanel* Make()
    requires std::derived_from<Kind, ZQCPanel>
{
    return MakeAs<ZQCPanel, Kind>();
}

// Each table starts at id 1; the bound 0 and the last id have no class.
constexpr ZQCDisplayObject* (*kObjectKinds[])() = {
    Make<ZQCAnimHotspot>,
    Make<ZQCConsoleAnimHotspot>,
    Make<ZQCBitmap>,
    Make<ZQCButton>,
    Make<ZQCZoomBox>,
    Make<ZQCLocator>,
    Make<ZQCRepeatingButton>,
    Make<ZQCRepeatingScrollButton>,
    Make<ZQCRepeatingHotspot>,
    Make<ZQCSegmentedBitmap>,
    Make<ZQCVideoWindow>,
    Make<ZQCMicon>,
    Make<ZQCTransparentMicon>,
    Make<ZQCRollOverHotspot>,
    Make<ZQCSpriteObject>,
    Make<ZQCScrollingSpriteObject>,
    Make<ZQCBoneSpriteObject>,
    Make<ZQCTextBox>,
    Make<ZQCEditBox>,
    Make<ZQCCollage>,
    Make<ZQCGroupCollage>,
    Make<ZQCIndexGroupCollage>,
    Make<ZQCVideoGroupCollage>,
    Make<ZQCKFGroupCollage>,
    Make<ZQCCollageButton>,
    Make<ZQCScrollBar>,
    Make<ZQCToggleButton>,
    Make<ZQCOverScrollingTextButton>,
    Make<ZQCVideoControl>,
    Make<ZQCRadioButton>,
    Make<ZQCToggleRadioButton>,
    Make<ZQCGroupControl>,
    Make<ZQCDigitControl>,
    Make<ZQCNavRollOverHotspot>,
    Make<ZQCNavPositionBitmap>,
    Make<ZQCSpriteObject>,
    Make<ZQCAnimationControl>,
    Make<ZQCScrollBitmap>,
    Make<ZQCRollRepeatHotspot>,
    Make<ZQCStateButton>,
    Make<ZQCTextBox>,
    Make<ZQCVideoHotspot>,
    Make<ZQCGenericZoomHotspot>,
    Make<ZQCZoomHotspot>,
    Make<ZQCSaveAsHotspot>,
    Make<ZQCSaveTourHotspot>,
    Make<ZQCOpenTourHotspot>,
    Make<ZQCInclude>,
    Make<ZQCRollOverHotspot>,
    Make<ZQCNormalHotspot>,
    Make<ZQCPlaceHolderControl>,
    Make<ZQCActionList>,
    Make<ZQCScrollingHotspots>,
    Make<ZQCRolloverButton>,
    Make<ZQCClipRect>,
    Make<ZQCNameDisplayControl>,
    Make<ZQCHotspot>,
    Make<ZQCHotspot>,
    Make<ZQCTourHotspot>,
    Make<ZQCSmallNavHotspot>,
    Make<ZQCSmallNavHotspot>,
    Make<ZQCScrollRolloverHotspots>,
    Make<ZQCScrollingBitmap>,
    Make<ZQCScrollHorizBitmap>,
    Make<ZQCSmallNavButton>,
    Make<ZQCHabitatControl>,
    Make<ZQCRepeatButton>,
    Make<ZQCOpenPageHotspot>,
    Make<ZQCSiteIcon>,
    Make<ZQCToggleBitmap>,
    Make<ZQCAnimatingBitmap>,
};
static_assert(std::size(kObjectKinds) == static_cast<std::size_t>(zq::obj::LAST_OBJ.Get() - 1));

constexpr ZQCPanel* (*kPanelKinds[])() = {
    Make<ZQCInsideAnXXXX>,
    Make<ZQCScrollingPanel>,
    Make<ZQCSpritePanel>,
    Make<ZQCScrollingLoopingSpritePanel>,
    Make<ZQCScrollingSpritePanel>,
    Make<ZQCDisplay>,
    Make<ZQCTourPanel>,
    Make<ZQCOptionsPanel>,
    Make<ZQCTransparentPanel>,
    Make<ZQCNavigatorPanel>,
    Make<ZQCElevNavigatorPanel>,
    Make<ZQCPiconPanel>,
    Make<ZQCSmallNavPanel>,
    Make<ZQCTransparentSpritePanel>,
    Make<ZQCAmbientPanel>,
    Make<ZQCKeyFactsPanel>,
    Make<ZQCConsolePanel>,
    Make<ZQCGlobePanel>,
    Make<ZQCHabitatPanel>,
    Make<ZQCPalettePanel>,
    Make<ZQCScrollingAmbientPanel>,
    Make<ZQCLoginPanel>,
    Make<ZQCDialogPanel>,
};
static_assert(std::size(kPanelKinds) == static_cast<std::size_t>(zq::panel::LAST_PANEL.Get() - 1));

constexpr ZQCPage* (*kPageKinds[])() = {
    MakeAs<ZQCPage, ZQCBasePage>,
    MakeAs<ZQCPage, ZQCChildPage>,
    MakeAs<ZQCPage, ZQCPopupPage>,
    MakeAs<ZQCPage, ZQCNavPalettePage>,
    MakeAs<ZQCPage, ZQCHidingPage>,
    MakeAs<ZQCPage, ZQCMagPage>,
    MakeAs<ZQCPage, ZQCPadPopPage>,
    MakeAs<ZQCPage, ZQCPitPopPage>,
    MakeAs<ZQCPage, ZQCPopupPage>,
    MakeAs<ZQCPage, ZQCPiconPage>,
};
static_assert(std::size(kPageKinds) == static_cast<std::size_t>(zq::page::LAST_PAGE.Get() - 1));

constexpr ZQCMedia* (*kResourceKinds[])() = {
    MakeAs<ZQCMedia, ZQCWaveMedia>,
    MakeAs<ZQCMedia, ZQCPicsMedia>,
    MakeAs<ZQCMedia, ZQCVideoMedia>,
};
static_assert(std::size(kResourceKinds) == static_cast<std::size_t>(LAST_RES.Get() - 1));

template <class Result, std::size_t Count>
Result* MakeFrom(Result* (*const (&table)[Count])(), int id)
{
    if (id < 1 || static_cast<std::size_t>(id) > Count)
        return nullptr;
    return table[id - 1]();
}

}

ZQCBool ZQCDisplayObject::ReadFromStore(ZQCBinaryReader&, ZQCTypeId kind)
{
    m_KindId = kind;
    return false;
}

ZQCWaveMedia::ZQCWaveMedia() : ZQCMedia(WAVE_RES) { }
ZQCPicsMedia::ZQCPicsMedia() : ZQCMedia(PICS_RES) { }
ZQCVideoMedia::ZQCVideoMedia() : ZQCMedia(VIDEO_RES) { }

ZQCDisplayObject* CreateDisplayObject(int kind)
{
    return MakeFrom(kObjectKinds, kind);
}

ZQCPanel* CreatePanel(ZQCTypeId kind)
{
    return MakeFrom(kPanelKinds, kind.Get());
}

ZQCPage* CreatePage(ZQCTypeId kind)
{
    return MakeFrom(kPageKinds, kind.Get());
}

ZQCMedia* CreateResource(ZQCTypeId kind)
{
    return MakeFrom(kResourceKinds, kind.Get());
}

ZQCPageContents* NewPageContents()
{
    return new (std::nothrow) ZQCPageContents;
}
