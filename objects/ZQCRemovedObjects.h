// Display objects that took themselves out of their panel inside one of their own calls, kept
// until every call on the stack has returned and deleted on the engine's next idle pass.
#pragma once

#include "foundation/ZQCObject.h"

#include <memory>
#include <vector>

class ZQCDisplayObject;

// Owns the objects it holds. Held by the objects state, which deletes what is left when it goes.
class ZQCRemovedObjects : public ZQCEngineObject {
public:
    ZQCRemovedObjects() = default;
    // Deletes the objects still held and stops asking for idle time.
    ~ZQCRemovedObjects() override;
    ZQCRemovedObjects(const ZQCRemovedObjects&) = delete;
    ZQCRemovedObjects& operator=(const ZQCRemovedObjects&) = delete;

    // Takes the object over until the next idle pass. The object is out of its panel's list and
    // names no owner, so nothing reaches it meanwhile.
    void Hold(ZQCDisplayObject* object);
    // Deletes every object held; false (no further work asked for).
    ZQCBool OnIdle(long idleCount) override;
    std::size_t GetCount() const { return m_Objects.size(); }

private:
    std::vector<std::unique_ptr<ZQCDisplayObject>> m_Objects;
    bool m_AskedForIdle { false };
};
