// Path resolution with Windows semantics on every platform.
//
// A path text is split into components at separators ('\' everywhere, '/'
// as well on POSIX); empty components are ignored. A leading separator
// starts at the root ("C:" or "\\server\share" on Windows), otherwise the
// path is relative to the current directory. Each component is looked up
// in the folder reached so far:
//   1. the native lookup of the exact name;
//   2. else a case-insensitive match in one listing of that folder (ASCII
//      letters folded, other bytes compared as they are); of several
//      matches the first in case-insensitive order, ties in byte order;
//   3. else an 8.3 short name BASE~N[.EXT]: the N-th entry, in that order,
//      whose upper-cased long name, blanks and leading dots removed and all
//      dots but the last removed, begins with BASE, and whose extension
//      begins with EXT; without .EXT only names without an extension count,
//      as Windows gives a name with an extension a short name with one.
//      N counts from 1: ~0, or an N past the matches, finds nothing.
//
// On POSIX a file name may contain '\'. Within a run of '\'-separated parts
// the longest run that exists as one name is taken first (exact lookups of
// every length before any listing), so a name that a listing yielded always
// resolves to that one entry and never climbs out through a "..\" inside it.
#include "platform/FileServices.h"

#include "platform/NativeFiles.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <random>

namespace ptl::platform {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// With this off, '\' is a hard separator, so each run in a ParsedPath holds a single part and the
// longest-run search in resolvePath has just one length to try.
constexpr bool namesMayHoldBackslash = false;
#else
// With this on, '\' still splits a text into parts, but the parts stay together in one run because
// they may turn out to be a single file name.
constexpr bool namesMayHoldBackslash = true;
#endif

// Folds ASCII letters only and ignores the locale, so the bytes of a multi-byte character pass
// through unchanged and a folded name keeps its length.
char foldChar(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string fold(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded) {
        c = foldChar(c);
    }
    return folded;
}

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

// Half-open range [begin, end) into the original text. Keeping offsets instead of copies lets
// resolvePath rejoin neighbouring parts with the exact separators that stood between them.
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

// Splits text into a root and runs without touching the disk, apart from what the root needs to be
// spelt as a path. On POSIX, "a/b\c" gives the runs {a} and {b, c}: the '/' closes a run, the '\'
// only closes a part. A text without a root leaves root empty, which later means the current
// directory.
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
    // The loop runs one step past the last character, so that the end of the text closes the final
    // part and run just as a separator would. The size check has to come first in each condition,
    // because text[i] may not be read there.
    for (std::size_t i = position; i <= text.size(); ++i) {
        if (i < text.size() && !native::isSeparator(text[i])) {
            continue;
        }
        // Doubled, leading and trailing separators give an empty range, which is dropped here.
        if (i > begin) {
            run.push_back(Part{begin, i});
        }
        begin = i + 1;
        if (i == text.size() || isHardSeparator(text[i])) {
            if (!run.empty()) {
                parsed.runs.push_back(std::move(run));
            }
            // A moved-from vector has no guaranteed content, so it is cleared before the next run
            // is collected.
            run.clear();
        }
    }
    return parsed;
}

// Looks at the entry itself and does not follow a symbolic link, so a link whose target is gone
// still counts as present. The error_code overload turns a failed query into "not there" instead
// of an exception.
bool entryExists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Follows symbolic links, unlike entryExists, so a link to a folder can be walked through like the
// folder.
bool isFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(fs::status(path, error));
}

fs::path childOf(const fs::path& folder, std::string_view name)
{
    return folder.empty() ? native::pathFromText(name) : folder / native::pathFromText(name);
}

// How far a resolution came: the entry found, or whether everything but the
// last component was there (53 against 76).
struct Resolution {
    std::optional<fs::path> found;
    bool onlyLastMissing = false;
};

MaybeFailure missingFailure(const Resolution& resolution)
{
    return makeFailure(resolution.onlyLastMissing ? failure::fileNotFound : failure::pathNotFound);
}

struct ShortName {
    std::string base;
    std::string extension;
    bool hasExtension = false;
    unsigned long ordinal = 0;
};

