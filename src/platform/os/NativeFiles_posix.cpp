// SPDX-License-Identifier: GPL-3.0-or-later
// POSIX side of the native seam: names are bytes, '/' and '\' both separate
// path texts, and the Windows read-only rule is enforced by hand because
// POSIX lets unlink and rename through on a write-protected file.
#include "platform/os/NativeFiles.h"

#include "platform/os/NativeCallSeam.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ptl::platform::native {

namespace fs = std::filesystem;

namespace {

// The last component, without building another path.
std::string nameOf(const fs::path& path)
{
    const std::string& text = path.native();
    const std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

Failure failureFromErrno(int code)
{
    return failureFromError(std::error_code(code, std::generic_category()));
}

// fsync (or fdatasync) of path, through the seam as `kind`; a file system
// that cannot flush at all (EINVAL, EROFS) keeps what it has as durably as it
// can.
MaybeFailure flushed(int fd, seam::Flushing kind, const fs::path& path, bool dataOnly = false)
{
    return seam::flush(kind, path, [&]() -> seam::SystemFlush {
        if ((dataOnly ? ::fdatasync(fd) : ::fsync(fd)) == 0) {
            return {true, std::nullopt};
        }
        if (errno == EINVAL || errno == EROFS) {
            return {false, std::nullopt};
        }
        return {false, failureFromErrno(errno)};
    });
}

MaybeFailure readOnlyFailure()
{
    return makeFailure(failure::pathFileAccess);
}

// The entry itself (a symbolic link is not followed), or errno.
int entryStatus(const fs::path& path, struct stat& info)
{
    return ::lstat(path.c_str(), &info) == 0 ? 0 : errno;
}

bool modeIsReadOnly(mode_t mode)
{
    return (mode & S_IWUSR) == 0;
}

class PosixReadHandle final : public ReadHandle {
public:
    PosixReadHandle(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    ~PosixReadHandle() override { ::close(fd_); }
    PosixReadHandle(const PosixReadHandle&) = delete;
    PosixReadHandle& operator=(const PosixReadHandle&) = delete;

    MaybeFailure read(unsigned char* buffer, std::size_t capacity, std::size_t& got) override
    {
        got = 0;
        if (MaybeFailure fault = seam::reading(name_)) {
            return fault;
        }
        for (;;) {
            const ssize_t count = ::read(fd_, buffer, capacity);
            if (count >= 0) {
                got = static_cast<std::size_t>(count);
                return std::nullopt;
            }
            if (errno != EINTR) {
                return failureFromErrno(errno);
            }
        }
    }

private:
    int fd_;
    std::string name_;
};

// Writes all of it, however many calls that takes; done: what got written.
MaybeFailure writeAll(int fd, const void* data, std::size_t size, std::size_t& done)
{
    const char* next = static_cast<const char*>(data);
    done = 0;
    while (size > 0) {
        const ssize_t count = ::write(fd, next, size);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return failureFromErrno(errno);
        }
        next += count;
        done += static_cast<std::size_t>(count);
        size -= static_cast<std::size_t>(count);
    }
    return std::nullopt;
}

class PosixWriteHandle final : public WriteHandle {
public:
    PosixWriteHandle(int fd, const fs::path& path) : fd_(fd), writes_(path) {}
    ~PosixWriteHandle() override
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    PosixWriteHandle(const PosixWriteHandle&) = delete;
    PosixWriteHandle& operator=(const PosixWriteHandle&) = delete;

    MaybeFailure write(const unsigned char* data, std::size_t size) override
    {
        return writes_.write(data, size,
                             [this](const void* from, std::size_t count, std::size_t& done) {
                                 return writeAll(fd_, from, count, done);
                             });
    }

    MaybeFailure finish() override
    {
        if (MaybeFailure fault = writes_.finishing()) {
            return fault;
        }
        MaybeFailure synced = flushed(fd_, seam::Flushing::FileContent, writes_.path());
        const int closed = ::close(fd_) == 0 ? 0 : errno;
        fd_ = -1;
        if (synced) {
            return synced;
        }
        if (closed != 0) {
            return failureFromErrno(closed);
        }
        return std::nullopt;
    }

private:
    int fd_;
    seam::FileWrites writes_;
};

} // namespace

fs::path pathFromText(std::string_view text)
{
    return fs::path(std::string(text));
}

std::string textFromPath(const fs::path& path)
{
    return path.native();
}

std::string textFromName(const fs::path& name)
{
    return name.native();
}

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::string currentDirectory()
{
    std::error_code error;
    fs::path current = fs::current_path(error);
    return error ? std::string() : current.native();
}

bool isHidden(const fs::path& path)
{
    const std::string name = nameOf(path);
    return !name.empty() && name.front() == '.';
}

bool isReadOnly(const fs::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    return modeIsReadOnly(info.st_mode);
}

unsigned nameCount(const fs::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return 0;
    }
    return static_cast<unsigned>(info.st_nlink);
}

