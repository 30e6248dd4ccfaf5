// A variant of the sample title for a test of the real program: the sample's source with lines
// added after one line of its title.txt, built by the sample's builder into a folder of its own,
// whose page store then takes the place of the sample's own in the program's folder. The sample
// itself keeps its pages as they are.
#pragma once

#include "tests/support/TempDirectory.h"
#include "tools/driver/ProgramDriver.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zqtest {

// Builds the sample with the lines (each ending in a line break) added after the first line of
// title.txt that reads exactly after, in the scratch folder, and installs it in the program's
// folder: the sample as the build made it, with the variant's page store. "" when it is
// installed, else what failed.
inline std::string InstallSampleVariant(zq::driver::ProgramDriver& program, const zq::test::TempDirectory& scratch,
    const std::string& after, const std::string& lines)
{
    namespace fs = std::filesystem;
    const fs::path source = scratch.At("variant/nature");
    const fs::path built = scratch.At("variant/built");
    std::error_code error;
    fs::create_directories(source, error);
    fs::create_directories(built, error);
    for (const char* folder : { "pictures", "sounds" })
        fs::create_directory_symlink(fs::path(ZQ_SAMPLE_SOURCE_DIR) / folder, source / folder, error);
    fs::copy_file(fs::path(ZQ_SAMPLE_SOURCE_DIR) / "settings.ini", source / "settings.ini", error);
    // With a settings file already there the builder writes the page store alone: the data
    // directory comes from the sample the build made.
    fs::copy_file(fs::path(ZQ_SAMPLE_SOURCE_DIR) / "settings.ini", built / "3D Vexalith.ini", error);
    if (error)
        return "cannot lay out the sample's source: " + error.message();
    std::ifstream in(fs::path(ZQ_SAMPLE_SOURCE_DIR) / "title.txt", std::ios::binary);
    std::ofstream out(source / "title.txt", std::ios::binary);
    bool added = false;
    for (std::string line; std::getline(in, line);) {
        out << line << '\n';
        if (!added && line == after) {
            out << lines;
            added = true;
        }
    }
    out.close();
    if (!added)
        return "the sample's title.txt has no line \"" + after + "\"";
    if (!out)
        return "cannot write the variant's title.txt";
    const std::string command = std::string("'") + ZQ_SAMPLEBUILD_BINARY + "' '" + source.string() + "' '" + built.string() + "' >/dev/null";
    if (std::system(command.c_str()) != 0)
        return "the sample's builder failed on the variant";
    if (!program.InstallSample())
        return program.Error();
    std::ifstream store(built / "3D Vexalith.png", std::ios::binary);
    std::ostringstream bytes;
    bytes << store.rdbuf();
    if (!store || bytes.str().empty())
        return "the builder wrote no page store";
    program.Write("3D Vexalith.png", bytes.str());
    return "";
}

}
