/*
 * Answers start-up with S_OK and ignores shutdown, keeping no state.
 */
#include "platform/ole32/Ole32.h"

HRESULT CoInitialize(LPVOID)
{
    return S_OK;
}

void CoUninitialize() {}
