// The sprite's stored record, frames and their loading, play, frame stepping, painting, hit tests
// and collisions. Movement, dragging and the script properties are in ZQCSpriteMovement.cpp and
// ZQCSpriteProperties.cpp.
#include "objects/ZQCSpriteObject.h"

#include "engine/KindRegistry.h"
#include "engine/ProcedureBase.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCEventHandler.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/Dib.h"
#include "objects/ZQCSpritePanel.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Multimedia.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

// The number message 1094 shows in its free-memory field.
constexpr int kReportedFreeMemory = 1024;

void ApplyBits(std::uint32_t& word, std::uint32_t bits, ZQCBool on)
{
    word = on ? word | bits : word & ~bits;
}

// Runs EndUpdate at every exit of a frame load that BeginUpdate started.
class UpdateScope {
public:
    // An inactive scope keeps a null engine, and the destructor tests that same pointer, so
    // EndUpdate runs exactly when BeginUpdate did.
    explicit UpdateScope(bool active)
        : m_Engine(active ? GetEngine() : nullptr)
    {
        if (m_Engine != nullptr)
            m_Engine->BeginUpdate();
    }
    ~UpdateScope()
    {
        if (m_Engine != nullptr)
            m_Engine->EndUpdate();
    }
    // A copy would run EndUpdate a second time for one BeginUpdate.
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    ZQCEngine* m_Engine;
};

}

ZQCSpriteObject::ZQCSpriteObject()
{
    m_CursorName = ZQCStringRef("Arrow");
}

ZQCSpriteObject::~ZQCSpriteObject()
{
    Retire();
    // m_CurrentBitmap points into m_Frames without owning, so it is cleared before the frames are
    // destroyed.
    m_CurrentBitmap = nullptr;
    FreeFrameObjects();
}

void ZQCSpriteObject::OnDead()
{
    // The panel that tells the repaints may be freed before the sprite: a dead sprite queues none.
    m_Notifier = nullptr;
    ZQCDisplayObject::OnDead();
}

void ZQCSpriteObject::OnRetire()
{
    // The area the sprite covered is repainted without it.
    if (m_Notifier != nullptr && !m_Rect.IsEmpty())
        m_Notifier->InvalidateRects(this, 1, m_Rect, m_Rect);
    if (ZQCSpritePanel* panel = SpritePanel())
        panel->ForgetSprite(this);
    // The frames name the panel too: they leave it now, while it is there.
    for (const std::unique_ptr<ZQCBitmap>& frame : m_Frames)
        frame->Retire();
    ZQCDisplayObject::OnRetire();
}

// The result is null without an owner and also when the owner is another kind of panel, so callers
// test it before use.
ZQCSpritePanel* ZQCSpriteObject::SpritePanel() const
{
    return dynamic_cast<ZQCSpritePanel*>(m_Owner);
}

// The area is in the owner's own coordinates: for a plain panel the view is shifted to start at 0,
// 0, so a view from 100 to 740 across gives 0 to 640. Without an owner it is an empty-handed
// default rectangle.
ZQCRect ZQCSpriteObject::OwnerArea() const
{
    if (const ZQCSpritePanel* panel = SpritePanel())
        return panel->GetSpriteArea();
    if (m_Owner == nullptr)
        return ZQCRect();
    const ZQCRect view = m_Owner->GetRect();
    return ZQCRect(0, 0, view.Width(), view.Height());
}

// The callers here pass 1 when the sprite leaves the screen, 2 when its rectangle changed and 4
// when the same rectangle needs painting again.
void ZQCSpriteObject::Notify(std::uint32_t how, const ZQCRect& oldRect, const ZQCRect& newRect)
{
    if (m_Notifier != nullptr)
        m_Notifier->InvalidateRects(this, how, oldRect, newRect);
}

// A handler may stop the sprite or end its life, which is why ShowFrame, Step and Stop look at
// IsDead once events have run.
ZQCBool ZQCSpriteObject::Fire(std::int32_t index, std::uint32_t flags, ZQCSpriteObject* partner)
{
    return m_Events.Fire(index, *this, flags, partner);
}

