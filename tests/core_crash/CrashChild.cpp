/*
 * Runs the test program once in the object's own folder, waits up to the timeout, kills the child
 * and gathers its output and end state.
 */
#include "CrashChild.h"

#include "support/ChildProcess.h"

using namespace std::chrono;

CrashChildResult CrashChild::Run(const std::vector<std::string>& switches,
                                 const std::vector<std::string>& env, milliseconds timeout)
{
    std::vector<std::string> args = {VELL_CRASH_TESTAPP};
    args.insert(args.end(), switches.begin(), switches.end());
    ChildProcess child(args, env, mFolder.Root());
    const int code = child.WaitForExit(timeout);
    child.Kill();
    CrashChildResult result;
    result.output = child.Output();
    result.ended = child.Exited();
    // After a timeout the defaults stay, so exitCode 0 means success only when ended is true.
    if (result.ended) {
        result.bySignal = child.EndedBySignal();
        result.signal = child.EndSignal();
        // A signal leaves no exit code, hence -1.
        result.exitCode = result.bySignal ? -1 : code;
    }
    return result;
}
