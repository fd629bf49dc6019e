// SPDX-License-Identifier: GPL-3.0-or-later
// Windows side of the native file calls: wide-character Win32 API, names as
// UTF-8 texts. Everything above (resolution, listing, patterns) is shared.
#include "platform/os/NativeFiles.h"

#include "platform/os/NativeCallSeam.h"
#include "platform/os/SystemPaths.h"
#include "platform/text/Utf8Sequences.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <system_error>

namespace ptl::platform::native {

namespace fs = std::filesystem;

namespace {

// Names are UTF-16 on Windows, but not always valid UTF-16: a lone surrogate
// is a legal name character. Such code units are carried as their three-byte
// form (as WTF-8 does), so a name read from a listing turns back into exactly
// the same name.
std::string utf8FromWide(std::wstring_view wide)
{
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t unit = static_cast<char16_t>(wide[i]);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size()) {
            char32_t low = static_cast<char16_t>(wide[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        appendUtf8(out, unit);
    }
    return out;
}

void appendWide(std::wstring& out, char32_t c)
{
    if (c >= 0x10000) {
        c -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (c >> 10));
        out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += static_cast<wchar_t>(c);
    }
}

// Decodes UTF-8 (surrogates in their three-byte form included). A byte that
// does not begin a well-formed sequence becomes U+FFFD: such a text cannot
// name a Windows file, and the replacement makes it miss instead of hitting
// some other name.
std::wstring wideFromUtf8(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(text, i, c, Surrogates::Decoded);
        if (length == 0) {
            out += L'\uFFFD';
            ++i;
            continue;
        }
        appendWide(out, c);
        i += length;
    }
    return out;
}

std::string nameOf(const fs::path& path)
{
    return utf8FromWide(path.filename().native());
}

Failure failureFromWin32(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return makeFailure(failure::fileNotFound);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
        return makeFailure(failure::pathNotFound);
    // Held open without sharing by another program (the running game), or
    // a locked range of it.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return makeInUseFailure();
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
        return makeFailure(failure::permissionDenied);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
        return makeFailure(failure::diskFull);
    case ERROR_HANDLE_EOF:
        return makeFailure(failure::inputPastEnd);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return makeFailure(failure::fileAlreadyExists);
    case ERROR_TOO_MANY_OPEN_FILES:
        return makeFailure(failure::tooManyFiles);
    case ERROR_FILENAME_EXCED_RANGE:
        return pathTooLong();
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return makeFailure(failure::badFileName);
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
        return makeFailure(failure::deviceIo);
    default:
        return makeFailure(failure::pathFileAccess);
    }
}

Failure lastFailure()
{
    return failureFromWin32(::GetLastError());
}

// A call on a path that the system cannot take fails with whatever the
// system says of it (wine: "path not found", or a device error): the length
// is the cause.
Failure lastFailure(const fs::path& path, const fs::path& other = {})
{
    const DWORD error = ::GetLastError();
    if (tooLongForSystem(path) || (!other.empty() && tooLongForSystem(other))) {
        return pathTooLong();
    }
    return failureFromWin32(error);
}

DWORD attributesOf(const fs::path& path)
{
    return ::GetFileAttributesW(systemForm(path).c_str());
}

bool hasAttribute(DWORD attributes, DWORD wanted)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & wanted) != 0;
}

