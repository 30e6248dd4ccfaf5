// The program's own modules (the SDL2 back end, the video reader): shared objects loaded by their
// full path from the program's folder, and only when first needed.
#pragma once

namespace plat {

// Loads the module fileName from the running program's folder (no search path is consulted) and
// answers its exported entry; null, with a log line starting with who, when the program's folder is
// not known, the module does not load or it has no such entry. A loaded module stays loaded for the
// rest of the process, since what it made may hold its code; loading it again only finds it.
void* FindProgramModuleEntry(const char* fileName, const char* entry, const char* who);

}