// Takes "skin37~2.dat" apart into base "SKIN37", ordinal 2 and extension "DAT". Returns nothing
// when the text cannot be a short name, so callers also use it as a cheap test before a search.
std::optional<ShortName> parseShortName(std::string_view name)
{
    ShortName parsed;
    std::string_view stem = name;
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
        stem = name.substr(0, dot);
        parsed.extension = fold(name.substr(dot + 1));
        parsed.hasExtension = true;
    }
    // The last tilde counts, so the base may contain others. An empty base or missing digits rule
    // the name out; an empty base would otherwise fit every entry.
    const std::size_t tilde = stem.rfind('~');
    if (tilde == std::string_view::npos || tilde == 0 || tilde + 1 == stem.size()) {
        return std::nullopt;
    }
    const std::string_view digits = stem.substr(tilde + 1);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), parsed.ordinal);
    // A number too large for unsigned long is reported by from_chars as an error and refused, not
    // wrapped round to some smaller ordinal.
    if (error != std::errc() || parsed.ordinal == 0) {
        return std::nullopt;
    }
    parsed.base = fold(stem.substr(0, tilde));
    return parsed;
}

// Does a long name (already folded) have this short name's base and extension?
bool fitsShortName(std::string_view folded, const ShortName& shortName)
{
    std::string compact;
    for (char c : folded) {
        if (c != ' ') {
            compact.push_back(c);
        }
    }
    const std::size_t firstKept = compact.find_first_not_of('.');
    // Leading dots go before the extension is looked for, so ".PROFILE" becomes a base without an
    // extension. A name of dots and blanks alone becomes empty and fits no base.
    compact.erase(0, firstKept == std::string::npos ? compact.size() : firstKept);
    std::string base = compact;
    std::string extension;
    if (const std::size_t dot = compact.rfind('.'); dot != std::string::npos) {
        base = compact.substr(0, dot);
        extension = compact.substr(dot + 1);
    }
    base.erase(std::remove(base.begin(), base.end(), '.'), base.end());
    if (!base.starts_with(shortName.base)) {
        return false;
    }
    return shortName.hasExtension ? extension.starts_with(shortName.extension) : extension.empty();
}

// Resolves a path text component by component (see the top of this file).
Resolution resolvePath(std::string_view text)
{
    const ParsedPath parsed = parsePath(text);
    Resolution resolution;
    fs::path current = parsed.root;
    for (std::size_t r = 0; r < parsed.runs.size(); ++r) {
        const std::vector<Part>& parts = parsed.runs[r];
        std::size_t i = 0;
        while (i < parts.size()) {
            // Rejoins parts i to last as they stand in the text, including the '\' between them,
            // to give a candidate for one file name.
            const auto span = [&](std::size_t last) {
                return text.substr(parts[i].begin, parts[last].end - parts[i].begin);
            };
            std::optional<std::size_t> taken;
            fs::path next;
            // Counts last down from the final part to i, so the longest candidate is tried first.
            // If a\b\c is given and a file named "a\b" exists but none named "a\b\c", taken
            // becomes 1 and the next round starts at c. The exact lookup spares listing the folder
            // when the spelling is right, and it is also what lets "." and ".." through.
            for (std::size_t last = parts.size(); last-- > i && !taken;) {
                fs::path candidate = childOf(current, span(last));
                if (entryExists(candidate)) {
                    taken = last;
                    next = std::move(candidate);
                }
            }
            if (!taken) {
                // One listing serves both passes and all candidate lengths. It is built only after
                // the exact lookups have failed, because reading a large folder is far dearer than
                // a few status calls.
                const FolderIndex index =
                    FolderIndex::ofFolder(current.empty() ? fs::path(".") : current);
                // Pass 0 tries every length ignoring case before pass 1 tries any short name, so a
                // long name wins over an 8.3 reading of a longer or shorter candidate.
                for (int pass = 0; pass < 2 && !taken; ++pass) {
                    for (std::size_t last = parts.size(); last-- > i && !taken;) {
                        const std::string_view name = span(last);
                        std::optional<fs::path> found =
                            pass == 0 ? index.findIgnoringCase(name)
                                      : (parseShortName(name) ? index.find(name) : std::nullopt);
                        if (found) {
                            taken = last;
                            // Uses the spelling found on disk, not the one asked for. The path is
                            // built from current again, since the index was given "." for an empty
                            // folder and its own path would carry that prefix.
                            next = childOf(current, native::textFromName(found->filename()));
                        }
                    }
                }
            }
            if (!taken) {
                const bool lastComponent = r + 1 == parsed.runs.size() && i + 1 == parts.size();
                // Only a missing last component inside a real folder counts as "file not found".
                // In "skins\a.dat", a missing a.dat gives 53, but if skins is a plain file the
                // answer is 76.
                resolution.onlyLastMissing =
                    lastComponent && (current.empty() || isFolder(current));
                return resolution;
            }
            current = std::move(next);
            i = *taken + 1;
        }
    }
    // An empty text names the current directory; splitLast relies on this when a pattern such as
    // "*.dat" comes without a folder. A text with only a root returns that root without testing
    // it, so callers that need a folder check for one.
    if (current.empty()) {
        current = ".";
    }
    resolution.found = std::move(current);
    return resolution;
}

