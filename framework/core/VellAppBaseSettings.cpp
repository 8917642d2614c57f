// Registry settings, string table and command line of the application.
#include "framework/core/VellAppBase.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "framework/core/Buffer.h"
#include "framework/core/CommandLineText.h"
#include "framework/core/DemoCommand.h"
#include "framework/core/TextUtils.h"
#include "framework/core/FileReplace.h"
#include "platform/advapi32/Advapi32.h"
#include "platform/kernel32/Kernel32.h"

namespace Vell {

namespace {

// Keeps the application's settings in the registry and turns command-line switches into play,
// record and screensaver modes. Typed reads and writes pass through RegReadValue and
// RegWriteValue, which answer from the demo during playback and otherwise use the registry and
// hand the outcome to the demo recorder. The switches therefore affect settings only if they are
// parsed before the settings are loaded. LoadSettings takes the registry key from the string
// table, so that string must be defined first; with an empty key the settings are neither read nor
// written.
const char* const kSoftwareRoot = "SOFTWARE\\";
const char* const kKeyClass = "Key";
const char kSubKeySeparator = '\\';
// One less than the buffer, so a zero byte remains after the longest text that can be read.
const DWORD kReadStringCapacity = 1023;
const size_t kReadStringBuffer = 1024;
const DWORD kDwordSize = 4;
const int kPercent = 100;
const double kPercentStep = 0.01;
// Keeps a level read from a whole percentage from saving one lower, since
// 0.29 * 100 is a little below 29 in binary floating point.
const double kPercentRoundingSlack = 1e-9;
// Used by "-recnum" when it has no positive number.
const int kDefaultRecordingLimit = 5;

const char* const kMusicVolume = "MusicVolume";
const char* const kSfxVolume = "SfxVolume";
const char* const kMuted = "Muted";
const char* const kScreenMode = "ScreenMode";
const char* const kPreferredX = "PreferredX";
const char* const kPreferredY = "PreferredY";
const char* const kCustomCursors = "CustomCursors";
const char* const kWaitForVSync = "WaitForVSync";
// Set to 1 by LoadSettings and back to 0 by SaveSettings.
const char* const kInProgress = "InProgress";
// An id in the string table, not the name of a registry value.
const char* const kRegistryKeyId = "RegistryKey";

const char* const kSwitchPlay = "-play";
const char* const kSwitchRecord = "-record";
const char* const kSwitchRecordNumbered = "-recnum";
const char* const kSwitchPlayNumbered = "-playnum";
const char* const kSwitchDemoFile = "-demofile";
const char* const kSwitchCrash = "-crash";
const char* const kSwitchScreensaver = "-screensaver";
const char* const kBadSwitchText = "Invalid Command Line Param: ";

// Splits a value name into the key path below HKEY_LOCAL_MACHINE and the
// value's own name: a "\\" in the name addresses a subkey.
void SettingLocation(const std::string& registryKey, const std::string& valueName,
                     std::string& keyPath, std::string& name)
{
    keyPath = kSoftwareRoot + registryKey;
    // The last separator decides. With registry key "A" and value name "B\C\D" the path becomes
    // SOFTWARE\A\B\C and the name D.
    size_t separator = valueName.rfind(kSubKeySeparator);
    if (separator == std::string::npos) {
        name = valueName;
        return;
    }
    keyPath += kSubKeySeparator + valueName.substr(0, separator);
    name = valueName.substr(separator + 1);
}

double LevelFromPercent(int percent)
{
    // Out-of-range percentages go to the nearest end: -5 gives 0.0 and 150 gives 1.0.
    if (percent < 0)
        percent = 0;
    if (percent > kPercent)
        percent = kPercent;
    return percent * kPercentStep;
}

int PercentFromLevel(double level)
{
    // The cast cuts off rather than rounds, so 0.499 is saved as 49. Nothing is clamped here; the
    // range is enforced on loading.
    return static_cast<int>(level * kPercent + kPercentRoundingSlack);
}

// "-crash": a write to address 0, the access violation the crash report
// exists for. The address is read at run time so the compiler keeps the
// store, and the sanitizers leave it to the fault handler.
volatile uintptr_t gNoAddress = 0;

__attribute__((no_sanitize("undefined"), noinline)) void RaiseCrashFault()
{
    *reinterpret_cast<volatile int*>(gNoAddress) = 0;
}

}  // namespace

// Returns the highest number among the files named prefix, number, ".dmo", or 0 when there are
// none, so adding one gives a free number. Found names carry no directory, so the prefix must be a
// bare file name to match.
int FindDemoFileNumber(const std::string& prefix, int limit, bool deleteOldest)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((prefix + "*.dmo").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    std::set<int> numbers;
    std::string pattern = prefix + "%d.dmo";
    // FindFirstFileA has already delivered the first name, so the body runs before the next one is
    // asked for.
    do {
        int number = 0;
        // A name must be the prefix, a number and ".dmo", nothing else.
        int consumed = 0;
        std::string fileName = found.cFileName;
        // The count from %n is set only if ".dmo" matched as well. With prefix "Demo",
        // "Demo12.dmo" gives 12 and consumes 6 characters, all that follow the prefix;
        // "Demo12x.dmo" leaves the count at 0 and is rejected.
        if (fileName.compare(0, prefix.size(), prefix) == 0 &&
            std::sscanf(fileName.c_str() + prefix.size(), "%d.dmo%n", &number, &consumed) == 1 &&
            consumed == static_cast<int>(fileName.size() - prefix.size()))
            numbers.insert(number);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    if (numbers.empty())
        return 0;
    // The set is ordered, so its first element is the lowest number. With limit 5 and files 3 to
    // 7, file 3 is deleted and 7 returned; a recording numbered 8 brings the total back to 5.
    if (deleteOldest && static_cast<int>(numbers.size()) >= limit)
        DeleteFileA((prefix + FormatString("%d.dmo", *numbers.begin())).c_str());
    return *numbers.rbegin();
}

// Returns whether the value was stored. During playback the registry is not touched and the
// recorded outcome is returned, so the program takes the same path as when it was recorded.
bool VellAppBase::RegWriteValue(const std::string& valueName, DWORD type, const BYTE* data,
                                DWORD size)
{
    if (mRegKey.empty())
        return false;
    if (mPlaying) {
        // Without a matching event in the demo the write is reported as successful.
        if (!TakeDemoSyncEvent())
            return true;
        return mDemoBuffer->GetBits(1, false) != 0;
    }
    std::string keyPath;
    std::string name;
    SettingLocation(mRegKey, valueName, keyPath, name);
    HKEY key = nullptr;
    // The key is created only when it cannot be opened, as on a first run.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS) {
        DWORD disposition = 0;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, const_cast<LPSTR>(kKeyClass),
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                            &disposition) != ERROR_SUCCESS) {
            // Failures are recorded too, so that playback can repeat them.
            RecordDemoBit(DEMO_REGISTRY_WRITE, false);
            return false;
        }
    }
    // A write the registry refused is a failure, not a success; so is one
    // that could not reach the file when the key was closed.
    LONG status = RegSetValueExA(key, name.c_str(), 0, type, data, size);
    // The close comes first in the condition, so the key is released even when setting the value
    // failed.
    const bool written = RegCloseKey(key) == ERROR_SUCCESS && status == ERROR_SUCCESS;
    RecordDemoBit(DEMO_REGISTRY_WRITE, written);
    return written;
}

