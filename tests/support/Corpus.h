// The shared corpus of files made by other tools (its folder is the build's ZQ_CORPUS_DIR
// setting), seen by the program through a mapped drive. A test that needs the corpus fails, never
// skips, when the folder is absent.
#pragma once

#include "platform/core/kernel/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace zq::test {

inline std::filesystem::path CorpusFolder()
{
    return ZQ_CORPUS_DIR;
}

// Maps drive K: to the corpus for the rest of the test (every test starts on a fresh layer); false,
// with a failure, when the corpus or its folder is absent.
inline bool MapCorpusDrive(const std::string& folder)
{
    if (!std::filesystem::is_directory(CorpusFolder() / folder)) {
        ADD_FAILURE() << "the corpus folder " << (CorpusFolder() / folder) << " is missing";
        return false;
    }
    if (!plat::MapDrive('K', CorpusFolder().string())) {
        ADD_FAILURE() << "cannot map the corpus as drive K:";
        return false;
    }
    return true;
}

// The Windows path of a corpus file on the mapped drive ("K:\bmp\g\pal8.bmp").
inline std::string CorpusWindowsPath(const std::string& relative)
{
    std::string path = "K:\\";
    for (char c : relative)
        path += c == '/' ? '\\' : c;
    return path;
}

// The names of the corpus folder's files with the extension, sorted.
inline std::vector<std::string> CorpusFiles(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusFolder() / folder, error))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}
