// The bitmap actions: pictures put on a page outside the objects' own records. CreateBitmap adds a
// position marker to a panel, PaintBitmap draws a picture over its owner's area straight onto the
// screen and ClearBitmap repaints that area, CacheBitmap fills and empties the title's frame cache
// for a sprite, and ChangeVexaPanelBmp gives a scrolling sprite panel a new background.
#pragma once

#include "actions/OwnerPath.h"
#include "actions/PanelActions.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCString.h"

#include <cstdint>

// Adds a NavPositionBitmap of the picture at m_Position to the panel its owner draws on, second
// from the bottom of the panel's objects (the first object, the backdrop, goes to the top of the
// list), and paints it. On a navigator panel it becomes the panel's position marker, and a marker
// an earlier CreateBitmap made there is replaced in its place in the list.
class ZQCCreateBitmapAction : public ZQCOwnerPathAction {
public:
    ZQCCreateBitmapAction() : ZQCOwnerPathAction(zq::act::CreateBitmap, NULL_RES) { }

    // BE16 name, BE16 x and y, BE16 truth value; the owner is recorded.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // False without an owner that draws on a panel, and when the picture or the place is refused
    // (the new object is then discarded); true once the object is in the list.
    ZQCBool Execute() override;
    // A new CreateBitmap with these parameters and the owner goes to the scheduler; false when
    // none can be made.
    ZQCBool Fire() override;

    // True.
    ZQCBool SetParameters(const ZQCStringRef& name, const ZQCPoint& position, ZQCBool transparent, ZQCEventObject* owner);

    ZQCStringRef m_ImageName;
    ZQCPoint m_Position;
    ZQCBool m_Transparent;
};

// Draws the picture at m_Position onto the screen over the owner's panel, through the owner:
// nothing of the page changes, so the picture stays until that area is next painted. The area
// becomes the program's painted area (ActionsState::paintedBitmapRect).
class ZQCPaintBitmapAction : public ZQCOwnerPathAction {
public:
    ZQCPaintBitmapAction() : ZQCOwnerPathAction(zq::act::PaintBitmap, NULL_RES) { }

    // BE16 name, BE16 x and y; the owner is recorded.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // False, changing nothing, when the owner is not a display object or the picture does not
    // load; else what the drawing answers. A NavRollOverHotspot owner shows the picture through its
    // own paint and holds no picture afterwards.
    ZQCBool Execute() override;

    ZQCStringRef m_ImageName;
    ZQCPoint m_Position;
};

// Repaints the painted area on the panel its owner draws on, whichever action painted it. Stores
// nothing; the owner is recorded. False without such a panel, else what the paint answers.
class ZQCClearBitmapAction : public ZQCOwnerPathAction {
public:
    ZQCClearBitmapAction() : ZQCOwnerPathAction(zq::act::ClearBitmap, NULL_RES) { }
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCClearBitmapAction(const ZQCOwnerPathAction& source) : ZQCOwnerPathAction(source) { }
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override { return ReadOwnerOnly(reader, owner); }
    ZQCBool Execute() override;
};

// Loads (m_Load) or drops the frame pictures of sprite m_ObjectId of its target's panel in the
// title's frame cache; dropping an id that names nothing empties the whole cache.
class ZQCCacheBitmapAction : public ZQCKeywordAction {
public:
    // A copy takes the object id, the load flag and the target; nothing of the action base.
    ZQCCacheBitmapAction() : ZQCKeywordAction(zq::act::CacheBitmap, NULL_RES, BaseCopy::Nothing) { }
    // The target's path is the source's, or the path of the target when the source has none.
    ZQCCacheBitmapAction(const ZQCCacheBitmapAction& other);

    // BE16 object id (sign-extended), BE16 truth value. The owner becomes the target; the action's
    // own owner stays none.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // BE16 id, BE16 object id, BE16 0 or 1.
    void WriteToStore(ZQCBinaryWriter& writer) override;
    // False when the target is neither a display object of a panel nor a panel, or has gone;
    // true otherwise. Objects that are not sprites are left alone.
    ZQCBool Execute() override;

    std::int32_t m_ObjectId { 0 };
    ZQCBool m_Load;
    // The object that held the stored action; not owned. A copy finds it again by its path.
    ZQCEventObject* m_Target { nullptr };

private:
    zq::OwnerPath m_TargetPath;
};

// Gives the scrolling sprite panel of definition id m_PanelId on the first open page that has
// such a panel the picture m_ImageName on its first object's kind, scrolls it to m_ScrollPoint and
// repaints it, playing page transition m_Transition (an index of the transition keywords; 0 none).
class ZQCChangeVexaPanelBmpAction : public ZQCKeywordAction {
public:
    ZQCChangeVexaPanelBmpAction() : ZQCKeywordAction(zq::act::ChangeVexaPanelBmp, NULL_RES) { }

    // BE16 panel id (sign-extended), BE16 name, BE16 x and y, BE16 transition index.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // True, doing nothing, when no open page has the panel; false, changing nothing, when the
    // panel is not a scrolling sprite panel or holds no object.
    ZQCBool Execute() override;
    // A new ChangeVexaPanelBmp with these parameters and no owner goes to the scheduler; false
    // when none can be made.
    ZQCBool Fire() override;

    // True.
    ZQCBool SetParameters(std::int32_t panelId, const ZQCStringRef& name, const ZQCPoint& scrollPoint, std::int32_t transition);

    std::int32_t m_PanelId { 0 };
    ZQCStringRef m_ImageName;
    ZQCPoint m_ScrollPoint;
    std::int32_t m_Transition { 0 };
};
