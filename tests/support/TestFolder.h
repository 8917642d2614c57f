#pragma once
// A temporary folder a test writes its fixture files into; removed with
// everything in it when the test is done.
#include <string>
#include <vector>

class TestFolder {
public:
    // prefix names the folder under /tmp, so a leftover shows whose it was.
    explicit TestFolder(const std::string& prefix);
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // False when the folder could not be made; Root() is then empty, so a
    // test never writes beside other tests' files.
    bool Made() const { return !mPath.empty(); }
    const std::string& Root() const { return mPath; }
    std::string Path(const std::string& name) const { return mPath + "/" + name; }
    // Writes the bytes of text to name and returns its path.
    std::string WriteText(const std::string& name, const std::string& text) const;
    // The whole file; empty when it is missing.
    std::string ReadText(const std::string& name) const;
    bool Has(const std::string& name) const;
    // "XDG_RUNTIME_DIR=" and a folder of its own (0700) for a program the test
    // starts: the single-instance lock lives there, so two copies started by
    // parallel tests do not take each other for a running game.
    std::string RuntimeDirSetting() const;
    // The settings that give a program this folder as its home: HOME, the
    // XDG config and data homes under it, and the runtime folder above.
    std::vector<std::string> HomeSettings() const;

private:
    std::string mPath;
};
