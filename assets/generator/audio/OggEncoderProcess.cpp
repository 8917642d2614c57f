// OggEncoderProcess: the encoder runs as a child with its standard input on
// a pipe; no shell is involved, so no path is ever parsed as a command.
#include "assets/generator/audio/OggEncoderProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace Assets {

namespace {

const char kEncoderProgram[] = VELL_OGG_ENCODER;

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// A broken pipe (the encoder died) must show up as a failed write, not end
// the generator silently.
class IgnoreBrokenPipe {
public:
    IgnoreBrokenPipe() {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &mPrevious);
    }
    ~IgnoreBrokenPipe() { sigaction(SIGPIPE, &mPrevious, nullptr); }

private:
    struct sigaction mPrevious = {};
};

}  // namespace

void EncodeOggFile(const std::string& path, const Samples& interleaved, int channels, double quality,
                   uint32_t serial) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("cannot open a pipe to the Ogg encoder");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    const std::string channelText = std::to_string(channels);
    const std::string qualityText = std::to_string(quality);
    const std::string serialText = std::to_string(serial & 0x7FFFFFFFu);
    const char* args[] = {kEncoderProgram, path.c_str(), channelText.c_str(), qualityText.c_str(), serialText.c_str(),
                          nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, kEncoderProgram, &actions, nullptr, const_cast<char* const*>(args), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[0]);
    if (spawned != 0) {
        close(pipeFds[1]);
        throw std::runtime_error(std::string("cannot run the Ogg encoder ") + kEncoderProgram);
    }
    bool written = false;
    {
        IgnoreBrokenPipe guard;
        written = WriteAll(pipeFds[1], reinterpret_cast<const char*>(interleaved.data()),
                           interleaved.size() * sizeof(float));
        close(pipeFds[1]);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the Ogg encoder failed on " + path);
}

}  // namespace Assets
