// The title application object.
#include "title/ZQCTitleApp.h"

#include "foundation/Settings.h"
#include "foundation/ZQCBinaryStream.h"
#include "resources/ResourceIds.h"

#include <new>

namespace {

constexpr std::int32_t kFadeSoundKeyId = 619;

}

ZQCBool ZQCTitleApp::Initialise()
{
    m_FadeSound = GetSettingInt(kFadeSoundKeyId, 1) != 0;
    return true;
}

ZQCBool ZQCTitleApp::LoadFromStore(ZQCBinaryReader& reader)
{
    m_StyleTable.reset();
    std::int32_t linkTableOffset = 0;
    std::int32_t secondPartOffset = 0;
    std::int16_t options = 0;
    reader.ReadLong(linkTableOffset).ReadLong(secondPartOffset).ReadShort(options);
    // Each option is its id, its initial state and its value, 16 bits each.
    for (int i = 0; i < options; ++i) {
        std::int16_t field = 0;
        reader.ReadShort(field).ReadShort(field).ReadShort(field);
    }
    auto table = std::unique_ptr<ZQCStyleTable>(new (std::nothrow) ZQCStyleTable);
    if (table == nullptr || StreamFailed(reader) || !table->Read(reader))
        return false;
    m_StyleTable = std::move(table);
    return true;
}

const ZQCString& ZQCTitleApp::GetProgramTitle()
{
    if (!m_ProgramTitle.LoadResourceString(zq::ids::ProgramTitle))
        m_ProgramTitle = ZQCString();
    return m_ProgramTitle;
}
