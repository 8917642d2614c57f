// Linked only by tests: the programs never reach this.
#include "platform/user32/CursorHooks.h"

#include "platform/user32/CursorRecord.h"

bool VellCursorBits(HCURSOR cursor, std::vector<uint8_t>& data, std::vector<uint8_t>& mask)
{
    std::lock_guard<std::recursive_mutex> lock(CursorTableMutex());
    CursorRecord* record = FindCursorRecord(cursor);
    if (!record || record->system)
        return false;
    data = record->data;
    mask = record->mask;
    return true;
}
