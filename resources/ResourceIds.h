// Ids of the program's own resources that the code names. The resource script includes this
// header too, so each id is written once.
#pragma once

namespace zq::ids {

// Strings.
constexpr unsigned ProgramTitle = 1200;

// Icons.
constexpr unsigned ProgramIcon = 1900;

// The start palette (custom type "PALETTE").
constexpr unsigned StartPalette = 1907;

// The version block.
constexpr unsigned VersionBlock = 1;

}
