// The scrolling text: its record and page breaks, opening with the memory step, the keys and the
// focus.
#include "objects/ZQCPrintableScrollBitmap.h"

#include "engine/ZQCEngine.h"
#include "engine/ZQCEventHandler.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCKeyMessage.h"
#include "graphics/Dib.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::uint32_t kKeyDown = 256;
constexpr std::uint16_t kPrintKey = 'P';

}

// The entries are read into a local array and reach the members only after the last one has been
// read, so a failed allocation or a short record leaves the list empty instead of half filled.
ZQCBool ZQCWordHandlerList::Read(ZQCBinaryReader& reader)
{
    m_Count = 0;
    m_Entries.reset();
    std::int32_t count = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(count); }))
        return false;
    // A count of 0 or below is a valid empty list, not an error, and no entries are read for it.
    if (count <= 0)
        return true;
    std::unique_ptr<std::int32_t[]> entries = zq::MakeArrayNoThrow<std::int32_t>(static_cast<std::size_t>(count));
    if (entries == nullptr)
        return false;
    const bool read = reader.ReadField([&] {
        for (std::int32_t i = 0; i < count; ++i)
            reader.ReadLong(entries[static_cast<std::size_t>(i)]);
    });
    if (!read)
        return false;
    m_Entries = std::move(entries);
    m_Count = count;
    return true;
}

// A stored entry of -1 cannot be told from the answer for a bad index; callers that must know
// compare with GetCount.
std::int32_t ZQCWordHandlerList::Get(std::int32_t index) const
{
    return index >= 0 && index < m_Count ? m_Entries[static_cast<std::size_t>(index)] : -1;
}

ZQCPrintableScrollBitmap::~ZQCPrintableScrollBitmap()
{
    if (m_HeaderBitmap.m_Bitmap != nullptr)
        DeleteObject(m_HeaderBitmap.m_Bitmap);
}

ZQCBool ZQCPrintableScrollBitmap::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCScrollBitmap::ReadFromStore(reader, owner, kind))
        return false;
    const bool read = reader.ReadField([&] {
        reader.ReadInt16(m_LineHeight).ReadRect(m_HeaderRect).ReadBool(m_HeaderOnEveryPage);
    });
    // A line height below 1 would divide by nothing: a line is at least one row.
    m_LineHeight = std::max(1, m_LineHeight);
    // The page breaks follow directly in the record, so they are read only when the three fields
    // before them were.
    return read && m_PageBreaks.Read(reader);
}

ZQCBool ZQCScrollingBitmap::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCPrintableScrollBitmap::ReadFromStore(reader, owner, kind))
        return false;
    ZQCEngine* engine = GetEngine();
    const ZQCTitleAppBase* title = engine != nullptr ? engine->GetTitleObject() : nullptr;
    // The base record has already set both positions, so the link's index has to be stored after
    // it to win.
    if (title != nullptr && title->IsLinkInProgress()) {
        m_Position = title->GetLinkIndex();
        m_StartPosition = m_Position;
    }
    return true;
}

bool ZQCPrintableScrollBitmap::FreeOtherPages()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return true;
    const zq::PageWindowBase* own = m_Owner != nullptr ? m_Owner->GetWindow() : nullptr;
    ZQCPageList& pages = engine->GetOpenPages();
    std::int32_t index = 0;
    // The index advances before the own page is skipped; otherwise the skip would fetch the same
    // window forever. A null window ends the list.
    while (zq::PageWindowBase* window = pages.GetAt(index++)) {
        if (window == own)
            continue;
        if (auto* page = dynamic_cast<ZQCPage*>(window))
            (void)page->FreeResources();
        // The object whose load this is went with what was freed: the load ends.
        if (IsDead())
            return false;
    }
    return true;
}

// Works in whole lines: a picture of 1000 rows in a rectangle of 300 with 20 rows to a line leaves
// 700 rows, so range and maximum are 35. A picture of 200 rows there leaves 0: the maximum stays
// 0, because it is taken before range and pixel length are raised to 1.
void ZQCPrintableScrollBitmap::MeasureText()
{
    m_BitmapRect = ZQCRect(0, 0, GetBitmapWidth(m_Bitmap), GetBitmapHeight(m_Bitmap));
    m_PixelLength = std::max(0, m_BitmapRect.Height() - m_Rect.Height());
    m_Minimum = 0;
    m_Range = m_PixelLength / m_LineHeight;
    m_Maximum = m_Range;
    if (m_Range == 0 || m_PixelLength == 0) {
        m_Range = 1;
        m_PixelLength = 1;
    }
    // A rectangle of no height would make Page Down move backwards.
    m_PageStep = std::max(1, PixelsToDistance(m_Rect.Height()));
}

