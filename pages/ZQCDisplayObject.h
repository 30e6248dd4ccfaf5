// The display-object base that every object kind builds on: its stored record and defaults, its
// script properties, hit testing, cursors, picture lookup and drawing; the list that keeps a
// panel's objects in layer order; and the answer the engine asks of an object before a page opens.
#pragma once

#include "engine/ZQCEventObject.h"
#include "foundation/ZQCColour.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCHitMask.h"
#include "foundation/ZQCList.h"
#include "platform/win32/Types.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

enum class PictureFailure;
class ZQCAction;
class ZQCEventHandler;
class ZQCKeyMessage;
class ZQCPanel;
class ZQCSlate;

// A display object of a panel. It records its kind and its panel when its panel hands them to its
// read operation, so two kinds served by one class stay apart. Points and rectangles are in its
// panel's content coordinates. Every call that may run a handler or repaint can remove the object:
// it stays whole until the outermost dispatch returns, and callers ask IsDead where the rest of
// their work would act on it.
class ZQCDisplayObject : public ZQCEventObject {
public:
    // What a picture load tells the user of a picture that does not come. Whatever is asked, a
    // file that is there and is no picture the program reads (cut short, a header that is no
    // picture's, data that does not decode) is told by the read error, message 1003, in the box
    // the missing-file message uses, with its Retry.
    enum class PictureReport {
        // Nothing of a file that is not there: it gives no picture at once.
        Silent,
        // A file that is not there is put to the user by the open (the missing-file message, with
        // its Retry); memory that cannot be had is not told.
        MissingFile,
        // As MissingFile, and memory that cannot be had shows message 1094 unless the loader that
        // met it has told it already.
        AnyFailure,
    };

    // What follows a read of a picture file that gave no picture, once it has been told.
    enum class PictureFollowUp {
        // The user answered Retry: the file is read again.
        ReadAgain,
        // The user went on without the picture.
        GoWithout,
        // Memory could not be had; that is not the file's fault and is not told here.
        OutOfMemory,
    };

    // Style bits (m_Style). An object with OwnCapture manages the mouse capture itself: a press
    // does not make it the panel's capture object, and it keeps the capture while a page opens.
    static constexpr std::uint32_t AlwaysActive = 1;
    static constexpr std::uint32_t OwnCapture = 2;
    static constexpr std::uint32_t ResetResources = 4;
    static constexpr std::uint32_t Preload = 8;
    static constexpr std::uint32_t LoadOnDemand = 16;
    static constexpr std::uint32_t AutoPlay = 32;
    static constexpr std::uint32_t AutoRewind = 64;
    static constexpr std::uint32_t PlayInChild = 128;
    // The stored record carries no rectangle.
    static constexpr std::uint32_t NoRectScrunge = 256;
    static constexpr std::uint32_t FixedPosition = 512;
    static constexpr std::uint32_t NoRefresh = 1024;
    // The stored record carries a hit mask.
    static constexpr std::uint32_t PolyRegion = 2048;
    // State bits (m_State); a Disabled object refuses every hit test.
    static constexpr std::uint32_t Disabled = 1;
    static constexpr std::uint32_t OverButton = 2;
    static constexpr std::uint32_t Selected = 4;

    // Kind 0, no owner, no style, state or hit mask, visible, Z Order 0, id and message id -1.
    ZQCDisplayObject() = default;
    // Retires the object when that has not been done, and deletes the hit mask.
    ~ZQCDisplayObject() override;

