// samplebuild SOURCE_FOLDER OUTPUT_FOLDER: builds a sample title from its source folder (title.txt,
// settings.ini and the pictures/ folder) into the folder of the program that runs it: the packed
// page store "3D Vexalith.png" with the title's text styles in its title data and the pages'
// bitmap objects, the settings file "3D Vexalith.ini" whose Data key names the data directory, and
// the data directory itself, named after the source folder, with the pictures (also in the folders
// of the pages whose bitmaps show them), the packed resource store "vexa.mng" holding them and the
// styled texts.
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

// Names compared as the store compares them: the letters A to Z without case.
bool FoldedLess(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        return static_cast<unsigned char>(fold(x)) < static_cast<unsigned char>(fold(y));
    });
}

// The name a bitmap gives its picture: the picture's file name without extension, marked "~"
// when the resource store serves it.
std::string PictureName(const zq::sample::BitmapSource& bitmap)
{
    return (bitmap.fromStore ? "~" : "") + bitmap.picture.substr(0, bitmap.picture.size() - 4);
}

// A page record with no script and no handlers. Its panel records stand for its template's panels
// in the template's order, each holding the page's bitmaps of that panel; the names the bitmaps
// show join the store's name table.
std::vector<std::uint8_t> PageRecord(const zq::sample::TitleSource& title, const zq::sample::PageSource& page,
    const zq::sample::TemplateSource& shown, int nameIndex, std::vector<std::string>& names)
{
    zq::writers::BigEndianBytes record;
    record.Be16(shown.pageKind).Be16(shown.id).Be16(0).Be16(0).Be16(nameIndex).Be16(0);
    record.Be16(static_cast<int>(shown.panels.size()));
    for (const zq::sample::PanelSource& panel : shown.panels) {
        std::vector<const zq::sample::BitmapSource*> held;
        for (const zq::sample::BitmapSource& bitmap : title.bitmaps)
            if (bitmap.page == page.id && bitmap.panel == panel.id)
                held.push_back(&bitmap);
        record.Be16(panel.kind).Be16(panel.id).Be16(static_cast<int>(held.size()));
        for (const zq::sample::BitmapSource* bitmap : held) {
            names.push_back(PictureName(*bitmap));
            // Id, message id, style; a rectangle the picture's size replaces; no cursor, visible,
            // Z Order 0, opaque, no handlers, no script; the picture's name.
            record.Be16(zq::obj::Bitmap.Get()).Be16(bitmap->id).Be16(0).Be16(0);
            record.Be16(bitmap->left).Be16(bitmap->top).Be16(bitmap->left).Be16(bitmap->top);
            record.Be16(0).Be16(1).Be16(0).Be16(0).Be16(0).Be16(0);
            record.Be16(static_cast<int>(names.size()));
        }
        record.Be16(0).Be16(0);
    }
    record.Be16(0).Be32(0).Be16(0);
    return record.Get();
}

