// samplebuild SOURCE_FOLDER OUTPUT_FOLDER: builds a sample title from its source folder (title.txt,
// settings.ini and the sounds/ folder) into the folder of the program that runs it: the packed page
// store "3D Vexalith.png", the settings file "3D Vexalith.ini" whose Data key names the data
// directory, and the data directory itself, named after the source folder, with a folder per page
// holding the sounds it plays.
//
// The page store is always rewritten. The settings file and the data directory belong to the user
// once they exist: a settings file is completed with the keys a newer sample brings and otherwise
// left as it is; the data directory is made with a new settings file, and afterwards only the
// files of a data directory that still exists are refreshed, so one the user removed stays away.
#include "engine/TypeRegistry.h"
#include "tools/samplebuild/SampleSettings.h"
#include "tools/samplebuild/SampleSource.h"
#include "tools/writers/StoreWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

int Failed(const std::string& what)
{
    std::fprintf(stderr, "samplebuild: %s\n", what.c_str());
    return 1;
}

bool ReadText(const fs::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes beside the target and renames, so a build that stops half-way leaves the old file whole.
bool WriteFile(const fs::path& path, const std::string& bytes)
{
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out)
            return false;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    return !error;
}

// A page record with no script, no panels of its own and no handlers: the template's panels make
// the page.
std::vector<std::uint8_t> PageRecord(int pageKind, int templateId, int nameIndex)
{
    zq::writers::BigEndianBytes record;
    record.Be16(pageKind).Be16(templateId).Be16(0).Be16(0).Be16(nameIndex);
    record.Be16(0).Be16(0).Be16(0).Be32(0).Be16(0);
    return record.Get();
}

// The folder of a page's files below the data directory.
std::string PageFolder(const std::string& pageName)
{
    return "\\" + pageName + "\\";
}

// A panel record with no objects and no script whose on_open handler plays the sounds, each a
// PLAYWAVE record: name, from, to, creation value, play count, spare flag, blocking.
template <typename NameIndex>
std::vector<std::uint8_t> PanelRecord(int kind, int definitionId, const std::vector<zq::sample::OpeningSound>& sounds, NameIndex nameIndex)
{
    zq::writers::BigEndianBytes record;
    record.Be16(kind).Be16(definitionId).Be16(0);
    record.Be16(1).Be16(zq::evt::on_open.Get()).Be16(static_cast<int>(sounds.size()));
    for (const zq::sample::OpeningSound& sound : sounds)
        record.Be16(zq::act::PLAYWAVE.Get()).Be16(nameIndex(sound.name)).Be16(0).Be16(0).Be16(0).Be16(sound.playCount).Bool(false).Bool(true);
    record.Bool(false);
    return record.Get();
}

std::vector<std::uint8_t> BuildPageStore(const zq::sample::TitleSource& title)
{
    zq::writers::TemplateLibrarySpec library;
    library.width = title.width;
    library.height = title.height;
    std::copy(title.colour.begin(), title.colour.end(), library.colour);
    library.startPages = title.startPages;
    std::map<int, int> pageKinds;
    // The names the records refer to, each once; a record holds the index + 1.
    std::vector<std::string> names;
    const auto nameIndex = [&names](const std::string& name) {
        const auto found = std::find(names.begin(), names.end(), name);
        if (found != names.end())
            return static_cast<int>(found - names.begin()) + 1;
        names.push_back(name);
        return static_cast<int>(names.size());
    };
    for (const zq::sample::TemplateSource& source : title.templates) {
        zq::writers::TemplateSpec spec;
        spec.pageKind = source.pageKind;
        spec.id = source.id;
        spec.width = title.width;
        spec.height = title.height;
        for (const zq::sample::PanelSource& panel : source.panels) {
            zq::writers::PanelDefinitionSpec definition;
            definition.kind = panel.kind;
            definition.id = panel.id;
            std::copy(panel.colour.begin(), panel.colour.end(), definition.colour);
            definition.x = panel.left;
            definition.y = panel.top;
            definition.width = panel.width;
            definition.height = panel.height;
            spec.panels.push_back(definition);
        }
        library.templates.push_back(spec);
        pageKinds[source.id] = source.pageKind;
    }

    zq::writers::PageStoreSpec store;
    store.product = title.product;
    store.version = title.version;
    store.country = title.country;
    // The template library (written once the panels that have records know them) and then the
    // title's data block, which holds nothing yet.
    int lastPage = 0;
    for (const zq::sample::PageSource& page : title.pages)
        lastPage = std::max(lastPage, page.id);
    store.records.resize(static_cast<std::size_t>(lastPage) + 1);
    // A page's name is its folder below the data directory, as the title's pages have theirs.
    for (const zq::sample::PageSource& page : title.pages)
        store.records[static_cast<std::size_t>(page.id)] =
            PageRecord(pageKinds[page.templateId], page.templateId, nameIndex(PageFolder(page.name)));
    // The opening sounds: the template's first panel comes from a record of its own whose on_open
    // handler plays them. A panel's on_open reaches only its own handlers, while the page's and the
    // template's also hear every panel's.
    for (std::size_t i = 0; i < title.templates.size(); ++i) {
        const zq::sample::TemplateSource& source = title.templates[i];
        if (source.openingSounds.empty() || library.templates[i].panels.empty())
            continue;
        zq::writers::PanelDefinitionSpec& first = library.templates[i].panels.front();
        first.value = static_cast<std::int32_t>(store.records.size());
        store.records.push_back(PanelRecord(first.kind, first.id, source.openingSounds, nameIndex));
    }
    store.templateBlock = zq::writers::WriteTemplateLibrary(library);
    store.names = names;
    return zq::writers::WritePageStore(store);
}

}

