// The title application object.
#include "title/ZQCTitleApp.h"

#include "foundation/Settings.h"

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
