// Functions of a library loaded by name, looked up untyped and cast to
// their real type.
#pragma once

#include "platform/kernel32/Kernel32.h"

namespace Vell {

// Null when the library or the function is missing.
template <typename Function>
Function LookUp(HMODULE module, const char* name)
{
    return module != nullptr ? reinterpret_cast<Function>(
                                   reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
                             : nullptr;
}

}  // namespace Vell
