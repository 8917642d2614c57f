// Registry settings, string table and command line of the application.
#include "framework/core/VellAppBase.h"

namespace Vell {

bool VellAppBase::RegWriteValue(const std::string& valueName, DWORD type, const BYTE* data, DWORD size) {
    return false;
}

bool VellAppBase::RegWriteString(const std::string& valueName, const std::string& text) {
    return RegWriteValue(valueName, 1 /* REG_SZ */, (const BYTE*)text.data(), (DWORD)text.size());
}

bool VellAppBase::RegWriteInt(const std::string& valueName, int value) {
    return RegWriteValue(valueName, 4 /* REG_DWORD */, (const BYTE*)&value, 4);
}

bool VellAppBase::RegWriteBool(const std::string& valueName, bool value) {
    return RegWriteInt(valueName, value ? 1 : 0);
}

bool VellAppBase::RegReadValue(const std::string& valueName, DWORD* type, BYTE* data, DWORD* size) {
    return false;
}

bool VellAppBase::RegReadString(const std::string& valueName, std::string& text) {
    return false;
}

bool VellAppBase::RegReadInt(const std::string& valueName, int& value) {
    return false;
}

bool VellAppBase::RegReadBool(const std::string& valueName, bool& value) {
    int v = 0;
    if (!RegReadInt(valueName, v))
        return false;
    value = v != 0;
    return true;
}

void VellAppBase::RegDeleteSettingValue(const std::string& valueName) {}

void VellAppBase::DefineString(const std::string& id, const std::string& text) {
    mStringTable[id] = text;
}

std::string VellAppBase::LookupString(const std::string& id, const std::string& defaultText) {
    StringTable::const_iterator it = mStringTable.find(id);
    return it == mStringTable.end() ? defaultText : it->second;
}

void VellAppBase::SaveSettings() {}

void VellAppBase::LoadSettings() {
    mSettingsLoaded = true;
}

void VellAppBase::ReadCommandLine() {
    mCommandLineRead = true;
}

void VellAppBase::ParseCommandLineText(const std::string& text) {}

void VellAppBase::ApplyCommandLineSwitch(const std::string& name, const std::string& value) {}

}  // namespace Vell
