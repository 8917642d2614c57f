#include "CrashChild.h"

#include "support/ChildProcess.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace std::chrono;

CrashChild::CrashChild() {
    char pattern[] = "/tmp/vell_crash_XXXXXX";
    const char* made = mkdtemp(pattern);
    mFolder = made ? made : "/tmp";
}

CrashChild::~CrashChild() {
    std::error_code ignored;
    if (mFolder.rfind("/tmp/vell_crash_", 0) == 0)
        std::filesystem::remove_all(mFolder, ignored);
}

CrashChildResult CrashChild::Run(const std::vector<std::string>& switches, const std::vector<std::string>& env,
                                 milliseconds timeout) {
    std::vector<std::string> args = {VELL_CRASH_TESTAPP};
    args.insert(args.end(), switches.begin(), switches.end());
    ChildProcess child(args, env, mFolder);
    const int code = child.WaitForExit(timeout);
    child.Kill();
    CrashChildResult result;
    result.output = child.Output();
    result.ended = child.Exited();
    if (result.ended) {
        result.bySignal = child.EndedBySignal();
        result.signal = child.EndSignal();
        result.exitCode = result.bySignal ? -1 : code;
    }
    return result;
}

std::string CrashChild::ReadFile(const std::string& name) const {
    std::ifstream file(mFolder + "/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool CrashChild::HasFile(const std::string& name) const {
    struct stat info {};
    return stat((mFolder + "/" + name).c_str(), &info) == 0;
}