// Reads the base record, then the fixed fields, the path points and last the event procedures. A
// failure at any stage returns false and leaves the members read so far as they are, so a sprite
// that failed here is only partly filled.
ZQCBool ZQCSpriteObject::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCDisplayObject::ReadFromStore(reader, owner, kind))
        return false;
    std::int32_t count = 0, loadOrder = 0, startFrame = 0, polyPresent = 0;
    std::int32_t mode = 0, state = 0, alignment = 0;
    std::uint16_t order = 0;
    bool maskMade = true;
    // The order of the reads is the layout of the record: moving, adding or dropping one shifts
    // all the fields after it.
    const bool fieldsRead = reader.ReadField([&] {
        reader.ReadInt16(count).ReadString(m_FileName).ReadInt16(m_LoadFirst).ReadInt16(m_LoadLast).ReadUShort(order);
        loadOrder = order;
        reader.ReadPoint(m_StartPosition).ReadRect(m_ClipTo).ReadRect(m_SpareRect).ReadRect(m_Boundary);
        reader.ReadInt16(startFrame).ReadInt16(m_MsPerFrame).ReadInt16(mode).ReadInt16(m_FileType).ReadInt16(m_PathType);
        reader.ReadInt16(m_LinkType).ReadInt16(m_AtEnd).ReadInt16(m_AtBoundary).ReadInt16(m_WhenHit).ReadInt16(state);
        reader.ReadInt16(alignment).ReadInt16(m_SpeedX).ReadInt16(m_SpeedY).ReadInt16(m_Loops).ReadInt16(m_EntrySides);
        reader.ReadPoint(m_HotPoint).ReadInt16(polyPresent);
        if (polyPresent != 0) {
            std::unique_ptr<ZQCHitMask> mask = zq::MakeNoThrow<ZQCHitMask>();
            // The return leaves just the lambda, so the flag carries the failed allocation out to
            // the check behind it.
            if (mask == nullptr) {
                maskMade = false;
                return;
            }
            reader.ReadHitMask(*mask);
            // A region without spans, or with a cell size nothing can be divided by, is dropped.
            m_PolyBoundary = mask->GetSpanCount() != 0 && mask->m_CellSize > 0 ? std::move(mask) : nullptr;
        }
    });
    if (!fieldsRead || !maskMade)
        return false;
    // A negative count becomes 0 here, before it is used as a vector size below.
    m_FrameCount = std::max(count, 0);
    m_LoadOrder = loadOrder;
    m_StartFrame = startFrame;
    m_CurrentFrame = startFrame;
    // The casts keep the low 16 bits, so a value read as negative sets no upper bits in the flag
    // word: -32768 becomes 0x8000.
    m_Mode = static_cast<std::uint16_t>(mode);
    m_SpriteState = static_cast<std::uint16_t>(state);
    m_Alignment = static_cast<std::uint16_t>(alignment);
    m_X = m_StartPosition.m_X;
    m_Y = m_StartPosition.m_Y;
    m_PathOrigin = m_StartPosition;
    // The flags get their size here but the frame objects are made by RebuildFrames on Open, so
    // until then m_Loaded may be longer than m_Frames.
    m_Loaded.assign(static_cast<std::size_t>(m_FrameCount), false);
    m_LoadFailed.assign(static_cast<std::size_t>(m_FrameCount), false);
    ClampFrames();
    // These copies are what Reset puts back when play ends. A stored field that play or a script
    // can change needs its copy here and its line in Reset. The position and start frame need
    // none, since m_StartPosition and m_StartFrame are members of their own.
    m_StartMsPerFrame = m_MsPerFrame;
    m_StartMode = m_Mode;
    m_StartPathType = m_PathType;
    m_StartLinkType = m_LinkType;
    m_StartAtEnd = m_AtEnd;
    m_StartAtBoundary = m_AtBoundary;
    m_StartWhenHit = m_WhenHit;
    m_StartState = m_SpriteState;
    m_StartSpeedX = m_SpeedX;
    m_StartSpeedY = m_SpeedY;
    m_StartLoops = m_Loops;
    m_StartZOrder = m_ZOrder;

    std::int32_t pointCount = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(pointCount); }))
        return false;
    // The number of points is independent of the number of frames: PathOffset copes with too few,
    // and SelectFrame gives a meaning to exactly one more.
    for (std::int32_t i = 0; i < pointCount; ++i) {
        ZQCPoint point;
        if (!reader.ReadField([&] { reader.ReadPoint(point); }))
            return false;
        m_Points.push_back(point);
    }
    std::int32_t procedureCount = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(procedureCount); }))
        return false;
    // With no maker registered the record still loads as long as it has no procedures; the first
    // one it has fails the read.
    const zq::ProcedureMaker make = zq::Kinds().GetProcedureMaker();
    for (std::int32_t i = 0; i < procedureCount; ++i) {
        std::unique_ptr<zq::ProcedureBase> procedure = make != nullptr ? make() : nullptr;
        if (procedure == nullptr || !procedure->Read(reader, this))
            return false;
        if (!m_Events.Add(std::move(procedure)))
            return false;
    }
    return true;
}

// With 5 frames a stored start frame of 9 becomes 4. With no frames both indices become 0, which
// names no frame, so users of the index must still check the count.
void ZQCSpriteObject::ClampFrames()
{
    m_FrameCount = std::max(m_FrameCount, 0);
    const std::int32_t last = std::max(m_FrameCount - 1, 0);
    m_StartFrame = std::clamp(m_StartFrame, 0, last);
    m_CurrentFrame = std::clamp(m_CurrentFrame, 0, last);
}

// Takes the frame number counted from 1, so callers with an index pass index + 1. Index 11 of a
// sprite named walk gives walk0012, with a prefix of ~ or @ for file types 1 and 2; the collection
// folder goes between the prefix and the name.
ZQCString ZQCSpriteObject::FrameName(std::int32_t frame) const
{
    char digits[8];
    // The double remainder brings any number, negative ones too, into 0 to 9999, so four digits
    // and the terminator fit the buffer: 10000 gives 0000 and -1 gives 9999.
    std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(((frame % 10000) + 10000) % 10000));
    ZQCString name;
    if (m_FileType == 1)
        name = ZQCStringRef("~");
    else if (m_FileType == 2)
        name = ZQCStringRef("@");
    // A collection sprite's pictures lie in the collection's folder of the title's data folder.
    if (!m_CollectionFolder.IsEmpty() && m_FileType != 2) {
        name += m_CollectionFolder;
        name += ZQCStringRef("\\");
    }
    name += m_FileName;
    name += ZQCStringRef(digits);
    return name;
}

// Any index may be asked about; one outside the flags counts as not loaded.
ZQCBool ZQCSpriteObject::IsFrameLoaded(std::int32_t index) const
{
    return index >= 0 && index < static_cast<std::int32_t>(m_Loaded.size()) && m_Loaded[static_cast<std::size_t>(index)];
}

void ZQCSpriteObject::FreeFrameObjects()
{
    m_CurrentBitmap = nullptr;
    m_Frames.clear();
    std::fill(m_Loaded.begin(), m_Loaded.end(), false);
}