// The stored size leaves out a terminating zero; RegReadString goes by the size and does not need
// one.
bool VellAppBase::RegWriteString(const std::string& valueName, const std::string& text)
{
    return RegWriteValue(valueName, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                         static_cast<DWORD>(text.size()));
}

bool VellAppBase::RegWriteInt(const std::string& valueName, int value)
{
    BYTE bytes[kDwordSize];
    // Stores the low byte first, so 258 becomes 02 01 00 00. The unsigned cast keeps the shifts
    // well defined for negative values.
    for (DWORD i = 0; i < kDwordSize; ++i)
        bytes[i] = static_cast<BYTE>(static_cast<uint32_t>(value) >> (8 * i));
    return RegWriteValue(valueName, REG_DWORD, bytes, kDwordSize);
}

bool VellAppBase::RegWriteBool(const std::string& valueName, bool value)
{
    return RegWriteInt(valueName, value ? 1 : 0);
}

// On entry size holds the capacity of data, and on success the number of bytes delivered.
bool VellAppBase::RegReadValue(const std::string& valueName, DWORD* type, BYTE* data, DWORD* size)
{
    if (mRegKey.empty())
        return false;
    // The value name is not passed on, so playback depends on reads coming in the same order as
    // during recording.
    if (mPlaying)
        return ReadDemoRegistryValue(type, data, size);
    std::string keyPath;
    std::string name;
    SettingLocation(mRegKey, valueName, keyPath, name);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        RecordDemoRegistryRead(false, 0, nullptr, 0);
        return false;
    }
    LONG status = RegQueryValueExA(key, name.c_str(), nullptr, type, data, size);
    RegCloseKey(key);
    bool found = status == ERROR_SUCCESS;
    // Type and size are taken over only after a successful query; a failed one is recorded with
    // zeros in their place.
    RecordDemoRegistryRead(found, found && type != nullptr ? *type : 0, data,
                           found && size != nullptr ? *size : 0);
    return found;
}

