// OggEncoderProcess: the encoder runs as a child with its standard input on
// a pipe; no shell is involved, so no path is ever parsed as a command.
#include "assets/generator/audio/OggEncoderProcess.h"

#include <fcntl.h>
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

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// An encoder that dies must show up as a failed write, not end the
// generator through SIGPIPE; ignoring it once for the process is enough.
void IgnoreBrokenPipes()
{
    static const bool ignored = [] {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        return sigaction(SIGPIPE, &ignore, nullptr) == 0;
    }();
    (void)ignored;
}

}  // namespace

OggEncoderProcess::OggEncoderProcess(const std::string& path, const Samples& interleaved,
                                     int channels, double quality, uint32_t serial)
    : mPath(path)
{
    IgnoreBrokenPipes();
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot open a pipe to the Ogg encoder");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    const std::string channelText = std::to_string(channels);
    const std::string qualityText = std::to_string(quality);
    const std::string serialText = std::to_string(serial & 0x7FFFFFFFu);
    const char* args[] = {kEncoderProgram,     path.c_str(),       channelText.c_str(),
                          qualityText.c_str(), serialText.c_str(), nullptr};
    const int spawned = posix_spawn(&mChild, kEncoderProgram, &actions, nullptr,
                                    const_cast<char* const*>(args), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[0]);
    if (spawned != 0) {
        close(pipeFds[1]);
        mChild = -1;
        throw std::runtime_error(std::string("cannot run the Ogg encoder ") + kEncoderProgram);
    }
    const int writeFd = pipeFds[1];
    try {
        mFeeder = std::thread([this, writeFd, &interleaved] {
            mFed = WriteAll(writeFd, reinterpret_cast<const char*>(interleaved.data()),
                            interleaved.size() * sizeof(float));
            close(writeFd);
        });
    } catch (...) {
        close(writeFd);  // the encoder sees the end of its input and exits
        Wait();
        throw;
    }
}

OggEncoderProcess::~OggEncoderProcess()
{
    Wait();
}

bool OggEncoderProcess::Wait()
{
    if (mFeeder.joinable())
        mFeeder.join();
    if (mChild < 0)
        return false;
    int status = 0;
    while (waitpid(mChild, &status, 0) < 0 && errno == EINTR) {
    }
    mChild = -1;
    return mFed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void OggEncoderProcess::Finish()
{
    if (!Wait())
        throw std::runtime_error("the Ogg encoder failed on " + mPath);
}

}  // namespace Assets