// Makes one bitmap object per frame, still without a picture; LoadFrame fills them later. If
// memory runs out, m_Frames stays shorter than m_FrameCount, which is why other methods check the
// index against m_Frames itself.
ZQCBool ZQCSpriteObject::RebuildFrames()
{
    FreeFrameObjects();
    m_Loaded.assign(static_cast<std::size_t>(m_FrameCount), false);
    m_LoadFailed.assign(static_cast<std::size_t>(m_FrameCount), false);
    m_Frames.reserve(static_cast<std::size_t>(m_FrameCount));
    // The pictures of a collection sprite resolve in the title's data folder, whichever panel
    // shows it, so they have no panel of their own.
    ZQCPanel* const pictureOwner = m_CollectionFolder.IsEmpty() ? m_Owner : nullptr;
    for (std::int32_t i = 0; i < m_FrameCount; ++i) {
        std::unique_ptr<ZQCBitmap> frame = zq::MakeNoThrow<ZQCBitmap>();
        if (frame == nullptr)
            return false;
        frame->Attach(pictureOwner, zq::obj::Bitmap);
        m_Frames.push_back(std::move(frame));
    }
    return true;
}

// The index counts from 0, the number in the file name from 1. Both flag lists are updated on each
// attempt, so a later success clears an earlier failure. With tellMissing the picture goes through
// LoadNamedPicture, otherwise through ReloadImage.
ZQCBool ZQCSpriteObject::LoadFrame(std::int32_t index, bool tellMissing)
{
    if (index < 0 || index >= static_cast<std::int32_t>(m_Frames.size()))
        return false;
    ZQCBitmap& frame = *m_Frames[static_cast<std::size_t>(index)];
    // A frame the user went on without at a box, whether a missing file's or a read error's, is not
    // asked for again until the sprite opens again, which makes its frames afresh.
    bool loaded = false;
    if (!frame.WentWithoutPicture())
        loaded = tellMissing ? static_cast<bool>(frame.LoadNamedPicture(FrameName(index + 1)))
                             : static_cast<bool>(frame.ReloadImage(FrameName(index + 1), false));
    if (!loaded && frame.WentWithoutPicture())
        m_WentWithoutFrames = true;
    m_Loaded[static_cast<std::size_t>(index)] = loaded;
    if (static_cast<std::size_t>(index) < m_LoadFailed.size())
        m_LoadFailed[static_cast<std::size_t>(index)] = !loaded;
    return loaded;
}

ZQCBool ZQCSpriteObject::HasLoadFailed(std::int32_t index) const
{
    return index >= 0 && index < static_cast<std::int32_t>(m_LoadFailed.size()) && m_LoadFailed[static_cast<std::size_t>(index)];
}

// Closes the picture but keeps the bitmap object in its place, so LoadFrame can fill it again. If
// it was the picture on show, m_CurrentBitmap is dropped and the next Paint selects the frame
// anew.
void ZQCSpriteObject::UnloadFrame(std::int32_t index)
{
    if (!IsFrameLoaded(index))
        return;
    ZQCBitmap* frame = m_Frames[static_cast<std::size_t>(index)].get();
    if (frame == m_CurrentBitmap)
        m_CurrentBitmap = nullptr;
    (void)frame->Close();
    m_Loaded[static_cast<std::size_t>(index)] = false;
}

// Shows at most one message between two calls of Close, and none when the user has already chosen
// to go on without a picture.
void ZQCSpriteObject::ReportLoadFailure(std::int32_t index)
{
    if (m_LoadFailureReported || m_WentWithoutFrames)
        return;
    m_LoadFailureReported = true;
    const ZQCString name = FrameName(index + 1);
    OhNoItsAnError(zq::msg::kBitmapMemory, name.GetText(), kReportedFreeMemory);
}

// Open starts from a clean slate: Close clears the pictures and failure flags, RebuildFrames makes
// new frame objects, and only then are the frames of the stored range loaded. Calling it on an
// open sprite therefore reads its pictures again.
ZQCBool ZQCSpriteObject::Open()
{
    m_StartZOrder = m_ZOrder;
    (void)Close();
    ClampFrames();
    if (!RebuildFrames())
        return false;
    if (!LoadFrames(m_LoadFirst, m_LoadLast, true))
        return false;
    // A range of 0 to -1 has just loaded all the frames, so nothing is left for idle time and the
    // mode bit goes. With any other range the panel is asked to load the rest bit by bit.
    if (TestMode(IdleLoader)) {
        if (m_LoadFirst == 0 && m_LoadLast == -1)
            m_Mode &= ~IdleLoader;
        else if (ZQCSpritePanel* panel = SpritePanel())
            panel->AddIdleLoader(this);
    }
    m_PathOrigin = m_StartPosition;
    // SelectFrame loads a frame it lacks, so it is left alone here when the current frame lies
    // outside the range loaded at open.
    if (IsFrameLoaded(m_CurrentFrame))
        SelectFrame();
    if (m_Owner != nullptr) {
        const ZQCRect area = OwnerArea();
        // An empty stored rectangle stands for the whole owner area. Once filled in, it is no
        // longer empty and later opens keep it.
        if (m_ClipTo.IsEmpty())
            m_ClipTo = area;
        if (m_Boundary.IsEmpty())
            m_Boundary = area;
    }
    return true;
}

// The frame objects stay in m_Frames with their pictures closed; FreeFrameObjects is what destroys
// them. Clearing the failure flags lets the frames be tried again.
ZQCBool ZQCSpriteObject::Close()
{
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(m_Frames.size()); ++i)
        UnloadFrame(i);
    m_CurrentBitmap = nullptr;
    std::fill(m_LoadFailed.begin(), m_LoadFailed.end(), false);
    m_LoadFailureReported = false;
    m_WentWithoutFrames = false;
    return true;
}

