// The registry functions on the settings file. A call reads the file; the
// changes made while keys are open are written as one replacement of the
// file when the last open key is closed (or the program exits), so a save of
// many values is never left half made. Two programs sharing a folder see
// each other's settings once their keys are closed.
#include "platform/advapi32/Advapi32.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/advapi32/SettingsFile.h"
#include "platform/advapi32/SettingsStore.h"

namespace {

struct OpenKey {
    std::string path;
    REGSAM access;
};

struct RootKey {
    HKEY handle;
    const char* name;
};

const RootKey kRootKeys[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, "HKEY_USERS"},
};

const size_t kMaxKeyNameLength = 255;
const size_t kMaxValueNameLength = 16383;

std::mutex gRegistryLock;
std::set<OpenKey*> gOpenKeys;
// Changes not yet written: the whole settings as they will be saved.
std::unique_ptr<SettingsStore> gPending;
bool gPendingDamaged = false;

const char* RootName(HKEY key)
{
    for (const RootKey& root : kRootKeys)
        if (root.handle == key)
            return root.name;
    return nullptr;
}

LONG ResolveHandle(HKEY key, std::string& path, REGSAM& access)
{
    if (const char* root = RootName(key)) {
        path = root;
        access = KEY_ALL_ACCESS;
        return ERROR_SUCCESS;
    }
    OpenKey* open = reinterpret_cast<OpenKey*>(key);
    if (!gOpenKeys.count(open))
        return ERROR_INVALID_HANDLE;
    path = open->path;
    access = open->access;
    return ERROR_SUCCESS;
}

// Appends the components of a sub-key path; empty components are skipped.
LONG AppendSubKey(std::string& path, LPCSTR subKey)
{
    if (!subKey)
        return ERROR_SUCCESS;
    std::string rest = subKey;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find('\\', start);
        if (end == std::string::npos)
            end = rest.size();
        std::string component = rest.substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        if (component.size() > kMaxKeyNameLength)
            return ERROR_INVALID_PARAMETER;
        for (unsigned char c : component)
            if (c < 0x20 || c == '[' || c == ']')
                return ERROR_INVALID_PARAMETER;
        path = SettingsStore::JoinPath(path, component);
    }
    return ERROR_SUCCESS;
}

bool IsRootPath(const std::string& path)
{
    return path.find('\\') == std::string::npos;
}

// Reads the settings, with the changes still waiting to be written. A
// damaged file still answers with what it holds.
LONG LoadStore(SettingsStore& store, bool& damaged)
{
    if (gPending) {
        store = *gPending;
        damaged = gPendingDamaged;
        return ERROR_SUCCESS;
    }
    LONG result = SettingsFile::Load(store);
    damaged = result == ERROR_REGISTRY_CORRUPT;
    return damaged ? ERROR_SUCCESS : result;
}

LONG WritePending()
{
    if (!gPending)
        return ERROR_SUCCESS;
    LONG status = SettingsFile::Save(*gPending, gPendingDamaged);
    gPending.reset();
    return status;
}

void WritePendingAtExit()
{
    std::lock_guard<std::mutex> lock(gRegistryLock);
    WritePending();
}

// A change waits while a key is open, so the writes of one save become one
// replacement of the file; with no key open it is written at once.
LONG StoreChanged(const SettingsStore& store, bool damaged)
{
    if (gOpenKeys.empty()) {
        gPending.reset();
        return SettingsFile::Save(store, damaged);
    }
    static const bool registered = std::atexit(WritePendingAtExit) == 0;
    (void)registered;
    gPending.reset(new SettingsStore(store));
    gPendingDamaged = damaged;
    return ERROR_SUCCESS;
}

HKEY NewHandle(const std::string& path, REGSAM access)
{
    OpenKey* open = new OpenKey{path, access};
    gOpenKeys.insert(open);
    return reinterpret_cast<HKEY>(open);
}

