// The sprite panel's animation on idle time, its repaints, its background frame loading and its
// random playlist of sprites lent by the title's collection.
#include "objects/ZQCSpritePanel.h"

#include "engine/PointerFocus.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCEventHandler.h"
#include "engine/ZQCScope.h"
#include "foundation/LowMemory.h"
#include "foundation/RandomNumbers.h"
#include "graphics/Dib.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "graphics/ZQCSlate.h"
#include "objects/ZQCSpriteCollection.h"
#include "objects/ZQCSpriteObject.h"
#include "pages/ZQCPage.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Multimedia.h"

#include <algorithm>

namespace {

constexpr std::int32_t kFirstDelay = 500;
// Random draws for a pick other than the last one before the next item is taken in turn.
constexpr int kPickAttempts = 16;

}

void ZQCRandomPlaylist::CountItems()
{
    m_ItemTotal = 0;
    for (const ZQCClipRect* group : m_Groups)
        m_ItemTotal += group->ItemCount();
}

void ZQCRandomPlaylist::Prepare()
{
    for (ZQCClipRect* group : m_Groups)
        (void)group->PlaceAll();
    CountItems();
    (void)PickNext();
    if (m_Chosen >= 0)
        m_Delay = kFirstDelay;
}

ZQCClipRect* ZQCRandomPlaylist::GroupOf(std::int32_t item, std::int32_t& local) const
{
    local = item;
    for (ZQCClipRect* group : m_Groups) {
        if (local < group->ItemCount())
            return group;
        local -= group->ItemCount();
    }
    return nullptr;
}

std::int32_t ZQCRandomPlaylist::PickNext()
{
    const std::int32_t previous = m_Chosen;
    if (m_ItemTotal <= 0) {
        m_Chosen = -1;
        m_Delay = 0;
        return m_Delay;
    }
    if (m_ItemTotal < 2) {
        m_Chosen = 0;
    } else {
        int attempts = 0;
        do
            m_Chosen = Random(static_cast<std::uint32_t>(m_ItemTotal)) - 1;
        while (m_Chosen == previous && ++attempts < kPickAttempts);
        if (m_Chosen == previous)
            m_Chosen = (previous + 1) % m_ItemTotal;
    }
    std::int32_t local = 0;
    const ZQCClipRect* group = GroupOf(m_Chosen, local);
    m_Delay = group != nullptr ? group->NextDelay() : 0;
    return m_Delay;
}

ZQCSpriteObject* ZQCRandomPlaylist::Update(std::int32_t elapsed)
{
    if (m_Current != nullptr || m_Chosen < 0 || elapsed < m_Delay)
        return m_Current;
    std::int32_t local = 0;
    ZQCClipRect* group = GroupOf(m_Chosen, local);
    ZQCSpriteObject* sprite = group != nullptr ? group->CreateItem(local) : nullptr;
    if (sprite == nullptr) {
        // Items that failed are gone from their groups; one that is shown elsewhere stays.
        CountItems();
        (void)PickNext();
        return nullptr;
    }
    m_Current = sprite;
    return m_Current;
}

void ZQCRandomPlaylist::StopCurrent()
{
    if (m_Current != nullptr) {
        (void)m_Current->Close();
        m_Current->SetNotifier(nullptr);
        m_Current = nullptr;
    }
    (void)PickNext();
}

ZQCSpritePanel::~ZQCSpritePanel()
{
    Retire();
}

void ZQCSpritePanel::OnRetire()
{
    FreePaintImage();
    // The sprites the groups placed belong to the collection: they leave the object list
    // undeleted and keep nothing of this panel.
    if (ZQCSpriteObject* current = m_Playlist.GetCurrent())
        (void)m_Objects.TakeOut(current);
    m_Playlist.ForgetCurrent();
    if (ZQCSpriteCollection* collection = zq::TitleSpriteCollection())
        collection->DetachFrom(this);
    for (ZQCSpriteObject* sprite = m_Sprites.First(); sprite != nullptr; sprite = m_Sprites.Next(sprite))
        sprite->SetNotifier(nullptr);
    GetNotifier().SetPanel(nullptr);
    if (ZQCEngine* engine = GetEngine()) {
        if (m_IdleRegistered)
            (void)engine->RemoveIdleHandler(this);
        if (m_TimerId != -1)
            (void)engine->KillTimerOf(this, m_TimerId);
    }
    m_AnimState = 0;
    m_IdleLoaderCursor = nullptr;
    m_IdleLoaders.RemoveAll();
    m_Sprites.RemoveAll();
    ZQCDisplay::OnRetire();
}