// The range counts from 1 and includes both ends: 3 to 5 loads indices 2 to 4. A last of 0, below
// 0 or past the end means up to the last frame, except that -1 to -1 loads nothing and succeeds.
// Frames already loaded are skipped.
ZQCBool ZQCSpriteObject::LoadFrames(std::int32_t first, std::int32_t last, bool tellMissing)
{
    if (first == -1 && last == -1)
        return true;
    const std::int32_t from = std::max(first - 1, 0);
    std::int32_t to = last - 1;
    if (to < 0 || to >= m_FrameCount)
        to = m_FrameCount - 1;
    // The scope lasts to the end of the method, so each return below ends the update. Sprites with
    // Idler set and empty ranges start none.
    const UpdateScope update(!TestMode(Idler) && from <= to);
    bool retried = false;
    for (std::int32_t i = from; i <= to; ++i) {
        // Once the user has gone on without one picture, the remaining frames are tried without
        // asking again.
        if (IsFrameLoaded(i) || LoadFrame(i, tellMissing && !m_WentWithoutFrames))
            continue;
        // The open's box lets messages through: the sprite may have gone meanwhile.
        if (IsDead())
            return false;
        // The user went on without a picture of the sprite: a frame that does not come stays
        // empty.
        if (m_WentWithoutFrames)
            continue;
        // Room is made once per call. Any frame that fails after that, or fails its second try,
        // ends the load with a report.
        if (!retried) {
            // Room is made by letting the frames outside the range go, and the frame is tried
            // once more.
            retried = true;
            for (std::int32_t j = 0; j < m_FrameCount; ++j)
                if (j < from || j > to)
                    UnloadFrame(j);
            if (LoadFrame(i))
                continue;
        }
        ReportLoadFailure(i);
        return false;
    }
    return true;
}

// Reads its range as LoadFrames does, but without the exception for -1 to -1, which here frees all
// the frames.
ZQCBool ZQCSpriteObject::FreeFrames(std::int32_t first, std::int32_t last)
{
    const std::int32_t from = std::max(first - 1, 0);
    std::int32_t to = last - 1;
    if (to < 0 || to >= m_FrameCount)
        to = m_FrameCount - 1;
    for (std::int32_t i = from; i <= to; ++i)
        UnloadFrame(i);
    return true;
}

// Loads at most one frame per call, the first missing one met from the current frame in the stored
// order. The sprite leaves the panel's idle list once all frames are loaded or one fails.
void ZQCSpriteObject::IdleLoadNext()
{
    if (!TestMode(IdleLoader))
        return;
    ZQCSpritePanel* panel = SpritePanel();
    const std::int32_t count = std::min<std::int32_t>(m_FrameCount, static_cast<std::int32_t>(m_Frames.size()));
    std::int32_t i = std::clamp(m_CurrentFrame, 0, std::max(count - 1, 0));
    bool allLoaded = count == 0;
    // A stored order beyond the three known ones loads forward.
    const std::int32_t order = m_LoadOrder >= 0 && m_LoadOrder <= 2 ? m_LoadOrder : 0;
    // Forward with a wrap at the end: with 5 frames and current index 3 the search looks at 3, 4,
    // 0, 1, 2. Coming back to the start means all are loaded.
    if (!allLoaded && order == 0) {
        const std::int32_t start = i;
        while (IsFrameLoaded(i)) {
            i = i + 1 == count ? 0 : i + 1;
            if (i == start) {
                allLoaded = true;
                break;
            }
        }
    } else if (!allLoaded && order == 1) {
        // Backward with a wrap at 0: with 5 frames and current index 3 the search looks at 3, 2,
        // 1, 0, 4.
        const std::int32_t start = i;
        while (IsFrameLoaded(i)) {
            i = i == 0 ? count - 1 : i - 1;
            if (i == start) {
                allLoaded = true;
                break;
            }
        }
    } else if (!allLoaded) {
        // Outward from the current frame: current, one before, one after, two before, ...
        std::int32_t step = 1;
        // Each jump is one longer than the last and changes direction. With 5 frames and current
        // index 2 the jumps are -1, +2, -3, +4, which visits 2, 1, 3, 0, 4. A jump is shorter than
        // count, so a single wrap brings the index back in range.
        while (IsFrameLoaded(i)) {
            if (step >= count) {
                allLoaded = true;
                break;
            }
            i -= step++;
            if (i < 0)
                i += count;
            if (!IsFrameLoaded(i))
                break;
            if (step >= count) {
                allLoaded = true;
                break;
            }
            i += step++;
            if (i >= count)
                i -= count;
        }
    }
    // The order of the tests matters: with no frames i names none and allLoaded stops the test
    // first, and a frame known to have failed is not read again.
    if (allLoaded || HasLoadFailed(i) || !LoadFrame(i)) {
        if (panel != nullptr)
            panel->RemoveIdleLoader(this);
    }
}

// Just sprites that load in idle time give up frames. The current one is kept, and SelectFrame
// reads any other again when it is needed. The result tells whether anything was freed.
ZQCBool ZQCSpriteObject::FreeUnusedFrames()
{
    if (!TestMode(IdleLoader))
        return false;
    bool freed = false;
    for (std::int32_t i = 0; i < m_FrameCount; ++i) {
        if (i != m_CurrentFrame && IsFrameLoaded(i)) {
            UnloadFrame(i);
            freed = true;
        }
    }
    return freed;
}

// The table may hold fewer points than there are frames; a frame without one gets the default
// point, as Play uses for sprites without a path table.
ZQCPoint ZQCSpriteObject::PathOffset(std::int32_t frame) const
{
    if (frame < 0 || frame >= static_cast<std::int32_t>(m_Points.size()))
        return ZQCPoint();
    return m_Points[static_cast<std::size_t>(frame)];
}

