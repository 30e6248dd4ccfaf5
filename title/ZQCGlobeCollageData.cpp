// The find-site lists' record, their callbacks and the names they are made by.
#include "title/ZQCGlobeCollageData.h"

#include "actions/PageActions.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/TextItems.h"
#include "graphics/ZQCStyle.h"
#include "graphics/ZQCTextWriter.h"
#include "objects/ObjectsState.h"
#include "objects/ZQCCollage.h"
#include "platform/win32/User.h"
#include "title/ZQCTitleApp.h"

#include <algorithm>
#include <limits>

namespace {

// The height a row keeps when the writer measures nothing.
constexpr std::int32_t kFallbackRowHeight = 16;

}

// The handlers are static and find their object again through the cursor or the handler argument.
// The three m_ handlers are the inherited ones handed back as they are, since SetItemHandlers
// takes all five at once.
ZQCGlobeCollageData::ZQCGlobeCollageData()
{
    SetItemHandlers(DrawItem, SelectSite, m_AcceptPoint, m_SetItemCursor, m_SelectItem);
    SetNameCallbacks(ItemText, SearchItemByName);
    SetCellCallbacks(ItemEndRow, SearchItemAtCell);
}

// Only the style's id is kept here; Character looks the style up later. The old end rows go once
// the style id and count have read, and a row that fails to read leaves those before it in place.
ZQCBool ZQCGlobeCollageData::ReadFromStore(ZQCBinaryReader& reader, ZQCCollage*)
{
    std::int32_t count = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(m_StyleId).ReadInt16(count); }))
        return false;
    m_EndRows.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t row = 0;
        if (!reader.ReadField([&] { reader.ReadInt16(row); }))
            return false;
        m_EndRows.push_back(row);
    }
    return true;
}

// The style has to be found before the measuring, because the row height comes from its line
// height. Title, collage and layout may each be null, and the steps that need them are then passed
// over.
ZQCBool ZQCGlobeCollageData::Character(ZQCCollage* collage)
{
    (void)ZQCCollageData::Character(collage);
    ZQCTitleApp* title = zq::RunningTitleApp();
    // A style once found is kept for later calls; one not found stays null, so the next call looks
    // again and reports again.
    if (m_Style == nullptr) {
        ZQCStyleTable* styles = title != nullptr ? title->GetStyleTable() : nullptr;
        m_Style = styles != nullptr ? styles->FindParagraphStyle(m_StyleId) : nullptr;
        if (m_Style == nullptr)
            OhNoItsAnError(zq::msg::kTemporaryError, "ZQCGlobeCollageData::Character style specified was not defined");
    }
    m_Items = title != nullptr ? &title->GetFindSites() : nullptr;

    // A row is a line of the style, measured where the collage draws (on the screen without one).
    HDC collageDc = collage != nullptr ? collage->GetDC() : nullptr;
    // Where the DC came from decides how it is given back: the collage's through its own
    // ReleaseDC, the screen's through the Win32 call.
    HDC dc = collageDc != nullptr ? collageDc : GetDC(nullptr);
    {
        // The inner block ends the writer's life before the DC it was given is released.
        const ZQCPoint corner = collage != nullptr ? ZQCPoint(collage->GetRect().m_Left, collage->GetRect().m_Top) : ZQCPoint();
        ZQCTextWriter writer(dc, m_Style, corner, nullptr);
        m_RowHeight = writer.GetLineHeight();
    }
    if (collageDc != nullptr)
        (void)collage->ReleaseDC(collageDc);
    else
        ReleaseDC(nullptr, dc);
    if (m_RowHeight <= 0)
        m_RowHeight = kFallbackRowHeight;
    if (ZQCGridLayout* layout = collage != nullptr ? collage->GetStyleHandler() : nullptr)
        layout->SetCellSize(m_RowHeight);

    // Without a running title there are no sites, and the count is 0.
    SetCount(m_Items != nullptr ? m_Items->GetCount() : 0);
    return true;
}

const ZQCFindSite* ZQCGlobeCollageData::GetSite(std::int32_t n) const
{
    return m_Items != nullptr ? m_Items->GetAt(n) : nullptr;
}

