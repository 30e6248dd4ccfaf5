// The stop of a failed VERIFY: one line on standard error, then abort, so a debugger or the
// sanitizers show where it happened.
#include "platform/core/layer/Verify.h"

#include <cstdio>
#include <cstdlib>

namespace plat {

void VerifyFailed(const char* expression, const char* file, int line)
{
    std::fprintf(stderr, "VERIFY(%s) failed at %s:%d\n", expression, file, line);
    std::fflush(stderr);
    std::abort();
}

}
