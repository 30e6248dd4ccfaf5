// The action kinds: one class per action keyword, with the few intermediate kinds several keywords
// share, and the registration of them all. Most kinds have their own pairs (wave, page, link,
// delay-message-quit, Command, PICS, palette, tour, bitmap, file, web, launch...); the base below
// refuses a record and fails a run for any kind that does not read or run its own.
#pragma once

#include "engine/KindRegistry.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCAction.h"
#include "foundation/Allocation.h"
#include "foundation/NotCopied.h"
#include "foundation/ZQCString.h"

#include <cstdint>
#include <memory>
#include <type_traits>

struct ZQCOptionSet;

// What every action kind shares here: the id and resource kind its constructor sets, and how much
// of the action base a copy of it takes over.
class ZQCKeywordAction : public ZQCAction {
public:
    // What a copy takes over of the action base: all of its stored part, the owner object alone,
    // or nothing (the resource kind and defaults the kind's constructor gives). The id is the
    // source's in every case, as the factory stamps it on every copy.
    enum class BaseCopy { Whole, OwnerOnly, Nothing };

    ZQCKeywordAction(ZQCTypeId id, ZQCTypeId resourceKind, BaseCopy baseCopy = BaseCopy::Whole);
    ~ZQCKeywordAction() override = default;

    // A kind that reads no record of its own refuses it, so no list is misread.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // A kind that does no work of its own fails.
    ZQCBool Execute() override;
    // What a copy made from an action of another class takes over: the base, as much as the kind
    // copies of it.
    void CopyBaseAsKindDoes(const ZQCAction& source);

protected:
    // Every kind's copy starts here: the base as much as the kind copies of it. The kind's own
    // members follow by its copy constructor; running state is marked zq::NotCopied where the kind
    // declares it.
    ZQCKeywordAction(const ZQCKeywordAction& other);

    // What a Fire that makes its own new action ends with: the new action takes this one's
    // subscribers, goes to the scheduler as its copy, and a step is asked for. False, deleting it,
    // for none or when there is no scheduler.
    ZQCBool ScheduleMade(std::unique_ptr<ZQCAction> made);
    // The reader of a kind that stores no parameters but keeps the object holding it: true.
    ZQCBool ReadOwnerOnly(ZQCBinaryReader&, ZQCEventObject* owner);

private:
    // Leaves of the base what m_BaseCopy keeps.
    void TrimCopiedBase();

    ZQCTypeId m_KindResourceKind;
    BaseCopy m_BaseCopy;
};

class ZQCOptionAction : public ZQCKeywordAction {
public:
    ZQCOptionAction() : ZQCKeywordAction(zq::act::Option, NULL_RES) { }
    // BE16 option number, sign-extended; keeps the owner.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // Carries out the options screen's command of the number on the title's option set: 1-4
    // copy or print the page under the screen (while it is open) or the snapshot (while there is
    // one), 5 the printer set-up, 6 and 7 close the screen keeping or reverting the changes, 8 and
    // 9 take and drop the snapshot, 10-12 follow the option's state (ambient sound, transitions,
    // a flag), 15-18 install palettes 3 to 0 while on, 19 copies the page text. The state is that
    // of the option with the number, or the one the option set applies. True for every number;
    // numbers outside 1 to 20 do nothing.
    ZQCBool Execute() override;
    // Options 6 and 7 schedule a new action of their number with no owner, as the owner closes
    // with the options page; the others fire as every action does. False only when the new action
    // cannot be made.
    ZQCBool Fire() override;
    // The number, and no owner.
    void SetParameters(std::int32_t option);
    // A new action of the number, as a title runs it.
    static std::unique_ptr<ZQCAction> Make(std::int32_t option);
    // What the option set runs to apply an option at once: a new action of the option's command
    // that carries the command out with the option's state, not that of the option numbered as
    // the command.
    static std::unique_ptr<ZQCAction> MakeApplying(std::int32_t command, bool on);

    std::int32_t m_Option { 0 };

private:
    // Where the state the command follows comes from. A copy reads its option, as a title's
    // action does.
    enum class StateSource : std::uint8_t { Option, AppliedOn, AppliedOff };
    bool IsOn(ZQCOptionSet& options) const;

    zq::NotCopied<StateSource> m_StateSource { StateSource::Option };
};
// Does nothing when it runs: queued behind other actions, it completes after them. Stores nothing.
class ZQCNullAction : public ZQCKeywordAction {
public:
    // A copy is left as constructed.
    ZQCNullAction() : ZQCKeywordAction(zq::act::NullAction, NULL_RES, BaseCopy::Nothing) { }
    ZQCBool ReadFromStore(ZQCBinaryReader&, ZQCEventObject*) override { return true; }
    ZQCBool Execute() override { return true; }
};

namespace zq {

// The action kind of a keyword class: made by its constructor, copied by its copy constructor. A
// kind that specialises another action (Source) is made from a source of that class by its
// constructor from one, which copies that part. A source of any other class gives a new action of
// the kind with the base as the kind copies it.
template <class Kind, class Source = Kind>
ActionKind KeywordActionKind()
{
    return ActionKind {
        MakeKind<ZQCAction, Kind>,
        [](const ZQCAction& source) -> std::unique_ptr<ZQCAction> {
            if (const auto* same = dynamic_cast<const Kind*>(&source))
                return MakeNoThrow<Kind>(*same);
            if constexpr (!std::is_same_v<Kind, Source>)
                if (const auto* specialised = dynamic_cast<const Source*>(&source))
                    return MakeNoThrow<Kind>(*specialised);
            std::unique_ptr<Kind> made = MakeNoThrow<Kind>();
            if (made != nullptr)
                made->CopyBaseAsKindDoes(source);
            return made;
        },
    };
}

}

// Registers the action kinds of this floor, the tour panel among the panel kinds, the display
// objects that play animations and videos through their actions (the animation hotspot and
// control, the video control and hotspot), and the
// page-change and page-open actions that carry out the engine's own page requests. Start-up calls
// it once.
void RegisterActionKinds(zq::KindRegistry& kinds);
