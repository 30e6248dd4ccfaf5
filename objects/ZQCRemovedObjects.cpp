// Holding removed display objects until the next idle pass, and deleting them there.
#include "objects/ZQCRemovedObjects.h"

#include "engine/ZQCEngine.h"
#include "pages/ZQCDisplayObject.h"

ZQCRemovedObjects::~ZQCRemovedObjects()
{
    if (m_AskedForIdle) {
        if (ZQCEngine* engine = GetEngine())
            engine->RemoveIdleHandler(this);
    }
    m_Objects.clear();
}

void ZQCRemovedObjects::Hold(ZQCDisplayObject* object)
{
    if (object == nullptr)
        return;
    m_Objects.emplace_back(object);
    if (m_AskedForIdle)
        return;
    ZQCEngine* engine = GetEngine();
    m_AskedForIdle = engine != nullptr && engine->AddIdleHandler(this);
}

ZQCBool ZQCRemovedObjects::OnIdle(long)
{
    // A destructor may remove further objects: they wait for the next pass.
    std::vector<std::unique_ptr<ZQCDisplayObject>> deleting;
    deleting.swap(m_Objects);
    if (ZQCEngine* engine = GetEngine())
        engine->RemoveIdleHandler(this);
    m_AskedForIdle = false;
    deleting.clear();
    if (!m_Objects.empty()) {
        ZQCEngine* engine = GetEngine();
        m_AskedForIdle = engine != nullptr && engine->AddIdleHandler(this);
    }
    return false;
}