std::string ValueName(LPCSTR name)
{
    return name ? std::string(name) : std::string();
}

// The key a call works on, with the settings as they stand.
struct KeyView {
    std::string path;
    SettingsStore store;
    bool damaged = false;
};

// The opening every registry call shares: the key's path (with subKey below
// it), a check that the key was opened with the access the call needs, and
// the settings read.
LONG OpenView(HKEY key, LPCSTR subKey, REGSAM needed, KeyView& view)
{
    REGSAM access;
    LONG status = ResolveHandle(key, view.path, access);
    if (status == ERROR_SUCCESS)
        status = AppendSubKey(view.path, subKey);
    if (status != ERROR_SUCCESS)
        return status;
    if ((access & needed) != needed)
        return ERROR_ACCESS_DENIED;
    return LoadStore(view.store, view.damaged);
}

}  // namespace

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> lock(gRegistryLock);
    KeyView view;
    LONG status = OpenView(key, subKey, 0, view);
    if (status != ERROR_SUCCESS)
        return status;
    if (!IsRootPath(view.path) && !view.store.KeyExists(view.path))
        return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(view.path, desired);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                        REGSAM desired, const LPSECURITY_ATTRIBUTES security, PHKEY result,
                        LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> lock(gRegistryLock);
    KeyView view;
    LONG status = OpenView(key, subKey, 0, view);
    if (status != ERROR_SUCCESS)
        return status;
    bool created = false;
    if (!IsRootPath(view.path) && !view.store.KeyExists(view.path)) {
        view.store.CreateKey(view.path);
        status = StoreChanged(view.store, view.damaged);
        if (status != ERROR_SUCCESS)
            return status;
        created = true;
    }
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = NewHandle(view.path, desired);
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD dataSize)
{
    if (!data && dataSize > 0)
        return ERROR_NOACCESS;
    std::string name = ValueName(valueName);
    if (name.size() > kMaxValueNameLength)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(gRegistryLock);
    KeyView view;
    LONG status = OpenView(key, nullptr, KEY_SET_VALUE, view);
    if (status != ERROR_SUCCESS)
        return status;
    if (!IsRootPath(view.path) && !view.store.KeyExists(view.path))
        return ERROR_KEY_DELETED;
    view.store.SetValue(view.path, name, type, std::vector<uint8_t>(data, data + dataSize));
    return StoreChanged(view.store, view.damaged);
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize)
{
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(gRegistryLock);
    KeyView view;
    LONG status = OpenView(key, nullptr, KEY_QUERY_VALUE, view);
    if (status != ERROR_SUCCESS)
        return status;
    const SettingsStore::Value* value = view.store.FindValue(view.path, ValueName(valueName));
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = value->type;
    DWORD size = static_cast<DWORD>(value->data.size());
    if (!dataSize)
        return ERROR_SUCCESS;
    if (data && *dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    if (data && size)
        std::memcpy(data, value->data.data(), size);
    *dataSize = size;
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName)
{
    std::lock_guard<std::mutex> lock(gRegistryLock);
    KeyView view;
    LONG status = OpenView(key, nullptr, KEY_SET_VALUE, view);
    if (status != ERROR_SUCCESS)
        return status;
    if (!view.store.DeleteValue(view.path, ValueName(valueName)))
        return ERROR_FILE_NOT_FOUND;
    return StoreChanged(view.store, view.damaged);
}

LSTATUS RegCloseKey(HKEY key)
{
    if (RootName(key))
        return ERROR_SUCCESS;
    std::lock_guard<std::mutex> lock(gRegistryLock);
    OpenKey* open = reinterpret_cast<OpenKey*>(key);
    if (!gOpenKeys.erase(open))
        return ERROR_INVALID_HANDLE;
    delete open;
    // The last key closed: what was changed meanwhile is written now, and a
    // failure to write it is this call's result.
    return gOpenKeys.empty() ? WritePending() : ERROR_SUCCESS;
}