    // The engine-object and event-object operations as display objects answer them.
    ZQCBool OnMessage(int messageId) override;
    // The folder of the object's files, ending with a backslash: the page's folder when the owner
    // panel uses it, else the template library's directory.
    void GetDirectory(ZQCString& directory) override;
    // The owner panel's DC and slate; none without an owner or while the panel closes. The
    // releases forward whatever the state.
    HDC GetDC() override;
    ZQCBool ReleaseDC(HDC dc) override;
    ZQCSlate* CreateSlate() override;
    ZQCBool ReleaseSlate(ZQCSlate* slate) override;
    // Draws the object into a device context; the base draws nothing and answers true.
    ZQCBool DrawToDC(HDC dc) override;
    // The drawing host: the owner panel.
    ZQCEventObject* GetDrawingHost() override;
    // The owner panel's later panels are painted over the area; true without an owner.
    ZQCBool CoverDrawnArea(const ZQCRect& area) override;
    EventObjectKind Kind() override { return EventObjectKind::DisplayObject; }
    // The object id.
    std::int32_t GetId() override { return m_Id; }

    // Script properties by id, with the result codes of PropertyResult: the rectangle (1-4), the
    // state bits (8-10), the style bits (11-21, 27), the name (23, read-only), Transparent (26),
    // Z Order (29), Visible (30) and Cursor (33). Ids the base does not know go to the event
    // object, which answers Undefined.
    PropertyResult GetIntProperty(std::int32_t id, std::int32_t& value) override;
    PropertyResult SetIntProperty(std::int32_t id, std::int32_t value) override;
    PropertyResult GetBoolProperty(std::int32_t id, ZQCBool& value) override;
    PropertyResult SetBoolProperty(std::int32_t id, ZQCBool value) override;
    PropertyResult GetStringProperty(std::int32_t id, ZQCString& value) override;
    PropertyResult SetStringProperty(std::int32_t id, const ZQCStringRef& value) override;
    // A type and label for ids 1-4, 8-21, 23, 29, 30 and 33; None for every other id, 26 and 27
    // included, although the logical getter and setter handle those two.
    PropertyType GetPropertyType(std::int32_t id, std::int32_t& labelId) override;

