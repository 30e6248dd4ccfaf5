// The golden screenshot comparison and its update mode.
#include "tests/support/Golden.h"

#include "tools/driver/IndexedPng.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace zq::test {

namespace {

#ifdef ZQ_GOLDEN_DIR
// Reports the outcome as a string, where empty means success and anything else is the failure
// message. CompareWithGolden either copies the screen over the golden or passes both paths to
// CompareScreens. That reads the two files and stops at the first mismatch: size, then palette,
// then pixels.
constexpr const char* GoldenDir = ZQ_GOLDEN_DIR;
#else
constexpr const char* GoldenDir = "";
#endif

bool UpdateMode()
{
    // Only the exact value "1" switches updating on; unset, "0" or "true" still compares.
    const char* value = std::getenv("ZQ_UPDATE_GOLDEN");
    return value != nullptr && std::string(value) == "1";
}

}

std::string CompareWithGolden(const std::string& screenPng, const std::string& name)
{
    const std::filesystem::path golden = std::filesystem::path(GoldenDir) / name;
    if (UpdateMode()) {
        // With an error code, a failed copy becomes the returned message instead of an exception.
        std::error_code error;
        std::filesystem::copy_file(screenPng, golden, std::filesystem::copy_options::overwrite_existing, error);
        return error ? "could not update " + golden.string() + ": " + error.message() : std::string();
    }
    // Checked before reading, so a golden not yet made is not reported as an invalid PNG.
    if (!std::filesystem::exists(golden))
        return "no golden " + golden.string() + " (scripts/update-golden.sh makes it)";
    return CompareScreens(screenPng, golden.string());
}

std::string CompareScreens(const std::string& actualPng, const std::string& expectedPng)
{
    const std::optional<driver::IndexedImage> expected = driver::ReadIndexedPng(expectedPng);
    if (!expected)
        return expectedPng + " is no indexed PNG";
    const std::optional<driver::IndexedImage> actual = driver::ReadIndexedPng(actualPng);
    if (!actual)
        return actualPng + " is no indexed PNG";
    // The pixel loop applies the actual image's bounds to both images, so sizes must match first.
    if (actual->width != expected->width || actual->height != expected->height)
        return actualPng + " is " + std::to_string(actual->width) + " x " + std::to_string(actual->height) + ", " + expectedPng + " "
            + std::to_string(expected->width) + " x " + std::to_string(expected->height);
    if (actual->palette != expected->palette)
        return "the palettes of " + actualPng + " and " + expectedPng + " differ";
    // Rows go top down: differences at (5, 0) and (2, 1) report (5, 0).
    for (int y = 0; y < actual->height; ++y) {
        for (int x = 0; x < actual->width; ++x) {
            if (actual->At(x, y) != expected->At(x, y))
                return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + "): index " + std::to_string(actual->At(x, y))
                    + " in " + actualPng + ", " + std::to_string(expected->At(x, y)) + " in " + expectedPng;
        }
    }
    return std::string();
}

}