int main(int argc, char** argv)
{
    if (argc != 3)
        return Failed("usage: samplebuild SOURCE_FOLDER OUTPUT_FOLDER");
    const fs::path source = fs::path(argv[1]).lexically_normal();
    const fs::path output = argv[2];
    std::string titleText;
    std::string settingsText;
    if (!ReadText(source / "title.txt", titleText))
        return Failed("cannot read " + (source / "title.txt").string());
    if (!ReadText(source / "settings.ini", settingsText))
        return Failed("cannot read " + (source / "settings.ini").string());
    std::string error;
    const std::optional<zq::sample::TitleSource> title = zq::sample::ParseTitleSource(titleText, error);
    if (!title)
        return Failed((source / "title.txt").string() + ": " + error);

    // The data directory is named after the source folder and sits beside the program, whose
    // folder is drive C:.
    const std::string dataName = source.filename().empty() ? source.parent_path().filename().string() : source.filename().string();
    const fs::path data = output / dataName;

    const std::vector<std::uint8_t> store = BuildPageStore(*title);
    if (!WriteFile(output / "3D Vexalith.png", std::string(store.begin(), store.end())))
        return Failed("cannot write the page store into " + output.string());

    std::string settings = settingsText;
    const std::string placeholder = "@DATA@";
    for (std::size_t at = settings.find(placeholder); at != std::string::npos; at = settings.find(placeholder, at))
        settings.replace(at, placeholder.size(), "C:\\" + dataName);
    const fs::path settingsPath = output / "3D Vexalith.ini";
    std::error_code looked;
    const bool freshSettings = !fs::exists(settingsPath, looked);
    if (looked)
        return Failed("cannot look for " + settingsPath.string() + ": " + looked.message());
    if (freshSettings) {
        if (!WriteFile(settingsPath, settings))
            return Failed("cannot write the settings file into " + output.string());
    } else {
        std::string existing;
        if (!ReadText(settingsPath, existing))
            return Failed("cannot read " + settingsPath.string());
        const std::string merged = zq::sample::MergeSettings(existing, settings);
        if (merged != existing && !WriteFile(settingsPath, merged))
            return Failed("cannot write the settings file into " + output.string());
    }

    if (!freshSettings && !fs::is_directory(data, looked))
        return 0;
    std::error_code made;
    fs::create_directories(data, made);
    if (made)
        return Failed("cannot make " + data.string() + ": " + made.message());

    // The data directory's list of pages; pictures, sounds and the rest join it as the title grows.
    std::string index = title->title + "\r\n";
    for (const zq::sample::PageSource& page : title->pages)
        index += std::to_string(page.id) + " " + page.name + "\r\n";
    if (!WriteFile(data / "pages.txt", index))
        return Failed("cannot write into " + data.string());

    // The opening sounds, in the folder of each page that plays them.
    for (const zq::sample::PageSource& page : title->pages) {
        const auto found = std::find_if(title->templates.begin(), title->templates.end(),
            [&](const zq::sample::TemplateSource& source) { return source.id == page.templateId; });
        for (const zq::sample::OpeningSound& sound : found->openingSounds) {
            const fs::path from = source / "sounds" / (sound.name + ".wav");
            std::string bytes;
            if (!ReadText(from, bytes))
                return Failed("cannot read " + from.string());
            fs::create_directories(data / page.name, made);
            if (made || !WriteFile(data / page.name / (sound.name + ".wav"), bytes))
                return Failed("cannot write into " + (data / page.name).string());
        }
    }
    return 0;
}
