// SPDX-License-Identifier: GPL-3.0-or-later
// Folder listing and held folders on Windows, through the long form of the
// path (SystemPaths.h) at any length.
#include "platform/os/NativeFiles.h"
#include "platform/os/SystemPaths.h"

#include <windows.h>

#include <system_error>

namespace ptl::platform::native {

namespace fs = std::filesystem;

MaybeFailure listFolder(const fs::path& folder, std::vector<ListedEntry>& entries)
{
    return listFolder(folder, entries, NameFilter());
}

namespace {

// A link is taken for what it leads to, as a listing of the standard library
// would: a file, or a link to one, is a regularFile.
bool leadsToFile(const fs::path& path)
{
    const HANDLE file = ::CreateFileW(systemForm(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(file, &information) != 0;
    ::CloseHandle(file);
    return known && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE) {
            ::FindClose(handle_);
        }
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

// FindFirstFileExW on the long form of the folder: the standard library's
// listing opens the folder through a buffer of 260 characters, and past it
// lists some other folder or none.
MaybeFailure listFolder(const fs::path& folder, std::vector<ListedEntry>& entries,
                        const NameFilter& keep)
{
    entries.clear();
    std::wstring pattern = systemForm(folder);
    if (pattern.empty()) {
        pattern = L".";
    }
    if (pattern.back() != L'\\' && pattern.back() != L'/') {
        pattern += L'\\';
    }
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    FindHandle search(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH));
    if (search.get() == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (tooLongForSystem(folder)) {
            return pathTooLong();
        }
        // A folder that exists but holds nothing at all (a drive's root).
        if (error == ERROR_FILE_NOT_FOUND) {
            return std::nullopt;
        }
        return failureFromError(std::error_code(static_cast<int>(error), std::system_category()));
    }
    do {
        const std::wstring_view wideName(found.cFileName);
        if (wideName == L"." || wideName == L"..") {
            continue;
        }
        ListedEntry listed;
        listed.name = textFromName(fs::path(std::wstring(wideName)));
        if (keep && !keep(listed.name)) {
            continue;
        }
        const DWORD attributes = found.dwFileAttributes;
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            listed.regularFile = leadsToFile(folder / fs::path(std::wstring(wideName)));
        } else {
            listed.regularFile = (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        }
        listed.hidden = (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
        entries.push_back(std::move(listed));
    } while (::FindNextFileW(search.get(), &found));
    const DWORD error = ::GetLastError();
    if (error != ERROR_NO_MORE_FILES) {
        entries.clear();
        return failureFromError(std::error_code(static_cast<int>(error), std::system_category()));
    }
    return std::nullopt;
}

MaybeFailure listOwnFolder(const fs::path& folder, std::vector<ListedEntry>& entries)
{
    // The refusal below returns before listFolder would clear old entries.
    entries.clear();
    if (isLink(folder)) {
        return linkRefused();
    }
    if (auto failed = listFolder(folder, entries)) {
        return failed;
    }
    for (ListedEntry& entry : entries) {
        // is_regular_file follows links, so a link to a file arrives here as regular; it stays
        // listed but loses the mark.
        if (entry.regularFile && isLink(folder / pathFromText(entry.name))) {
            entry.regularFile = false;
        }
    }
    return std::nullopt;
}

namespace {

class PathFolderHandle final : public FolderHandle {
public:
    explicit PathFolderHandle(fs::path folder) : folder_(std::move(folder)) {}
    MaybeFailure openForRead(const std::string& name, std::unique_ptr<ReadHandle>& handle) override
    {
        return native::openForRead(folder_ / pathFromText(name), handle);
    }

private:
    fs::path folder_;
};

} // namespace

// Only stores the path: a missing folder gives no failure here, and each openForRead resolves the
// path anew.
std::unique_ptr<FolderHandle> openFolder(const fs::path& folder)
{
    return std::make_unique<PathFolderHandle>(folder);
}

} // namespace ptl::platform::native
