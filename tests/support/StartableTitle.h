// A title the whole program can start on: a page store of one base page whose head matches the
// program's language and version, and the 3D module's stand-in beside the program file.
#pragma once

#include "engine/TypeRegistry.h"
#include "foundation/Language.h"
#include "foundation/ZQCVersionInfo.h"
#include "tools/writers/StoreWriter.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zq::test {

#ifdef ZQ_3D_MODULE
inline constexpr const char* Built3DModule = ZQ_3D_MODULE;
#else
inline constexpr const char* Built3DModule = "";
#endif

// A store head that matches this process as it stands: the language selected now and the short
// version.
inline writers::PageStoreSpec CurrentStoreHead()
{
    writers::PageStoreSpec spec;
    const char* language = GetLanguageCode();
    spec.country = language != nullptr ? language : "";
    spec.version = GetShortVersion();
    return spec;
}

// The store's head as the program checks it: the language chosen from the version block (no
// Country setting) and the short version. Selects that language in this process too.
inline writers::PageStoreSpec StoreHeadOfProgram()
{
    LoadVersionInfo();
    SelectLanguage();
    return CurrentStoreHead();
}

// The store bytes: the start page 0 is a base page of 600 x 400 without panels. The head gives the
// version record; startPages is the library's list of start pages, and pages that it names past
// page 0 have an empty entry in the offset table.
inline std::vector<std::uint8_t> StartableStore(writers::PageStoreSpec spec = StoreHeadOfProgram(), std::vector<std::int32_t> startPages = { 0 })
{
    spec.names = { "home" };
    writers::TemplateLibrarySpec library;
    library.width = 600;
    library.height = 400;
    library.startPages = startPages;
    library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = 7 } };
    spec.templateBlock = writers::WriteTemplateLibrary(library);
    writers::BigEndianBytes record;
    record.Be16(zq::page::BASE_PAGE.Get()).Be16(7).Be16(0).Be16(0).Be16(0).Be16(0).Be16(0).Be16(0).Be32(0).Be16(0);
    spec.records = { record.Get() };
    for (const std::int32_t page : startPages)
        if (page > 0 && static_cast<std::size_t>(page) >= spec.records.size())
            spec.records.resize(static_cast<std::size_t>(page) + 1);
    return writers::WritePageStore(spec);
}

// Writes the store as "3D Vexalith.png" into the folder and copies the 3D module's stand-in there;
// false when the build did not say where the module is.
inline bool PutStartableTitle(const std::filesystem::path& folder)
{
    const std::vector<std::uint8_t> bytes = StartableStore();
    std::ofstream(folder / "3D Vexalith.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (*Built3DModule == '\0')
        return false;
    std::filesystem::copy_file(Built3DModule, folder / std::filesystem::path(Built3DModule).filename(),
        std::filesystem::copy_options::overwrite_existing);
    return true;
}

}