ZQCBool ZQCSpritePanel::ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents)
{
    if (!ZQCDisplay::ReadFromStore(reader, contents))
        return false;
    SortObjects();
    return true;
}

void ZQCSpritePanel::SortObjects()
{
    bool backdropFound = false;
    const ZQCDisplayObjectList::Snapshot objects(m_Objects);
    for (std::int32_t i = 0; i < objects.GetCount(); ++i) {
        ZQCDisplayObject* object = objects.At(i);
        if (object == nullptr)
            continue;
        const ZQCTypeId kind = object->GetKind();
        if (kind == zq::obj::SpriteObject) {
            auto* sprite = static_cast<ZQCSpriteObject*>(object);
            if (m_Sprites.Append(sprite))
                sprite->SetNotifier(&GetNotifier());
        } else if (kind == zq::obj::ClipRect) {
            m_Playlist.AddGroup(static_cast<ZQCClipRect*>(object));
        } else if (kind == zq::obj::Bitmap && !backdropFound) {
            // The first picture is the backdrop, behind every sprite whatever its stored layer.
            backdropFound = true;
            (void)object->SetIntProperty(29, BackdropZOrder);
            (void)m_Objects.Reorder(object);
        }
    }
    if (!m_Sprites.IsEmpty() || !m_Playlist.IsEmpty())
        GetNotifier().SetPanel(this);
}

ZQCBool ZQCSpritePanel::LoadResources()
{
    if (!ZQCDisplay::LoadResources())
        return false;
    const DWORD now = GetTickCount();
    // What Play runs may change the list: each sprite is looked up again before its turn.
    std::vector<ZQCSpriteObject*> autoPlay;
    for (ZQCSpriteObject* sprite = m_Sprites.First(); sprite != nullptr; sprite = m_Sprites.Next(sprite))
        if (sprite->TestStyle(ZQCDisplayObject::AutoPlay))
            autoPlay.push_back(sprite);
    for (ZQCSpriteObject* sprite : autoPlay) {
        if (!m_Sprites.Contains(sprite))
            continue;
        sprite->SetStateDirect(ZQCSpriteObject::Enabled, true);
        (void)sprite->Play(now);
        if (IsDead())
            return false;
        m_AnimState = RectsPending;
    }
    return true;
}

ZQCBool ZQCSpritePanel::Open()
{
    StartAnimation();
    return ZQCDisplay::Open();
}

void ZQCSpritePanel::StartAnimation()
{
    m_UpdateRects.clear();
    if ((!m_Sprites.IsEmpty() || !m_Playlist.IsEmpty()) && !m_IdleRegistered) {
        if (ZQCEngine* engine = GetEngine())
            m_IdleRegistered = engine->AddIdleHandler(this);
    }
    m_OwnArea = ZQCRect(0, 0, m_Rect.Width(), m_Rect.Height());
    m_PlaylistClock = GetTickCount();
    if (!m_Playlist.IsEmpty())
        m_Playlist.Prepare();
}

ZQCBool ZQCSpritePanel::OnIdle(long idleCount)
{
    const ZQCBool worked = Animate(idleCount);
    if (!worked || IsDead())
        return worked;
    if (ZQCEngine* engine = GetEngine()) {
        DWORD due = 0;
        if (NextWorkDue(due))
            engine->Idle().WorkDueAt(due);
        else
            engine->Idle().WorkWaitsForMessage();
    }
    return worked;
}

ZQCBool ZQCSpritePanel::NextWorkDue(DWORD& due)
{
    const DWORD now = m_PassTick;
    due = now;
    // Frames wait to load, a repaint did not happen, or a lent sprite waits to be played.
    if (!m_IdleLoaders.IsEmpty() || !m_UpdateRects.empty())
        return true;
    const bool playlistWaits = (m_AnimState & PlaylistPlaying) == 0 && !m_Playlist.IsEmpty();
    if (playlistWaits && m_Playlist.GetCurrent() != nullptr)
        return true;
    zq::EarliestTick next;
    if (playlistWaits && m_Playlist.GetChosen() >= 0)
        next.Take(m_PlaylistClock + static_cast<DWORD>(std::max(m_Playlist.GetDelay(), 0)));
    if ((m_AnimState & (RectsPending | PlaylistPlaying)) != 0) {
        for (ZQCSpriteObject* sprite = m_Sprites.First(); sprite != nullptr; sprite = m_Sprites.Next(sprite)) {
            if (!sprite->IsReady())
                continue;
            // An enabled sprite that no longer plays is stopped by the next step.
            if (!sprite->IsPlaying())
                return true;
            DWORD step = 0;
            if (sprite->NextStepDue(now, step))
                next.Take(step);
        }
    }
    due = next.due;
    return next.found;
}

