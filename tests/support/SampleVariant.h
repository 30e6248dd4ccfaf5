// A variant of the sample title for a test of the real program: the sample's source with its title
// text changed, built by the build's sample builder into the driver's program folder over the
// sample installed there. The sample itself keeps its pages as they are.
#pragma once

#include "tests/support/TempDirectory.h"
#include "tools/driver/ProgramDriver.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zqtest {

// The sample's title text, as its source holds it.
inline std::string SampleTitleText()
{
    std::ifstream in(std::string(ZQ_SAMPLE_SOURCE_DIR) + "/title.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The title with the panel statement ("panel KIND ID LEFT TOP WIDTH HEIGHT COLOUR") added after
// the template's own panels and sounds, so that it is the template's last panel; the title as it
// was when it has no such template.
inline std::string WithTemplatePanel(std::string title, int templateId, const std::string& panel)
{
    const std::string head = "\ntemplate " + std::to_string(templateId) + " ";
    std::size_t at = title.find(head);
    if (at == std::string::npos)
        return title;
    at = title.find('\n', at + 1);
    const auto startsWith = [&](std::size_t line, const char* word) { return title.compare(line, std::char_traits<char>::length(word), word) == 0; };
    while (at != std::string::npos && (startsWith(at + 1, "panel ") || startsWith(at + 1, "play-on-open ")))
        at = title.find('\n', at + 1);
    if (at == std::string::npos)
        return title + "\n" + panel + "\n";
    return title.insert(at + 1, panel + "\n");
}

// The title with its first line that reads exactly line (without its line break) replaced by
// replacement, which may hold several lines or none (the line then goes); the title as it was
// when no line reads so.
inline std::string WithLineReplaced(std::string title, const std::string& line, const std::string& replacement)
{
    for (std::size_t at = 0; at < title.size();) {
        std::size_t end = title.find('\n', at);
        if (end == std::string::npos)
            end = title.size();
        if (title.compare(at, end - at, line) == 0) {
            if (replacement.empty())
                return title.erase(at, std::min(end + 1, title.size()) - at);
            return title.replace(at, end - at, replacement);
        }
        at = end + 1;
    }
    return title;
}

// Installs the sample into the program's folder and builds it again there from its source with
// the title text given: the page store then holds the variant, the settings and the data
// directory stay the sample's. False, with the error in error, when a step fails.
inline bool InstallSampleVariant(zq::driver::ProgramDriver& program, const std::string& title, std::string& error)
{
    if (!program.InstallSample()) {
        error = program.Error();
        return false;
    }
    // The builder names the data directory after the source's folder: nature, as the sample's.
    zq::test::TempDirectory scratch;
    const std::filesystem::path sample = ZQ_SAMPLE_SOURCE_DIR;
    scratch.Write("nature/title.txt", title);
    std::error_code failed;
    std::filesystem::copy_file(sample / "settings.ini", scratch.At("nature/settings.ini"), failed);
    for (const char* folder : { "pictures", "sounds", "documents" })
        if (!failed)
            std::filesystem::create_directory_symlink(sample / folder, scratch.At(std::string("nature/") + folder), failed);
    if (failed) {
        error = "the variant's source cannot be made: " + failed.message();
        return false;
    }
    const std::string command = std::string("'") + ZQ_SAMPLEBUILD_BINARY + "' '" + scratch.At("nature") + "' '" + program.Folder() + "' >/dev/null";
    if (std::system(command.c_str()) != 0) {
        error = "samplebuild did not build the variant";
        return false;
    }
    return true;
}

}
