// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/SystemPaths.h"

#include "platform/os/NativeFiles.h"

#include <windows.h>

#include <string_view>

namespace ptl::platform::native {

namespace {

// The plain form's limit is MAX_PATH, and for a folder MAX_PATH less the 12
// characters of an 8.3 name that must still fit inside it.
constexpr std::size_t plainFormLimit = MAX_PATH - 12;
constexpr std::size_t longestPath = 32767; // the long form, terminator included
constexpr std::size_t longestName = 255;
// A current directory holds at most MAX_PATH - 2 characters (its trailing
// '\\' and the terminator take the rest).
constexpr std::size_t longestStartFolder = MAX_PATH - 2;

constexpr std::wstring_view longPrefix = L"\\\\?\\";
constexpr std::wstring_view longUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view devicePrefix = L"\\\\.\\";

bool hasLongForm(std::wstring_view path)
{
    return path.starts_with(longPrefix) || path.starts_with(devicePrefix);
}

// The whole path: the current folder joined in, '/' turned into '\', "."
// and ".." taken out. Empty when the system cannot make one.
std::wstring wholePath(const std::wstring& path)
{
    const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return {};
    }
    std::wstring whole(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), needed, whole.data(), nullptr);
    if (length == 0 || length >= needed) {
        return {};
    }
    whole.resize(length);
    return whole;
}

std::wstring longFormOf(const std::wstring& whole)
{
    if (whole.size() >= 2 && whole[0] == L'\\' && whole[1] == L'\\') {
        return std::wstring(longUncPrefix) + whole.substr(2);
    }
    return std::wstring(longPrefix) + whole;
}

} // namespace

std::wstring systemForm(const std::filesystem::path& path)
{
    const std::wstring& given = path.native();
    if (hasLongForm(given)) {
        return given;
    }
    const std::wstring whole = wholePath(given);
    if (whole.size() < plainFormLimit || whole.size() < 3 ||
        !(whole[1] == L':' || (whole[0] == L'\\' && whole[1] == L'\\'))) {
        return given;
    }
    return longFormOf(whole);
}

std::string ownFolderTooLongToStartIn(std::wstring_view programPath,
                                      std::wstring_view currentDirectory)
{
    if (programPath.starts_with(longPrefix)) {
        programPath.remove_prefix(longPrefix.size());
    }
    const std::size_t last = programPath.find_last_of(L'\\');
    if (last == std::wstring_view::npos) {
        return {};
    }
    const std::wstring_view folder = programPath.substr(0, last);
    while (currentDirectory.size() > 3 && currentDirectory.back() == L'\\') {
        currentDirectory.remove_suffix(1);
    }
    const bool same = ::CompareStringOrdinal(
                          folder.data(), static_cast<int>(folder.size()), currentDirectory.data(),
                          static_cast<int>(currentDirectory.size()), TRUE) == CSTR_EQUAL;
    if (folder.size() <= longestStartFolder || same) {
        return {};
    }
    return textFromPath(std::filesystem::path(std::wstring(folder)));
}

std::string ownFolderTooLongToStartIn()
{
    std::wstring program(longestPath, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, program.data(), longestPath);
    if (length == 0 || length >= longestPath) {
        return {};
    }
    program.resize(length);
    std::wstring current(longestPath, L'\0');
    const DWORD currentLength = ::GetCurrentDirectoryW(longestPath, current.data());
    if (currentLength == 0 || currentLength >= longestPath) {
        return {};
    }
    current.resize(currentLength);
    return ownFolderTooLongToStartIn(program, current);
}

bool tooLongForSystem(const std::filesystem::path& path)
{
    const std::wstring& given = path.native();
    std::wstring whole = hasLongForm(given) ? given : wholePath(given);
    if (whole.empty()) {
        whole = given;
    }
    const std::wstring full = hasLongForm(whole) ? whole : longFormOf(whole);
    if (full.size() >= longestPath) {
        return true;
    }
    std::size_t nameLength = 0;
    for (const wchar_t c : full) {
        nameLength = (c == L'\\' || c == L'/') ? 0 : nameLength + 1;
        if (nameLength > longestName) {
            return true;
        }
    }
    return false;
}

} // namespace ptl::platform::native