// Makes the current index the picture on show: loads it if needed, works out the position of a
// sprite with path type 2 and updates the rectangle. When the picture cannot be had,
// m_CurrentBitmap stays null and Paint draws nothing.
void ZQCSpriteObject::SelectFrame(Placement placement)
{
    m_CurrentBitmap = nullptr;
    if (m_FrameCount == 0 || m_CurrentFrame >= static_cast<std::int32_t>(m_Frames.size())) {
        m_Rect.SetEmpty();
        return;
    }
    // A frame that did not load is not read again before the next Open.
    if (!IsFrameLoaded(m_CurrentFrame) && (HasLoadFailed(m_CurrentFrame) || !LoadFrame(m_CurrentFrame)))
        ReportLoadFailure(m_CurrentFrame);
    if (IsFrameLoaded(m_CurrentFrame))
        m_CurrentBitmap = m_Frames[static_cast<std::size_t>(m_CurrentFrame)].get();
    if (m_PathType == 2) {
        const ZQCPoint offset = PathOffset(m_CurrentFrame);
        // The sums are made in 64 bits so that they cannot overflow before they are brought into
        // the range of a position.
        const std::int64_t x = static_cast<std::int64_t>(m_PathOrigin.m_X) + offset.m_X;
        const std::int64_t y = static_cast<std::int64_t>(m_PathOrigin.m_Y) + offset.m_Y;
        // This frame's x and y were worked out above from the old origin, so moving it affects the
        // next loop alone. With 4 frames, an origin of 100 and a fifth point of 40, the next loop
        // starts from 140. Without a fifth point it starts where the last frame stands: an offset
        // of 30 gives 130.
        if (m_AtEnd == 1 && m_CurrentFrame == m_FrameCount - 1) {
            // A looping walk carries on from where this loop ends.
            if (static_cast<std::int32_t>(m_Points.size()) == m_FrameCount + 1) {
                // An endless walk goes on stepping: its origin stops at the edge of what a
                // position can hold.
                const ZQCPoint step = m_Points[static_cast<std::size_t>(m_FrameCount)];
                m_PathOrigin = ZQCPoint(zq::SaturatePosition(static_cast<std::int64_t>(m_PathOrigin.m_X) + step.m_X),
                    zq::SaturatePosition(static_cast<std::int64_t>(m_PathOrigin.m_Y) + step.m_Y));
            } else {
                m_PathOrigin = ZQCPoint(zq::SaturatePosition(x), zq::SaturatePosition(y));
            }
        }
        // A path step is a move like any other: it keeps to the boundary.
        if (placement == Placement::Move && m_CurrentBitmap != nullptr) {
            MoveAlongPath(x, y, true);
            return;
        }
        m_X = zq::SaturatePosition(x);
        m_Y = zq::SaturatePosition(y);
    }
    RecomputeRect();
}

// Shows the current frame of an active sprite, asks for the repaint and runs the frame events.
// False means that the sprite died or ceased to be active on the way; an inactive sprite is left
// alone and gives true.
ZQCBool ZQCSpriteObject::ShowFrame()
{
    if (!IsActive())
        return true;
    // A copy is needed because SelectFrame changes m_Rect, and the area left behind must be
    // repainted too.
    const ZQCRect old = m_Rect;
    SelectFrame(Placement::Move);
    if (IsDead() || !IsActive())
        return false;
    if (old.m_Left != m_Rect.m_Left || old.m_Top != m_Rect.m_Top || old.m_Right != m_Rect.m_Right || old.m_Bottom != m_Rect.m_Bottom)
        Notify(2, old, m_Rect);
    else
        Notify(4, old, m_Rect);
    // Noted before the events run, since a handler may change the current frame.
    const bool last = m_CurrentFrame == m_FrameCount - 1;
    // The extra painting is done just when a handler for this frame or for the last frame exists.
    if (m_Events.HasProcedure(zq::sprite_event::Frame, true, GetCurrentFrameNumber())
        || (last && m_Events.HasProcedure(zq::sprite_event::LastFrame, false, 0))) {
        // The script sees the frame on the screen.
        if (ZQCSpritePanel* panel = SpritePanel())
            (void)panel->PaintSprites();
    }
    (void)Fire(zq::sprite_event::Frame);
    if (last)
        (void)Fire(zq::sprite_event::LastFrame);
    return !IsDead();
}

// Takes a frame number counted from 1. The index changes even when the sprite is inactive and
// ShowFrame therefore shows nothing.
ZQCBool ZQCSpriteObject::SetFrame(std::int32_t frame)
{
    std::int32_t index = frame - 1;
    // A looping sprite may be stepped one past either end: with 5 frames, asking for 0 on the
    // first frame gives the last, and asking for 6 on the last gives the first. Any other number
    // out of range is refused.
    if (m_AtEnd == 1 && m_FrameCount > 0) {
        if (frame == 0 && m_CurrentFrame == 0)
            index = m_FrameCount - 1;
        else if (frame == m_CurrentFrame + 2 && m_CurrentFrame == m_FrameCount - 1)
            index = 0;
    }
    if (index < 0 || index >= m_FrameCount)
        return false;
    m_CurrentFrame = index;
    (void)ShowFrame();
    return true;
}

// False means that play is over. With m_Loops at 3 the first two calls leave 2 and 1 and go on,
// and the third reaches 0 and ends, so the frames run three times. A value of 0 or less is endless
// and is held at -1.
ZQCBool ZQCSpriteObject::CountLoop()
{
    if (m_Loops > 0 && --m_Loops == 0)
        return false;
    // A lent sprite on an endless path would hold the playlist for ever: its walk ends here.
    if (m_InCollection && m_PathType == 2 && m_Loops <= 0)
        return false;
    if (m_Loops <= 0)
        m_Loops = -1;
    // m_LoopCount is the number of the run in progress, starting from 1 in Play; it stays at the
    // largest value instead of overflowing.
    if (m_LoopCount < INT32_MAX)
        ++m_LoopCount;
    (void)Fire(zq::sprite_event::Loop);
    return true;
}

