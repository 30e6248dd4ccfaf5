// Leaks the sanitizer is told to ignore in every test program. SDL's video start opens the D-Bus
// library, which keeps global allocations for the life of the process by design (only the
// application may shut it down); they are not leaks of this code.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