void ZQCSpritePanel::OnTimer(const ZQCMessageInfo& message)
{
    if (m_TimerId != -1 && message.m_WParam == m_TimerId)
        (void)Animate(1);
}

ZQCBool ZQCSpritePanel::Animate(long idleCount)
{
    // Background loading: the loaders take turns, one frame a pass.
    ZQCSpriteObject* loader = m_IdleLoaderCursor != nullptr ? m_IdleLoaders.Next(m_IdleLoaderCursor) : nullptr;
    m_IdleLoaderCursor = loader != nullptr ? loader : m_IdleLoaders.First();
    if (m_IdleLoaderCursor != nullptr)
        m_IdleLoaderCursor->IdleLoadNext();
    if (m_Sprites.IsEmpty() && m_Playlist.IsEmpty())
        return false;
    const DWORD now = GetTickCount();
    m_PassTick = now;
    if ((m_AnimState & PlaylistPlaying) == 0 && !m_Playlist.IsEmpty()) {
        RunPlaylist(idleCount, now);
        if (IsDead())
            return true;
    }
    if ((m_AnimState & (RectsPending | PlaylistPlaying)) != 0)
        (void)StepSprites();
    return true;
}

void ZQCSpritePanel::RunPlaylist(long idleCount, DWORD now)
{
    if (idleCount == 0) {
        // A message came: the ambient sprites wait for the user to rest the whole delay again.
        m_AnimState |= ClockRestarted;
        m_PlaylistClock = now;
        return;
    }
    ZQCSpriteObject* sprite = m_Playlist.Update(static_cast<std::int32_t>(now - m_PlaylistClock));
    if (sprite == nullptr)
        return;
    sprite->SetNotifier(&GetNotifier());
    if (!m_Sprites.Contains(sprite))
        (void)m_Sprites.Append(sprite);
    // The playlist's sprites belong to their collections: the panel only shows them.
    if (!m_Objects.Contains(sprite))
        (void)m_Objects.InsertHeldByLayer(*sprite);
    sprite->SetStateDirect(ZQCSpriteObject::Enabled, true);
    const bool playing = static_cast<bool>(sprite->Play(now));
    if (IsDead() || sprite->IsDead())
        return;
    if (playing) {
        m_AnimState |= PlaylistPlaying;
    } else {
        // A sprite that cannot play is handed back at once, so it is never added twice.
        ReleasePlaylistSprite(sprite, now);
    }
}

void ZQCSpritePanel::ReleasePlaylistSprite(ZQCSpriteObject* sprite, DWORD now)
{
    m_PlaylistClock = now;
    (void)m_Sprites.Remove(sprite);
    (void)m_Objects.TakeOut(sprite);
    RemoveIdleLoader(sprite);
    if (sprite == m_Playlist.GetCurrent())
        m_Playlist.StopCurrent();
    m_AnimState &= ~PlaylistPlaying;
}

ZQCBool ZQCSpritePanel::StepSprites()
{
    const DWORD now = GetTickCount();
    bool changed = false;
    bool any = false;
    // Sprites may leave the list, or be destroyed, by what their steps run: the walks survive it.
    ZQCListWalk walk(m_Sprites);
    while (ZQCSpriteObject* sprite = walk.Next<ZQCSpriteObject>()) {
        if (!sprite->IsReady())
            continue;
        any = true;
        const bool stepped = static_cast<bool>(sprite->Step(now));
        if (IsDead())
            return false;
        if (sprite->IsDead())
            continue;
        if (stepped) {
            changed = true;
            // Each pair is tested once a pass, from the earlier sprite of the list.
            ZQCListWalk later(m_Sprites);
            bool past = false;
            while (ZQCSpriteObject* other = later.Next<ZQCSpriteObject>()) {
                if (!past) {
                    past = other == sprite;
                    continue;
                }
                if (!other->IsReady() || !sprite->Collides(*other))
                    continue;
                (void)sprite->OnCollision(*other, now);
                if (IsDead())
                    return false;
                if (sprite->IsDead())
                    break;
            }
        } else if (!sprite->IsPlaying()) {
            sprite->Stop();
            if (IsDead())
                return false;
            if (!sprite->IsDead() && sprite == m_Playlist.GetCurrent())
                ReleasePlaylistSprite(sprite, now);
        }
    }
    (void)PaintSprites();
    if (IsDead())
        return false;
    if (changed) {
        // Roll-on, roll-off and the cursor follow sprites that move under a still mouse, when the
        // mouse is over this panel's own window.
        HWND window = nullptr;
        POINT point {};
        if (m_PageWindow != nullptr && zq::PointerFocus::FindWindowUnderCursor(window, point) && window == m_PageWindow->GetHwnd()) {
            (void)ZQCPanel::OnMouseMove(ZQCPoint(point.x, point.y));
            if (IsDead())
                return false;
        }
    }
    if (!any)
        m_AnimState = 0;
    return changed;
}