// False tells Step to end play; true covers a step made, a turn, a hold and nothing to do. m_AtEnd
// decides what happens past either end: 1 starts over, 2 turns round, 3 holds the frame, and other
// values end play.
ZQCBool ZQCSpriteObject::AdvanceFrame()
{
    if (!IsActive() || !TestMode(Framed) || m_MsPerFrame == 0 || m_FrameCount == 0)
        return true;
    if (TestSpriteState(Forward)) {
        if (m_CurrentFrame >= m_FrameCount - 1) {
            switch (m_AtEnd) {
            case 1:
                if (!CountLoop())
                    return false;
                // The Loop event may have ended the sprite's life. True is enough here, because
                // Step checks IsDead itself.
                if (IsDead())
                    return true;
                m_CurrentFrame = 0;
                break;
            case 2:
                // The turn uses up a step without changing the frame, so the end frame stays for
                // two intervals: 3 frames run 0, 1, 2, 2, 1, 0, 0, 1. Each turn counts as a loop,
                // so there and back is two.
                m_SpriteState &= ~Forward;
                if (!CountLoop())
                    return false;
                return true;
            case 3:
                // With Framed off, the frame stands still while the sprite goes on playing. Reset
                // brings the bit back from the stored mode.
                m_Mode &= ~Framed;
                return true;
            default:
                return false;
            }
        } else {
            ++m_CurrentFrame;
        }
    } else {
        if (m_CurrentFrame <= 0) {
            switch (m_AtEnd) {
            case 1:
                if (!CountLoop())
                    return false;
                if (IsDead())
                    return true;
                m_CurrentFrame = m_FrameCount - 1;
                break;
            case 2:
                m_SpriteState |= Forward;
                if (!CountLoop())
                    return false;
                return true;
            case 3:
                m_CurrentFrame = 0;
                m_Mode &= ~Framed;
                return true;
            default:
                return false;
            }
        } else {
            --m_CurrentFrame;
        }
    }
    (void)ShowFrame();
    return true;
}

void ZQCSpriteObject::EndPlay()
{
    // Reset must come first: it replaces the whole state word with the stored one, which may have
    // Playing and Enabled set.
    Reset();
    // Play ended stays ended: the panel stops the sprite once and never plays it again by itself.
    m_SpriteState &= ~(Playing | Enabled);
    m_SpriteState |= Finished;
}

// Starts from the stored position, with the path offset of the current frame added for path type
// 2, and sets the clocks for frames and free movement from tick. A sprite that is not ready is
// refused and left as it was.
ZQCBool ZQCSpriteObject::Play(DWORD tick)
{
    if (!IsReady())
        return false;
    m_SpriteState &= ~Finished;
    const ZQCPoint offset = m_PathType == 2 ? PathOffset(m_CurrentFrame) : ZQCPoint();
    m_X = zq::SaturatePosition(static_cast<std::int64_t>(m_StartPosition.m_X) + offset.m_X);
    m_Y = zq::SaturatePosition(static_cast<std::int64_t>(m_StartPosition.m_Y) + offset.m_Y);
    m_LoopCount = 1;
    m_PathOrigin = m_StartPosition;
    SetVisible(true);
    m_SpriteState |= Playing;
    m_StartTime = tick;
    if (m_MsPerFrame != 0)
        m_NextFrame = tick + static_cast<DWORD>(m_MsPerFrame);
    if (TestMode(Pathed) && m_PathType == 1) {
        // Movement is measured from the start of play, so the time before it adds no distance.
        m_LastMoveX = m_LastMoveY = tick;
        m_NextMove = tick + static_cast<DWORD>(MoveInterval());
    }
    if (m_CurrentBitmap == nullptr)
        SelectFrame();
    else
        RecomputeRect();
    (void)Fire(zq::sprite_event::Start);
    Notify(4, m_Rect, m_Rect);
    return true;
}

// The Stop event runs first, while the sprite still has its state and place from play. The repaint
// is asked for before EndPlay, because Reset moves m_Rect to the start position.
void ZQCSpriteObject::Stop()
{
    (void)Fire(zq::sprite_event::Stop);
    if (IsDead())
        return;
    SetVisible(false);
    Notify(1, m_Rect, m_Rect);
    EndPlay();
    // A stopped sprite lets go of the mouse.
    if (m_Owner != nullptr && m_Owner->GetCaptureObject() == this)
        m_Owner->ClearCaptureObject();
}

// Puts back the values ReadFromStore kept, so changes made by scripts during play are undone. The
// frame index is clamped before SelectFrame uses it.
void ZQCSpriteObject::Reset()
{
    m_MsPerFrame = std::max(m_StartMsPerFrame, 0);
    m_Mode = m_StartMode;
    m_SpriteState = m_StartState;
    m_SpeedX = m_StartSpeedX;
    m_SpeedY = m_StartSpeedY;
    m_Loops = m_StartLoops;
    m_X = m_StartPosition.m_X;
    m_Y = m_StartPosition.m_Y;
    m_PathOrigin = m_StartPosition;
    m_PathType = m_StartPathType;
    m_LinkType = m_StartLinkType;
    m_AtEnd = m_StartAtEnd;
    m_AtBoundary = m_StartAtBoundary;
    m_WhenHit = m_StartWhenHit;
    // Zero marks movement that has not started yet; NextStepDue tests for it.
    m_LastMoveX = m_LastMoveY = 0;
    m_CurrentFrame = m_StartFrame;
    ClampFrames();
    SelectFrame();
}