    // Attaches the object to the panel with the kind, sets the defaults and reads the base record:
    // ids, style, rectangle (unless NoRectScrunge), cursor name, Visible, Z Order, hit mask (with
    // PolyRegion), Transparent, handler lists and script holder. False when the defaults refuse,
    // when any field does not read, or when the hit mask cannot be had; the panel then drops the
    // object. Kinds read their own fields after it, and only when it answered true.
    virtual ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind);
    // Clears the style and state words; kinds add their default bits. False ends the read.
    virtual ZQCBool SetDefaults();
    // The rectangle in content coordinates, edges included; callers may change it.
    virtual ZQCRect& GetRect() { return m_Rect; }
    // Where the object was placed in the page: the fixed-position rectangle with FixedPosition,
    // else the rectangle.
    virtual ZQCRect GetPlacementRect();
    // Inside GetRect (edges included), not Disabled, and inside the hit mask when there is one.
    // Visible plays no part.
    virtual ZQCBool HitTest(const ZQCPoint& point);
    // Draws the part of the object inside the update rectangle; the base draws nothing.
    virtual ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update);
    // The object's mouse handling, with content points; the release carries a flag the panels
    // pass false. The base release stops every playing media resource; the base move sets the
    // cursor (the object's own, or "Arrow" while the panel closes its child pages on a click or
    // while media play and the object is not AlwaysActive).
    virtual ZQCBool OnMouseDown(const ZQCPoint& point);
    virtual ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag);
    virtual ZQCBool OnDoubleClick(const ZQCPoint& point);
    virtual ZQCBool OnMouseMove(const ZQCPoint& point);
    // The press this object took ended without its release reaching it: the release fell outside
    // it, or it closed a page over the window. The object still holds nothing of the press after
    // it; kinds that look pressed go back to their normal look. Nothing in the base.
    virtual void OnPressEnded(const ZQCPoint& point);
    // The mouse entered or left the object (the panel tracks the object under it).
    virtual ZQCBool OnRollOn();
    virtual ZQCBool OnRollOff();
    // Called for each object when its page opens; kinds link to other objects and start media.
    virtual ZQCBool OnPageOpened();
    virtual void SetId(std::int32_t id) { m_Id = id; }
    virtual void SetMessageId(std::int32_t id) { m_MessageId = id; }
    // With FixedPosition the rectangle becomes the placement rectangle moved by the offset;
    // nothing otherwise. The hit mask stays where it is.
    virtual void MoveRelative(const ZQCPoint& offset);
    virtual void SetRect(const ZQCRect& rect) { m_Rect = rect; }
    // Whether the object is a sprite; false for the base.
    virtual ZQCBool IsSprite() { return false; }
    // A navigation button set to step back through the page history, which the history enables
    // and disables; false for every other object.
    virtual ZQCBool IsHistoryButton() { return false; }
    virtual ZQCBool IsTransparent() const { return m_Transparent; }
    virtual std::uint32_t GetState() const { return m_State; }
    virtual void SetStateBits(std::uint32_t bits) { m_State |= bits; }
    virtual void ClearStateBits(std::uint32_t bits) { m_State &= ~bits; }
    // True when any of the bits is set.
    virtual ZQCBool TestState(std::uint32_t bits) const { return (m_State & bits) != 0; }
    virtual std::uint32_t GetStyle() const { return m_Style; }
    virtual void SetStyleBits(std::uint32_t bits) { m_Style |= bits; }
    virtual void ClearStyleBits(std::uint32_t bits) { m_Style &= ~bits; }
    virtual ZQCBool TestStyle(std::uint32_t bits) const { return (m_Style & bits) != 0; }
    // A key or character message; the base takes it and does nothing.
    virtual ZQCBool OnKey(const ZQCKeyMessage& key);
    // The object becomes, or stops being, the keyboard focus object; nothing in the base.
    virtual void TakeFocus();
    virtual void LoseFocus();
    // A notice from a linked object: a code, a text or none, a value and a flag. Ignored (0) in
    // the base.
    virtual std::int32_t OnNotify(std::int32_t code, const ZQCString* text, std::int32_t value, ZQCBool flag);
    // Replaces the object's first handler of the record's event id (deleting it) or adds the
    // record at the end; the object owns it from then on, or frees it when the list has no room.
    // Null is ignored.
    virtual void SetHandler(std::unique_ptr<ZQCEventHandler> handler);
    // Loads a new picture by name, repainting when asked; false for objects without one.
    virtual ZQCBool ReloadImage(const ZQCStringRef& name, ZQCBool repaint);
    // The picture the object shows, for panels that test its pixels; not owned. None in the base.
    virtual ZQCDibBitmap GetPicture() { return ZQCDibBitmap(); }
    // A new action that replays a click on the object during a tour (the caller owns it); none in
    // the base.
    virtual std::unique_ptr<ZQCAction> CreateReplayAction();
    virtual void SetTransparent() { m_Transparent = true; }
    virtual void ClearTransparent() { m_Transparent = false; }
    // The radio group the object belongs to; empty in the base.
    virtual ZQCStringRef GetGroupName() const;
    virtual ZQCBool IsSelected() { return false; }
    virtual void Deselect();
    // A group control tells its selection to deselect and keeps it as the selection; the base
    // has no selection. True.
    virtual ZQCBool ResetSelection() { return true; }

    // Stores the owner panel (the object's drawing host) and the kind.
    void Attach(ZQCPanel* owner, ZQCTypeId kind);
    ZQCTypeId GetKind() const { return m_TypeId; }
    ZQCPanel* GetOwner() const { return m_Owner; }
    ZQCBool IsVisible() const { return m_Visible; }
    // Sets the flag without a repaint and answers the object.
    ZQCDisplayObject* SetVisible(ZQCBool visible);
    std::int32_t GetMessageId() const { return m_MessageId; }
    std::int32_t GetZOrder() const { return m_ZOrder; }
    ZQCStringRef GetCursorName() const { return m_CursorName; }
    const ZQCHitMask* GetHitMask() const { return m_HitMask.get(); }
    // The owner panel's capture object is this object.
    ZQCBool IsCurrent() const;

    // The picture of the file name (a name without extension, in the object's folder unless
    // absolute): the ".dib" file, else the ".png" one, read as BMP, GIF or PNG by its signature
    // and converted through the current palette. Null when nothing loads, told as report says. A
    // file that does not open is told by the open alone, and one that opens and is no picture by
    // the read error; each box offers Retry, which reads the file again. When either was told,
    // wentWithout (when given) is set, the user having gone on without the picture. The caller
    // owns the picture.
    ZQCDibBitmap LoadImage(const ZQCStringRef& name, ZQCBool absolute, PictureReport report, ZQCBool* wentWithout = nullptr);
    // The picture of an engine name: "@name" a bitmap resource of the program (null, without a
    // message, when there is none), "~name" a picture of the packed resource store (".png", then
    // ".dib") while the store is in use; every other name, and a "~" name the store does not give
    // (without its "~"), goes to LoadImage with report and wentWithout.
    ZQCDibBitmap LoadImageEx(const ZQCStringRef& name, PictureReport report = PictureReport::AnyFailure, ZQCBool* wentWithout = nullptr);
    // Tells the user once of a read of the picture file at path that gave no picture, for every
    // kind of picture file the objects read: a file that did not open and whose open put that to
    // the user (openReported, the missing-file message with its Retry) is not told again; any
    // failure but memory is a file that is there and holds no picture the program reads, told by
    // the read error, message 1003 with the path, in the missing file's Abort/Retry/Ignore box (a
    // confirmed Abort never returns).
    static PictureFollowUp TellUnreadPicture(const char* path, ZQCBool openReported, PictureFailure failure);
    // The full name of an image file: an absolute name as it stands, else the template library's
    // directory, the page's name as a folder when the owner panel uses the page's folder, and the
    // name, each joined by one backslash.
    ZQCString ResolveImageFileName(const ZQCStringRef& name, ZQCBool absolute);
    // The resolved name with ".dib" and with ".png" (".png" first when asked): the first that
    // exists, found set; the first candidate, found clear, when neither does.
    ZQCString FindImageFile(const ZQCStringRef& name, ZQCBool absolute, ZQCBool pngFirst, ZQCBool& found);
    // Whether the picture shows the title's transparent colour at the content point, the pixel
    // being (x - left - 1, y - top - 1) of the object's rectangle. Points outside the picture
    // count as transparent; a picture without bits, or not of 8 bits a pixel, is never
    // transparent.
    ZQCBool IsTransparentAt(const ZQCDibBitmap& bitmap, const ZQCPoint& point);
    // Draws the picture into the destination (the object's rectangle when none), from the
    // destination's offset inside the object on, leaving out the transparent colour when asked.
    // With no slate it borrows the owner's. False for a null picture or when no slate can be had.
    ZQCBool DrawImage(ZQCSlate* slate, const ZQCRect* destination, const ZQCDibBitmap& bitmap, ZQCBool transparent);
    // Outlines the rectangle with the selected pen: left-top, right-top, right-bottom, left-bottom
    // and back, each line leaving out its last pixel.
    void DrawFrame(HDC dc, int left, int top, int right, int bottom);

