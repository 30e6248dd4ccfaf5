// The Option action: the commands of the title's options screen, run as an action or at once when
// the option set applies a state.
#include "actions/ActionKinds.h"

#include "engine/AmbientSoundControl.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCOptionSet.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/ZQCBinaryStream.h"

#include <new>

namespace {

constexpr std::int32_t kAmbientSoundOption = 10;
constexpr std::int32_t kFirstOption = 1;
constexpr std::int32_t kLastOption = 20;

ZQCOptionSet* TitleOptions()
{
    ZQCEngine* engine = GetEngine();
    ZQCTitleAppBase* title = engine != nullptr ? engine->GetTitleObject() : nullptr;
    return title != nullptr ? title->GetOptions() : nullptr;
}

}

ZQCBool ZQCOptionAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    SetOwner(owner);
    return reader.ReadField([&] { reader.ReadInt16(m_Option); });
}

ZQCBool ZQCOptionAction::Execute()
{
    if (m_Option < kFirstOption || m_Option > kLastOption)
        return true;
    if (m_Option != kAmbientSoundOption)
        return ZQCKeywordAction::Execute();
    ZQCOptionSet* options = TitleOptions();
    ZQCAmbientSoundControl* ambient = GetTitleAmbientSound();
    if (options == nullptr || ambient == nullptr)
        return true;
    if (options->GetState(kAmbientSoundOption))
        ambient->Resume();
    else
        ambient->Pause();
    return true;
}

void ZQCOptionAction::CopyFrom(const ZQCAction& source)
{
    CopyBaseFrom(source);
    if (const auto* option = dynamic_cast<const ZQCOptionAction*>(&source))
        m_Option = option->m_Option;
}

void ZQCOptionAction::SetParameters(std::int32_t option)
{
    m_Option = option;
    SetOwner(nullptr);
}

ZQCAction* ZQCOptionAction::Make(std::int32_t option)
{
    auto* made = new (std::nothrow) ZQCOptionAction;
    if (made != nullptr)
        made->SetParameters(option);
    return made;
}
