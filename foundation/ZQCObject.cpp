// The defaults of the engine-callback base.
#include "foundation/ZQCObject.h"

// Gives an engine object that overrides nothing a neutral answer to each callback: notifications
// and timer records are dropped, idle time reports no work, messages count as handled.
void ZQCEngineObject::PreNotify(ZQCBinding*, ZQCObject*) { }

void ZQCEngineObject::PostNotify(ZQCBinding*, ZQCObject*) { }

ZQCBool ZQCEngineObject::DefaultFalseQuery(std::intptr_t) { return false; }

void ZQCEngineObject::OnTimer(const ZQCMessageInfo&) { }

ZQCBool ZQCEngineObject::OnIdle(long) { return false; }

ZQCBool ZQCEngineObject::OnMessage(int) { return true; }

ZQCBool ZQCEngineObject::DefaultTrueQuery(std::intptr_t) { return true; }
