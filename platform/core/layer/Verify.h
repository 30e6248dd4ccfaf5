// VERIFY: an always-on check of an invariant of the program's own code. A broken invariant stops
// the run with the expression, file and line; bad input is never checked this way.
#pragma once

namespace plat {

[[noreturn]] void VerifyFailed(const char* expression, const char* file, int line);

}

#define VERIFY(expression)                                                \
    do {                                                                  \
        if (!(expression)) [[unlikely]]                                   \
            ::plat::VerifyFailed(#expression, __FILE__, __LINE__);        \
    } while (0)

#define VERIFY_NOT_REACHED() ::plat::VerifyFailed("not reached", __FILE__, __LINE__)
