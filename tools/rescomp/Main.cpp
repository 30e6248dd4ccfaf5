// zq_rescomp: compiles a resource script into the C++ source of the program's resource table.
// Usage: zq_rescomp <script.rc> <output.cpp>. Errors print as "file:line: message" and exit 1.
#include "tools/rescomp/ResourceScript.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zq_rescomp <script.rc> <output.cpp>\n");
        return 2;
    }
    zq::CompiledScript script;
    std::string error;
    if (!zq::CompileScript(argv[1], script, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string source = zq::WriteTableSource(script, argv[1]);

    // Written beside the target and renamed over it, so a failed run never leaves half a file.
    const std::filesystem::path target(argv[2]);
    std::filesystem::path temporary = target;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(source.data(), static_cast<std::streamsize>(source.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "%s: cannot write\n", temporary.string().c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot write: %s\n", target.string().c_str(), ec.message().c_str());
        return 1;
    }
    return 0;
}
