// The interface of the title's own application object as the engine calls it: initialised once
// at start-up and handed the title data block that follows the template library in the store.
#pragma once

#include "foundation/ZQCColour.h"
#include "foundation/ZQCObject.h"

#include <memory>

class ZQCDisplayObject;
class ZQCStyleTable;
class ZQCTourPanelBase;

class ZQCTitleAppBase : public ZQCEngineObject {
public:
    ZQCTitleAppBase() = default;
    ~ZQCTitleAppBase() override = default;

    // False ends start-up.
    virtual ZQCBool Initialise() = 0;
    // Reads the title data block from a reader standing just after the template library; the
    // engine does not look at the answer.
    virtual ZQCBool LoadFromStore(ZQCBinaryReader& reader) = 0;
    // The title's text styles read from its data block; null until they are read. The engine
    // hands them to the drawing code.
    virtual ZQCStyleTable* GetStyleTable() { return nullptr; }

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
    // collection), made by that floor when first asked for and kept until the title object goes,
    // after every page.
    std::unique_ptr<ZQCObject> m_SpriteCollection;
};
