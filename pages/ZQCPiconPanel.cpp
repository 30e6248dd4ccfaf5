// The picon panel's release.
#include "engine/DeferredFrees.h"
#include "engine/ZQCEngine.h"
#include "pages/PanelKinds.h"

ZQCBool ZQCPiconPanel::OnMouseUp(const ZQCPoint& point)
{
    const ZQCPoint content = ToContentPoint(point);
    if (ZQCDisplayObject* first = m_Objects.First()) {
        const ZQCDibBitmap picture = first->GetPicture();
        if (!picture.IsNull() && first->IsTransparentAt(picture, content))
            return PassReleaseBeneath(point);
    }
    if (ZQCDisplayObject* captured = m_CaptureObject) {
        if (captured->TestStyle(ZQCDisplayObject::OwnCapture))
            return captured->OnMouseUp(content, false);
        // Ending the capture tells the captured object, which may close the page and this panel
        // with it: the release then ends there.
        if (ZQCEngine* engine = GetEngine()) {
            zq::DispatchScope dispatch;
            engine->ReleaseCaptureObject();
            if (IsDead())
                return false;
        }
    }
    return ZQCPanel::OnMouseUp(point);
}