bool sameFile(const fs::path& a, const fs::path& b)
{
    struct stat first {};
    struct stat second {};
    return ::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::optional<std::int64_t> birthTime(const fs::path& path)
{
#ifdef STATX_BTIME
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &info) == 0 &&
        (info.stx_mask & STATX_BTIME) != 0) {
        return std::int64_t(info.stx_btime.tv_sec) * 1'000'000'000 + info.stx_btime.tv_nsec;
    }
#endif
    return std::nullopt;
}

namespace {

// Lists an opened folder and closes it. followLinks: an entry that is a link
// to a file counts as a file.
MaybeFailure listOpened(DIR* listing, bool followLinks, std::vector<ListedEntry>& entries,
                        const NameFilter& keep)
{
    const int folderFd = ::dirfd(listing);
    // A folder's size in bytes is a fair upper bound of its entry count on the
    // usual file systems; it spares regrowing the list for a large store.
    struct stat folderInfo {};
    if (!keep && ::fstat(folderFd, &folderInfo) == 0 && folderInfo.st_size > 0) {
        entries.reserve(
            std::min<std::size_t>(static_cast<std::size_t>(folderInfo.st_size) / 16, 1u << 20));
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(listing);
        if (!entry) {
            const int error = errno;
            ::closedir(listing);
            return error == 0 ? std::nullopt : MaybeFailure(failureFromErrno(error));
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
            continue;
        }
        if (keep && !keep(name)) {
            continue;
        }
        ListedEntry listed;
        listed.name = name;
        listed.hidden = name[0] == '.';
        if (entry->d_type == DT_REG) {
            listed.regularFile = true;
        } else if ((followLinks && entry->d_type == DT_LNK) || entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            listed.regularFile =
                ::fstatat(folderFd, name, &info, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(info.st_mode);
        }
        entries.push_back(std::move(listed));
    }
}

} // namespace

MaybeFailure listFolder(const fs::path& folder, std::vector<ListedEntry>& entries)
{
    return listFolder(folder, entries, NameFilter());
}

MaybeFailure listFolder(const fs::path& folder, std::vector<ListedEntry>& entries,
                        const NameFilter& keep)
{
    entries.clear();
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) {
        return failureFromErrno(errno);
    }
    return listOpened(listing, true, entries, keep);
}

bool isLink(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

MaybeFailure listOwnFolder(const fs::path& folder, std::vector<ListedEntry>& entries)
{
    entries.clear();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return error == ELOOP || (error == ENOTDIR && isLink(folder)) ? linkRefused()
                                                                      : failureFromErrno(error);
    }
    DIR* listing = ::fdopendir(fd);
    if (!listing) {
        const int error = errno;
        ::close(fd);
        return failureFromErrno(error);
    }
    return listOpened(listing, false, entries, NameFilter());
}

// Opens `name` relative to folderFd (AT_FDCWD for a full path).
MaybeFailure openAt(int folderFd, const char* name, std::string fileName,
                    std::unique_ptr<ReadHandle>& handle)
{
    handle.reset();
    if (MaybeFailure fault = seam::opening(fileName)) {
        return fault;
    }
    // Non-blocking, so that a FIFO of that name cannot hang the program; for
    // a regular file the flag changes nothing. No fstat here: the search
    // opens thousands of files whose type the listing told already.
    int fd = -1;
    do {
        fd = ::openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return failureFromErrno(errno);
    }
    handle = std::make_unique<PosixReadHandle>(fd, std::move(fileName));
    return std::nullopt;
}

class PosixFolderHandle final : public FolderHandle {
public:
    explicit PosixFolderHandle(int fd) : fd_(fd) {}
    ~PosixFolderHandle() override { ::close(fd_); }
    PosixFolderHandle(const PosixFolderHandle&) = delete;
    PosixFolderHandle& operator=(const PosixFolderHandle&) = delete;

    MaybeFailure openForRead(const std::string& name, std::unique_ptr<ReadHandle>& handle) override
    {
        if (name.empty() || name.find('/') != std::string::npos) {
            handle.reset();
            return makeFailure(failure::badFileName);
        }
        return openAt(fd_, name.c_str(), name, handle);
    }

private:
    int fd_;
};

MaybeFailure openForRead(const fs::path& path, std::unique_ptr<ReadHandle>& handle)
{
    return openAt(AT_FDCWD, path.c_str(), nameOf(path), handle);
}

