// Low memory on demand: the test programs answer the program's nothrow allocations with null
// while a count says so.
#pragma once

namespace zqtest {

// The next count nothrow allocations of the process fail; zero lets them all through again.
void FailNextNothrowAllocations(int count);

// The next passing nothrow allocations succeed and the failing ones after them fail, for a test
// that knows which allocation of a call it means.
void FailNothrowAllocationsAfter(int passing, int failing);

}