// Runs what is due at tick: first the frame, then free movement, then the Time event. True means
// that something changed on the screen. Each stage may run handlers, so the sprite is checked
// again before the next.
ZQCBool ZQCSpriteObject::Step(DWORD tick)
{
    if ((m_SpriteState & (Enabled | Playing | Active)) != (Enabled | Playing | Active))
        return false;
    bool changed = false;
    if (TestMode(Framed) && m_MsPerFrame > 0 && zq::TickReached(tick, m_NextFrame)) {
        if (!AdvanceFrame()) {
            if (IsDead())
                return false;
            // The repaint must name the rectangle the sprite has now, before EndPlay sends it back
            // to its start.
            Notify(1, m_Rect, m_Rect);
            EndPlay();
            return false;
        }
        if (IsDead() || IsFinished())
            return false;
        // The next frame counts from the actual tick, not from the time it was due. With 100 ms
        // per frame, a frame due at 1000 but shown at 1250 is followed at 1350, so lost frames are
        // not caught up in a burst.
        m_NextFrame = tick + static_cast<DWORD>(m_MsPerFrame);
        changed = true;
    }
    if (TestMode(Pathed) && m_PathType == 1 && zq::TickReached(tick, m_NextMove)) {
        const bool moved = static_cast<bool>(FreeMove(tick));
        if (IsDead() || IsFinished())
            return false;
        changed = changed || moved;
    }
    (void)Fire(zq::sprite_event::Time);
    if (IsDead())
        return false;
    return changed;
}

// Finds the earliest tick at which Step has work: a frame, a free move or a timed event. The value
// in due counts just when the result is true.
ZQCBool ZQCSpriteObject::NextStepDue(DWORD now, DWORD& due) const
{
    if ((m_SpriteState & (Enabled | Playing | Active)) != (Enabled | Playing | Active))
        return false;
    zq::EarliestTick next;
    if (TestMode(Framed) && m_MsPerFrame > 0)
        next.Take(m_NextFrame);
    if (TestMode(Pathed) && m_PathType == 1) {
        if (m_LastMoveX == 0 || m_LastMoveY == 0) {
            // The first free move only notes when it started.
            next.Take(m_NextMove);
        } else {
            // A move goes once an axis has gone a whole pixel at its speed: after 1000 / |speed|
            // ms, rounded up. Until then a step at the move's time moves nothing.
            zq::EarliestTick pixel;
            for (const auto& [speed, last] : { std::pair { m_SpeedX, m_LastMoveX }, std::pair { m_SpeedY, m_LastMoveY } }) {
                if (speed == 0)
                    continue;
                // At a speed of 300 from tick 5000 the sum is (1000 + 299) / 300 = 4, so the pixel
                // is due at 5004. Speeds above 1000 give 1 ms. The 64-bit size also holds the
                // lowest 32-bit speed, whose negation would overflow.
                const std::int64_t size = std::llabs(static_cast<std::int64_t>(speed));
                pixel.Take(last + static_cast<DWORD>((1000 + size - 1) / size));
            }
            // The later of the two ticks is taken, since a move needs both its interval and a
            // whole pixel. With both speeds 0 free movement asks for no step.
            if (pixel.found)
                next.Take(zq::TickReached(pixel.due, m_NextMove) ? pixel.due : m_NextMove);
        }
    }
    std::uint64_t wait = 0;
    // The unsigned difference gives the time since Play correctly even when the tick counter has
    // wrapped in between.
    if (GetKind() == zq::obj::SpriteObject && m_Events.NextTimeDue(now - m_StartTime, wait)) {
        // A wait beyond the clock's half range is taken in parts.
        next.Take(now + static_cast<DWORD>(std::min<std::uint64_t>(wait, 0x7FFFFFFF)));
    }
    due = next.due;
    return next.found;
}

// Having nothing to draw is a success, so true comes back for hidden sprites, missing pictures and
// empty areas.
ZQCBool ZQCSpriteObject::Paint(ZQCSlate* slate, const ZQCRect& update)
{
    if ((m_SpriteState & (Enabled | Playing | Shown)) != (Enabled | Playing | Shown) || !IsVisible())
        return true;
    // A finished sprite stays on the screen only when it holds its frame at the end.
    if (IsFinished() && m_AtEnd != 3)
        return true;
    // The current picture may have been unloaded since it was selected, so it is fetched again
    // here.
    if (m_CurrentBitmap == nullptr || !IsFrameLoaded(m_CurrentFrame))
        SelectFrame();
    if (m_CurrentBitmap == nullptr)
        return true;
    ZQCRect area = update;
    area.Intersect(m_Rect);
    if (!m_ClipTo.IsEmpty())
        area.Intersect(m_ClipTo);
    if (area.IsEmpty())
        return true;
    return DrawImage(slate, &area, m_CurrentBitmap->GetBitmap(), TestMode(TransparentMode));
}

// A point on a transparent pixel misses the sprite, except while it is captured, when the pixel
// under the mouse no longer matters.
ZQCBool ZQCSpriteObject::HitTest(const ZQCPoint& point)
{
    if ((m_SpriteState & (Enabled | Active)) != (Enabled | Active) || !TestMode(MouseInteractive))
        return false;
    if (!ZQCDisplayObject::HitTest(point) || m_CurrentBitmap == nullptr)
        return false;
    if (!TestSpriteState(Captured) && TestMode(TransparentMode))
        return !IsTransparentAt(m_CurrentBitmap->GetBitmap(), point);
    return true;
}

ZQCBool ZQCSpriteObject::OnRollOn()
{
    (void)Fire(zq::sprite_event::RollOn);
    return true;
}

ZQCBool ZQCSpriteObject::OnRollOff()
{
    (void)Fire(zq::sprite_event::RollOff);
    return true;
}

// Gives the same answer whichever sprite asks: either one can opt out with m_WhenHit at 1, and
// both must have the same z order.
ZQCBool ZQCSpriteObject::Collides(ZQCSpriteObject& other)
{
    if (&other == this || m_WhenHit == 1 || other.m_WhenHit == 1)
        return false;
    return m_ZOrder == other.m_ZOrder && m_Rect.Intersects(other.m_Rect);
}

