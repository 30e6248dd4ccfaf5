// The registries of kinds by id and the answers installed for the engine's own requests.
#include "engine/KindRegistry.h"

#include "engine/EngineState.h"
#include "platform/core/layer/Verify.h"

namespace zq {

namespace {

// The id's slot in a registry, or null for a bound or an id outside it. Slot 0 is the family's
// first bound and is never served.
template <typename Entry, std::size_t Count>
Entry* SlotOf(std::array<Entry, Count>& table, int id)
{
    // The sign test comes first, so a negative id is refused before the cast could turn it into a
    // huge index. With a Count of 5, ids 1 to 4 get a slot while 0, 5 and -1 get null.
    return id > 0 && static_cast<std::size_t>(id) < Count ? &table[static_cast<std::size_t>(id)] : nullptr;
}

template <typename Entry, std::size_t Count>
const Entry* SlotOf(const std::array<Entry, Count>& table, int id)
{
    return id > 0 && static_cast<std::size_t>(id) < Count ? &table[static_cast<std::size_t>(id)] : nullptr;
}

// Serves the four families whose entry is a single function pointer, where a null entry marks a
// free slot.
template <typename Maker, std::size_t Count>
bool Register(std::array<Maker, Count>& table, int id, Maker make)
{
    Maker* slot = SlotOf(table, id);
    // All refusals are decided before the write, so a second maker for an id leaves the first one
    // in place.
    if (slot == nullptr || make == nullptr || *slot != nullptr)
        return false;
    *slot = make;
    return true;
}

// A kind the registry refuses is a fault of the registering floor: the run stops.
template <typename Serves, typename RegisterOne>
void RegisterEach(std::initializer_list<KindEntry<Serves>> kinds, RegisterOne registerOne)
{
    // Entries register in list order, so an id listed twice is refused at its second entry, after
    // the earlier ones have taken their slots.
    for (const KindEntry<Serves>& entry : kinds)
        VERIFY(registerOne(entry.id, entry.kind));
}

template <typename Maker, std::size_t Count>
Maker Find(const std::array<Maker, Count>& table, int id)
{
    const Maker* slot = SlotOf(table, id);
    return slot != nullptr ? *slot : nullptr;
}

}

bool KindRegistry::RegisterAction(ZQCTypeId id, ActionKind kind)
{
    ActionKind* slot = SlotOf(m_Actions, id.Get());
    // An action needs both functions. As neither may be null here, a set create alone proves the
    // slot is taken and its copy usable.
    if (slot == nullptr || kind.create == nullptr || kind.copy == nullptr || slot->create != nullptr)
        return false;
    *slot = kind;
    return true;
}

bool KindRegistry::RegisterDisplayObject(ZQCTypeId id, DisplayObjectMaker make) { return Register(m_Objects, id.Get(), make); }
bool KindRegistry::RegisterPanel(ZQCTypeId id, PanelMaker make) { return Register(m_Panels, id.Get(), make); }
bool KindRegistry::RegisterPage(ZQCTypeId id, PageMaker make) { return Register(m_Pages, id.Get(), make); }
bool KindRegistry::RegisterMedia(ZQCTypeId id, MediaMaker make) { return Register(m_Media, id.Get(), make); }

void KindRegistry::RegisterActions(std::initializer_list<KindEntry<ActionKind>> kinds)
{
    RegisterEach(kinds, [this](ZQCTypeId id, ActionKind kind) { return RegisterAction(id, kind); });
}

void KindRegistry::RegisterDisplayObjects(std::initializer_list<KindEntry<DisplayObjectMaker>> kinds)
{
    RegisterEach(kinds, [this](ZQCTypeId id, DisplayObjectMaker make) { return RegisterDisplayObject(id, make); });
}

void KindRegistry::RegisterPanels(std::initializer_list<KindEntry<PanelMaker>> kinds)
{
    RegisterEach(kinds, [this](ZQCTypeId id, PanelMaker make) { return RegisterPanel(id, make); });
}

void KindRegistry::RegisterPages(std::initializer_list<KindEntry<PageMaker>> kinds)
{
    RegisterEach(kinds, [this](ZQCTypeId id, PageMaker make) { return RegisterPage(id, make); });
}

void KindRegistry::RegisterMedia(std::initializer_list<KindEntry<MediaMaker>> kinds)
{
    // The two arguments select the single-kind overload, so this does not call the list overload
    // again.
    RegisterEach(kinds, [this](ZQCTypeId id, MediaMaker make) { return RegisterMedia(id, make); });
}

const ActionKind* KindRegistry::FindAction(ZQCTypeId id) const
{
    const ActionKind* slot = SlotOf(m_Actions, id.Get());
    // An empty slot still has an address, so create is tested to turn it into null. The pointer
    // returned leads into the registry's own table and is valid only while the registry lives.
    return slot != nullptr && slot->create != nullptr ? slot : nullptr;
}

DisplayObjectMaker KindRegistry::FindDisplayObject(int id) const { return Find(m_Objects, id); }
PanelMaker KindRegistry::FindPanel(ZQCTypeId id) const { return Find(m_Panels, id.Get()); }
PageMaker KindRegistry::FindPage(ZQCTypeId id) const { return Find(m_Pages, id.Get()); }
MediaMaker KindRegistry::FindMedia(ZQCTypeId id) const { return Find(m_Media, id.Get()); }

void KindRegistry::SetPageActionMakers(PageActionMaker change, PageActionMaker open)
{
    // Unlike a registration, this overwrites whatever was installed, and null uninstalls it.
    // SetOffPageChange uses the first maker for BASE_PAGE and the second for other page kinds.
    m_PageChange = change;
    m_PageOpen = open;
}

KindRegistry& Kinds()
{
    // The engine floor's kinds pointer must be set before the first call.
    return *EngineFloor().kinds;
}

}
