// The 3D actions over the title's 3D module.
#include "title/ZQC3DActions.h"

#include "engine/ZQCEngine.h"
#include "foundation/ZQCBinaryStream.h"
#include "title/ZQCTitleApp.h"

#include <algorithm>
#include <limits>

namespace {

// The title's 3D module; null without an engine or a title object.
ZQC3DModule* TitleModule()
{
    ZQCEngine* engine = GetEngine();
    auto* title = engine != nullptr ? dynamic_cast<ZQCTitleApp*>(engine->GetTitleObject()) : nullptr;
    return title != nullptr ? &title->Get3DModule() : nullptr;
}

LONG ClampedSum(std::int32_t a, std::int32_t b)
{
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<LONG>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}

ZQCBool ZQCLoadEnvAction::Execute()
{
    if (ZQC3DModule* module = TitleModule())
        (void)module->Enter();
    return true;
}

ZQCBool ZQCUnloadEnvAction::Execute()
{
    if (ZQC3DModule* module = TitleModule())
        module->Leave();
    return true;
}

ZQCBool ZQCHabitatAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    SetOwner(owner);
    std::int32_t count = 0;
    reader.ReadLong(m_Environment).ReadLong(m_X).ReadLong(m_Y).ReadLong(m_Width).ReadLong(m_Height).ReadLong(count);
    if (StreamFailed(reader) || count < 0 || count > kMostHotspots)
        return false;
    m_Hotspots.clear();
    // Grown record by record, so a count larger than the bytes behind it costs nothing.
    for (std::int32_t i = 0; i < count; ++i) {
        ZQC3DHotspot hotspot;
        reader.ReadInt16(hotspot.low).ReadInt16(hotspot.high).ReadString(hotspot.name);
        reader.ReadLong(hotspot.left).ReadLong(hotspot.top).ReadLong(hotspot.right).ReadLong(hotspot.bottom);
        if (StreamFailed(reader)) {
            m_Hotspots.clear();
            return false;
        }
        m_Hotspots.push_back(std::move(hotspot));
    }
    return true;
}

RECT ZQCHabitatAction::GetRunRect() const
{
    return RECT { m_X, m_Y, ClampedSum(m_X, m_Width), ClampedSum(m_Y, m_Height) };
}

ZQCBool ZQCHabitatAction::Execute()
{
    ZQC3DModule* module = TitleModule();
    if (module == nullptr)
        return true;
    ZQCAmbientSoundControl* ambient = GetTitleAmbientSound();
    const bool wasOn = ambient != nullptr && ambient->Pause();
    // The scheduler keeps the action it is running, so the table outlives the run.
    (void)module->RunEnvironment(nullptr, GetRunRect(), m_Environment, static_cast<std::int32_t>(m_Hotspots.size()), m_Hotspots.data());
    if (wasOn)
        if (ZQCAmbientSoundControl* still = GetTitleAmbientSound())
            still->Resume();
    return true;
}

