// The zoom box: a button standing for a cluster of globe markers, shown while two or more of its
// members are.
#pragma once

#include "objects/ZQCButton.h"

#include <vector>

// What the zoom box asks of a member: the site icon it switches between the grouped and the normal
// picture. The globe's find sites implement it.
class ZQCZoomBoxMember {
public:
    virtual ~ZQCZoomBoxMember() = default;
    // The member's icon, or none.
    virtual ZQCSiteIcon* GetZoomBoxIcon() = 0;
};

// Hidden at Z Order -10 with fewer than two members, visible at Z Order 10 from the second on. A
// release inside it fires on_click. Its one picture serves as normal and highlight image; a picture
// that does not load is not tried again until the box is closed and opened.
class ZQCZoomBox : public ZQCButton {
public:
    static constexpr std::int32_t kShownZOrder = 10;
    static constexpr std::int32_t kHiddenZOrder = -10;

    // Invisible (the stored record may say otherwise), with the arrow cursor.
    ZQCZoomBox();
    // Forgets the members (owned by the globe) and deletes the shared picture once.
    ~ZQCZoomBox() override;

    // Loads the normal picture and shares it as the highlight; the Z Order follows the member
    // count. True with no picture name; false when the picture does not load.
    ZQCBool Open() override;
    // Deletes the picture; the next Open tries it again.
    ZQCBool Close() override;
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    // Inside the rectangle (transparent points included) and not Disabled: on_click.
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    ZQCBool OnMouseMove(const ZQCPoint& point) override;

    // Adds a member, switching the icons as the count asks; the update rectangle grows by the
    // box's rectangle when the box appears. False when the member is there already.
    ZQCBool AddMember(ZQCZoomBoxMember* member, ZQCRect& update);
    // Removes a member, switching its icon back; the update rectangle grows when the box goes.
    // False when the member is not there.
    ZQCBool RemoveMember(ZQCZoomBoxMember* member, ZQCRect& update);
    std::int32_t CountMembers() const { return static_cast<std::int32_t>(m_Members.size()); }

private:
    void SetIconState(ZQCZoomBoxMember* member, ZQCBool grouped);
    void Show(ZQCBool shown, ZQCRect& update);

    // In the order they joined; not owned.
    std::vector<ZQCZoomBoxMember*> m_Members;
};