// Finds the side on which this sprite was hit, 1 left, 2 top, 4 right, 8 bottom, turns the speeds
// along that axis and fires the event. A sprite at 100, 100 to 150, 150 against one at 140, 90 to
// 200, 140 overlaps by 10 across and 40 down; the smaller wins, so the side is 4. If neither axis
// gives a side, the event carries 0.
ZQCBool ZQCSpriteObject::OnCollision(ZQCSpriteObject& other, DWORD now)
{
    const bool mayTurn = IsActive() && !TestSpriteState(Captured);
    const bool otherMayTurn = other.IsActive() && other.IsReady() && !other.TestSpriteState(Captured);
    const ZQCRect& s = m_Rect;
    const ZQCRect& o = other.m_Rect;
    std::uint32_t side = 0;
    std::int32_t dx = 0;
    if (s.m_Left <= o.m_Right && o.m_Left < s.m_Left) {
        side = 1;
        dx = o.m_Right - s.m_Left;
    } else if (s.m_Right >= o.m_Left && s.m_Left < o.m_Left) {
        side = 4;
        dx = s.m_Right - o.m_Left;
    }
    // Without a horizontal side the vertical one is taken, so aligned sprites bounce too.
    if (s.m_Top <= o.m_Bottom && o.m_Top < s.m_Top) {
        const std::int32_t dy = o.m_Bottom - s.m_Top;
        if (side == 0 || dx > dy)
            side = 2;
    } else if (s.m_Bottom >= o.m_Top && s.m_Top < o.m_Top) {
        const std::int32_t dy = s.m_Bottom - o.m_Top;
        if (side == 0 || dx > dy)
            side = 8;
    }
    // This sprite heads away from the side along the axis; the other turns when it heads in.
    const auto turn = [&](std::int32_t& mine, DWORD& lastMove, std::int32_t& theirs, bool away) {
        // Side 1 or 2 makes this sprite's speed positive, side 4 or 8 negative. Setting the sign
        // instead of flipping it keeps a repeated hit from turning the sprite back in.
        if (mayTurn) {
            mine = away ? zq::SpeedSize(mine) : -zq::SpeedSize(mine);
            lastMove = now;
        }
        // The other sprite turns just when it moves toward this one; flipping a speed that already
        // leads away would bring it back.
        if (otherMayTurn && (away ? theirs > 0 : theirs < 0))
            theirs = zq::ReversedSpeed(theirs);
    };
    if (side == 1 || side == 4)
        turn(m_SpeedX, m_LastMoveX, other.m_SpeedX, side == 1);
    else if (side == 2 || side == 8)
        turn(m_SpeedY, m_LastMoveY, other.m_SpeedY, side == 2);
    (void)Fire(zq::sprite_event::Collision, side, &other);
    return true;
}

// Changes the bits and nothing else. SetFlags adds the repaint, the mouse capture and the start or
// stop of play.
void ZQCSpriteObject::SetStateDirect(std::uint32_t bits, ZQCBool on)
{
    ApplyBits(m_SpriteState, bits, on);
}

ZQCBool ZQCSpriteObject::SetFlags(std::uint32_t bits, ZQCBool on)
{
    // Taken before the state is written: these are the bits that really change. Turning on 6 in a
    // state of 2 gives 4, so setting a bit that is already set starts nothing twice.
    const std::uint32_t changed = on ? bits & ~m_SpriteState : bits & m_SpriteState;
    SetStateDirect(bits, on);
    if (changed == 0)
        return true;
    if ((changed & Shown) != 0)
        Notify(4, m_Rect, m_Rect);
    if ((changed & Captured) != 0 && m_Owner != nullptr) {
        if (on) {
            m_Owner->SetCaptureObject(this);
            const ZQCPoint cursor = m_Owner->GetCursorPoint();
            // The grab point is the cursor's distance from the sprite's position: a cursor at 130
            // with the sprite at 100 gives 30.
            m_Grab = ZQCPoint(cursor.m_X - m_X, cursor.m_Y - m_Y);
        } else if (m_Owner->GetCaptureObject() == this) {
            m_Owner->ClearCaptureObject();
        }
    }
    // This comes last because Stop, through Reset, replaces the whole state word that the steps
    // above work on.
    if ((changed & Enabled) != 0) {
        if (on)
            (void)Play(GetTickCount());
        else
            Stop();
    }
    return true;
}

// Changes m_Mode but not m_StartMode, so Reset undoes it. Turning Pathed on clears the move times,
// which makes free movement start its measuring afresh.
ZQCBool ZQCSpriteObject::SetModeFlag(std::uint32_t bits, ZQCBool on)
{
    ApplyBits(m_Mode, bits, on);
    if ((bits & Pathed) != 0 && on)
        m_LastMoveX = m_LastMoveY = 0;
    if ((bits & Draggable) != 0) {
        if (on)
            SetStyleBits(OwnCapture);
        else
            ClearStyleBits(OwnCapture);
    }
    return true;
}

// Partners are looked up through the notifier, so a sprite without one finds none.
ZQCSpriteObject* ZQCSpriteObject::FindPartner(std::int32_t id)
{
    return m_Notifier != nullptr ? m_Notifier->FindById(id) : nullptr;
}

// Takes the sprite out of its panel and leaves it closed, without frames and ready to be attached
// elsewhere. The panel must forget it first, since SpritePanel works from m_Owner and Attach gives
// that up.
void ZQCSpriteObject::Detach()
{
    if (m_Owner != nullptr) {
        if (ZQCSpritePanel* panel = SpritePanel())
            panel->ForgetSprite(this);
        (void)m_Owner->GetObjects().TakeOut(this);
        m_Owner->ForgetObject(this);
    }
    (void)Close();
    FreeFrameObjects();
    m_Rect.SetEmpty();
    Attach(nullptr, zq::obj::SpriteObject);
    m_Notifier = nullptr;
    // The stored state comes back without Enabled, Playing and Captured, so a sprite attached
    // again does not start by itself or claim the mouse.
    m_SpriteState = m_StartState & ~(Enabled | Playing | Captured);
}