std::unique_ptr<FolderHandle> openFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<PosixFolderHandle>(fd);
}

MaybeFailure removeFile(const fs::path& path)
{
    if (MaybeFailure fault = seam::deleting(path)) {
        return fault;
    }
    struct stat info {};
    if (const int error = entryStatus(path, info); error != 0) {
        return failureFromErrno(error);
    }
    if (S_ISDIR(info.st_mode)) {
        return makeFailure(failure::pathFileAccess);
    }
    if (!S_ISLNK(info.st_mode) && modeIsReadOnly(info.st_mode)) {
        return readOnlyFailure();
    }
    if (::unlink(path.c_str()) != 0) {
        return failureFromErrno(errno);
    }
    seam::deleted(path);
    return std::nullopt;
}

MaybeFailure replaceFile(const fs::path& source, const fs::path& target)
{
    if (MaybeFailure fault = seam::replacing(target)) {
        return fault;
    }
    struct stat info {};
    const int error = entryStatus(target, info);
    if (error == 0) {
        if (S_ISDIR(info.st_mode)) {
            return makeFailure(failure::pathFileAccess);
        }
        if (!S_ISLNK(info.st_mode) && modeIsReadOnly(info.st_mode)) {
            return readOnlyFailure();
        }
    } else if (error != ENOENT) {
        return failureFromErrno(error);
    }
    if (::rename(source.c_str(), target.c_str()) != 0) {
        return failureFromErrno(errno);
    }
    seam::renamed(source, target);
    return std::nullopt;
}

MaybeFailure renameNoReplace(const fs::path& source, const fs::path& target)
{
    if (MaybeFailure fault = seam::renaming(source)) {
        return fault;
    }
#ifdef __linux__
    if (!seam::lacksNoReplaceRename(source)) {
        if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) ==
            0) {
            seam::renamedNoReplace(source, target);
            return std::nullopt;
        }
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
            return failureFromErrno(errno);
        }
    }
#endif
    // No no-replace rename in one step on this file system. A file gets a
    // hard link, which fails when the target exists, and loses its old name
    // after it. A folder (never hard-linked), or a file where there are no
    // hard links (FAT, ntfs-3g), is renamed once the target is seen to be
    // absent: the journal's lock keeps every other copy of this program out
    // in between.
    struct stat info {};
    if (const int error = entryStatus(target, info); error == 0) {
        return makeFailure(failure::fileAlreadyExists);
    } else if (error != ENOENT) {
        return failureFromErrno(error);
    }
    if (const int error = entryStatus(source, info); error != 0) {
        return failureFromErrno(error);
    }
    if (!S_ISDIR(info.st_mode) && !seam::lacksLinkFor(source)) {
        if (::link(source.c_str(), target.c_str()) == 0) {
            seam::linked(source, target);
            if (::unlink(source.c_str()) != 0) {
                const int error = errno;
                if (::unlink(target.c_str()) == 0) {
                    seam::deleted(target);
                }
                return failureFromErrno(error);
            }
            seam::deleted(source);
            return std::nullopt;
        }
        if (errno == EEXIST) {
            return failureFromErrno(errno);
        }
    }
    if (::rename(source.c_str(), target.c_str()) != 0) {
        return failureFromErrno(errno);
    }
    seam::renamedNoReplace(source, target);
    return std::nullopt;
}

// The ordinary permissions of a new file in that folder: the folder's read
// and write bits, the owner's read and write always.
mode_t fileModeIn(const fs::path& folder)
{
    struct stat info {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0) {
        return 0644;
    }
    return (info.st_mode & 0666) | S_IRUSR | S_IWUSR;
}

// Opens a new file and gives it exactly `mode`: the umask only takes bits
// away at the open, and a umask such as 0222 would leave it read-only.
int openNewWithMode(const fs::path& path, mode_t mode)
{
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return -1;
    }
    seam::changing();
    if (::fchmod(fd, mode) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        errno = error;
        return -1;
    }
    seam::madeFile(path, mode);
    return fd;
}

MaybeFailure createNew(const fs::path& path, std::unique_ptr<WriteHandle>& handle,
                       const fs::path& modeFolder)
{
    seam::changing();
    handle.reset();
    const int fd =
        openNewWithMode(path, fileModeIn(modeFolder.empty() ? path.parent_path() : modeFolder));
    if (fd < 0) {
        return failureFromErrno(errno);
    }
    handle = std::make_unique<PosixWriteHandle>(fd, path);
    return std::nullopt;
}

MaybeFailure moveOver(const fs::path& source, const fs::path& target)
{
    if (MaybeFailure fault = seam::renaming(source)) {
        return fault;
    }
    if (::rename(source.c_str(), target.c_str()) != 0) {
        return failureFromErrno(errno);
    }
    seam::renamed(source, target);
    return std::nullopt;
}