void ZQCSpritePanel::AddUpdateRect(const ZQCRect& rect)
{
    if (rect.IsEmpty())
        return;
    m_UpdateRects.push_back(rect);
    m_AnimState |= RectsPending;
}

void ZQCSpritePanel::MergeUpdateRects()
{
    // The rectangles are taken by their left edges, and each joins every merged one it touches,
    // growing by them until it touches none; the merged ones are kept in order of their right
    // edges. A merged rectangle that ends before one's left edge cannot touch it, so only the
    // tail from that edge on is searched. Those rectangles all reach across the edge and, touching
    // none of each other, lie apart along it: a few on a panel of sprites, however many are
    // queued. The result is the rule's: no two merged rectangles touch, and each is the union of
    // the queued ones it holds.
    const auto byLeft = [](const ZQCRect& a, const ZQCRect& b) { return a.m_Left < b.m_Left; };
    const auto endsBefore = [](const ZQCRect& merged, std::int16_t left) { return merged.m_Right < left; };
    const auto endsAfter = [](std::int16_t right, const ZQCRect& merged) { return right < merged.m_Right; };
    std::sort(m_UpdateRects.begin(), m_UpdateRects.end(), byLeft);
    m_MergedRects.clear();
    for (ZQCRect rect : m_UpdateRects) {
        bool grown = true;
        while (grown) {
            grown = false;
            auto it = std::lower_bound(m_MergedRects.begin(), m_MergedRects.end(), rect.m_Left, endsBefore);
            while (it != m_MergedRects.end()) {
                if (!it->Intersects(rect)) {
                    ++it;
                    continue;
                }
                // A grown left edge or height may reach merged rectangles already passed.
                rect.Union(*it);
                it = m_MergedRects.erase(it);
                grown = true;
            }
        }
        m_MergedRects.insert(std::upper_bound(m_MergedRects.begin(), m_MergedRects.end(), rect.m_Right, endsAfter), rect);
    }
    m_UpdateRects.swap(m_MergedRects);
    m_MergedRects.clear();
}

ZQCBool ZQCSpritePanel::PaintSprites()
{
    if (m_UpdateRects.empty())
        return true;
    // Merged first, so a pass that cannot paint does not add to the pile.
    MergeUpdateRects();
    if (m_Rect.IsEmpty()) {
        m_UpdateRects.clear();
        return true;
    }
    // The pass draws into one image of the panel's size that holds its visible content, made once
    // and kept, so a pass allocates no bitmap; an image that gets no bitmap means memory is
    // running out.
    if (!KeepPaintImage()) {
        OnNoSlateToPaint();
        return false;
    }
    ZQCOffscreenSlate image(m_PaintImage);
    if (image.GetDC() == nullptr) {
        OnNoSlateToPaint();
        return false;
    }
    (void)image.OffsetOrigin(m_ScrollPosition.m_Width, m_ScrollPosition.m_Height);
    ZQCSlate* slate = CreateSlate();
    if (slate == nullptr)
        return false;
    const HPALETTE previous = slate->SetPalette(::GetCurrentPalette(), true);
    const ZQCRect visible = VisibleArea();
    // The rectangles are taken first: a repaint queued while painting waits for the next pass.
    std::vector<ZQCRect> rects;
    rects.swap(m_UpdateRects);
    m_LastPaintedArea = 0;
    bool laterPanelsPainted = true;
    for (const ZQCRect& rect : rects) {
        m_LastPaintedArea += static_cast<std::int64_t>(rect.Width()) * rect.Height();
        const ZQCRect placed = PlaceUpdateRect(rect);
        (void)Paint(&image, &placed, true);
        if (IsDead())
            break;
        ZQCRect shown = placed;
        shown.Intersect(visible);
        if (shown.IsEmpty())
            continue;
        // The page's later panels go over the sprites in the image, so that the window shows what
        // a repaint of the page shows there, and never the sprites over them.
        if (!PaintLaterPanelsInto(&image, shown))
            laterPanelsPainted = false;
        if (IsDead())
            break;
        (void)slate->CopyFrom(&image, &shown, &shown, false);
    }
    slate->SetPalette(previous, true);
    if (IsDead()) {
        // A retired panel may no longer reach the window that lent the slate: it goes here.
        const std::unique_ptr<ZQCSlate> returned(slate);
        return false;
    }
    (void)ReleaseSlate(slate);
    if (!laterPanelsPainted)
        return false;
    // The emptied buffer goes back, so later passes reuse its room.
    rects.clear();
    if (m_UpdateRects.empty())
        m_UpdateRects.swap(rects);
    return true;
}

