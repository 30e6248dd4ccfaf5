// Event objects: the default interface, event firing through handlers and bindings, and the
// script holder.
#include "engine/ZQCEventObject.h"

#include "engine/DeferredFrees.h"
#include "engine/EngineState.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCIdleScheduler.h"
#include "engine/ZQCScope.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCColour.h"
#include "graphics/Dib.h"
#include "graphics/GraphicsHost.h"
#include "platform/core/layer/Verify.h"

#include <memory>

namespace {

// The property every type check lets through.
constexpr std::int32_t UncheckedProperty = 32;

}

ZQCEventObject::ZQCEventObject()
{
    // Each object made takes the next number of one shared counter: with lastObjectSerial at 41,
    // this object gets 42. Without an engine floor m_Serial keeps its initial value.
    if (zq::EngineState* floor = zq::FindEngineFloor())
        m_Serial = ++floor->lastObjectSerial;
}

ZQCEventObject::~ZQCEventObject()
{
#ifndef NDEBUG
    // Debug builds check here that the object is not destroyed while m_OwnCalls still counts
    // something.
    VERIFY(m_OwnCalls == 0);
#endif
}

// The defaults let a derived class override only what it supports. Calls that would hand something
// out answer null or false, property calls answer Undefined, and Open, Close, DrawToDC and
// CoverDrawnArea answer true, so having nothing to do does not count as a failure.
void ZQCEventObject::GetDirectory(ZQCString& directory) { directory = ""; }
HDC ZQCEventObject::GetDC() { return nullptr; }
ZQCBool ZQCEventObject::ReleaseDC(HDC) { return false; }
ZQCSlate* ZQCEventObject::CreateSlate() { return nullptr; }
ZQCBool ZQCEventObject::ReleaseSlate(ZQCSlate*) { return false; }
ZQCBool ZQCEventObject::DrawToDC(HDC) { return true; }
ZQCBool ZQCEventObject::PaintArea(ZQCSlate*, const ZQCRect&) { return false; }
ZQCEventObject* ZQCEventObject::GetDrawingHost() { return nullptr; }
ZQCBool ZQCEventObject::CoverDrawnArea(const ZQCRect&) { return true; }

ZQCBool ZQCEventObject::DrawTextOrBitmap(const ZQCRect& destination, const ZQCPoint& source, const ZQCDibBitmap& bitmap,
    ZQCSlate* slate, ZQCBool transparent)
{
    if (bitmap.m_Bitmap == nullptr)
        return false;
    // A slate is borrowed only when the caller passes none. Only a borrowed one is released here
    // and followed by CoverDrawnArea; with the caller's own slate both are left to the caller.
    ZQCSlate* borrowed = slate ? nullptr : CreateSlate();
    ZQCSlate* target = slate ? slate : borrowed;
    if (target == nullptr)
        return false;
    // The size comes from the destination, so source (5, 10) with a destination 30 wide and 20
    // high gives (5, 10, 35, 30).
    const ZQCRect from(source.m_X, source.m_Y, source.m_X + destination.Width(), source.m_Y + destination.Height());
    const ZQCBool drawn = DrawBitmapTransparent(target, from, bitmap, ZQCPoint(destination.m_Left, destination.m_Top),
        zq::GetCurrentPalette(), transparent);
    if (borrowed == nullptr)
        return drawn;
    (void)ReleaseSlate(borrowed);
    // The destination may be a member of an object the repaint removes.
    const ZQCRect area = destination;
    // CoverDrawnArea stands first so that it runs even when the drawing failed; the answer is true
    // only when both succeeded.
    return CoverDrawnArea(area) && drawn;
}
ZQCBool ZQCEventObject::OnMediaEnd() { return false; }
PropertyResult ZQCEventObject::GetIntProperty(std::int32_t, std::int32_t&) { return PropertyResult::Undefined; }
PropertyResult ZQCEventObject::SetIntProperty(std::int32_t, std::int32_t) { return PropertyResult::Undefined; }
PropertyResult ZQCEventObject::GetBoolProperty(std::int32_t, ZQCBool&) { return PropertyResult::Undefined; }
PropertyResult ZQCEventObject::SetBoolProperty(std::int32_t, ZQCBool) { return PropertyResult::Undefined; }
PropertyResult ZQCEventObject::GetStringProperty(std::int32_t, ZQCString&) { return PropertyResult::Undefined; }
PropertyResult ZQCEventObject::SetStringProperty(std::int32_t, const ZQCStringRef&) { return PropertyResult::Undefined; }
PropertyType ZQCEventObject::GetPropertyType(std::int32_t, std::int32_t&) { return PropertyType::None; }
std::int32_t ZQCEventObject::GetId() { return 0; }
EventObjectKind ZQCEventObject::Kind() { return EventObjectKind::Other; }
ZQCBool ZQCEventObject::Open() { return true; }
ZQCBool ZQCEventObject::Close() { return true; }

void ZQCEventObject::Retire()
{
    if (m_Retired)
        return;
    // Set before the hook, so a Retire called from within OnRetire returns at once and the hook
    // runs a single time.
    m_Retired = true;
    OnRetire();
}

void ZQCEventObject::OnRetire()
{
}

void ZQCEventObject::MarkDead()
{
    // Set first, so whatever the scheduler or OnDead reaches from here already finds the object
    // marked dead.
    m_Dead = true;
    // What it holds waiting in the scheduler runs no more.
    if (ZQCEngine* engine = GetEngine(); engine != nullptr && engine->GetScheduler() != nullptr)
        engine->GetScheduler()->ForgetHeldBy(this);
    OnDead();
}

void ZQCEventObject::OnDead()
{
}