MaybeFailure linkFile(const fs::path& existing, const fs::path& newName)
{
    if (MaybeFailure fault = seam::linking(existing)) {
        return fault;
    }
    if (::link(existing.c_str(), newName.c_str()) != 0) {
        return failureFromErrno(errno);
    }
    seam::linked(existing, newName);
    return std::nullopt;
}

bool entryExists(const fs::path& path)
{
    struct stat info {};
    return entryStatus(path, info) == 0;
}

bool existsWithExactName(const fs::path& path)
{
    return entryExists(path);
}

MaybeFailure checkReplaceable(const fs::path& path)
{
    return seam::askingReplaceable(path);
}

MaybeFailure makePrivateFolder(const fs::path& folder, FolderVisibility)
{
    if (MaybeFailure fault = seam::makingFolder(folder)) {
        return fault;
    }
    if (::mkdir(folder.c_str(), S_IRWXU) != 0) {
        return failureFromErrno(errno);
    }
    seam::madeFolder(folder);
    seam::changing();
    // The umask may have taken the owner's own bits away.
    if (::chmod(folder.c_str(), S_IRWXU) != 0) {
        const int error = errno;
        if (::rmdir(folder.c_str()) == 0) {
            seam::removedFolder(folder);
        }
        return failureFromErrno(error);
    }
    return std::nullopt;
}

MaybeFailure removeEmptyFolder(const fs::path& folder)
{
    seam::changing();
    if (::rmdir(folder.c_str()) != 0) {
        return failureFromErrno(errno);
    }
    seam::removedFolder(folder);
    return std::nullopt;
}

MaybeFailure syncFolder(const fs::path& folder)
{
    seam::changing();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return failureFromErrno(errno);
    }
    // Some file systems cannot sync a folder; their renames are as durable
    // as they get (flushed lets EINVAL pass).
    MaybeFailure synced = flushed(fd, seam::Flushing::FolderEntries, folder);
    ::close(fd);
    return synced;
}

namespace {

// Far beyond any installation's steps: a bigger file is no journal of ours.
constexpr std::size_t largestJournal = 4u << 20;

class PosixJournalHandle final : public JournalHandle {
public:
    PosixJournalHandle(int fd, const fs::path& path) : fd_(fd), writes_(path) {}
    ~PosixJournalHandle() override { ::close(fd_); } // the lock goes with it
    PosixJournalHandle(const PosixJournalHandle&) = delete;
    PosixJournalHandle& operator=(const PosixJournalHandle&) = delete;

    MaybeFailure append(std::string_view text) override
    {
        if (MaybeFailure failed =
                writes_.write(text.data(), text.size(),
                              [this](const void* from, std::size_t count, std::size_t& done) {
                                  return writeAll(fd_, from, count, done);
                              })) {
            return failed;
        }
        return flushed(fd_, seam::Flushing::FileContent, writes_.path(), true);
    }

private:
    int fd_;
    seam::FileWrites writes_;
};

} // namespace

MaybeFailure createJournal(const fs::path& path, std::unique_ptr<JournalHandle>& handle)
{
    seam::changing();
    handle.reset();
    if (MaybeFailure fault = seam::makingJournal(path)) {
        return fault;
    }
    const int fd = openNewWithMode(path, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return failureFromErrno(errno);
    }
    // Held for as long as this process lives; a kill lets go of it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno != ENOLCK && errno != EOPNOTSUPP) {
        const int error = errno;
        ::close(fd);
        return failureFromErrno(error);
    }
    handle = std::make_unique<PosixJournalHandle>(fd, path);
    return std::nullopt;
}

MaybeFailure readJournal(const fs::path& path, std::string& content, bool& heldElsewhere)
{
    content.clear();
    heldElsewhere = false;
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return errno == ELOOP ? linkRefused() : failureFromErrno(errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return failureFromErrno(error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return notAPlainFile();
    }
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        heldElsewhere = true;
        return std::nullopt;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            const int error = errno;
            ::close(fd);
            content.clear();
            return failureFromErrno(error);
        }
        if (count == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(count));
        if (content.size() > largestJournal) {
            ::close(fd);
            content.clear();
            return largerThanAnyJournal();
        }
    }
    ::close(fd);
    return std::nullopt;
}

Failure failureFromError(const std::error_code& error)
{
    const std::error_condition condition = error.default_error_condition();
    if (condition.category() == std::generic_category() && condition.value() == EDQUOT) {
        return makeFailure(failure::diskFull); // a quota counts as a full disk
    }
    return failureFromCondition(condition);
}

} // namespace ptl::platform::native
