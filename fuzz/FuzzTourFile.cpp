// One tour file of any bytes read through the tour reader, the steps it made then walked and
// destroyed. The program state stands under it with every floor's kinds registered; no engine is
// needed to read a tour. With ZQ_TOUR_SEEDS naming a folder, tours the program writes are put
// there first, one file each, as the target's seeds.
#include "actions/LinkActions.h"
#include "actions/MessageActions.h"
#include "actions/PageActions.h"
#include "actions/TourSteps.h"
#include "foundation/ZQCBinaryStream.h"
#include "fuzz/ProgramStateHarness.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<ZQCPageLocation> Location(std::vector<std::int32_t> pages)
{
    std::vector<std::int32_t> values(pages.size());
    auto location = std::make_unique<ZQCPageLocation>();
    (void)location->SetPath(pages.data(), values.data(), static_cast<std::int32_t>(pages.size()), 0, true);
    return location;
}

class TourFileHarness {
public:
    TourFileHarness()
    {
        if (const char* seeds = std::getenv("ZQ_TOUR_SEEDS"))
            WriteSeeds(seeds);
    }

private:
    // Tours of each kind a tour carries, written by the tour writer.
    void WriteSeeds(const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder);
        ZQCTourStepList steps;
        auto* link = new ZQCLink2Action;
        (void)link->SetTarget(*Location({ 20, 11 }), 3);
        (void)steps.Append(std::make_unique<ZQCTourLocationStep>(std::unique_ptr<ZQCAction>(link), Location({ 10 }), Location({ 20, 11 })));
        auto* delay = new ZQCDelayAction;
        delay->SetSeconds(4);
        (void)steps.Append(std::make_unique<ZQCTourLocationStep>(std::unique_ptr<ZQCAction>(delay), Location({ 20, 11 }), Location({ 20, 11 })));
        auto* message = new ZQCObjectMessageAction;
        (void)message->SetParameters(7, 5, nullptr);
        (void)steps.Append(std::make_unique<ZQCTourLocationStep>(std::unique_ptr<ZQCAction>(message), Location({ 20 }), Location({ 20 })));
        auto* change = new ZQCChangePageAction;
        (void)change->SetParameters(30, 2, nullptr);
        (void)steps.Append(std::make_unique<ZQCTourLocationStep>(std::unique_ptr<ZQCAction>(change), Location({ 20 }), Location({ 30 })));
        auto* open = new ZQCOpenPageAction;
        (void)open->SetParameters(12, 1, nullptr);
        (void)steps.Append(std::make_unique<ZQCTourLocationStep>(std::unique_ptr<ZQCAction>(open), Location({ 30 }), Location({ 30, 12 })));
        auto* plain = new ZQCLinkAction;
        (void)plain->SetTarget(*Location({ 10 }), 0);
        (void)steps.Append(std::make_unique<ZQCTourLocationStep>(std::unique_ptr<ZQCAction>(plain), Location({ 30, 12 }), Location({ 10 })));
        // The whole tour, then each step alone as a tour of its own.
        Save(steps, "A walk", folder / "tour-all.trs");
        int n = 0;
        while (std::unique_ptr<ZQCTourStep> step = steps.RemoveLast()) {
            ZQCTourStepList one;
            (void)one.Append(std::move(step));
            Save(one, "", folder / ("tour-" + std::to_string(n++) + ".trs"));
        }
    }
    void Save(ZQCTourStepList& steps, const char* name, const std::filesystem::path& to)
    {
        {
            ZQCBinaryWriter writer("C:\\seed.trs");
            zq::WriteTour(writer, steps, name);
            if (!writer.Close())
                return;
        }
        std::error_code error;
        std::filesystem::copy_file(m_Program.GetFolder() / "seed.trs", to, std::filesystem::copy_options::overwrite_existing, error);
    }

    zq::fuzz::ProgramStateHarness m_Program { "tour" };
};

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)zq::fuzz::TheHarness<TourFileHarness>();
    if (size > 0x7FFFFFFF)
        return 0;
    ZQCBinaryReader reader(data, static_cast<std::int32_t>(size));
    ZQCTourStepList steps;
    ZQCString name;
    (void)zq::ReadTour(reader, steps, name, nullptr);
    // Every step read is of a kind a tour carries.
    for (ZQCTourStep* step = steps.First(); step != nullptr; step = steps.Next(step)) {
        if (step->GetAction() == nullptr || !zq::IsTourActionKind(step->GetAction()->GetId()))
            std::abort();
    }
    return 0;
}
