// The option set: reading the options, keeping their states in the settings file and applying
// them through the Option action.
#include "engine/ZQCOptionSet.h"

#include "engine/KindRegistry.h"
#include "engine/ZQCAction.h"
#include "engine/ZQCEngine.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/Settings.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Profile.h"

#include <cstdio>
#include <memory>
#include <new>

namespace {

// LoadStates and SaveStates must name the same section, or saved states would not be found and
// options would come back as on.
constexpr const char* kTogglesSection = "Toggles";

// Holds a number as decimal text, 12 as "12", in its own buffer. A temporary of it lives to the
// end of the full expression, so its text stays valid for the settings call it is passed to.
struct OptionKey {
    explicit OptionKey(std::int32_t number) { std::snprintf(text, sizeof text, "%ld", static_cast<long>(number)); }
    char text[24];
};

const char* TextOf(const ZQCStringRef& text)
{
    return text.GetText() ? text.GetText() : "";
}

}

void ZQCOption::Apply()
{
    // Without an installed maker this returns with no message; only a maker that gives no action
    // is reported as low memory.
    const zq::OptionActionMaker make = zq::Kinds().GetOptionActionMaker();
    if (make == nullptr)
        return;
    const std::unique_ptr<ZQCAction> action = make(m_Command, static_cast<bool>(m_On));
    if (action == nullptr) {
        OhNoItsAnError(zq::msg::kLowOnMemory);
        return;
    }
    (void)action->Execute();
}

ZQCOptionSet::~ZQCOptionSet()
{
    ReleaseSnapshot();
}

ZQCBool ZQCOptionSet::Read(ZQCBinaryReader& reader)
{
    std::int32_t count = 0;
    reader.ReadInt16(count);
    // A count of 0 or below reads no options and still succeeds.
    for (std::int32_t i = 0; i < count && !StreamFailed(reader); ++i) {
        std::unique_ptr<ZQCOption> option = zq::MakeNoThrow<ZQCOption>();
        if (option == nullptr) {
            OhNoItsAnError(zq::msg::kLowOnMemory);
            return false;
        }
        reader.ReadInt16(option->m_Number).ReadBool(option->m_On).ReadInt16(option->m_Command);
        // The stream is tested before the append, so an option read only in part is deleted here
        // and never joins the list.
        if (StreamFailed(reader) || !m_Options.Append(std::move(option)))
            break;
    }
    return !StreamFailed(reader);
}

void ZQCOptionSet::LoadStates()
{
    ZQCString path;
    GetSettingsFilePath(path);
    // Applying runs an action, which may change the list: the walk holds up under it.
    ZQCListWalk walk(m_Options);
    while (ZQCOption* option = walk.Next<ZQCOption>()) {
        // A missing key gives 1, so an option that was never saved starts on.
        const UINT state = GetPrivateProfileIntA(kTogglesSection, OptionKey(option->m_Number).text, 1, TextOf(path));
        option->m_On = state != 0;
        // Only an option that is off runs its command; one that is on just has its state recorded.
        if (!option->m_On)
            option->Apply();
    }
}

void ZQCOptionSet::SaveStates()
{
    ZQCString path;
    GetSettingsFilePath(path);
    // Nothing in this loop runs an action, so plain First and Next steps are enough, unlike in
    // LoadStates.
    for (ZQCOption* option = m_Options.First(); option != nullptr; option = m_Options.Next(option)) {
        char value[8];
        std::snprintf(value, sizeof value, "%d", static_cast<int>(option->m_On.Get()));
        (void)WritePrivateProfileStringA(kTogglesSection, OptionKey(option->m_Number).text, value, TextOf(path));
    }
}

// Scans in stored order, so when two options share a number the first one answers for it in each
// call that goes by number.
ZQCOption* ZQCOptionSet::FindByNumber(std::int32_t number)
{
    for (ZQCOption* option = m_Options.First(); option != nullptr; option = m_Options.Next(option)) {
        if (option->m_Number == number)
            return option;
    }
    return nullptr;
}

ZQCOption* ZQCOptionSet::FindByCommand(std::int32_t command)
{
    for (ZQCOption* option = m_Options.First(); option != nullptr; option = m_Options.Next(option)) {
        if (option->m_Command == command)
            return option;
    }
    return nullptr;
}

ZQCBool ZQCOptionSet::Toggle(std::int32_t number)
{
    ZQCOption* option = FindByNumber(number);
    if (option == nullptr)
        return false;
    // Only the state in memory changes: nothing is applied or written to the settings file. An
    // option that was on returns false, the same answer as for an unknown number.
    option->m_On = !option->m_On;
    return option->m_On;
}

ZQCBool ZQCOptionSet::ToggleByCommand(std::int32_t command)
{
    ZQCOption* option = FindByCommand(command);
    if (option == nullptr)
        return false;
    option->m_On = !option->m_On;
    return option->m_On;
}

void ZQCOptionSet::SetState(std::int32_t number, ZQCBool on)
{
    if (ZQCOption* option = FindByNumber(number))
        option->m_On = on;
}

ZQCBool ZQCOptionSet::GetState(std::int32_t number)
{
    const ZQCOption* option = FindByNumber(number);
    return option != nullptr ? option->m_On : ZQCBool(false);
}

ZQCBool ZQCOptionSet::GetStateByCommand(std::int32_t command)
{
    const ZQCOption* option = FindByCommand(command);
    return option != nullptr ? option->m_On : ZQCBool(false);
}

// Overwrites the states remembered by an earlier call, so there is one level of saving, not a
// stack.
void ZQCOptionSet::SaveAll()
{
    for (ZQCOption* option = m_Options.First(); option != nullptr; option = m_Options.Next(option))
        option->m_Saved = option->m_On;
}

void ZQCOptionSet::RestoreAll()
{
    // Applying runs an action, which may change the list: the walk holds up under it.
    ZQCListWalk walk(m_Options);
    while (ZQCOption* option = walk.Next<ZQCOption>()) {
        if (option->m_Saved == option->m_On)
            continue;
        // The state must be set before Apply, which passes m_On to the action. An option saved as
        // on and now off becomes on first, then its command runs with on; unchanged options were
        // skipped above and run nothing.
        option->m_On = option->m_Saved;
        option->Apply();
    }
}

// Takes over the bitmap handle: the one held before is deleted first, and the caller must not
// delete the new one.
void ZQCOptionSet::SetSnapshot(const ZQCDibBitmap& snapshot)
{
    ReleaseSnapshot();
    m_Snapshot = snapshot;
}

void ZQCOptionSet::ReleaseSnapshot()
{
    if (m_Snapshot.m_Bitmap != nullptr)
        DeleteObject(m_Snapshot.m_Bitmap);
    // Clearing the handle lets a second call, or the destructor after it, find null and not delete
    // the same bitmap twice.
    m_Snapshot = ZQCDibBitmap();
}

void ZQCOptionSet::CloseOptionsPage()
{
    // Forgotten first: firing may run the scheduler, which closes the page at once.
    ZQCEventObject* page = m_OptionsPage;
    m_OptionsPage = nullptr;
    ZQCEngine* engine = GetEngine();
    const zq::PageActionMaker make = zq::Kinds().GetPageCloseMaker();
    // The page is asked for its id only after the engine has confirmed that it is open, as the set
    // keeps a plain pointer and does not own the page.
    if (engine == nullptr || page == nullptr || make == nullptr || !engine->IsPageOpen(page))
        return;
    std::unique_ptr<ZQCAction> close(make(static_cast<zq::PageWindowBase*>(page)->GetPageId(), 0));
    if (close != nullptr)
        (void)close->Fire();
}
