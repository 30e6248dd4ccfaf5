// The title's group collages: group collages that bring their list back to an item as their page
// opens. The index list goes back to the item the title remembers from its last index list, the
// video list to the last video item and the key-facts list to its own selection; an item the list
// does not have brings nothing back.
#pragma once

#include "objects/ZQCGroupCollage.h"

class ZQCIndexGroupCollage : public ZQCGroupCollage {
public:
    ZQCBool OnPageOpened() override;
};

class ZQCVideoGroupCollage : public ZQCGroupCollage {
public:
    ZQCBool OnPageOpened() override;
};

class ZQCKFGroupCollage : public ZQCGroupCollage {
public:
    ZQCBool OnPageOpened() override;
};
