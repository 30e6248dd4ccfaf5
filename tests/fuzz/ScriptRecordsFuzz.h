// The script records' fuzz target in the libFuzzer form, its seeds, and the end of a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Destroys what LLVMFuzzerInitialize made.
void FinishScriptFuzzing();
// Records the script writers make, each with its choosing byte in front.
std::vector<std::vector<std::uint8_t>> ScriptFuzzSeeds();
