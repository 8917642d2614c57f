// Platform-internal: the socket calls a test has asked to fail.
#pragma once

#include "platform/win32/InjectedFailures.h"

InjectedFailures& SocketFailures();