// Runs the event outward from the object: watchers told beforehand, its own handlers, those of the
// open current page, of the page's contents and of their template, then the global ones, and last
// the watchers told afterwards. An object that has died by one of the checks between the steps
// gets no closing notice.
void ZQCEventObject::FireEvent(ZQCTypeId eventId, std::int16_t parameter)
{
    // A dead object acts no more: not even the watchers of its events hear from it.
    if (IsDead() || IsEventBlocked(eventId))
        return;
    // A binding target or an action that acts at once may close the page this object, or the page
    // whose handlers run, belongs to. What it closes stays whole until this dispatch has returned:
    // a closed holder's handlers run no further, and the event ends once the firing object is dead.
    zq::DispatchScope dispatch;
    const OwnCall firing(this);
    NotifyEventPre(eventId, parameter, this);
    if (IsDead())
        return;
    RunHandlers(&m_Handlers, this, eventId, parameter);
    if (IsDead())
        return;
    if (ZQCEngine* engine = GetEngine()) {
        // Asked for only now, because the object's own handlers may have changed or closed the
        // page.
        ZQCEventObject* page = engine->GetCurrentPage();
        if (page != nullptr && engine->IsPageOpen(page)) {
            RunHandlers(&page->m_Handlers, page, eventId, parameter);
            // The page's own handlers may have killed it; its contents and their template are then
            // left out.
            ZQCEventObject* contents = page->IsDead() ? nullptr : engine->GetPageContents(page);
            if (contents != nullptr) {
                RunHandlers(&contents->m_Handlers, contents, eventId, parameter);
                if (!contents->IsDead())
                    RunHandlers(engine->GetTemplateHandlers(contents), nullptr, eventId, parameter);
            }
        }
        if (IsDead())
            return;
        // Outside the page block, so the global handlers run even when no page is open.
        RunHandlers(engine->GetGlobalHandlers(), nullptr, eventId, parameter);
        if (IsDead())
            return;
    }
    NotifyEventPost(eventId, parameter, this);
}

// Fires every action of the records that match the event. The holder is the object the list
// belongs to, and null for the template's and the global lists, which therefore never stop for a
// dead holder.
void ZQCEventObject::RunHandlers(ZQCHandlerList* list, const ZQCEventObject* holder, ZQCTypeId eventId, std::int16_t)
{
    if (list == nullptr)
        return;
    const OwnCall running(holder);
    bool someFireFailed = false;
    const auto holderDead = [holder] { return holder != nullptr && holder->IsDead(); };
    // The loop steps to the next record before it tests the holder, so the list must still exist
    // after an action has closed its holder. The DispatchScope in FireEvent sees to that.
    for (ZQCEventHandler* handler = list->First(); handler != nullptr && !holderDead(); handler = list->Next(handler)) {
        // The block is tested again for each record, since an earlier action may have blocked the
        // event meanwhile.
        if (handler->m_Event != eventId || IsEventBlocked(eventId) || handler->m_Actions == nullptr)
            continue;
        ZQCActionSequence& actions = *handler->m_Actions;
        for (ZQCAction* action = actions.First(); action != nullptr && !holderDead(); action = actions.Next(action))
            if (!action->Fire())
                someFireFailed = true;
    }
    // A failed action does not stop the ones after it. If the second of three fails, the third
    // still fires, and one refresh is requested at the end however many failed.
    if (someFireFailed)
        if (ZQCEngine* engine = GetEngine())
            engine->RequestRefresh();
}

// Answers false while an action this object's own handlers hold for the event is still running.
// Page, template and global handlers are not looked at, and an object without a matching handler
// allows the event.
ZQCBool ZQCEventObject::HandlersAllow(ZQCTypeId eventId)
{
    for (ZQCEventHandler* handler = m_Handlers.First(); handler != nullptr; handler = m_Handlers.Next(handler)) {
        if (handler->m_Event != eventId || handler->m_Actions == nullptr)
            continue;
        ZQCActionSequence& actions = *handler->m_Actions;
        for (ZQCAction* action = actions.First(); action != nullptr; action = actions.Next(action))
            if (action->IsRunning())
                return false;
    }
    return true;
}

ZQCBool ZQCEventObject::ReadScript(ZQCBinaryReader& reader)
{
    ZQCBool present;
    if (!reader.ReadField([&] { reader.ReadBool(present); }))
        return false;
    // An object stored without a script is a success, and m_Script is left as it was.
    if (!present)
        return true;
    std::unique_ptr<ZQCScopeBase> made = TheScopeList().MakeScope();
    if (made == nullptr)
        return false;
    // The plain pointer is kept because made is empty once the scope has moved into m_Script,
    // which owns it from then on, even if a later step fails.
    ZQCScopeBase* scope = made.get();
    scope->SetOwner(this);
    m_Script = std::move(made);
    const EventObjectKind kind = Kind();
    // Script functions and procedures keep their scope out of the shared scope list, but it is
    // owned and read like the others.
    if (kind != EventObjectKind::ScriptFunction && kind != EventObjectKind::ScriptProcedure)
        if (!TheScopeList().Add(scope))
            return false;
    return scope->Read(reader);
}

PropertyResult ZQCEventObject::CheckPropertyType(std::int32_t id, PropertyType expected)
{
    if (id == UncheckedProperty)
        return PropertyResult::Done;
    std::int32_t labelId = 0;
    const PropertyType type = GetPropertyType(id, labelId);
    if (type == expected)
        return PropertyResult::Done;
    // No type means the object lacks the property, which is reported apart from a property of
    // another type, so a caller can tell the two failures from each other.
    return type == PropertyType::None ? PropertyResult::Undefined : PropertyResult::WrongType;
}
