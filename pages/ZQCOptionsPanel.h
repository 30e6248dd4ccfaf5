// The options panel, which ties the title's options to the page being changed and to itself.
#pragma once

#include "pages/ZQCDisplay.h"

struct ZQCOptionSet;

// The panel of the options screen. When made it has the title's options take a picture of the
// open pages, remember every option's state and note the page under the screen; when it opens the
// options note its window; when it goes the picture goes. Presses are ignored while a page over
// its window closes on a click off it.
class ZQCOptionsPanel : public ZQCDisplay {
public:
    ZQCOptionsPanel();
    // The options let their picture go.
    ~ZQCOptionsPanel() override;
    void OnRetire() override;

    // The panel base's record only.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents) override;
    // The base open; on success the options note this panel's window as the options page.
    ZQCBool Open() override;
    // The base load; on success the options note the window as the options page already, as a
    // pop-up page loads its panels when it opens.
    ZQCBool LoadResources() override;
    // True and nothing else while a page over the window closes on a click off it.
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
};

namespace zq {

// The title's option set, or none without a title.
ZQCOptionSet* FindTitleOptions();
// Paints every open page not of the title's reserved kinds, each at its place over the first
// page's window, into one picture the options keep (replacing the one they had). Nothing when no
// slate can be made.
void TakeOptionsSnapshot(ZQCOptionSet& options);

}