protected:
    ZQCTypeId m_TypeId;
    std::uint32_t m_Style { 0 };
    ZQCRect m_Rect;
    std::unique_ptr<ZQCHitMask> m_HitMask;
    // The cursor shown over the object: a view into the store's name table or the engine's cursor
    // table, both of which outlive every object.
    ZQCStringRef m_CursorName;
    ZQCPanel* m_Owner { nullptr };
    std::uint32_t m_State { 0 };
    std::int32_t m_Id { -1 };
    std::int32_t m_MessageId { -1 };
    ZQCRect m_FixedRect;
    ZQCBool m_Visible { true };
    std::int32_t m_ZOrder { 0 };
    ZQCBool m_Transparent;

    // Asks the owner panel to repaint the area now; nothing without an owner. The object may be
    // gone when it returns.
    void RepaintOwner(const ZQCRect& area);

    // Runs the kind's load of its pictures unless one is under way on the object, and answers
    // its result. A load's message box lets a paint, a press or a release through, and any of them
    // may ask for the load again: that answers true without loading, so the load under way keeps
    // what it is loading and the user is not asked twice.
    template <class Load>
    ZQCBool LoadUnlessUnderWay(Load load)
    {
        if (m_Loading)
            return true;
        m_Loading = true;
        const ZQCBool loaded = load();
        m_Loading = false;
        return loaded;
    }

    // Stops the engine's timers and idle calls for the object and makes its panel forget it
    // (capture, hover, focus and created object).
    void OnRetire() override;
    // Names no owner from then on.
    void OnDead() override;

