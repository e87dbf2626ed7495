#include "engine/codec/PendingFile.h"

#include "engine/shell/Errors.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tq {
namespace {

// As many links as the system itself follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

[[noreturn]] void Raise(const char* pattern, const std::filesystem::path& target, int error) {
    throw TError(TErrorKind::Io, FormatMessage(pattern, {target.string(), SystemText(error)}));
}

// The file a save to target writes: the end of its chain of symbolic links.
std::filesystem::path FollowLinks(const std::filesystem::path& target) {
    std::filesystem::path file = target;
    for (int links = 0; links < kMaxLinks; ++links) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec)))
            return file;
        const auto link = std::filesystem::read_symlink(file, ec);
        if (ec)
            Raise("Cannot create file \"%s\". %s", target, ec.value());
        file = link.is_absolute() ? link : file.parent_path() / link;
    }
    Raise("Cannot create file \"%s\". %s", target, ELOOP);
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The replaced file's permissions, or the usual ones of a new file.
mode_t ModeFor(const std::filesystem::path& destination) {
    struct stat existing {};
    if (::stat(destination.c_str(), &existing) == 0)
        return existing.st_mode & 07777;
    const mode_t umaskValue = ::umask(0);
    ::umask(umaskValue);
    return 0666 & ~umaskValue;
}

void SyncFolder(const std::filesystem::path& folder, const std::filesystem::path& target) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        Raise("Cannot write file \"%s\". %s", target, errno);
    // Some file systems cannot flush a folder (EINVAL); the rename is all they offer.
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (error != 0 && error != EINVAL)
        Raise("Cannot write file \"%s\". %s", target, error);
}

std::string RandomSuffix() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof(kLetters) - 2);
    std::string suffix(6, ' ');
    for (char& letter : suffix)
        letter = kLetters[pick(generator)];
    return suffix;
}

} // namespace

// The file is noted in the job folder before it exists, so that a job killed at any
// moment leaves nothing its successor cannot find; a name taken already gives way.
std::filesystem::path TPendingFile::CreateNoted(const std::filesystem::path& prefix) {
    for (;;) {
        const std::filesystem::path candidate = prefix.string() + RandomSuffix();
        if (job_)
            job_->RecordPartial(candidate);
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const int error = fd < 0 ? errno : 0;
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (job_)
            job_->ForgetPartial(candidate);
        if (error != EEXIST)
            Raise("Cannot create file \"%s\". %s", target_, error);
    }
}

// The pending file's stream: its read and write errors name the target.
class TPendingFile::TNamedStream final : public THandleStream {
public:
    TNamedStream(const std::filesystem::path& file, const std::filesystem::path& shownName)
        : THandleStream(file, fmOpenReadWrite), shownName_(shownName.string()) {}
    std::string Name() const override { return shownName_; }

private:
    std::string shownName_;
};

TPendingFile::TPendingFile(const std::filesystem::path& target, TJobFolder* job)
    : target_(target), destination_(FollowLinks(target)), mode_(ModeFor(destination_)), job_(job) {
    path_ = CreateNoted(FolderOf(destination_) / ("." + destination_.filename().string() + "."));
    // The permissions come last: a read-only target must not make the new file unwritable.
    try {
        stream_ = std::make_unique<TNamedStream>(path_, target_);
    } catch (...) {
        Discard();
        throw;
    }
}

TPendingFile::~TPendingFile() {
    stream_.reset();
    Discard();
}

void TPendingFile::Discard() {
    if (path_.empty())
        return;
    ::unlink(path_.c_str());
    if (job_)
        job_->ForgetPartial(path_);
    path_.clear();
}

TStream& TPendingFile::Stream() { return *stream_; }

void TPendingFile::Commit() {
    if (::fsync(stream_->Handle()) != 0)
        Raise("Cannot write file \"%s\". %s", target_, errno);
    // File systems without permissions refuse this; the file is good all the same.
    [[maybe_unused]] const int modeSet = ::fchmod(stream_->Handle(), mode_);
    stream_->Close();
    if (::rename(path_.c_str(), destination_.c_str()) != 0)
        Raise("Cannot create file \"%s\". %s", target_, errno);
    if (job_)
        job_->ForgetPartial(path_);
    path_.clear();
    SyncFolder(FolderOf(destination_), target_);
}

} // namespace tq
