// Platform-internal: the thread starts a test has asked to fail.
#pragma once

#include "platform/win32/InjectedFailures.h"

InjectedFailures& ThreadStartFailures();
