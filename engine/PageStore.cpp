// The packed page store's head as both of its readers check it, the store's path and the name
// references of the records.
#include "engine/PageStore.h"

#include "engine/ZQCEngine.h"
#include "foundation/ProgramDirectory.h"

namespace {

// Checks the three numbers at the store's head, builds the store's path and turns a record's name
// index into a view of the engine's name.
constexpr std::uint32_t kStoreFileNameId = 5402;

}

bool zq::ReadPageStoreHeader(ZQCBinaryReader& reader, std::int64_t fileSize, PageStoreHeader& header)
{
    std::int32_t objectBase = 0;
    std::int32_t nameTableSize = 0;
    std::int32_t templateEnd = 0;
    reader.ReadLong(objectBase).ReadLong(nameTableSize).ReadLong(templateEnd);
    const std::int32_t start = reader.Tell();
    if (StreamFailed(reader) || start < 0)
        return false;
    // Added in 64 bits, since a large size read from the file could overflow a 32-bit sum.
    const std::int64_t nameTableEnd = static_cast<std::int64_t>(start) + nameTableSize;
    // The rising order keeps both derived sizes from going negative: with a start of 20, a name
    // table of 100, a template end of 500 and an object base of 900, the template block has 380
    // bytes and the offset table 400.
    if (nameTableSize < 2 || nameTableEnd > templateEnd || templateEnd > objectBase || objectBase > fileSize)
        return false;
    header.objectBase = objectBase;
    header.nameTableSize = nameTableSize;
    header.templateEnd = templateEnd;
    header.nameTableStart = start;
    return true;
}

ZQCString GetPageStorePath()
{
    ZQCString name;
    (void)name.LoadResourceString(kStoreFileNameId);
    return ZQCString(GetProgramDirectory()) + name;
}

ZQCBinaryReader& ReadStoreName(ZQCBinaryReader& reader, ZQCStringRef& name)
{
    std::int32_t index = 0;
    reader.ReadInt16(index);
    const ZQCEngine* engine = GetEngine();
    name = index > 0 && engine != nullptr ? engine->GetStoreName(index - 1) : ZQCStringRef();
    return reader;
}
