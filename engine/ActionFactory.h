// The factory that turns an action id into an object of the kind that serves it. The kinds
// register here; until they exist, tests register the kinds they need.
#pragma once

#include "foundation/ZQCObject.h"

class ZQCAction;

namespace zq {

// How one action kind is made: fresh, and as a copy of an action of the same kind.
struct ActionKind {
    ZQCAction* (*create)();
    ZQCAction* (*copy)(const ZQCAction& source);
};

// Makes kind serve the id (null withdraws it); the kind must outlive its registration. Ids outside
// 1 .. LAST_ACT - 1 are ignored.
void SetActionKind(ZQCTypeId id, const ActionKind* kind);

}

// A fresh action of the kind of the id, or null for a bound or an id no kind serves. No message.
ZQCAction* CreateAction(ZQCTypeId id);
// A new action of the kind of the id that takes over what that kind copies from source; null as
// for CreateAction. Copying the bindings is the caller's business.
ZQCAction* CopyAction(ZQCTypeId id, const ZQCAction* source);
