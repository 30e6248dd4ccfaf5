// The base of everything that owns event handlers (display objects, panels, page windows, page
// contents, the engine, the scheduler, script procedures and functions): its handler list, its
// optional script holder, the interface the engine talks to it through, and event firing.
#pragma once

#include "engine/ZQCEventHandler.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <memory>

class ZQCDibBitmap;
class ZQCScopeBase;
class ZQCSlate;

// The result codes of the property operations.
enum class PropertyResult : int {
    Done = 0,
    Undefined = 1,
    InvalidParameter = 2,
    InvalidCoordinate = 3,
    ReadOnly = 4,
    ReadOnlyWhileRunning = 5,
    BitmapLoadError = 6,
    WrongType = 7,
    OutOfMemory = 8,
};

// The kinds of property GetPropertyType answers; None for a property the object does not have.
enum class PropertyType : int { None = 0, Number = 1, Logical = 2, String = 3, EventProcedure = 4 };

// The family an event object belongs to, as Kind answers it; each value is the family's number.
// Callers that find a family here may cast the object to that family's class.
enum class EventObjectKind : int {
    Other = 0,
    DisplayObject = 1,
    PageWindow = 2,
    Panel = 3,
    ScriptFunction = 5,
    ScriptProcedure = 6,
};

class ZQCEventObject : public ZQCEngineObject {
public:
    // Empty handler list, no script holder, the next serial number of the run.
    ZQCEventObject();
    // Deletes the script holder (which takes itself off the scope list) and the handlers. A build
    // with checks stops here while a call of the object's own runs (OwnCall).
    ~ZQCEventObject() override;
    ZQCEventObject(const ZQCEventObject&) = delete;
    ZQCEventObject& operator=(const ZQCEventObject&) = delete;

    // The folder of the object's files; empty by default.
    virtual void GetDirectory(ZQCString& directory);
    // A device context the object lends, and its return; none by default.
    virtual HDC GetDC();
    virtual ZQCBool ReleaseDC(HDC dc);
    virtual ZQCSlate* CreateSlate();
    virtual ZQCBool ReleaseSlate(ZQCSlate* slate);
    virtual ZQCBool DrawToDC(HDC dc);
    // The object that owns the drawing surface (a display object's panel, a panel itself).
    virtual ZQCEventObject* GetDrawingHost();
    // The object has drawn the area (its own coordinates) straight onto its window, outside a
    // paint of its page: what the page shows over that area is painted over it again, so that
    // the window shows what a paint of the page shows. True by default; false when a part that
    // lies over it fails to paint.
    virtual ZQCBool CoverDrawnArea(const ZQCRect& area);
    // Paints what the object shows inside the area (its own coordinates) into the slate, whose
    // logical rectangle covers the area; false when the object draws nothing of its own.
    virtual ZQCBool PaintArea(ZQCSlate* slate, const ZQCRect& area);
    // Told by a media action when its media ends. False by default.
    virtual ZQCBool OnMediaEnd();
    // Property access by id; every default answers Undefined.
    virtual PropertyResult GetIntProperty(std::int32_t id, std::int32_t& value);
    virtual PropertyResult SetIntProperty(std::int32_t id, std::int32_t value);
    virtual PropertyResult GetBoolProperty(std::int32_t id, ZQCBool& value);
    virtual PropertyResult SetBoolProperty(std::int32_t id, ZQCBool value);
    virtual PropertyResult GetStringProperty(std::int32_t id, ZQCString& value);
    virtual PropertyResult SetStringProperty(std::int32_t id, const ZQCStringRef& value);
    // The type of a property, with the id of its label; None by default.
    virtual PropertyType GetPropertyType(std::int32_t id, std::int32_t& labelId);
    // A script function's function id; 0 otherwise.
    virtual std::int32_t GetId();
    // The object's family; Other unless a family's base class answers its own.
    virtual EventObjectKind Kind();
    // Prepare before the object is shown, and release that again; true by default.
    virtual ZQCBool Open();
    virtual ZQCBool Close();

    // Draws the bitmap, from the source point on, into the destination rectangle of the slate, with
    // the title's transparent index left out when transparent is set, through the engine's current
    // palette. With no slate given it borrows one from CreateSlate, gives it back after and has
    // what lies over the destination on the page painted over it again (CoverDrawnArea). False
    // for an empty bitmap or when no slate can be had; otherwise the draw's answer, and false too
    // when what lies over it fails to paint.
    ZQCBool DrawTextOrBitmap(const ZQCRect& destination, const ZQCPoint& source, const ZQCDibBitmap& bitmap, ZQCSlate* slate,
        ZQCBool transparent);

