// SPDX-License-Identifier: GPL-3.0-or-later
// Path resolution with Windows semantics on every platform.
//
// A path text is split into components at separators ('\' and '/' on every
// platform; no Windows name holds '/'); empty components are ignored. A
// leading separator starts at the root ("C:" or "\\server\share" on
// Windows), otherwise the path is relative to the current directory. Each
// component is looked up in the folder reached so far:
//   1. the native lookup of the exact name;
//   2. else a case-insensitive match in one listing of that folder (ASCII
//      letters folded, other bytes compared as they are); of several
//      matches the first in case-insensitive order, ties in byte order;
//   3. else an 8.3 short name BASE~N[.EXT]: the N-th entry whose upper-cased
//      long name, blanks and leading dots removed and all
//      dots but the last removed, begins with BASE, and whose extension
//      begins with EXT; without .EXT only names without an extension count,
//      as Windows gives a name with an extension a short name with one.
//      N counts from 1: ~0, or an N past the matches, finds nothing. Windows
//      numbers the entries in the order they were created, so the matches
//      count in the order of their birth times where the file system keeps
//      them, else in the case-insensitive order above.
//
// On POSIX a file name may contain '\'. Within a run of '\'-separated parts
// the longest run that exists as one name is taken first (exact lookups of
// every length before any listing), so a name that a listing yielded always
// resolves to that one entry and never climbs out through a "..\" inside it.
#include "platform/files/PathResolution.h"
#include "platform/files/FolderIndex.h"
#include "platform/files/PathResolutionInternal.h"
#include "platform/names/ShortNames.h"

#include "platform/os/EntryTypes.h"
#include "platform/os/NativeFiles.h"
#include "platform/os/SystemPaths.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace ptl::platform {

namespace fs = std::filesystem;

