// Text items drawn through a text writer on the slate's DC.
#include "graphics/TextItems.h"

#include "graphics/ZQCSlate.h"
#include "graphics/ZQCTextWriter.h"

namespace {

// Makes the writer on the slate's DC, the rectangle moved to device coordinates being its clip
// and its top-left corner the start; fills a highlighted item; then writes.
template<typename Style, typename Write>
ZQCBool DrawItem(ZQCSlate* slate, const ZQCRect& rect, Style* style, ZQCBool highlight, Write write)
{
    if (slate == nullptr)
        return false;
    ZQCRect device = rect;
    const ZQCPoint origin = slate->GetOrigin();
    device.Offset(-origin.m_X, -origin.m_Y);
    ZQCTextWriter writer(slate->GetDC(), style, device.TopLeft(), &device);
    if (highlight)
        slate->FillRect(rect, writer.GetTextColour());
    return write(writer);
}

}

ZQCBool DrawItemText(ZQCSlate* slate, const ZQCRect& rect, const char* text, ZQCCharacterStyle* style, ZQCBool highlight)
{
    return DrawItem(slate, rect, style, highlight, [&](ZQCTextWriter& writer) { return writer.DrawRun(-1, text, highlight); });
}

ZQCBool DrawItemTextWrapped(ZQCSlate* slate, const ZQCRect& rect, const char* text, ZQCParagraphStyle* style, ZQCBool highlight)
{
    return DrawItem(slate, rect, style, highlight, [&](ZQCTextWriter& writer) { return writer.WriteText(text, highlight); });
}
