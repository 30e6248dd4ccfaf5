// The factory that turns an action id into an object of the class that serves it: every id from 1
// to LAST_ACT - 1 has a built-in class; a kind registered at run time serves its id instead.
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

// A fresh action of the kind of the id, or null for a bound or an id outside the family. No message.
ZQCAction* CreateAction(ZQCTypeId id);
// A new action of the kind of the id that takes over what that kind copies from source and carries
// the id; null, with message 1126, for an id without a kind. Copying the bindings is the caller's
// business.
ZQCAction* CopyAction(ZQCTypeId id, const ZQCAction* source);