namespace detail {

// A separator that no file name can contain on this platform.
bool isHardSeparator(char c)
{
    return native::isSeparator(c) && !(namesMayHoldBackslash && c == '\\');
}

// One path component that cannot lead anywhere else.
bool isOneComponent(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (char c : name) {
        if (c == '\0' || isHardSeparator(c)) {
            return false;
        }
    }
    return true;
}

bool entryExists(const fs::path& path)
{
    return native::entryExists(path);
}

bool isFolder(const fs::path& path)
{
    return native::entryType(path) == native::EntryType::Folder;
}

MaybeFailure missingFailure(const Resolution& resolution)
{
    if (resolution.tooLong) {
        return native::pathTooLong();
    }
    return makeFailure(resolution.onlyLastMissing ? failure::fileNotFound : failure::pathNotFound);
}

// A folder, a device or a FIFO of that name is no file to read; a missing
// one is left to the open to report.
MaybeFailure unlessRegularFile(const fs::path& path)
{
    const native::EntryType type = native::entryType(path);
    if (type != native::EntryType::Missing && type != native::EntryType::File) {
        return makeFailure(failure::pathFileAccess);
    }
    return std::nullopt;
}

namespace {

struct Part {
    std::size_t begin;
    std::size_t end;
};

// A path text taken apart: the root it starts from and its components,
// grouped into runs that '\' alone separates (on POSIX a run may be one name).
struct ParsedPath {
    fs::path root;
    std::vector<std::vector<Part>> runs;
};

ParsedPath parsePath(std::string_view text)
{
    ParsedPath parsed;
    std::size_t position = 0;
#ifdef _WIN32
    if (text.size() >= 2 && text[1] == ':' &&
        ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'))) {
        parsed.root = native::pathFromText(std::string(text.substr(0, 2)) + "\\");
        position = 2;
    } else if (text.size() >= 2 && native::isSeparator(text[0]) && native::isSeparator(text[1])) {
        // \\server\share is one root.
        std::size_t end = 2;
        for (int pieces = 0; pieces < 2; ++pieces) {
            while (end < text.size() && !native::isSeparator(text[end])) {
                ++end;
            }
            if (pieces == 0 && end < text.size()) {
                ++end;
            }
        }
        parsed.root = native::pathFromText(std::string(text.substr(0, end)) + "\\");
        position = end;
    } else if (!text.empty() && native::isSeparator(text[0])) {
        parsed.root = native::pathFromText("\\");
        position = 1;
    }
#else
    if (!text.empty() && native::isSeparator(text[0])) {
        parsed.root = "/";
        position = 1;
    }
#endif
    std::vector<Part> run;
    std::size_t begin = position;
    for (std::size_t i = position; i <= text.size(); ++i) {
        if (i < text.size() && !native::isSeparator(text[i])) {
            continue;
        }
        if (i > begin) {
            run.push_back(Part{begin, i});
        }
        begin = i + 1;
        if (i == text.size() || isHardSeparator(text[i])) {
            if (!run.empty()) {
                parsed.runs.push_back(std::move(run));
            }
            run.clear();
        }
    }
    return parsed;
}

fs::path childOf(const fs::path& folder, std::string_view name)
{
    return folder.empty() ? native::pathFromText(name) : folder / native::pathFromText(name);
}

// The text as the system would take it at the shortest, every separator
// one (on POSIX a '\\' may stand inside a name): a path that is too long
// even so is too long whatever the resolution finds.
bool textTooLongForSystem(std::string_view text)
{
    std::string separated(text);
    if (namesMayHoldBackslash) {
        std::replace(separated.begin(), separated.end(), '\\', '/');
    }
    return native::tooLongForSystem(native::pathFromText(separated));
}

} // namespace

// Resolves a path text component by component (see the top of this file).
Resolution resolvePath(std::string_view text)
{
    Resolution resolution;
    if (textTooLongForSystem(text)) {
        resolution.tooLong = true;
        return resolution;
    }
    const ParsedPath parsed = parsePath(text);
    fs::path current = parsed.root;
    for (std::size_t r = 0; r < parsed.runs.size(); ++r) {
        const std::vector<Part>& parts = parsed.runs[r];
        std::size_t i = 0;
        while (i < parts.size()) {
            const auto span = [&](std::size_t last) {
                return text.substr(parts[i].begin, parts[last].end - parts[i].begin);
            };
            // The shortest path this step can reach: past the system's
            // limit nothing can be there, and a listing would not tell why.
            if (native::tooLongForSystem(childOf(current, span(i)))) {
                resolution.tooLong = true;
                return resolution;
            }
            std::optional<std::size_t> taken;
            fs::path next;
            for (std::size_t last = parts.size(); last-- > i && !taken;) {
                fs::path candidate = childOf(current, span(last));
                if (entryExists(candidate)) {
                    taken = last;
                    next = std::move(candidate);
                }
            }
            if (!taken) {
                const FolderIndex index =
                    FolderIndex::ofFolder(current.empty() ? fs::path(".") : current);
                for (int pass = 0; pass < 2 && !taken; ++pass) {
                    for (std::size_t last = parts.size(); last-- > i && !taken;) {
                        const std::string_view name = span(last);
                        std::optional<fs::path> found =
                            pass == 0 ? index.findIgnoringCase(name)
                                      : (parseShortName(name) ? index.find(name) : std::nullopt);
                        if (found) {
                            taken = last;
                            next = childOf(current, native::textFromName(found->filename()));
                        }
                    }
                }
            }
            if (!taken) {
                const bool lastComponent = r + 1 == parsed.runs.size() && i + 1 == parts.size();
                resolution.onlyLastMissing =
                    lastComponent && (current.empty() || isFolder(current));
                return resolution;
            }
            current = std::move(next);
            i = *taken + 1;
        }
    }
    if (current.empty()) {
        current = ".";
    }
    resolution.found = std::move(current);
    return resolution;
}

} // namespace detail

std::string currentDirectory()
{
    return native::currentDirectory();
}

bool tooLongForSystem(std::string_view pathText)
{
    return detail::resolvePath(pathText).tooLong;
}

std::optional<fs::path> resolveExisting(std::string_view pathText)
{
    return detail::resolvePath(pathText).found;
}

FolderAndName splitLast(std::string_view pathText)
{
    for (std::size_t i = pathText.size(); i-- > 0;) {
        if (native::isSeparator(pathText[i])) {
            return FolderAndName{std::string(pathText.substr(0, i + 1)),
                                 std::string(pathText.substr(i + 1))};
        }
    }
#ifdef _WIN32
    // "C:pattern" names the current folder of drive C.
    if (pathText.size() >= 2 && pathText[1] == ':') {
        return FolderAndName{std::string(pathText.substr(0, 2)), std::string(pathText.substr(2))};
    }
#endif
    return FolderAndName{std::string(), std::string(pathText)};
}

} // namespace ptl::platform
