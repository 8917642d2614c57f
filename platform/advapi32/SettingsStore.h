// The registry hives as an in-memory tree of keys and typed values, read from
// and written to the plain text of a settings file. Key and value names keep
// the case they were created with and compare without regard to case; value
// data are kept byte for byte.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SettingsStore {
public:
    struct Value {
        std::string name;
        uint32_t type = 0;
        std::vector<uint8_t> data;
    };

    struct Key {
        std::string path;  // as first created: "HKEY_LOCAL_MACHINE\\SOFTWARE\\Game"
        std::vector<Value> values;
    };

    // Reads the text of a settings file. False when a line cannot be
    // understood (ErrorLine tells the first); every other line is still read.
    bool Parse(const std::string& text);
    std::string Serialize() const;

    bool KeyExists(const std::string& path) const;
    // Creates the key (and nothing else); true when it was new.
    bool CreateKey(const std::string& path);
    const Value* FindValue(const std::string& keyPath, const std::string& valueName) const;
    void SetValue(const std::string& keyPath, const std::string& valueName, uint32_t type,
                  const std::vector<uint8_t>& data);
    bool DeleteValue(const std::string& keyPath, const std::string& valueName);

    int ErrorLine() const { return mErrorLine; }

    static std::string FoldCase(const std::string& text);
    static std::string JoinPath(const std::string& parent, const std::string& child);

private:
    Key* FindKey(const std::string& path);
    const Key* FindKey(const std::string& path) const;
    bool ParseValueLine(const std::string& line, Key& key);

    // Keyed by the case-folded path, so the file lists keys in a stable order.
    std::map<std::string, Key> mKeys;
    int mErrorLine = 0;
};