private:
    PropertyResult SetPlacement(std::int32_t id, std::int32_t value);

    // A LoadUnlessUnderWay is under way.
    bool m_Loading { false };
};

// A panel's objects in drawing order: the first is drawn first (bottom), the last is on top and
// is asked first by hit tests. The order is a chain of references; the objects the list takes over
// as unique_ptr are held apart in its owning list, which frees them, while an object it only shows
// (a collection's sprite) comes in by reference and stays with its owner. An object leaves the way
// it came in: one taken over by Remove (freed) or Take (handed back), one shown by TakeOut (never
// freed); a call of the other kind refuses it. Walks that call into objects go over a Snapshot,
// since a call may reorder, remove or destroy objects.
class ZQCDisplayObjectList : private ZQCLinkedList {
public:
    class Snapshot;

    ZQCDisplayObjectList() = default;
    // Removes every object.
    ~ZQCDisplayObjectList() override;

    using ZQCLinkedList::GetCount;
    using ZQCLinkedList::GetHeadNode;
    using ZQCLinkedList::IsEmpty;

    ZQCDisplayObject* First() { return ToObject(FirstItem()); }
    ZQCDisplayObject* Last() { return ToObject(LastItem()); }
    ZQCDisplayObject* Next(ZQCDisplayObject* object) { return ToObject(NextItem(static_cast<ZQCObject*>(object))); }
    ZQCDisplayObject* Previous(ZQCDisplayObject* object) { return ToObject(PrevItem(static_cast<ZQCObject*>(object))); }
    ZQCBool Contains(const ZQCDisplayObject* object) const { return FindItemNode(static_cast<const ZQCObject*>(object)) != nullptr; }
    // Takes the object over before the first object of a greater Z Order (property 29; a failed
    // read counts as 0), so objects of equal Z Order keep the order they were inserted in;
    // appended when none is greater. False when no node can be made, and the object then stays
    // with the caller.
    template <std::derived_from<ZQCDisplayObject> T>
    ZQCBool InsertByLayer(std::unique_ptr<T>&& object)
    {
        return object != nullptr && TakeOver(object, FirstNodeAbove(ZOrderOf(*object)));
    }
    // Takes the object over just before existing, or at the tail when existing is absent; false,
    // the object staying with the caller, when no node can be made.
    template <std::derived_from<ZQCDisplayObject> T>
    ZQCBool InsertBefore(const ZQCDisplayObject* existing, std::unique_ptr<T>&& object)
    {
        return object != nullptr && TakeOver(object, FindItemNode(static_cast<const ZQCObject*>(existing)));
    }
    // Shows an object another owner holds, placed by its Z Order as above; the list never frees
    // it. False when no node can be made.
    ZQCBool InsertHeldByLayer(ZQCDisplayObject& held);
    // Unlinks an object the list took over and frees it; false, changing nothing, when it is
    // absent or one the list only shows (that one leaves by TakeOut).
    ZQCBool Remove(ZQCDisplayObject* object);
    // Unlinks an object the list shows for another owner, freeing nothing; false, changing nothing,
    // when it is absent or one the list took over (that one leaves by Remove or Take).
    ZQCBool TakeOut(ZQCDisplayObject* object);
    // Unlinks an object the list took over and hands it back; null when it is absent or another
    // owner holds it.
    std::unique_ptr<ZQCDisplayObject> Take(ZQCDisplayObject* object);
    // Unlinks every object and frees those the list took over.
    void RemoveAll();
    // Moves the object to its place for its present Z Order, never deleting it; false when it is
    // not in the list.
    ZQCBool Reorder(ZQCDisplayObject* object);
    // Moves the object to the top whatever its Z Order, never deleting it and allocating nothing;
    // false when it is not in the list.
    ZQCBool MoveToTop(ZQCDisplayObject* object);

