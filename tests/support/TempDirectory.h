// A private folder under /tmp for one test, removed with everything in it when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>

namespace zq::test {

class TempDirectory {
public:
    TempDirectory()
    {
        char pattern[] = "/tmp/zq-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            ADD_FAILURE() << "TempDirectory: mkdtemp failed";
        m_Path = made ? made : "/tmp";
        m_Made = made != nullptr;
    }
    // Removes the folder made here with everything in it; never the temporary folder itself,
    // which a folder that could not be made leaves as the path.
    ~TempDirectory() { RemoveNow(); }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& Path() const { return m_Path; }
    // Removes the folder now, as the end does.
    void RemoveNow()
    {
        std::error_code ignored;
        if (m_Made)
            std::filesystem::remove_all(m_Path, ignored);
        m_Made = false;
    }
    // The host path of a relative name inside the folder ('/' separated).
    std::string At(std::string_view relative) const { return m_Path + "/" + std::string(relative); }

    // Writes the file, making the folders on the way.
    void Write(std::string_view relative, std::string_view content) const
    {
        const std::filesystem::path path = At(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    void MakeFolder(std::string_view relative) const { std::filesystem::create_directories(At(relative)); }

    // The file's bytes, or empty when it cannot be read.
    std::string Read(std::string_view relative) const
    {
        std::ifstream in(At(relative), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    bool Exists(std::string_view relative) const { return std::filesystem::exists(At(relative)); }

private:
    std::string m_Path;
    bool m_Made { false };
};

}
