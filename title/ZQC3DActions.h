// The 3D actions: LoadEnv and UnloadEnv keep the program in 3D mode across several environments,
// and Habitat runs one environment with its hotspot table, the ambient sound switched off meanwhile.
#pragma once

#include "actions/ActionKinds.h"
#include "title/ZQC3DModule.h"

#include <cstdint>
#include <vector>

class ZQCLoadEnvAction : public ZQCKeywordAction {
public:
    ZQCLoadEnvAction() : ZQCKeywordAction(zq::act::LoadEnv, NULL_RES) { }
    ZQCBool ReadFromStore(ZQCBinaryReader&, ZQCEventObject*) override { return true; }
    // Enters 3D mode; true whatever the module answered.
    ZQCBool Execute() override;
};

class ZQCUnloadEnvAction : public ZQCKeywordAction {
public:
    ZQCUnloadEnvAction() : ZQCKeywordAction(zq::act::UnloadEnv, NULL_RES) { }
    ZQCBool ReadFromStore(ZQCBinaryReader&, ZQCEventObject*) override { return true; }
    // Leaves 3D mode, or ends the running environment, which then leaves it; true.
    ZQCBool Execute() override;
};

class ZQCHabitatAction : public ZQCKeywordAction {
public:
    // A stored table with more records than this is refused as corrupt.
    static constexpr std::int32_t kMostHotspots = 10000;

    ZQCHabitatAction() : ZQCKeywordAction(zq::act::Habitat, NULL_RES) { }

    // BE32 environment, x, y, width, height and hotspot count, then the records: BE16 low, BE16
    // high, the information screen's name (BE16 length and bytes), BE32 left, top, right, bottom.
    // False for a count below 0 or above kMostHotspots, or a record that does not read whole.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // Switches the ambient sound off, runs the environment full screen over (x, y) to (x + width,
    // y + height), and switches the sound on again when it was on; true.
    ZQCBool Execute() override;

    std::int32_t GetEnvironment() const { return m_Environment; }
    const std::vector<ZQC3DHotspot>& GetHotspots() const { return m_Hotspots; }
    // The run's rectangle; its right and bottom are worked out in 64 bits and kept in range.
    RECT GetRunRect() const;

private:
    std::int32_t m_Environment { 0 };
    std::int32_t m_X { 0 };
    std::int32_t m_Y { 0 };
    std::int32_t m_Width { 0 };
    std::int32_t m_Height { 0 };
    std::vector<ZQC3DHotspot> m_Hotspots;
};