std::vector<std::uint8_t> BuildPageStore(const zq::sample::TitleSource& title)
{
    zq::writers::TemplateLibrarySpec library;
    library.width = title.width;
    library.height = title.height;
    std::copy(title.colour.begin(), title.colour.end(), library.colour);
    library.startPages = { title.startPage };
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
    }

    zq::writers::PageStoreSpec store;
    store.product = title.product;
    store.version = title.version;
    store.country = title.country;
    // The template library and then the title's data block with the text styles.
    store.templateBlock = zq::writers::WriteTemplateLibrary(library);
    zq::writers::TitleDataSpec data;
    for (const zq::sample::CharacterStyleSource& source : title.characterStyles) {
        zq::writers::CharacterStyleSpec style;
        style.id = source.id;
        style.size = source.size;
        style.weight = source.weight;
        style.italic = source.italic;
        style.transparent = source.transparent;
        std::copy(source.text.begin(), source.text.end(), style.text);
        std::copy(source.background.begin(), source.background.end(), style.background);
        std::copy(source.highlightText.begin(), source.highlightText.end(), style.highlightText);
        std::copy(source.highlightBackground.begin(), source.highlightBackground.end(), style.highlightBackground);
        style.face = source.face;
        data.characterStyles.push_back(style);
    }
    for (const zq::sample::ParagraphStyleSource& source : title.paragraphStyles)
        data.paragraphStyles.push_back(zq::writers::ParagraphStyleSpec { source.id, 0, source.characterStyle, source.alignment, source.spaceBefore,
            source.spaceAfter, source.firstIndent, source.indent });
    const std::vector<std::uint8_t> titleData = zq::writers::WriteTitleData(data);
    store.templateBlock.insert(store.templateBlock.end(), titleData.begin(), titleData.end());
    int lastPage = 0;
    for (const zq::sample::PageSource& page : title.pages)
        lastPage = std::max(lastPage, page.id);
    store.records.resize(static_cast<std::size_t>(lastPage) + 1);
    for (const zq::sample::PageSource& page : title.pages) {
        store.names.push_back(page.name);
        const int nameIndex = static_cast<int>(store.names.size());
        const auto shown = std::find_if(title.templates.begin(), title.templates.end(),
            [&](const zq::sample::TemplateSource& source) { return source.id == page.templateId; });
        store.records[static_cast<std::size_t>(page.id)] = PageRecord(title, page, *shown, nameIndex, store.names);
    }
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

    // The data directory's list of pages; sounds and the rest join it as the title grows.
    std::string index = title->title + "\r\n";
    for (const zq::sample::PageSource& page : title->pages)
        index += std::to_string(page.id) + " " + page.name + "\r\n";
    if (!WriteFile(data / "pages.txt", index))
        return Failed("cannot write into " + data.string());

    // The styled texts, one a line: name, paragraph style, words.
    std::string texts;
    for (const zq::sample::TextSource& text : title->texts)
        texts += text.name + " " + std::to_string(text.paragraphStyle) + " " + text.words + "\r\n";
    if (!texts.empty() && !WriteFile(data / "texts.txt", texts))
        return Failed("cannot write into " + data.string());

    // The pictures as files of the data directory and as items of the resource store: a BMP as
    // NAME.dib, a GIF as NAME.gif, named from the title's root.
    if (title->pictures.empty())
        return 0;
    std::vector<zq::writers::ResourceItemSpec> items;
    fs::create_directories(data / "pictures", made);
    for (const std::string& picture : title->pictures) {
        std::string bytes;
        if (!ReadText(source / "pictures" / picture, bytes))
            return Failed("cannot read " + (source / "pictures" / picture).string());
        if (!WriteFile(data / "pictures" / picture, bytes))
            return Failed("cannot write into " + (data / "pictures").string());
        const std::string stem = picture.substr(0, picture.size() - 4);
        const std::string extension = picture.ends_with(".gif") ? ".gif" : ".dib";
        items.push_back({ "pictures\\" + stem + extension, std::vector<std::uint8_t>(bytes.begin(), bytes.end()) });
    }
    // Each bitmap's picture in its page's folder, as a file and as a store item: NAME.dib, the name
    // the program looks for, whatever the picture's format (it reads the signature).
    for (const zq::sample::BitmapSource& bitmap : title->bitmaps) {
        const auto page = std::find_if(title->pages.begin(), title->pages.end(), [&](const auto& p) { return p.id == bitmap.page; });
        const std::string file = bitmap.picture.substr(0, bitmap.picture.size() - 4) + ".dib";
        const std::string item = page->name + "\\" + file;
        if (std::any_of(items.begin(), items.end(), [&](const auto& added) { return added.name == item; }))
            continue;
        std::string bytes;
        if (!ReadText(source / "pictures" / bitmap.picture, bytes))
            return Failed("cannot read " + (source / "pictures" / bitmap.picture).string());
        fs::create_directories(data / page->name, made);
        if (!WriteFile(data / page->name / file, bytes))
            return Failed("cannot write into " + (data / page->name).string());
        items.push_back({ item, std::vector<std::uint8_t>(bytes.begin(), bytes.end()) });
    }
    // The store's index is searched by halves: sorted by name, letter case folded.
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return FoldedLess(a.name, b.name); });
    const std::vector<std::uint8_t> resourceStore = zq::writers::WriteResourceStore(items);
    if (!WriteFile(data / "vexa.mng", std::string(resourceStore.begin(), resourceStore.end())))
        return Failed("cannot write into " + data.string());
    return 0;
}