    // Counts removals, so that a snapshot knows when it must look its objects up again.
    std::uint32_t GetRemovalCount() const { return m_Removals; }

private:
    // The objects the list took over, in no order that matters. It deletes an object, or, while a
    // dispatch runs, retires it, marks it dead with no owner and hands it to the engine to free
    // once the outermost dispatch has returned.
    class Owned : public ZQCOwningList<ZQCDisplayObject> {
    public:
        Owned() = default;
        ~Owned() override { RemoveAll(); }

    protected:
        void FreeItem(ZQCObject* item) override;
    };

    static ZQCDisplayObject* ToObject(void* item) { return static_cast<ZQCDisplayObject*>(static_cast<ZQCObject*>(item)); }
    static std::int32_t ZOrderOf(ZQCDisplayObject& object);
    // The first node whose object has a Z Order above zOrder; null when none.
    ZQCListNode* FirstNodeAbove(std::int32_t zOrder) const;
    // Links the object before the node (at the tail for none) and takes it over; the object stays
    // with the caller when either node cannot be made.
    template <class T>
    ZQCBool TakeOver(std::unique_ptr<T>& object, ZQCListNode* before)
    {
        ZQCDisplayObject* shown = object.get();
        if (!InsertItemBeforeNode(static_cast<ZQCObject*>(shown), before))
            return false;
        if (m_Owned.Append(std::move(object)))
            return true;
        (void)DropItem(static_cast<ZQCObject*>(shown));
        return false;
    }

    Owned m_Owned;
    std::uint32_t m_Removals { 0 };
};

// The list's objects at the moment it is taken, in list order. Walks that call into objects step
// through it: an object that left the list since (destroyed or moved to another list) reads as
// null, and one whose Z Order changed is still met exactly once. Up to 32 objects are held without
// allocating. The list must outlive each At call: callers check that its panel lives first.
class ZQCDisplayObjectList::Snapshot {
public:
    explicit Snapshot(ZQCDisplayObjectList& list);
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    std::int32_t GetCount() const { return m_Count; }
    // The object at the index when it is still in the list, else null.
    ZQCDisplayObject* At(std::int32_t index) const;

private:
    static constexpr std::int32_t kInline = 32;

    ZQCDisplayObjectList& m_List;
    std::uint32_t m_Removals;
    std::int32_t m_Count { 0 };
    ZQCDisplayObject* m_Inline[kInline] {};
    std::vector<ZQCDisplayObject*> m_More;
};

namespace zq {

// A new display object of the kind's class, owned by the caller; null for an id no floor
// registered (including the bounds) or when memory runs out. The kind is not recorded in it.
std::unique_ptr<ZQCDisplayObject> CreateDisplayObject(int kind);

// The engine's question before it opens a page: whether the object holding the capture keeps it.
// Registered with the page kinds.
ZQCBool DisplayObjectOwnsCapture(const ZQCDisplayObject& object);

}