ZQCBool ZQCPrintableScrollBitmap::Open()
{
    m_CursorName = ZQCStringRef("Arrow");
    DeletePicture();
    m_LoadTried = true;
    // The open's message box lets messages through: this object may be gone when it returns.
    ZQCBool wentWithout = false;
    // The picture stays in a local until the object is known to be alive. If the object went
    // meanwhile, nothing else owns the handle, so it is deleted here.
    ZQCDibBitmap picture = LoadImage(m_BitmapName, false, PictureReport::MissingFile, &wentWithout);
    if (IsDead()) {
        if (picture.m_Bitmap != nullptr)
            DeleteObject(picture.m_Bitmap);
        return false;
    }
    m_Bitmap = picture;
    if (m_Bitmap.IsNull()) {
        // The user went on without the text: it shows nothing of its own.
        if (wentWithout)
            return true;
        // Freeing other pages helps only a file that is there and did not fit in memory.
        ZQCBool found = false;
        FindImageFile(m_BitmapName, false, false, found);
        if (!found)
            return false;
        // False means this object is gone, so the load must end without touching a member again.
        if (!FreeOtherPages())
            return false;
        m_Bitmap = LoadImage(m_BitmapName, false, PictureReport::Silent);
        if (m_Bitmap.IsNull()) {
            // The message is posted, not sent, so this load returns before the main window handles
            // it.
            if (ZQCEngine* engine = GetEngine())
                PostMessageA(engine->GetMainWindow(), WM_COMPACTING, 0, 0);
            return false;
        }
    }
    // Reached only with a loaded picture; going on without one returns earlier and leaves the
    // measures as they were.
    MeasureText();
    return true;
}

ZQCBool ZQCPrintableScrollBitmap::OnPageOpened()
{
    // A text that the opening ended has no page to take the focus on.
    (void)ZQCScrollBitmap::OnPageOpened();
    TakeFocus();
    return true;
}

ZQCBool ZQCPrintableScrollBitmap::OnKey(const ZQCKeyMessage& key)
{
    if (key.m_MessageId != kKeyDown)
        return false;
    // GetKeyState is negative while the key is held down.
    if (key.m_KeyCode == kPrintKey && GetKeyState(VK_CONTROL) < 0) {
        // The print takes messages while it runs: the object may be gone when it returns.
        (void)Print(PrintPageLayoutMode);
        return true;
    }
    // The sums are done in 64 bits, so position plus step cannot overflow before it is limited.
    const std::int64_t maximum = std::max(0, m_Maximum);
    const std::int64_t step = std::max(1, m_PageStep);
    std::int64_t position = m_Position;
    bool changed = false;
    switch (key.m_KeyCode) {
    case VK_PRIOR:
        if (position != 0) {
            position = position - step > 0 ? position - step : 0;
            changed = true;
        }
        break;
    case VK_NEXT:
        if (position != maximum) {
            // With position 30, step 15 and maximum 35 this gives 35, not 45; at 35 the key
            // changes nothing and causes no repaint.
            position = position + step < maximum ? position + step : maximum;
            changed = true;
        }
        break;
    case VK_END:
        position = maximum;
        changed = true;
        break;
    case VK_HOME:
        position = 0;
        changed = true;
        break;
    case VK_UP:
        if (position > 0) {
            --position;
            changed = true;
        }
        break;
    case VK_DOWN:
        if (position < maximum) {
            ++position;
            changed = true;
        }
        break;
    default:
        break;
    }
    if (!changed)
        return true;
    // The clamp matters when the position was already outside the text: at 50 with a maximum of
    // 35, Up gives 49 and the clamp makes it 35.
    m_Position = static_cast<std::int32_t>(std::clamp<std::int64_t>(position, 0, maximum));
    ShowKeyMove(m_Controller);
    return true;
}

void ZQCPrintableScrollBitmap::ShowKeyMove(ZQCScrollable* bar)
{
    const ZQCRect area = m_Rect;
    const std::int32_t position = m_Position;
    // A bar that is this object itself is passed over, since its position is already set.
    if (bar != nullptr && bar != this)
        bar->SetPosition(position);
    RepaintOwner(area);
}

void ZQCPrintableScrollBitmap::TakeFocus()
{
    ZQCPage* page = m_Owner != nullptr ? m_Owner->GetWindow() : nullptr;
    if (page == nullptr || page->GetFocusObject() == this)
        return;
    page->SetFocusObject(this);
    m_HasFocus = true;
}

void ZQCPrintableScrollBitmap::LoseFocus()
{
    ZQCPage* page = m_Owner != nullptr ? m_Owner->GetWindow() : nullptr;
    // The flag alone is not enough: another object may have taken the focus since, and clearing
    // the page's focus then would take it from that object.
    if (!m_HasFocus || page == nullptr || page->GetFocusObject() != this)
        return;
    // Cleared before the page is told, so a nested call from there returns at once.
    m_HasFocus = false;
    page->ClearFocusObject();
}