// A folder or a read-only file is refused before any call that would delete
// or replace it, with the same failure whichever call it is (and whether or
// not the call itself would refuse: wine lets a read-only file be replaced).
MaybeFailure refuseFolderOrReadOnly(const fs::path& path)
{
    DWORD attributes = attributesOf(path);
    if (hasAttribute(attributes, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
        return makeFailure(failure::pathFileAccess);
    }
    return std::nullopt;
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool close()
    {
        bool closed = true;
        if (valid()) {
            closed = ::CloseHandle(handle_) != 0;
            handle_ = INVALID_HANDLE_VALUE;
        }
        return closed;
    }

private:
    HANDLE handle_;
};

constexpr std::size_t largestChunk = std::numeric_limits<DWORD>::max() / 2;

class WindowsReadHandle final : public ReadHandle {
public:
    WindowsReadHandle(HANDLE handle, std::string name) : handle_(handle), name_(std::move(name)) {}

    MaybeFailure read(unsigned char* buffer, std::size_t capacity, std::size_t& got) override
    {
        got = 0;
        if (MaybeFailure injected = seam::reading(name_)) {
            return injected;
        }
        DWORD done = 0;
        DWORD wanted = static_cast<DWORD>(std::min(capacity, largestChunk));
        if (!::ReadFile(handle_.get(), buffer, wanted, &done, nullptr)) {
            DWORD error = ::GetLastError();
            if (error == ERROR_HANDLE_EOF) {
                return std::nullopt;
            }
            return failureFromWin32(error);
        }
        got = done;
        return std::nullopt;
    }

private:
    Handle handle_;
    std::string name_;
};

// A new file has no read-only attribute: to the seam, an owner's rw.
constexpr unsigned newFileMode = 0600;

// Writes all of it in chunks that a DWORD can count; a write that takes
// nothing means a full disk. written: what got written.
MaybeFailure writeAll(HANDLE handle, const void* data, std::size_t size, std::size_t& written)
{
    const char* next = static_cast<const char*>(data);
    written = 0;
    while (size > 0) {
        DWORD done = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(size, largestChunk));
        if (!::WriteFile(handle, next, wanted, &done, nullptr)) {
            return lastFailure();
        }
        if (done == 0) {
            return makeFailure(failure::diskFull);
        }
        next += done;
        written += done;
        size -= done;
    }
    return std::nullopt;
}

// A file system that cannot flush a folder (FAT, some network shares)
// keeps its entries as durably as it can.
bool cannotFlushFolders(DWORD error)
{
    return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_INVALID_PARAMETER;
}

// FlushFileBuffers, through the seam as `kind` of path. No handle: only the
// seam's point is passed.
MaybeFailure flushed(HANDLE handle, seam::Flushing kind, const fs::path& path)
{
    return seam::flush(kind, path, [&]() -> seam::SystemFlush {
        if (handle == nullptr) {
            return {false, std::nullopt};
        }
        if (::FlushFileBuffers(handle)) {
            return {true, std::nullopt};
        }
        const DWORD error = ::GetLastError();
        if (kind == seam::Flushing::FolderEntries && cannotFlushFolders(error)) {
            return {false, std::nullopt};
        }
        return {false, failureFromWin32(error)};
    });
}

class WindowsWriteHandle final : public WriteHandle {
public:
    WindowsWriteHandle(HANDLE handle, const fs::path& path) : handle_(handle), writes_(path) {}

    MaybeFailure write(const unsigned char* data, std::size_t size) override
    {
        return writes_.write(data, size,
                             [this](const void* from, std::size_t count, std::size_t& done) {
                                 return writeAll(handle_.get(), from, count, done);
                             });
    }

    MaybeFailure finish() override
    {
        if (MaybeFailure injected = writes_.finishing()) {
            return injected;
        }
        if (MaybeFailure flushFailure =
                flushed(handle_.get(), seam::Flushing::FileContent, writes_.path())) {
            handle_.close();
            return flushFailure;
        }
        if (!handle_.close()) {
            return lastFailure();
        }
        return std::nullopt;
    }

private:
    Handle handle_;
    seam::FileWrites writes_;
};

} // namespace

fs::path pathFromText(std::string_view text)
{
    return fs::path(wideFromUtf8(text));
}

std::string textFromPath(const fs::path& path)
{
    return utf8FromWide(path.native());
}

std::string textFromName(const fs::path& name)
{
    return utf8FromWide(name.native());
}

// Windows itself takes '/' as a separator too, and no name can contain one.
bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::string currentDirectory()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0) {
            return {};
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            return utf8FromWide(buffer);
        }
        // Too small: length is the size needed, terminator included.
        buffer.assign(length, L'\0');
    }
}

