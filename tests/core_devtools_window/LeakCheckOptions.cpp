// The video subsystem unloads the system libraries it opened when the last
// window goes; what those libraries leave allocated is then reported from
// an unknown module, which no suppression can name. Windowed tests live in
// this program so that only they skip the leak check at exit.
extern "C" const char* __asan_default_options() {
    return "leak_check_at_exit=0";
}

extern "C" const char* __lsan_default_options() {
    return "leak_check_at_exit=0";
}
