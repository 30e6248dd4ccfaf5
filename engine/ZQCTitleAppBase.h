// The interface of the title's own application object as the engine calls it: initialised once
// at start-up and handed the title data block that follows the template library in the store.
#pragma once

#include "foundation/ZQCColour.h"
#include "foundation/ZQCObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZQCAmbientSoundControl;
class ZQCDisplayObject;
class ZQCKeyedPointTable;
class ZQCLinkTargetTable;
struct ZQCOptionSet;
class ZQCPageHistory;
class ZQCPageLocation;
class ZQCStringRef;
class ZQCStyleTable;
class ZQCTourPanelBase;

class ZQCTitleAppBase : public ZQCEngineObject {
public:
    ZQCTitleAppBase();
    ~ZQCTitleAppBase() override;

    // False ends start-up.
    virtual ZQCBool Initialise() = 0;
    // Reads the title data block from a reader standing just after the template library, when the
    // store's template block goes on past the library. False when the block does not read whole,
    // which makes the store unusable.
    virtual ZQCBool LoadFromStore(ZQCBinaryReader& reader) = 0;
    // The title's text styles read from its data block; null until they are read. The engine
    // hands them to the drawing code.
    virtual ZQCStyleTable* GetStyleTable() { return nullptr; }
    // The engine showed the start page; the title may record it.
    virtual void FirstPageShown() { }
    // A query slot that no title overrides; answers true.
    virtual ZQCBool TitleTrueQuery(std::intptr_t) { return true; }

    // What the page actions ask of the title. The base answers as a title without these parts:
    // no capture, no history, no link table, no positions, no options.
    //
    // The open pages from the base page up, navigator and tour pages left out, with each page's
    // open transition; valid until the next capture. With the flag given, it tells whether one
    // of them keeps out of tour recording. Null when it cannot be made.
    virtual ZQCPageLocation* CaptureLocation(ZQCBool* noTourFlag);
    virtual ZQCPageHistory* GetHistory() { return nullptr; }
    // The link-target table, read on demand; null when it cannot be had. ReleaseLinkTable lets the
    // title drop it again.
    virtual ZQCLinkTargetTable* LoadTitleList() { return nullptr; }
    virtual void ReleaseLinkTable() { }
    virtual const ZQCKeyedPointTable* GetPositionTable() { return nullptr; }
    virtual ZQCOptionSet* GetOptions() { return nullptr; }
    virtual void SetCurrentSiteName(const ZQCStringRef& name);
    // Writes the current user's record; false when there is none to write.
    virtual ZQCBool SaveUser() { return false; }
    // The title's frame cache, which the CacheBitmap action fills and empties with the frame
    // pictures of a sprite object; a title without one does nothing.
    virtual void CacheSpriteFrames(ZQCDisplayObject*) { }
    virtual void UncacheSpriteFrames(ZQCDisplayObject*) { }
    virtual void ClearFrameCache() { }

    // A link jump runs from its Fire until its follow-up has executed; the history records nothing
    // meanwhile, and scrolling text that opens takes the link's index as its position.
    void BeginLink() { m_LinkInProgress = true; }
    void EndLink() { m_LinkInProgress = false; }
    ZQCBool IsLinkInProgress() const { return m_LinkInProgress; }
    void SetLinkIndex(std::int32_t index) { m_LinkIndex = index; }
    std::int32_t GetLinkIndex() const { return m_LinkIndex; }

    // The line last run from a scrolling hotspot list, which such lists pick again when their
    // page opens; 0 at first.
    void SetListSelection(std::int32_t line) { m_ListSelection = line; }
    std::int32_t GetListSelection() const { return m_ListSelection; }

    // The title's ambient sound controller; none in the base.
    virtual ZQCAmbientSoundControl* GetTitleAmbientController() { return nullptr; }
    // The ambient sound controller as buttons and hotspots ask it: whether the current page has
    // an ambient sound, whether that sound plays, and suspending it. Without a controller there
    // is no ambient sound and suspending it does nothing.
    virtual ZQCBool AmbientHasSound();
    virtual ZQCBool IsAmbientPlaying();
    virtual void SuspendAmbient();

    // The tour state the tour panel reports. While a tour replays, the frame window lets only the
    // pause button of the active tour panel take mouse input; while one records, wave actions hold
    // the engine's modal state. Neither pointer is owned.
    ZQCBool m_TourReplaying;
    ZQCBool m_TourRecording;
    ZQCTourPanelBase* m_ActiveTourPanel { nullptr };
    ZQCDisplayObject* m_TourPauseButton { nullptr };
    // The picture the pause button is tested against during a replay: a click on its transparent
    // colour, or off it, is swallowed. Not owned.
    ZQCDibBitmap m_TourMaskBitmap;
    // The title's pool of sprites that belong to no page (the display objects' sprite
    // collection): the title made above the display objects makes it with itself and reads it
    // from the title data block; for any other title that floor makes it when first asked for.
    // Kept until the title object goes, after every page.
    std::unique_ptr<ZQCObject> m_SpriteCollection;


    // The position marker the last ShowPosition made visible, by the ids of its page, panel and
    // object, so that HidePosition finds it again while it is there and leaves it alone once it
    // has gone; page -1 before any.
    struct ShownMarker {
        std::int32_t pageId { -1 };
        std::int32_t panelId { -1 };
        std::int32_t objectId { -1 };
    };
    ShownMarker m_ShownMarker;

    // The page kinds that captures leave out: the navigator palette's and the tour panel's pages,
    // written by those pages; 0 until then.
    ZQCTypeId m_NavigatorPageKind;
    ZQCTypeId m_TourPageKind;

protected:
    ZQCBool m_LinkInProgress;
    std::int32_t m_LinkIndex { 0 };
    std::int32_t m_ListSelection { 0 };

private:
    // The capture's page ids and open transitions, which the location refers to without owning.
    std::vector<std::int32_t> m_CapturePages;
    std::vector<std::int32_t> m_CaptureValues;
    std::unique_ptr<ZQCPageLocation> m_Location;
};
