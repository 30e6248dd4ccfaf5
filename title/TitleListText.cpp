// The title's list handlers' shared styles, row height and entry drawing.
#include "title/TitleListText.h"

#include "engine/ZQCEngine.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "graphics/ZQCSlate.h"
#include "graphics/ZQCStyle.h"
#include "graphics/ZQCTextWriter.h"
#include "objects/ZQCCollage.h"
#include "platform/win32/Gdi.h"
#include "title/ZQCTitleApp.h"

#include <algorithm>

// Helpers for list handlers that look up the title and its styles, measure rows, draw entries and
// bring a selection into view. The lookups test each link from the engine down, so they can be
// called while no title is running. Measuring and drawing both go through a text writer built on
// the caller's style, which ties the row height to the text drawn in it.
ZQCTitleApp* zq::RunningTitle()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? dynamic_cast<ZQCTitleApp*>(engine->GetTitleObject()) : nullptr;
}

ZQCParagraphStyle* zq::FindListStyle(std::int32_t id, const char* missingText)
{
    ZQCEngine* engine = GetEngine();
    ZQCTitleAppBase* title = engine != nullptr ? engine->GetTitleObject() : nullptr;
    ZQCStyleTable* styles = title != nullptr ? title->GetStyleTable() : nullptr;
    ZQCParagraphStyle* style = styles != nullptr ? styles->FindParagraphStyle(id) : nullptr;
    if (style == nullptr)
        OhNoItsAnError(zq::msg::kTemporaryError, missingText);
    return style;
}

int zq::SetListRowHeight(ZQCCollage* collage, ZQCParagraphStyle* style)
{
    HDC dc = collage != nullptr ? collage->GetDC() : nullptr;
    // Records where the DC came from, because a screen DC and a collage's DC are given back
    // through different calls.
    const bool screen = dc == nullptr;
    if (screen)
        dc = GetDC(nullptr);
    int height = 0;
    {
        // The inner block ends the writer's life before the DC it uses is released.
        const ZQCPoint start = collage != nullptr ? collage->GetRect().TopLeft() : ZQCPoint();
        ZQCTextWriter writer(dc, style, start, nullptr);
        height = writer.GetLineHeight();
    }
    if (screen)
        ReleaseDC(nullptr, dc);
    else
        (void)collage->ReleaseDC(dc);
    height = std::max(height, 1);
    if (collage != nullptr && collage->GetStyleHandler() != nullptr)
        collage->GetStyleHandler()->SetCellSize(height);
    return height;
}

ZQCBool zq::DrawListEntryText(ZQCSlate* slate, const ZQCRect& rect, const char* text, ZQCParagraphStyle* style, ZQCBool italic,
    ZQCBool highlight)
{
    if (slate == nullptr || style == nullptr)
        return false;
    const ZQCPoint origin = slate->GetOrigin();
    ZQCRect device = rect;
    // The writer works in device coordinates: with the slate's origin at (100, 50), a rectangle
    // starting at (120, 80) starts at (20, 30) on the DC.
    device.Offset(-origin.m_X, -origin.m_Y);
    ZQCTextWriter writer(slate->GetDC(), style, device.TopLeft(), &device);
    writer.SetItalic(italic);
    if (highlight) {
        ZQCRect line = writer.GetCurrentLineRect();
        // Shifted back by the origin, since the slate's fill takes logical coordinates.
        line.Offset(origin.m_X, origin.m_Y);
        slate->FillRect(line, writer.GetTextColour());
    }
    return writer.WriteText(text != nullptr ? text : "", highlight);
}

void zq::ShowListItem(ZQCCollage* collage, std::int32_t item)
{
    ZQCSortedData* handler = collage != nullptr ? collage->GetDataHandler() : nullptr;
    ZQCCollageData* data = handler != nullptr ? handler->AsCollageData() : nullptr;
    if (data == nullptr || item < 0 || item >= data->GetCount())
        return;
    collage->ForEachItemDefault(item, &ZQCCollage::KeepSelectionVisible);
}

std::int32_t zq::ListEndRow(const std::vector<std::int32_t>& rows, std::int32_t i)
{
    if (i < 0 || rows.empty())
        return 0;
    // With rows {3, 7, 9}, entry 1 gives 7 and entry 5 is cut to index 2, giving 9. Negative
    // values are turned away above, before the cast could make them huge.
    const std::size_t index = std::min(static_cast<std::size_t>(i), rows.size() - 1);
    return rows[index];
}