// Null when the cursor's owner is of another class, so each callback checks the result before
// using it.
ZQCGlobeCollageData* ZQCGlobeCollageData::OwnerOf(ZQCCollageCursor& cursor)
{
    return dynamic_cast<ZQCGlobeCollageData*>(cursor.GetOwner());
}

ZQCString ZQCGlobeCollageData::ItemText(ZQCCollageCursor& cursor)
{
    const ZQCGlobeCollageData* owner = OwnerOf(cursor);
    const ZQCFindSite* site = owner != nullptr ? owner->GetSite(cursor.GetItem()) : nullptr;
    return site != nullptr ? site->m_DisplayName : ZQCString();
}

ZQCBool ZQCGlobeCollageData::DrawItem(ZQCCollageCursor& cursor, const ZQCRect& cell, ZQCSlate* slate, ZQCBool selected)
{
    // A site is found only through an owner, so testing the site first makes reading the owner's
    // style valid.
    const ZQCGlobeCollageData* owner = OwnerOf(cursor);
    const ZQCFindSite* site = owner != nullptr ? owner->GetSite(cursor.GetItem()) : nullptr;
    // A list whose style is missing draws nothing.
    if (site == nullptr || owner->m_Style == nullptr || slate == nullptr)
        return false;
    const char* text = site->m_DisplayName.GetText();
    return DrawItemTextWrapped(slate, cell, text != nullptr ? text : "", owner->m_Style, selected);
}

// Hands the title the site's stored name, not the display name that the list shows.
ZQCBool ZQCGlobeCollageData::SelectSite(ZQCCollageCursor& cursor, std::int32_t)
{
    const ZQCGlobeCollageData* owner = OwnerOf(cursor);
    const ZQCFindSite* site = owner != nullptr ? owner->GetSite(cursor.GetItem()) : nullptr;
    ZQCTitleApp* title = zq::RunningTitleApp();
    if (site == nullptr || title == nullptr)
        return false;
    // Copied first: the name is the title's own site's.
    const ZQCString name(site->m_Name);
    title->SetCurrentSiteName(name);
    return true;
}

// Items within the record return their stored row as it is. With rows 2, 3 and 5, item 1 ends at
// row 3.
std::int32_t ZQCGlobeCollageData::ItemEndRow(ZQCCollageData* handler, std::int32_t item)
{
    const auto* owner = dynamic_cast<const ZQCGlobeCollageData*>(handler);
    if (owner == nullptr || item < 0)
        return 0;
    const std::vector<std::int32_t>& rows = owner->m_EndRows;
    if (static_cast<std::size_t>(item) < rows.size())
        return rows[static_cast<std::size_t>(item)];
    // The rows past the record's follow its last one, one row each.
    const std::int64_t last = rows.empty() ? 0 : rows.back();
    // With rows 2, 3 and 5, item 4 gives 5 + (4 - 3 + 1) = 7. With no rows, item 0 gives 0 + (0 -
    // 0 + 1) = 1. The sum is made in 64 bits so that a large item number cannot overflow before
    // the limit is applied.
    const std::int64_t end = last + (static_cast<std::int64_t>(item) - static_cast<std::int64_t>(rows.size()) + 1);
    return static_cast<std::int32_t>(std::min<std::int64_t>(end, std::numeric_limits<std::int32_t>::max()));
}

// The base constructor has already run, so this call replaces its click handler; the name and cell
// callbacks set there stay.
ZQCFindSiteCollageData::ZQCFindSiteCollageData()
{
    SetItemHandlers(DrawItem, OpenSitePage, m_AcceptPoint, m_SetItemCursor, m_SelectItem);
}

// OwnerOf yields the base type, which is enough because GetSite is declared there. The result
// tells that the change was made and fired, not how firing it went.
ZQCBool ZQCFindSiteCollageData::OpenSitePage(ZQCCollageCursor& cursor, std::int32_t)
{
    const ZQCGlobeCollageData* owner = OwnerOf(cursor);
    const ZQCFindSite* site = owner != nullptr ? owner->GetSite(cursor.GetItem()) : nullptr;
    if (site == nullptr)
        return false;
    std::unique_ptr<ZQCPageChangeAction> change = zq::MakeNoThrow<ZQCPageChangeAction>();
    if (change == nullptr || !change->SetParameters(site->m_PageId, 0, nullptr))
        return false;
    // Fire schedules a copy; this one goes at once.
    (void)change->Fire();
    return true;
}

