// SPDX-License-Identifier: GPL-3.0-or-later
// Name resolution in one folder (exact, letter case ignored, short names
// BASE~N[.EXT]) over an arbitrary set of entries.
//
// Input: lines. The first is the name looked up; every further line is an
// entry of the folder, a folder when it begins with '/' (the '/' dropped).
// Lines that no folder could hold (empty, "." or "..", a '/' or NUL inside)
// and repeated names are left out.
#include "FuzzCheck.h"

#include "platform/files/FolderIndex.h"
#include "platform/names/NamePatterns.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ptl::platform::FolderIndex;
using ptl::platform::matchesPattern;

const fs::path folder = "/store";

std::string folded(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

bool canBeListed(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// The entry that a found path names; nullptr when it names none.
const FolderIndex::Entry* entryOf(const FolderIndex& index, const fs::path& found)
{
    for (const FolderIndex::Entry& entry : index.entries()) {
        if (found == folder / entry.name) {
            return &entry;
        }
    }
    return nullptr;
}

// The number behind the last '~' of the stem, when it is all digits.
std::optional<unsigned long long> ordinalOf(std::string_view name)
{
    std::string_view stem = name.substr(0, std::min(name.rfind('.'), name.size()));
    const std::size_t tilde = stem.rfind('~');
    if (tilde == std::string_view::npos || tilde + 1 == stem.size()) {
        return std::nullopt;
    }
    unsigned long long value = 0;
    for (char c : stem.substr(tilde + 1)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = std::min<unsigned long long>(value * 10 + (c - '0'), 1'000'000'000ULL);
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t firstEnd = std::min(text.find('\n'), text.size());
    const std::string query(text.substr(0, firstEnd));
    text.remove_prefix(std::min(firstEnd + 1, text.size()));

    std::vector<FolderIndex::Entry> entries;
    std::set<std::string> seen;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const bool isFolder = line.starts_with('/');
        if (isFolder) {
            line.remove_prefix(1);
        }
        if (!canBeListed(line) || !seen.insert(std::string(line)).second) {
            continue;
        }
        FolderIndex::Entry entry;
        entry.name = std::string(line);
        entry.regularFile = !isFolder;
        entry.plainFile = !isFolder && !line.starts_with('.');
        entries.push_back(std::move(entry));
    }

    const FolderIndex index = FolderIndex::fromEntries(folder, entries);
    std::vector<FolderIndex::Entry> reversed(entries.rbegin(), entries.rend());
    const FolderIndex reversedIndex = FolderIndex::fromEntries(folder, reversed);

    const std::optional<fs::path> found = index.find(query);
    const std::optional<fs::path> foundIgnoringCase = index.findIgnoringCase(query);
    // The order of the listing never changes what a name resolves to.
    PTL_FUZZ_CHECK(reversedIndex.find(query) == found);
    PTL_FUZZ_CHECK(reversedIndex.findIgnoringCase(query) == foundIgnoringCase);

    const bool exactExists = seen.count(query) > 0;
    const bool caseMatchExists =
        std::any_of(entries.begin(), entries.end(), [&](const FolderIndex::Entry& entry) {
            return folded(entry.name) == folded(query);
        });

    // What is found is an entry of the folder, or nothing.
    const FolderIndex::Entry* entry = found ? entryOf(index, *found) : nullptr;
    PTL_FUZZ_CHECK(!found || entry);
    const FolderIndex::Entry* foundEntry = index.findEntry(query);
    PTL_FUZZ_CHECK(foundEntry == entry);
    PTL_FUZZ_CHECK(!foundEntry || index.pathOf(*foundEntry) == *found);
    if (exactExists) {
        PTL_FUZZ_CHECK(entry && entry->name == query);
    } else if (caseMatchExists) {
        PTL_FUZZ_CHECK(entry && folded(entry->name) == folded(query));
    } else {
        PTL_FUZZ_CHECK(!foundIgnoringCase);
        // Only a short name is left, and that needs a count from 1 on.
        const std::optional<unsigned long long> ordinal = ordinalOf(query);
        if (!ordinal || *ordinal == 0 || *ordinal > entries.size()) {
            PTL_FUZZ_CHECK(!found);
        }
    }
    PTL_FUZZ_CHECK(foundIgnoringCase == (caseMatchExists ? found : std::nullopt));
    if (entry) {
        // A found entry is found again under its own name.
        PTL_FUZZ_CHECK(index.find(entry->name) == found);
    }

    // A listing gives plain files only, each once, each matching.
    const std::vector<std::string> listed = index.filesMatching(query);
    std::set<std::string> listedOnce(listed.begin(), listed.end());
    PTL_FUZZ_CHECK(listedOnce.size() == listed.size());
    for (const std::string& name : listed) {
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&](const FolderIndex::Entry& e) { return e.name == name; });
        PTL_FUZZ_CHECK(it != entries.end() && it->plainFile && matchesPattern(name, query));
    }
    const std::size_t plainFiles = static_cast<std::size_t>(std::count_if(
        entries.begin(), entries.end(), [](const FolderIndex::Entry& e) { return e.plainFile; }));
    PTL_FUZZ_CHECK(index.filesMatching("*").size() == plainFiles);
    PTL_FUZZ_CHECK(reversedIndex.filesMatching(query) == listed);
    return 0;
}
