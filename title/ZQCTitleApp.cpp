// The title application object.
#include "title/ZQCTitleApp.h"

#include "foundation/Settings.h"
#include "resources/ResourceIds.h"

namespace {

constexpr std::int32_t kFadeSoundKeyId = 619;

}

ZQCBool ZQCTitleApp::Initialise()
{
    m_FadeSound = GetSettingInt(kFadeSoundKeyId, 1) != 0;
    return true;
}

ZQCBool ZQCTitleApp::LoadFromStore(ZQCBinaryReader&)
{
    return true;
}

const ZQCString& ZQCTitleApp::GetProgramTitle()
{
    if (!m_ProgramTitle.LoadResourceString(zq::ids::ProgramTitle))
        m_ProgramTitle = ZQCString();
    return m_ProgramTitle;
}