// A folder, a device or a FIFO of that name is no file to read; a missing
// one is left to the open to report.
MaybeFailure unlessRegularFile(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // Needed before opening because opening a FIFO for reading can block until a writer appears.
    // The status follows links, so a link to a regular file passes.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return makeFailure(failure::pathFileAccess);
    }
    return std::nullopt;
}

// The 16 digits come from one 64-bit draw, four bits at a time, so every bit of the number is
// used. The leading dot makes the name hidden on POSIX, which keeps a leftover out of listings
// that take plain files only.
std::string temporaryName()
{
    static std::mt19937_64 generator{std::random_device{}()};
    static constexpr std::array<char, 16> hex{'0', '1', '2', '3', '4', '5', '6', '7',
                                              '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    std::string name = ".ptl-";
    std::uint64_t value = generator();
    for (int i = 0; i < 16; ++i, value >>= 4) {
        name.push_back(hex[value & 0xf]);
    }
    return name + ".tmp";
}

} // namespace

std::string currentDirectory()
{
    return native::currentDirectory();
}

std::optional<fs::path> resolveExisting(std::string_view pathText)
{
    return resolvePath(pathText).found;
}

namespace {

bool equalFolded(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldChar(a[i]) != foldChar(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

// Ignores ASCII case, and '*' is the only wildcard; it may stand for nothing at all. Without a
// star the whole name has to be equal.
bool matchesPattern(std::string_view name, std::string_view pattern)
{
    // The patterns in use have one star ("*.dat", "37_*.tpc"): prefix and suffix.
    const std::size_t star = pattern.find('*');
    if (star == std::string_view::npos) {
        return equalFolded(name, pattern);
    }
    if (pattern.find('*', star + 1) == std::string_view::npos) {
        const std::string_view prefix = pattern.substr(0, star);
        const std::string_view suffix = pattern.substr(star + 1);
        // The length test comes first because prefix and suffix must not share characters: "aba"
        // has the right ends for "ab*ba" but is one character too short. It also keeps the
        // subtraction below from wrapping.
        return name.size() >= prefix.size() + suffix.size() &&
               equalFolded(name.substr(0, prefix.size()), prefix) &&
               equalFolded(name.substr(name.size() - suffix.size()), suffix);
    }
    // Greedy match with one backtrack point: the last '*' seen.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            starName = n;
        } else if (p < pattern.size() && foldChar(pattern[p]) == foldChar(name[n])) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            // The last star takes one more character and matching resumes behind it. For "*ab*"
            // against "aab", the second 'a' fails against 'b', so p returns to 1 and n to 1, and
            // from there "ab" fits. Earlier stars need no second try, since the last one can
            // absorb whatever they could.
            p = starAt + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up, so the rest of the pattern may only be stars, which match nothing.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

// ---- FolderIndex ----

FolderIndex FolderIndex::of(std::string_view folderText)
{
    const std::optional<fs::path> folder = resolvePath(folderText).found;
    return folder ? ofFolder(*folder) : FolderIndex();
}

FolderIndex FolderIndex::ofFolder(const fs::path& folder)
{
    FolderIndex index;
    if (!isFolder(folder)) {
        return index;
    }
    index.exists_ = true;
    index.folder_ = folder;
    std::vector<native::ListedEntry> listed;
    // A folder may exist and still refuse to be listed, for instance without read permission.
    // exists_ then stays true and listed_ false, and the find methods fall back to exact lookups
    // instead of taking the empty list for an empty folder.
    index.listed_ = !native::listFolder(folder, listed);
    index.entries_.reserve(listed.size());
    for (native::ListedEntry& item : listed) {
        Entry entry;
        entry.name = std::move(item.name);
        entry.regularFile = item.regularFile;
        // Hidden files are left out of patterns and deletions but stay in entries_, so they can
        // still be found and opened by name.
        entry.plainFile = item.regularFile && !item.hidden;
        index.entries_.push_back(std::move(entry));
    }
    return index;
}

// Builds an index from a listing the caller already has, without looking at the disk. It counts as
// fully listed, so a name missing from entries is reported missing without a further lookup.
FolderIndex FolderIndex::fromEntries(fs::path folder, std::vector<Entry> entries)
{
    FolderIndex index;
    index.exists_ = true;
    index.listed_ = true;
    index.folder_ = std::move(folder);
    index.entries_ = std::move(entries);
    return index;
}

const std::vector<std::string>& FolderIndex::foldedNames() const
{
    // Built on first use and kept; comparing sizes is enough because entries_ is not changed once
    // the index is made. Element i always belongs to entries_[i].
    if (folded_.size() != entries_.size()) {
        folded_.clear();
        folded_.reserve(entries_.size());
        for (const Entry& entry : entries_) {
            folded_.push_back(fold(entry.name));
        }
    }
    return folded_;
}

// Sorts positions instead of the entries, so entries_ and the folded names stay aligned. The
// byte-order tie-break makes the order, and with it the short name ordinals, independent of how
// the system lists the folder.
const std::vector<std::size_t>& FolderIndex::sorted() const
{
    if (!sortedBuilt_) {
        sorted_.resize(entries_.size());
        for (std::size_t i = 0; i < sorted_.size(); ++i) {
            sorted_[i] = i;
        }
        const std::vector<std::string>& folded = foldedNames();
        std::sort(sorted_.begin(), sorted_.end(), [&](std::size_t a, std::size_t b) {
            if (folded[a] != folded[b]) {
                return folded[a] < folded[b];
            }
            return entries_[a].name < entries_[b].name;
        });
        sortedBuilt_ = true;
    }
    return sorted_;
}

// Open-addressing table from folded name to entry, built on the first long-name lookup. Entries
// with the same folded name each get a slot, so lookUp can choose between them.
void FolderIndex::buildHashTable() const
{
    if (!slots_.empty()) {
        return;
    }
    std::size_t size = 16;
    // The size is a power of two, so hash & mask can replace a division, and at least twice the
    // entry count, so free slots remain and every probe ends. With 10 entries, 16 is below 20 and
    // the size becomes 32.
    while (size < 2 * entries_.size()) {
        size *= 2;
    }
    slots_.assign(size, Slot{});
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::size_t hash = std::hash<std::string_view>{}(foldedNames()[i]);
        std::size_t slot = hash & mask;
        while (slots_[slot].index != 0) {
            slot = (slot + 1) & mask;
        }
        // The position is stored plus one because 0 marks a free slot. The full hash is kept too,
        // so that most unequal names are passed over without a string comparison.
        slots_[slot] = Slot{hash, i + 1};
    }
}

// Finds one entry by long name, ignoring case, or by short name, as shortNames says. The pointer
// leads into entries_ and is valid only as long as this index; null means no match.
const FolderIndex::Entry* FolderIndex::lookUp(std::string_view name, bool shortNames) const
{
    if (!isOneComponent(name)) {
        return nullptr;
    }
    if (!shortNames) {
        buildHashTable();
        const std::string folded = fold(name);
        const std::size_t hash = std::hash<std::string_view>{}(folded);
        const std::size_t mask = slots_.size() - 1;
        const Entry* best = nullptr;
        // Linear probing; every entry of the same folded name lies on the path.
        for (std::size_t slot = hash & mask; slots_[slot].index != 0; slot = (slot + 1) & mask) {
            if (slots_[slot].hash != hash) {
                continue;
            }
            const std::size_t i = slots_[slot].index - 1;
            if (foldedNames()[i] != folded) {
                continue;
            }
            const Entry& entry = entries_[i];
            // An exact spelling wins at once. Otherwise the smallest name in byte order is kept,
            // so "SKIN.dat" is chosen before "Skin.dat" whatever their order in the table.
            if (entry.name == name) {
                return &entry;
            }
            if (!best || entry.name < best->name) {
                best = &entry;
            }
        }
        return best;
    }
    const std::optional<ShortName> shortName = parseShortName(name);
    if (!shortName) {
        return nullptr;
    }
    unsigned long seen = 0;
    for (std::size_t i : sorted()) {
        // The counter moves only for entries that fit, since && evaluates it last. With "skin
        // a.dat" and "skin b.dat", SKIN~2.DAT counts 1 at the first and returns the second.
        if (fitsShortName(foldedNames()[i], *shortName) && ++seen == shortName->ordinal) {
            return &entries_[i];
        }
    }
    return nullptr;
}

// Opens the folder on first demand and remembers the attempt even if it failed, so a folder that
// cannot be held is not retried for every file. The index keeps ownership; on null the caller has
// to go by path.
native::FolderHandle* FolderIndex::heldFolder() const
{
    if (!heldTried_) {
        heldTried_ = true;
        held_ = native::openFolder(folder_);
    }
    return held_.get();
}

fs::path FolderIndex::pathOf(const Entry& entry) const
{
    return folder_ / native::pathFromText(entry.name);
}

// Long names go first, so a file really called "SKIN~1.DAT" is found before any entry to which
// that short name would apply.
const FolderIndex::Entry* FolderIndex::findEntry(std::string_view name) const
{
    const Entry* entry = lookUp(name, false);
    return entry ? entry : lookUp(name, true);
}

// Leaves short names out. copyReplacing needs this: a target called "SKIN~1.DAT" must not
// overwrite some long-named file that merely fits it.
std::optional<fs::path> FolderIndex::findIgnoringCase(std::string_view name) const
{
    if (!exists_) {
        return std::nullopt;
    }
    if (const Entry* entry = lookUp(name, false)) {
        return pathOf(*entry);
    }
    return listed_ ? std::nullopt : exactUnlisted(name);
}

std::optional<fs::path> FolderIndex::find(std::string_view name) const
{
    if (!exists_) {
        return std::nullopt;
    }
    if (const Entry* entry = findEntry(name)) {
        return pathOf(*entry);
    }
    return listed_ ? std::nullopt : exactUnlisted(name);
}

// Last resort for a folder that could not be listed: only the exact spelling can be tested, as
// there are no names to compare with.
std::optional<fs::path> FolderIndex::exactUnlisted(std::string_view name) const
{
    if (!isOneComponent(name)) {
        return std::nullopt;
    }
    fs::path path = folder_ / native::pathFromText(name);
    return entryExists(path) ? std::optional<fs::path>(std::move(path)) : std::nullopt;
}

// Returns bare names without the folder, in the same case-insensitive order that numbers the short
// names, so listings do not depend on the file system.
std::vector<std::string> FolderIndex::filesMatching(std::string_view pattern) const
{
    std::vector<std::string> names;
    for (std::size_t i : sorted()) {
        const Entry& entry = entries_[i];
        if (entry.plainFile && matchesPattern(entry.name, pattern)) {
            names.push_back(entry.name);
        }
    }
    return names;
}

// ---- FileListing ----

std::string FileListing::first(std::string_view pathPattern)
{
    const FolderAndName parts = splitLast(pathPattern);
    names_ = FolderIndex::of(parts.folder).filesMatching(parts.name);
    position_ = 0;
    return next();
}

std::string FileListing::next()
{
    if (position_ >= names_.size()) {
        return std::string();
    }
    return names_[position_++];
}

// The separator stays with the folder, so "\*.dat" gives "\" and means the root, where an empty
// folder text would mean the current directory. "skins\*.dat" gives "skins\" and "*.dat".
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

// ---- TextFile ----

struct TextFile::Native {
    std::unique_ptr<native::ReadHandle> handle;
    bool atEnd = false;
};

namespace {
constexpr std::size_t readBufferSize = 4096;
}

TextFile::TextFile() : native_(std::make_unique<Native>()) {}

// Defaulted here, behind the definition of Native, because a unique_ptr can only destroy a
// complete type.
TextFile::~TextFile() = default;

MaybeFailure TextFile::open(std::string_view pathText)
{
    // Closing comes first, so after a failed open the object is closed and does not go on reading
    // the previous file.
    close();
    const Resolution resolution = resolvePath(pathText);
    if (!resolution.found) {
        return missingFailure(resolution);
    }
    return openResolved(*resolution.found, false);
}

// Opens a file through an existing index, which spares a search over many names from resolving and
// listing the folder each time.
MaybeFailure TextFile::open(const FolderIndex& folder, std::string_view name)
{
    close();
    if (!folder.exists()) {
        return makeFailure(failure::pathNotFound);
    }
    if (const FolderIndex::Entry* entry = folder.findEntry(name)) {
        // The held folder is used only for entries listed as regular files. Others, such as a
        // link, take the path below, where openResolved checks what they lead to.
        native::FolderHandle* held = entry->regularFile ? folder.heldFolder() : nullptr;
        if (held) {
            // The hot path of the search: the listing told the type, and the
            // held folder spares walking its path again.
            if (MaybeFailure failed = held->openForRead(entry->name, native_->handle)) {
                return failed;
            }
            prepareBuffer();
            return std::nullopt;
        }
        return openResolved(folder.pathOf(*entry), entry->regularFile);
    }
    // Without a listing, a missing entry proves nothing, so find() gets a chance to test the exact
    // name on disk.
    if (!folder.listed()) {
        if (const std::optional<fs::path> path = folder.find(name)) {
            return openResolved(*path, false);
        }
    }
    return makeFailure(failure::fileNotFound);
}

MaybeFailure TextFile::openResolved(const fs::path& path, bool knownRegularFile)
{
    close();
    if (!knownRegularFile) {
        if (MaybeFailure failed = unlessRegularFile(path)) {
            return failed;
        }
    }
    if (MaybeFailure failed = native::openForRead(path, native_->handle)) {
        return failed;
    }
    prepareBuffer();
    return std::nullopt;
}

// The buffer is sized at the first successful open and reused after that, so opening many files
// with one object allocates once.
void TextFile::prepareBuffer()
{
    if (buffer_.size() != readBufferSize) {
        buffer_.resize(readBufferSize);
    }
}

void TextFile::close()
{
    native_->handle.reset();
    native_->atEnd = false;
    position_ = 0;
    filled_ = 0;
    failure_.reset();
}

bool TextFile::isOpen() const
{
    return native_->handle != nullptr;
}

// Hands out buffered bytes first and looks at the file's state only when they run out. An end or a
// failure is remembered and repeated on later calls without reading again, until close() clears
// it.
int TextFile::get()
{
    if (position_ < filled_) {
        return buffer_[position_++];
    }
    if (!native_->handle) {
        failure_ = makeFailure(failure::badFileName);
        return readFailed;
    }
    if (failure_) {
        return readFailed;
    }
    if (native_->atEnd) {
        return endOfData;
    }
    std::size_t got = 0;
    if (MaybeFailure failed = native_->handle->read(buffer_.data(), buffer_.size(), got)) {
        failure_ = std::move(failed);
        return readFailed;
    }
    if (got == 0) {
        native_->atEnd = true;
        return endOfData;
    }
    // Byte 0 is returned right away, so the next call starts at 1. With got = 3, two more calls
    // are served from the buffer and the one after that reads again.
    position_ = 1;
    filled_ = got;
    return buffer_[0];
}

// Really opens the file, so permissions are tested along with existence, and closes it again when
// file goes out of scope. No byte is read.
MaybeFailure probeReadable(std::string_view pathText)
{
    TextFile file;
    return file.open(pathText);
}

// ---- Deleting and copying ----

MaybeFailure deleteMatching(std::string_view pathPattern)
{
    const FolderAndName parts = splitLast(pathPattern);
    const FolderIndex folder = FolderIndex::of(parts.folder);
    if (!folder.exists()) {
        return makeFailure(failure::pathNotFound);
    }
    bool matched = false;
    MaybeFailure firstFailure;
    for (const FolderIndex::Entry& entry : folder.entries()) {
        if (!entry.plainFile || !matchesPattern(entry.name, parts.name)) {
            continue;
        }
        matched = true;
        MaybeFailure failed = native::removeFile(folder.pathOf(entry));
        // Only the first failure is kept; later ones are dropped while the loop carries on with
        // the remaining files.
        if (failed && !firstFailure) {
            firstFailure = std::move(failed);
        }
    }
    if (!matched) {
        return makeFailure(failure::fileNotFound);
    }
    return firstFailure;
}

namespace {

MaybeFailure copyContent(native::ReadHandle& source, native::WriteHandle& target)
{
    std::vector<unsigned char> buffer(64 * 1024);
    for (;;) {
        std::size_t got = 0;
        if (MaybeFailure failed = source.read(buffer.data(), buffer.size(), got)) {
            return failed;
        }
        if (got == 0) {
            // The result of finish() is passed on, so a failure to complete the file counts as a
            // failed copy and the old target stays in place.
            return target.finish();
        }
        if (MaybeFailure failed = target.write(buffer.data(), got)) {
            return failed;
        }
    }
}

} // namespace

MaybeFailure copyReplacing(std::string_view sourcePath, std::string_view targetFolder,
                           std::string_view targetName)
{
    // The name is checked before anything is opened, since it is joined to the target folder below
    // and must not lead out of it.
    if (!isOneComponent(targetName)) {
        return makeFailure(failure::badFileName);
    }
    const Resolution source = resolvePath(sourcePath);
    if (!source.found) {
        return missingFailure(source);
    }
    if (MaybeFailure failed = unlessRegularFile(*source.found)) {
        return failed;
    }
    std::unique_ptr<native::ReadHandle> reader;
    if (MaybeFailure failed = native::openForRead(*source.found, reader)) {
        return failed;
    }
    const FolderIndex folder = FolderIndex::of(targetFolder);
    if (!folder.exists()) {
        return makeFailure(failure::pathNotFound);
    }
    // Looked up before the temporary file is created, so a refusal leaves nothing to tidy up.
    const std::optional<fs::path> existing = folder.findIgnoringCase(targetName);
    if (existing && (isFolder(*existing) || native::isReadOnly(*existing))) {
        return makeFailure(failure::pathFileAccess);
    }

    fs::path temporary;
    std::unique_ptr<native::WriteHandle> writer;
    MaybeFailure failed;
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary = folder.folder() / native::pathFromText(temporaryName());
        failed = native::createNew(temporary, writer);
        // createNew refuses a name that is in use, so an existing file is not overwritten by the
        // temporary one; a new name is drawn only for that failure.
        if (!failed || failed->number != failure::fileAlreadyExists) {
            break;
        }
    }
    if (failed) {
        return failed;
    }
    const auto discardTemporary = [&] {
        // The handle has to go before the file, because Windows may not delete a file that is
        // still open. The removal's own error is ignored so that the caller sees the failure that
        // led here.
        writer.reset();
        std::error_code ignored;
        fs::remove(temporary, ignored);
    };
    if ((failed = copyContent(*reader, *writer))) {
        discardTemporary();
        return failed;
    }
    // From here on the content is complete and only names change. The reader is closed as well,
    // because source and target may be the same file.
    writer.reset();
    reader.reset();

    const fs::path target = folder.folder() / native::pathFromText(targetName);
    if (existing && existing->filename() != target.filename()) {
        // The same file under another letter case: replace it where it is,
        // then give it the new name, so that only one of the two remains.
        if ((failed = native::replaceFile(temporary, *existing))) {
            discardTemporary();
            return failed;
        }
        // The content is in place already; should the rename fail, the file
        // keeps its old letter case, as Windows would keep it.
        (void)native::renameNoReplace(*existing, target);
        return std::nullopt;
    }
    if ((failed = native::replaceFile(temporary, target))) {
        discardTemporary();
        return failed;
    }
    return std::nullopt;
}

} // namespace ptl::platform
