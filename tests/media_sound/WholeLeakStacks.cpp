// The sound tests open Ogg files, some of which the decoder refuses with its
// known leak: their leak check needs whole stacks.
#include "fuzz/WholeLeakStacks.h"
