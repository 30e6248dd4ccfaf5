// The settings file a sample build leaves beside the program: written whole only when there is
// none, otherwise completed with the keys a newer sample brings, keeping every line the user has.
#pragma once

#include <string>

namespace zq::sample {

// The existing settings text with every key of the sample's settings text that it lacks added:
// a missing key goes after the last key of its section, a missing section at the end, in the
// sample's order. Sections and keys compare without regard to letter case, as the program reads
// them. Lines already there stay as they are, values included; the answer is existing itself when
// nothing is missing, and otherwise uses existing's line ending ("\r\n" when it has one).
std::string MergeSettings(const std::string& existing, const std::string& sample);

}