ZQCBool ZQCSpritePanel::KeepPaintImage()
{
    if (!m_PaintImage.IsNull() && GetBitmapWidth(m_PaintImage) == m_Rect.Width() && GetBitmapHeight(m_PaintImage) == m_Rect.Height())
        return true;
    FreePaintImage();
    ZQCOffscreenSlate made(m_Rect.Width(), m_Rect.Height());
    if (made.GetBitmap().IsNull())
        return false;
    // The slate hands its own bitmap over and keeps nothing of it.
    made.AttachBitmap(made.GetBitmap());
    m_PaintImage = made.GetBitmap();
    return true;
}

void ZQCSpritePanel::FreePaintImage()
{
    if (!m_PaintImage.IsNull())
        DeleteObject(m_PaintImage.m_Bitmap);
    m_PaintImage = {};
}

void ZQCSpritePanel::OnNoSlateToPaint()
{
    if (!FreeUnusedFrames() && !m_LowMemoryReported) {
        m_LowMemoryReported = true;
        ReportLowMemory();
    }
}

ZQCRect ZQCSpritePanel::PlaceUpdateRect(const ZQCRect& rect)
{
    return rect;
}

ZQCRect ZQCSpritePanel::GetSpriteArea() const
{
    return ZQCRect(0, 0, m_Rect.Width(), m_Rect.Height());
}

void ZQCSpritePanel::AddIdleLoader(ZQCSpriteObject* sprite)
{
    if (sprite != nullptr && !m_IdleLoaders.Contains(sprite))
        (void)m_IdleLoaders.Append(sprite);
}

void ZQCSpritePanel::RemoveIdleLoader(ZQCSpriteObject* sprite)
{
    if (!m_IdleLoaders.Contains(sprite))
        return;
    if (m_IdleLoaderCursor == sprite)
        m_IdleLoaderCursor = m_IdleLoaders.Prev(sprite);
    (void)m_IdleLoaders.Remove(sprite);
}

ZQCBool ZQCSpritePanel::FreeUnusedFrames()
{
    bool freed = false;
    for (ZQCSpriteObject* sprite = m_Sprites.First(); sprite != nullptr; sprite = m_Sprites.Next(sprite))
        if (sprite->FreeUnusedFrames())
            freed = true;
    return freed;
}

void ZQCSpritePanel::ForgetSprite(ZQCSpriteObject* sprite)
{
    (void)m_Sprites.Remove(sprite);
    RemoveIdleLoader(sprite);
    if (sprite == m_Playlist.GetCurrent()) {
        m_Playlist.ForgetCurrent();
        m_AnimState &= ~PlaylistPlaying;
    }
}

void ZQCSpritePanel::TellScriptsTheMouse(const ZQCPoint& point)
{
    // Scripts read the mouse in the first variable of global scope 0, when there is one.
    if (ZQCScopeBase* scope = TheScopeList().GetGlobalScope(0))
        (void)scope->SetFirstVariablePoint(ToContentPoint(point));
}

ZQCBool ZQCSpritePanel::OnMouseDown(const ZQCPoint& point)
{
    TellScriptsTheMouse(point);
    if (m_PageWindow != nullptr && m_PageWindow->HasCloseIfClickedChild())
        return false;
    return ZQCPanel::OnMouseDown(point);
}

ZQCBool ZQCSpritePanel::OnMouseUp(const ZQCPoint& point)
{
    TellScriptsTheMouse(point);
    return ZQCDisplay::OnMouseUp(point);
}

ZQCBool ZQCSpritePanel::OnMouseMove(const ZQCPoint& point)
{
    TellScriptsTheMouse(point);
    return ZQCPanel::OnMouseMove(point);
}
