// For a program that opens Ogg files: the Ogg decoder is a system library's
// static archive built without frame pointers, so the fast unwinder stops at
// its first frame. Its known leak is suppressed by the function on its path
// (tools/lsan.supp), which only a whole stack shows: the program unwinds
// each allocation the slow way. Included once per program.
#pragma once

extern "C" const char* __lsan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
