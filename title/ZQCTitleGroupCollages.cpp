// The title's group collages.
#include "title/ZQCTitleGroupCollages.h"

#include "objects/ZQCCollage.h"
#include "title/TitleListText.h"
#include "title/ZQCTitleApp.h"

namespace {

// An item the running title remembers; none without a title.
std::int32_t RememberedItem(std::int32_t (ZQCTitleApp::*item)() const)
{
    const ZQCTitleApp* title = zq::RunningTitleApp();
    // -1 is also the title's own value for no item, so a missing title and a list never followed
    // look alike to the caller.
    return title != nullptr ? (title->*item)() : -1;
}

}

ZQCBool ZQCIndexGroupCollage::OnPageOpened()
{
    (void)ZQCGroupCollage::OnPageOpened();
    // The wrap lists' FollowItemLink stores this item as a link is followed.
    zq::ShowListItem(GetCollage(), RememberedItem(&ZQCTitleApp::GetLastIndexItem));
    return true;
}

ZQCBool ZQCVideoGroupCollage::OnPageOpened()
{
    (void)ZQCGroupCollage::OnPageOpened();
    zq::ShowListItem(GetCollage(), RememberedItem(&ZQCTitleApp::GetLastVideoItem));
    return true;
}

ZQCBool ZQCKFGroupCollage::OnPageOpened()
{
    (void)ZQCGroupCollage::OnPageOpened();
    ZQCCollage* collage = GetCollage();
    // The selection is read from the collage itself, so a group without one has to stop before the
    // call.
    if (collage != nullptr)
        zq::ShowListItem(collage, collage->GetSelectedItem());
    return true;
}