    // Runs, for one event, the "before" bindings, the object's own handlers, the current page's
    // window, contents and template handlers when the page is open, the template library's global
    // handlers and the "after" bindings, in that order. Nothing at all for a suppressed event. The
    // parameter reaches only the bindings. Actions are scheduled, never run here.
    void FireEvent(ZQCTypeId eventId, std::int16_t parameter);
    // Fires every action of the list's records of that event (not while it is suppressed), and
    // asks the engine for a refresh once when some Fire answered false. Null does nothing. The
    // walk stops once the holder of the list (null for a list that lives as long as the engine,
    // the template library's) is dead; it must be called under a dispatch, so that a holder an
    // action closes stays whole until the walk has ended.
    void RunHandlers(ZQCHandlerList* list, const ZQCEventObject* holder, ZQCTypeId eventId, std::int16_t parameter);
    // False while an action of one of the object's own handlers for the event is running.
    ZQCBool HandlersAllow(ZQCTypeId eventId);
    // Reads a BE16 present flag and, when it is set, the script holder (made by the scope list's
    // maker), which the object owns from then on (also when its read fails) and which joins the
    // scope list unless the object is a script function or procedure. False when the holder
    // cannot be made or its read fails.
    ZQCBool ReadScript(ZQCBinaryReader& reader);
    // Done when the property has the expected type or is property 32, which is exempt; Undefined
    // for a property the object lacks; WrongType otherwise.
    PropertyResult CheckPropertyType(std::int32_t id, PropertyType expected);

    ZQCScopeBase* GetScript() const { return m_Script.get(); }

    // A number that no other event object made in this run has (0 while no engine floor runs): what
    // finds an object again after calls that may have freed it, where an address could name another
    // object made in its place.
    std::uint64_t GetSerial() const { return m_Serial; }

    // Everything the object's end does but freeing its memory, once: it leaves the engine's tables
    // and its owner, tells its partners and lets go of what others reach it by, so that nothing
    // calls it afterwards. An object closed or removed while a dispatch runs is retired at once and
    // freed later; otherwise its destructor retires it.
    void Retire();
    bool IsRetired() const { return m_Retired; }

    // True once the object was closed or removed while a dispatch ran: it is out of every list
    // and table, acts no more, and its memory goes when the outermost dispatch has returned.
    bool IsDead() const { return m_Dead; }
    // Marks the object dead; the object lets go of what may be freed before it (OnDead).
    void MarkDead();

    ZQCHandlerList m_Handlers;

    // Marks one call of an event object (its event firing, its handlers running) from its start to
    // its end. A build with checks (NDEBUG not defined) counts the marks on the object, and the
    // object's destructor stops the run while one is open: an object freed under its own call. The
    // way out while a call of its own runs is zq::Dispose, which frees it once the dispatch has
    // returned. Nothing in a build without checks.
    class OwnCall {
    public:
#ifdef NDEBUG
        explicit OwnCall(const ZQCEventObject*) { }
#else
        explicit OwnCall(const ZQCEventObject* object)
            : m_Object(object)
        {
            if (m_Object != nullptr)
                ++m_Object->m_OwnCalls;
        }
        ~OwnCall()
        {
            if (m_Object != nullptr)
                --m_Object->m_OwnCalls;
        }
#endif
        OwnCall(const OwnCall&) = delete;
        OwnCall& operator=(const OwnCall&) = delete;

#ifndef NDEBUG
    private:
        const ZQCEventObject* m_Object;
#endif
    };

protected:
    // A kind's part of Retire: what its end lets go of, then its base's part. A kind that
    // overrides it calls Retire from its destructor, so that the most derived such kind runs the
    // whole chain while the object is whole. Nothing by default.
    virtual void OnRetire();
    // What a family lets go of when its object is marked dead; nothing by default.
    virtual void OnDead();

    std::unique_ptr<ZQCScopeBase> m_Script;

private:
    std::uint64_t m_Serial { 0 };
#ifndef NDEBUG
    // The calls of the object's own that are on the stack (OwnCall).
    mutable std::int32_t m_OwnCalls { 0 };
#endif
    bool m_Retired { false };
    bool m_Dead { false };
};
