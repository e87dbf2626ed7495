/*
 * Runs an external encoder program through posix_spawnp and keeps track of its lifetime.
 * TEncoderProcess connects the child's standard input to one end of a socket pair, or to
 * /dev/null. It sends standard output to a file or /dev/null and standard error to /dev/null. The
 * caller then calls Feed any number of times and Finish once; Finish closes the input and polls
 * for the exit. TScratchFile names a file in the job's scratch folder and removes it, and
 * CopyOutput copies what the program wrote there into the job's output stream.
 */
#include "engine/codec/ExternalEncoder.h"

#include "engine/shell/Errors.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Passed to posix_spawnp so the child inherits the editor's environment.
extern char** environ;

namespace tq {
namespace {

// How often Finish checks for the child's exit between rounds of window messages.
constexpr auto kPollInterval = std::chrono::milliseconds(20);

[[noreturn]] void RaiseFailure(const std::string& program, const std::string& why) {
    throw TError(TErrorKind::Io, "The encoder " + program + " failed: " + why);
}

// A waitpid status in readable form; for example, a normal exit with code 2 gives "exit status 2".
std::string StatusText(int status) {
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// The child's end of its standard input or output, opened for it and closed here.
class TSpawnActions {
public:
    TSpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~TSpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    TSpawnActions(const TSpawnActions&) = delete;
    TSpawnActions& operator=(const TSpawnActions&) = delete;
    void Duplicate(int fd, int target) { posix_spawn_file_actions_adddup2(&actions_, fd, target); }
    void Open(int target, const char* path, int flags) {
        posix_spawn_file_actions_addopen(&actions_, target, path, flags, 0600);
    }
    const posix_spawn_file_actions_t* Get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

} // namespace

TScratchFile::TScratchFile(const TEncodeJob& job, const char* extension)
    : path_(job.ScratchFolder / (job.ScratchName + extension)) {
    // Any file already at the path is removed first, so CopyOutput cannot accept a non-empty file
    // left over from an earlier run.
    std::filesystem::remove(path_);
}

TScratchFile::~TScratchFile() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

TEncoderProcess::TEncoderProcess(const std::vector<std::string>& arguments, bool feedInput,
                                 const std::filesystem::path& outputFile)
    : program_(arguments.front()) {
    // When no input is fed, both ends stay -1, so input_ ends up -1 and CloseInput does nothing.
    int channel[2] = {-1, -1};
    // A socket rather than a pipe: a program that stops reading gives an error to send,
    // never a SIGPIPE to the editor.
    if (feedInput && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0)
        RaiseFailure(program_, SystemText(errno));
    TSpawnActions actions;
    if (feedInput)
        actions.Duplicate(channel[1], STDIN_FILENO);
    else
        actions.Open(STDIN_FILENO, "/dev/null", O_RDONLY);
    // Only a real output file is created and truncated; /dev/null is just opened for writing.
    actions.Open(STDOUT_FILENO, outputFile.empty() ? "/dev/null" : outputFile.c_str(),
                 outputFile.empty() ? O_WRONLY : O_WRONLY | O_CREAT | O_TRUNC);
    actions.Open(STDERR_FILENO, "/dev/null", O_WRONLY);
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int error = ::posix_spawnp(&pid_, program_.c_str(), actions.Get(), nullptr, argv.data(), environ);
    // The parent drops the child's end, so closing input_ later gives the program end of file.
    if (feedInput)
        ::close(channel[1]);
    input_ = channel[0];
    // A throwing constructor runs no destructor, so the parent's socket end is closed here by
    // hand.
    if (error != 0) {
        pid_ = -1;
        CloseInput();
        RaiseFailure(program_, SystemText(error));
    }
}

TEncoderProcess::~TEncoderProcess() {
    CloseInput();
    // A child still running here, for example after a cancel, is killed and reaped so that no
    // zombie remains.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

void TEncoderProcess::CloseInput() {
    if (input_ >= 0)
        ::close(input_);
    input_ = -1;
}

void TEncoderProcess::Feed(const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL turns a reader that went away into an error instead of a signal. Short
        // sends advance the pointer and loop until every byte is out.
        const ssize_t sent = ::send(input_, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0)
            RaiseFailure(program_, "it stopped reading its input (" + SystemText(errno) + ")");
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
}

void TEncoderProcess::Finish(TProgressSink& progress) {
    // Closing the input first lets a program that reads until end of file finish.
    CloseInput();
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_)
            break;
        // After a real waitpid error, pid_ is set to -1 so the destructor does not kill or wait on
        // the child.
        if (ended < 0 && errno != EINTR) {
            pid_ = -1;
            RaiseFailure(program_, SystemText(errno));
        }
        progress.ProcessMessages();
        // A cancel leaves pid_ set, so the destructor kills and reaps the program.
        if (progress.Cancelled())
            throw TError(TErrorKind::Cancelled, "Cancelled");
        std::this_thread::sleep_for(kPollInterval);
    }
    pid_ = -1;
    // Only a normal exit with code 0 counts as success.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        RaiseFailure(program_, StatusText(status));
}

void CopyOutput(const std::filesystem::path& path, const std::string& program, TStream& output) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // A missing file (file_size reports an error) and an empty one both count as no output.
    if (error || size == 0)
        RaiseFailure(program, "it wrote no output");
    THandleStream written(path, fmOpenRead);
    output.CopyFrom(written, 0);
}

} // namespace tq
