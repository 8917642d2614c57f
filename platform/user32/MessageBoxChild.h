// SDL shows a box on X11 from a child process it forks, and waits for that
// child with no way out. The child must not outlive the program (an orphaned
// box would hold the single-instance lock until someone clicked it), must
// not hold the lock at all, and must end on a plain kill. A signal that
// would end the program (SIGTERM, SIGINT, and SIGHUP, which ends it as
// SIGTERM does) ends the boxes up at the time as well, so the threads that
// wait for them go on and the program winds down as it does at any other
// time; a box asked for after such a signal is answered at once. A signal
// the program was started with ignored (SIGINT for one a script started in
// the background, SIGHUP under nohup) ends neither.
#pragma once

class MessageBoxChild {
public:
    // The calling thread shows a box while the object lives: a process
    // forked from this thread meanwhile is that box.
    MessageBoxChild();
    ~MessageBoxChild();
    MessageBoxChild(const MessageBoxChild&) = delete;
    MessageBoxChild& operator=(const MessageBoxChild&) = delete;

    // True once a signal has asked the program to end.
    static bool EndRequested();
    // Puts the watch for the ending signals in front of the handlers set
    // until now (SDL's, which ask the program's loop to end), once.
    static void WatchEndingSignals();
};