bool isHidden(const fs::path& path)
{
    return hasAttribute(attributesOf(path), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

bool isReadOnly(const fs::path& path)
{
    return hasAttribute(attributesOf(path), FILE_ATTRIBUTE_READONLY);
}

namespace {

// What the file system tells of the file itself, not of its name.
std::optional<BY_HANDLE_FILE_INFORMATION> fileInformation(const fs::path& path)
{
    Handle file(::CreateFileW(systemForm(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.valid() || !::GetFileInformationByHandle(file.get(), &information)) {
        return std::nullopt;
    }
    return information;
}

} // namespace

unsigned nameCount(const fs::path& path)
{
    const auto information = fileInformation(path);
    return information ? static_cast<unsigned>(information->nNumberOfLinks) : 0u;
}

bool sameFile(const fs::path& a, const fs::path& b)
{
    const auto first = fileInformation(a);
    const auto second = fileInformation(b);
    return first && second && first->dwVolumeSerialNumber == second->dwVolumeSerialNumber &&
           first->nFileIndexHigh == second->nFileIndexHigh &&
           first->nFileIndexLow == second->nFileIndexLow;
}

std::optional<std::int64_t> birthTime(const fs::path& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(systemForm(path).c_str(), GetFileExInfoStandard, &data)) {
        return std::nullopt;
    }
    const std::uint64_t ticks = (std::uint64_t(data.ftCreationTime.dwHighDateTime) << 32) |
                                data.ftCreationTime.dwLowDateTime;
    if (ticks == 0) {
        return std::nullopt;
    }
    return std::int64_t(ticks) * 100; // 100 ns ticks since 1601
}

MaybeFailure openForRead(const fs::path& path, std::unique_ptr<ReadHandle>& handle)
{
    handle.reset();
    std::string name = nameOf(path);
    if (MaybeFailure injected = seam::opening(name)) {
        return injected;
    }
    HANDLE opened = ::CreateFileW(systemForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        DWORD error = ::GetLastError();
        // Opening a folder is refused as "access denied"; it is not a
        // permission matter.
        if (error == ERROR_ACCESS_DENIED &&
            hasAttribute(attributesOf(path), FILE_ATTRIBUTE_DIRECTORY)) {
            return makeFailure(failure::pathFileAccess);
        }
        if (tooLongForSystem(path)) {
            return pathTooLong();
        }
        return failureFromWin32(error);
    }
    // Only files on a disk are read: a device name (CON, a pipe) could block
    // the program waiting for input.
    if (::GetFileType(opened) != FILE_TYPE_DISK) {
        ::CloseHandle(opened);
        return makeFailure(failure::pathFileAccess);
    }
    handle = std::make_unique<WindowsReadHandle>(opened, std::move(name));
    return std::nullopt;
}

namespace {

// A rename that is on the disk when it returns: recorded as flushed with
// the folder that receives the name.
MaybeFailure moveWrittenThrough(const fs::path& source, const fs::path& target, DWORD flags = 0)
{
    if (!::MoveFileExW(systemForm(source).c_str(), systemForm(target).c_str(),
                       flags | MOVEFILE_WRITE_THROUGH)) {
        return lastFailure(target, source);
    }
    seam::renamedWrittenThrough(source, target, (flags & MOVEFILE_REPLACE_EXISTING) != 0);
    return std::nullopt;
}

} // namespace

MaybeFailure removeFile(const fs::path& path)
{
    if (MaybeFailure injected = seam::deleting(path)) {
        return injected;
    }
    if (MaybeFailure refused = refuseFolderOrReadOnly(path)) {
        return refused;
    }
    if (!::DeleteFileW(systemForm(path).c_str())) {
        return lastFailure(path);
    }
    seam::deleted(path);
    return std::nullopt;
}

// One rename that replaces the target: the target is the old file or the new
// one, never missing, and a target in use makes it fail with the target
// untouched. ReplaceFileW is not used: it may leave the target renamed away
// when it fails half-way, and wine's version deletes the target before it
// moves the new file in and leaves "rf*.tmp" files behind on failure.
MaybeFailure replaceFile(const fs::path& source, const fs::path& target)
{
    if (MaybeFailure injected = seam::replacing(target)) {
        return injected;
    }
    if (MaybeFailure refused = refuseFolderOrReadOnly(target)) {
        return refused;
    }
    return moveWrittenThrough(source, target, MOVEFILE_REPLACE_EXISTING);
}

MaybeFailure renameNoReplace(const fs::path& source, const fs::path& target)
{
    if (MaybeFailure injected = seam::renaming(source)) {
        return injected;
    }
    return moveWrittenThrough(source, target);
}

MaybeFailure createNew(const fs::path& path, std::unique_ptr<WriteHandle>& handle, const fs::path&)
{
    seam::changing();
    handle.reset();
    HANDLE created = ::CreateFileW(systemForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
        return lastFailure(path);
    }
    seam::madeFile(path, newFileMode);
    handle = std::make_unique<WindowsWriteHandle>(created, path);
    return std::nullopt;
}

// A read-only target is replaced too: this puts a kept file back.
MaybeFailure moveOver(const fs::path& source, const fs::path& target)
{
    if (MaybeFailure injected = seam::renaming(source)) {
        return injected;
    }
    const DWORD attributes = attributesOf(target);
    if (hasAttribute(attributes, FILE_ATTRIBUTE_READONLY) &&
        !hasAttribute(attributes, FILE_ATTRIBUTE_DIRECTORY)) {
        ::SetFileAttributesW(systemForm(target).c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }
    return moveWrittenThrough(source, target, MOVEFILE_REPLACE_EXISTING);
}

MaybeFailure linkFile(const fs::path& existing, const fs::path& newName)
{
    if (MaybeFailure injected = seam::linking(existing)) {
        return injected;
    }
    if (!::CreateHardLinkW(systemForm(newName).c_str(), systemForm(existing).c_str(), nullptr)) {
        return lastFailure(newName, existing);
    }
    seam::linked(existing, newName);
    return std::nullopt;
}

// Symbolic links, junctions and every other reparse point.
bool isLink(const fs::path& path)
{
    return hasAttribute(attributesOf(path), FILE_ATTRIBUTE_REPARSE_POINT);
}

bool entryExists(const fs::path& path)
{
    return attributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

bool existsWithExactName(const fs::path& path)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(systemForm(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    ::FindClose(search);
    return path.filename().native() == found.cFileName;
}

// Opening for deletion is refused while another program holds the file open
// without sharing it.
MaybeFailure checkReplaceable(const fs::path& path)
{
    if (MaybeFailure injected = seam::askingReplaceable(path)) {
        return injected;
    }
    Handle file(::CreateFileW(systemForm(path).c_str(), DELETE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) {
        return lastFailure(path);
    }
    return std::nullopt;
}

// Windows has no umask: a new folder takes its parent's access rules.
MaybeFailure makePrivateFolder(const fs::path& folder, FolderVisibility visibility)
{
    if (MaybeFailure injected = seam::makingFolder(folder)) {
        return injected;
    }
    if (!::CreateDirectoryW(systemForm(folder).c_str(), nullptr)) {
        return lastFailure(folder);
    }
    seam::madeFolder(folder);
    // Where the attribute cannot be set the folder merely shows.
    if (visibility == FolderVisibility::Hidden) {
        (void)::SetFileAttributesW(systemForm(folder).c_str(), FILE_ATTRIBUTE_HIDDEN);
    }
    return std::nullopt;
}

MaybeFailure removeEmptyFolder(const fs::path& folder)
{
    seam::changing();
    if (!::RemoveDirectoryW(systemForm(folder).c_str())) {
        return lastFailure(folder);
    }
    seam::removedFolder(folder);
    return std::nullopt;
}

namespace {

// A handle that may flush the folder: FlushFileBuffers asks for the right to
// write data, on a folder the right to add a file (or, where only that is
// granted, a subfolder). NTFS then flushes the folder's entries; wine syncs
// the folder itself (fsync).
HANDLE openFolderToFlush(const fs::path& folder)
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (const DWORD access : {DWORD(FILE_WRITE_DATA), DWORD(FILE_APPEND_DATA)}) {
        handle = ::CreateFileW(systemForm(folder).c_str(), access,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_ACCESS_DENIED) {
            break;
        }
    }
    return handle;
}

} // namespace

MaybeFailure syncFolder(const fs::path& folder)
{
    seam::changing();
    Handle handle(openFolderToFlush(folder));
    if (!handle.valid()) {
        const DWORD error = ::GetLastError();
        // A folder this user may not add to holds no name of ours made,
        // renamed or linked in since: what is left unflushed there is only
        // removals, as on a file system that cannot flush a folder.
        if (error == ERROR_ACCESS_DENIED &&
            hasAttribute(attributesOf(folder), FILE_ATTRIBUTE_DIRECTORY)) {
            return flushed(nullptr, seam::Flushing::FolderEntries, folder);
        }
        return failureFromWin32(error);
    }
    return flushed(handle.get(), seam::Flushing::FolderEntries, folder);
}

namespace {

// Far beyond any installation's steps: a bigger file is no journal of ours.
constexpr DWORD largestJournal = 4u << 20;

class WindowsJournalHandle final : public JournalHandle {
public:
    WindowsJournalHandle(HANDLE handle, const fs::path& path) : handle_(handle), writes_(path) {}

    MaybeFailure append(std::string_view text) override
    {
        if (MaybeFailure failed =
                writes_.write(text.data(), text.size(),
                              [this](const void* from, std::size_t count, std::size_t& done) {
                                  return writeAll(handle_.get(), from, count, done);
                              })) {
            return failed;
        }
        if (MaybeFailure flushFailure =
                flushed(handle_.get(), seam::Flushing::FileContent, writes_.path())) {
            return flushFailure;
        }
        return std::nullopt;
    }

private:
    Handle handle_;
    seam::FileWrites writes_;
};

} // namespace

// Opened without write sharing: while it is open no other process can open
// it to write, and readJournal sees it as held.
MaybeFailure createJournal(const fs::path& path, std::unique_ptr<JournalHandle>& handle)
{
    seam::changing();
    handle.reset();
    if (MaybeFailure injected = seam::makingJournal(path)) {
        return injected;
    }
    HANDLE created =
        ::CreateFileW(systemForm(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
        return lastFailure(path);
    }
    seam::madeFile(path, newFileMode);
    handle = std::make_unique<WindowsJournalHandle>(created, path);
    return std::nullopt;
}

MaybeFailure readJournal(const fs::path& path, std::string& content, bool& heldElsewhere)
{
    content.clear();
    heldElsewhere = false;
    if (isLink(path)) {
        return linkRefused();
    }
    if (hasAttribute(attributesOf(path), FILE_ATTRIBUTE_DIRECTORY)) {
        return notAPlainFile();
    }
    // Sharing reading only: refused while a writer has it open.
    Handle file(::CreateFileW(systemForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_SHARING_VIOLATION) {
            heldElsewhere = true;
            return std::nullopt;
        }
        if (tooLongForSystem(path)) {
            return pathTooLong();
        }
        return failureFromWin32(error);
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        return notAPlainFile();
    }
    char buffer[4096];
    for (;;) {
        DWORD done = 0;
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &done, nullptr)) {
            content.clear();
            return lastFailure();
        }
        if (done == 0) {
            return std::nullopt;
        }
        content.append(buffer, done);
        if (content.size() > largestJournal) {
            content.clear();
            return largerThanAnyJournal();
        }
    }
}

Failure failureFromError(const std::error_code& error)
{
    // The standard library reports Win32 calls in the system category and
    // C runtime calls in the generic one.
    if (error.category() == std::system_category()) {
        return failureFromWin32(static_cast<DWORD>(error.value()));
    }
    return failureFromCondition(error.default_error_condition());
}

} // namespace ptl::platform::native
