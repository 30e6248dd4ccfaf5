// GlobeLink: the link the title's current find site follows.
#pragma once

#include "actions/LinkActions.h"

class ZQCGlobeLinkAction : public ZQCPageLinkAction {
public:
    ZQCGlobeLinkAction() { (void)SetId(zq::act::GlobeLink); }
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCGlobeLinkAction(const ZQCPageLinkAction& source) : ZQCPageLinkAction(source) { }
    // Stores nothing of its own: the record is the action id alone.
    ZQCBool ReadFromStore(ZQCBinaryReader&, ZQCEventObject*) override { return true; }
    // Jumps to item 0 of the link list of the title's current find site, as Link jumps; false,
    // with nothing scheduled, without a current site or without that entry in the link table.
    ZQCBool Fire() override;
};
