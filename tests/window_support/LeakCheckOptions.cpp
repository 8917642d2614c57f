// The video subsystem unloads the system libraries it opened when the last
// window goes; what those libraries leave allocated is then reported from
// an unknown module, which no suppression can name, and the leak checker's
// own thread walk can fault on them. Every test program whose area name
// ends in "_window" is linked with this file, so only the windowed tests
// skip the leak check at exit.
extern "C" const char* __asan_default_options()
{
    return "leak_check_at_exit=0";
}

extern "C" const char* __lsan_default_options()
{
    return "leak_check_at_exit=0";
}