// Leaves text unchanged on failure. A value longer than the capacity makes the query fail, so it
// counts as missing rather than being cut short.
bool VellAppBase::RegReadString(const std::string& valueName, std::string& text)
{
    std::vector<char> buffer(kReadStringBuffer, 0);
    DWORD type = 0;
    DWORD size = kReadStringCapacity;
    if (!RegReadValue(valueName, &type, reinterpret_cast<BYTE*>(buffer.data()), &size))
        return false;
    if (type != REG_SZ)
        return false;
    // Keeps the scan below inside the buffer whatever size was reported, since it may have come
    // from a demo.
    if (size > kReadStringCapacity)
        size = kReadStringCapacity;
    // Stops at the first zero or at the reported size, so values stored with or without a
    // terminator read alike.
    size_t length = 0;
    while (length < size && buffer[length] != '\0')
        ++length;
    text.assign(buffer.data(), length);
    return true;
}

// Changes value only on success. LoadSettings relies on this to keep its present fields for
// missing settings.
bool VellAppBase::RegReadInt(const std::string& valueName, int& value)
{
    // Starts at zero so that bytes a short value does not fill count as 0.
    BYTE bytes[kDwordSize] = {0, 0, 0, 0};
    DWORD type = 0;
    DWORD size = kDwordSize;
    if (!RegReadValue(valueName, &type, bytes, &size))
        return false;
    if (type != REG_DWORD)
        return false;
    uint32_t word = 0;
    for (DWORD i = 0; i < kDwordSize; ++i)
        word |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    value = static_cast<int>(word);
    return true;
}

bool VellAppBase::RegReadBool(const std::string& valueName, bool& value)
{
    int v = 0;
    if (!RegReadInt(valueName, v))
        return false;
    value = v != 0;
    return true;
}

// A key that cannot be opened is passed over, and the caller is not told whether anything was
// deleted.
void VellAppBase::RegDeleteSettingValue(const std::string& valueName)
{
    if (mRegKey.empty())
        return;
    std::string keyPath;
    std::string name;
    SettingLocation(mRegKey, valueName, keyPath, name);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValueA(key, name.c_str());
    RegCloseKey(key);
}

void VellAppBase::DefineString(const std::string& id, const std::string& text)
{
    mStringTable[id] = text;
}

std::string VellAppBase::LookupString(const std::string& id, const std::string& defaultText)
{
    // Uses find because indexing would add an empty entry for an unknown id. An id defined as
    // empty text returns that text, not the default.
    StringTable::const_iterator it = mStringTable.find(id);
    return it == mStringTable.end() ? defaultText : it->second;
}

void VellAppBase::SaveSettings()
{
    // The values go through one key held open, so they reach the settings
    // file as one replacement when it is closed: never half old, half new.
    HKEY batch = nullptr;
    // Cleared so that a value found in errno afterwards was set during this save.
    errno = 0;
    if (!mRegKey.empty() && !mPlaying &&
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, (kSoftwareRoot + mRegKey).c_str(), 0,
                        const_cast<LPSTR>(kKeyClass), REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &batch, nullptr) != ERROR_SUCCESS)
        batch = nullptr;
    bool written = true;
    // The &= operator does not short-circuit, so the remaining values are still written after one
    // fails.
    written &= RegWriteInt(kMusicVolume, PercentFromLevel(mMusicLevel));
    written &= RegWriteInt(kSfxVolume, PercentFromLevel(mEffectsLevel));
    // Only mutes that are not automatic are saved: counts of 2 and 1 store 1, while 1 and 1 store
    // 0.
    written &= RegWriteInt(kMuted, mMuteCount - mAutoMuteCount > 0 ? 1 : 0);
    written &= RegWriteInt(kScreenMode, mWindowed ? 0 : 1);
    written &= RegWriteInt(kPreferredX, mPreferredX);
    written &= RegWriteInt(kPreferredY, mPreferredY);
    written &= RegWriteInt(kCustomCursors, mCustomCursors ? 1 : 0);
    written &= RegWriteInt(kInProgress, 0);
    written &= RegWriteInt(kWaitForVSync, mWaitForVSync ? 1 : 0);
    if (batch && RegCloseKey(batch) != ERROR_SUCCESS)
        written = false;
    // With no registry key the writes return false by design, and during playback their results
    // come from the demo, so neither case is reported to the user.
    if (!written && !mRegKey.empty() && !mPlaying)
        ReportWriteFailure(
            "The settings could not be saved; the changes made in this session are lost.");
}

