// The defaults of the engine-callback base.
#include "foundation/ZQCObject.h"

void ZQCEngineObject::PreNotify(ZQCBinding*, std::intptr_t) { }

void ZQCEngineObject::PostNotify(ZQCBinding*, std::intptr_t) { }

ZQCBool ZQCEngineObject::DefaultFalseQuery(std::intptr_t) { return false; }

void ZQCEngineObject::OnTimer(const MSG&) { }

ZQCBool ZQCEngineObject::OnIdle(long) { return false; }

ZQCBool ZQCEngineObject::OnMessage(int) { return true; }

ZQCBool ZQCEngineObject::DefaultTrueQuery(std::intptr_t) { return true; }
