// What the profile functions read of the disk, for tests that check a run reads its settings file
// once. Only tests and the profile functions include this header.
#pragma once

#include <cstddef>

namespace plat {

// How many times the running layer's profile functions have read a settings file whole: a call
// that finds the file as it was last read reads nothing.
std::size_t SettingsFileReads();

}