void VellAppBase::LoadSettings()
{
    mSettingsLoaded = true;
    // The present key serves as the default and stays in force when the string table has no entry.
    mRegKey = LookupString(kRegistryKeyId, mRegKey);
    if (mRegKey.empty())
        return;

    int value = 0;
    // Stored numbers are clamped to what the fields can mean, so a damaged or
    // hand-edited setting cannot push a volume past full.
    if (RegReadInt(kMusicVolume, value))
        mMusicLevel = LevelFromPercent(value);
    if (RegReadInt(kSfxVolume, value))
        mEffectsLevel = LevelFromPercent(value);
    // However many mutes were active when saving, one is restored, so a single Unsilence ends it.
    // Levels and mute go straight into the fields here; the players hear of them when a setter
    // next runs.
    if (RegReadInt(kMuted, value))
        mMuteCount = value > 0 ? 1 : 0;
    if (RegReadInt(kScreenMode, value))
        mWindowed = value == 0;
    if (RegReadInt(kPreferredX, value))
        mPreferredX = value;
    if (RegReadInt(kPreferredY, value))
        mPreferredY = value;
    if (RegReadInt(kCustomCursors, value))
        SetCustomCursors(value != 0);
    if (RegReadInt(kWaitForVSync, value))
        mWaitForVSync = value != 0;
    RegReadInt(kInProgress, value);

    // Stays at 1 until SaveSettings clears it. Screensaver runs do not mark themselves.
    if (!mScreensaverMode)
        RegWriteInt(kInProgress, 1);
}

void VellAppBase::ReadCommandLine()
{
    std::string switchText;
    if (CommandLineSwitchText(GetCommandLineA(), switchText))
        ParseCommandLineText(switchText);
    mCommandLineRead = true;
}

// Quotes are dropped, and spaces inside them are kept. For -play -demofile="my run.dmo" the space
// ends "-play", the equals sign turns collection from name to value, and the closing quote applies
// "-demofile" with my run.dmo.
void VellAppBase::ParseCommandLineText(const std::string& text)
{
    std::string name;
    std::string value;
    bool inQuotes = false;
    bool afterEquals = false;
    bool switchEnded = false;
    for (char c : text) {
        switchEnded = false;
        if (c == '"') {
            inQuotes = !inQuotes;
            switchEnded = !inQuotes;
        } else if (c == ' ' && !inQuotes) {
            switchEnded = true;
        } else if (c == '=') {
            afterEquals = true;
        } else if (afterEquals) {
            value.push_back(c);
        } else {
            name.push_back(c);
        }
        // Everything is reset after each switch so that a value cannot carry over to the next one.
        if (switchEnded) {
            ApplyCommandLineSwitch(name, value);
            name.clear();
            value.clear();
            afterEquals = false;
        }
    }
    // The last switch ends with the text, unless its final character ended it.
    if (!text.empty() && !switchEnded)
        ApplyCommandLineSwitch(name, value);
}

// Names must match exactly, including case. Play and record exclude each other, so the last such
// switch wins.
void VellAppBase::ApplyCommandLineSwitch(const std::string& name, const std::string& value)
{
    if (name == kSwitchPlay) {
        mPlaying = true;
        mRecording = false;
    } else if (name == kSwitchRecord) {
        mRecording = true;
        mPlaying = false;
    } else if (name == kSwitchRecordNumbered) {
        int limit = std::atoi(value.c_str());
        // atoi gives 0 for empty or non-numeric text, which also selects the default.
        if (limit <= 0)
            limit = kDefaultRecordingLimit;
        // May delete the lowest-numbered recording to make room. With "-recnum=3" and files 4, 5
        // and 6, file 4 goes and the new one is 7.
        int number = FindDemoFileNumber(mDemoFilePrefix, limit, true) + 1;
        mDemoFileName = mDemoFilePrefix + FormatString("%d.dmo", number);
        mRecording = true;
        mPlaying = false;
    } else if (name == kSwitchPlayNumbered) {
        // Counts back from the newest recording: 1 or no number means the newest, and 3 means two
        // before it, so file 5 when the highest is 7.
        int back = std::atoi(value.c_str()) - 1;
        if (back < 0)
            back = 0;
        // With deleteOldest false nothing is removed and the limit argument has no effect.
        int number = FindDemoFileNumber(mDemoFilePrefix, back, false) - back;
        mDemoFileName = mDemoFilePrefix + FormatString("%d.dmo", number);
        mPlaying = true;
        mRecording = false;
    } else if (name == kSwitchDemoFile) {
        // Sets only the file name and leaves the mode to "-play" or "-record". A later numbered
        // switch replaces the name.
        mDemoFileName = value;
    } else if (name == kSwitchCrash) {
        RaiseCrashFault();
    } else if (name == kSwitchScreensaver) {
        mScreensaverMode = true;
    } else {
        // An unknown switch stops the start-up with a message, though the exit code is 0.
        ShowFatalPopup(kBadSwitchText + name);
        RestoreAndExit(0);
    }
}

}  // namespace Vell
