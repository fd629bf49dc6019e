// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerCutReplay.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <unordered_set>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace ptl::test::powercut {

namespace fs = std::filesystem;

namespace {

// Gives an empty string for a name directly under the root; callers take that as the root folder,
// which has no entry of its own and counts as present.
std::string parentOf(const std::string& name)
{
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

bool isFlush(Kind kind)
{
    return kind == Kind::FlushFile || kind == Kind::FlushFolder;
}

const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::NewFile:
        return "create";
    case Kind::Write:
        return "write";
    case Kind::Rename:
        return "rename";
    case Kind::RenameNoReplace:
        return "rename (no replace)";
    case Kind::Link:
        return "link";
    case Kind::Unlink:
        return "unlink";
    case Kind::MakeFolder:
        return "make folder";
    case Kind::RemoveFolder:
        return "remove folder";
    case Kind::FlushFile:
        return "flush file";
    case Kind::FlushFolder:
        return "flush folder";
    }
    return "?";
}

const char* keptName(WriteKept kept)
{
    switch (kept) {
    case WriteKept::Whole:
        return "whole";
    case WriteKept::Lost:
        return "lost";
    case WriteKept::FirstByte:
        return "only its first byte";
    case WriteKept::FirstHalf:
        return "only its first half";
    case WriteKept::Zeros:
        return "as zeros";
    }
    return "?";
}

// The running hash goes into each step, so the same values in another order give another result.
std::uint64_t mixed(std::uint64_t hash, std::uint64_t value)
{
    return (hash ^ value) * 1099511628211ULL + 0x9E3779B97F4A7C15ULL;
}

} // namespace

// A rename reads like "rename a.tmp -> a.txt", and a write like "write a.txt at 0, 5 bytes".
std::string describe(const Change& change)
{
    std::string text = std::string(kindName(change.kind)) + " " + change.path;
    if (!change.target.empty()) {
        text += " -> " + change.target;
    }
    if (change.kind == Kind::Write) {
        text += " at " + std::to_string(change.offset) + ", " +
                std::to_string(change.bytes.size()) + " bytes";
    }
    return text;
}

// The platform is handed this object's address, so the object has to stay where it is until its
// destructor takes the address back.
Recording::Recording(fs::path root) : root_(std::move(root))
{
    platform::recordDiskChangesTo(this);
}

// Passes nullptr and not an earlier recorder, so two Recordings should not be nested: the end of
// the inner one stops the outer one too.
Recording::~Recording()
{
    platform::recordDiskChangesTo(nullptr);
}

void Recording::changed(const platform::DiskChange& change)
{
    // With a root of /t/game, /t/game/a/../b.tpc becomes b.tpc, while /t/other/x becomes
    // ../other/x and sets strayed. The stray change is still recorded, so whoever replays the list
    // has to look at strayed first. The root is used as given, without being normalised like the
    // paths.
    const auto relative = [&](const fs::path& path) {
        // Kinds of change without a target come with an empty path here; it stays empty and does
        // not count as straying.
        if (path.empty()) {
            return std::string();
        }
        const fs::path inside = path.lexically_normal().lexically_relative(root_);
        if (inside.empty() || *inside.begin() == "..") {
            strayed = true;
        }
        return inside.generic_string();
    };
    Change copy{change.kind, relative(change.path), relative(change.target), change.offset, {},
                change.mode};
    if (change.kind == Kind::Write) {
        // The bytes are copied, so that the record does not depend on the buffer the writer used.
        copy.bytes.assign(reinterpret_cast<const char*>(change.data), change.size);
    }
    changes.push_back(std::move(copy));
}

namespace {

// (volume, file) for a file with more than one name, else nothing.
std::optional<std::pair<std::uint64_t, std::uint64_t>> fileKey(const fs::path& path)
{
#ifdef _WIN32
    // Asks for no access rights, as only the file's information is read, and shares everything, so
    // that it does not get in the way of other handles. If the file cannot be opened, it is loaded
    // as a file of its own.
    const HANDLE file =
        ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    if (!known || info.nNumberOfLinks < 2) {
        return std::nullopt;
    }
    // A file index is unique only within its volume, so both are part of the key.
    return std::make_pair(std::uint64_t(info.dwVolumeSerialNumber),
                          (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
#else
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || info.st_nlink < 2) {
        return std::nullopt;
    }
    return std::make_pair(std::uint64_t(info.st_dev), std::uint64_t(info.st_ino));
#endif
}

} // namespace

// The key under which entries are compared and sorted. On Windows only the letters a to z are
// folded, so a key is as long as its name, which the cutting of prefixes relies on. The name in
// its own spelling stays in the entry.
std::string Tree::keyOf(const std::string& name)
{
#ifdef _WIN32
    std::string key = name;
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return key;
#else
    return name;
#endif
}

Tree Tree::load(const fs::path& root)
{
    Tree tree;
    auto contents = std::make_shared<std::vector<std::string>>();
    // Identity -1 stays free: identityAt returns it for a name without an entry, and so for the
    // root folder.
    int nextFolder = 0;
    std::map<std::pair<std::uint64_t, std::uint64_t>, int> linked; // (device, inode) -> identity
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).generic_string();
        if (entry.is_directory()) {
            // Folders count down from -2, files up from 0: one identity space.
            tree.entries_[keyOf(name)] = {true, -2 - nextFolder++, name};
            continue;
        }
        // Two names of one file stay one file.
        if (const auto key = fileKey(entry.path())) {
            // A further name of a file already read gets only an entry with the same identity; its
            // content and its write bit are not read again.
            if (const auto found = linked.find(*key); found != linked.end()) {
                tree.entries_[keyOf(name)] = {false, found->second, name};
                continue;
            }
            linked[*key] = static_cast<int>(contents->size());
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        // An empty file makes this insertion set the stream's fail bit, but str() still gives the
        // right, empty content.
        bytes << in.rdbuf();
        const int identity = static_cast<int>(contents->size());
        contents->push_back(bytes.str());
        const bool readOnly =
            (entry.status().permissions() & fs::perms::owner_write) == fs::perms::none;
        tree.entries_[keyOf(name)] = {false, identity, name};
        tree.files_[identity] = File{identity, {}, readOnly};
    }
    // The contents are shared between copies of the tree and are not changed afterwards. The
    // analysis keeps a tree for each step, and this way such a copy does not repeat the files'
    // bytes.
    tree.beforeContents_ = std::move(contents);
    return tree;
}

// Rebuilds the bytes from the content before the run plus the file's writes, in the order they
// were applied. Half of a 10-byte write at offset 4 puts 5 bytes there and makes the file at least
// 9 bytes long.
std::string Tree::contentOf(const File& file, const std::vector<Change>& changes) const
{
    // A file made during the run has its own identity in "before", which is firstNewIdentity or
    // more, so it starts empty.
    std::string content =
        file.before >= 0 && file.before < firstNewIdentity ? (*beforeContents_)[file.before] : "";
    for (const auto& [index, kept] : file.writes) {
        const Change& write = changes[index];
        std::string bytes = write.bytes;
        switch (kept) {
        case WriteKept::Whole:
            break;
        case WriteKept::Lost:
            // A lost write does not lengthen the file either. If a later write lies beyond the
            // end, the gap is filled with zeros: of two 4-byte writes at 0 and 4 to an empty file,
            // losing the first leaves four zero bytes and then the second.
            continue;
        case WriteKept::FirstByte:
            bytes.resize(1);
            break;
        case WriteKept::FirstHalf:
            bytes.resize(bytes.size() / 2);
            break;
        case WriteKept::Zeros:
            bytes.assign(bytes.size(), '\0');
            break;
        }
        const std::size_t offset = static_cast<std::size_t>(write.offset);
        if (content.size() < offset + bytes.size()) {
            content.resize(offset + bytes.size(), '\0');
        }
        content.replace(offset, bytes.size(), bytes);
    }
    return content;
}

// Puts the tree on disk. The root should hold none of these names yet, since create_hard_link
// throws on a name that exists.
void Tree::write(const fs::path& root, const std::vector<Change>& changes) const
{
    fs::create_directories(root);
    std::map<int, fs::path> written; // a file with several names is linked
    std::vector<fs::path> readOnly;
    // A folder's key is a prefix of the keys inside it and sorts before them, so a folder is made
    // before its contents.
    for (const auto& [key, entry] : entries_) {
        const fs::path path = root / fs::path(entry.name);
        if (entry.folder) {
            fs::create_directory(path);
            continue;
        }
        if (const auto found = written.find(entry.identity); found != written.end()) {
            fs::create_hard_link(found->second, path);
            continue;
        }
        const File& file = files_.at(entry.identity);
        std::ofstream(path, std::ios::binary) << contentOf(file, changes);
        written[entry.identity] = path;
        if (file.readOnly) {
            readOnly.push_back(path);
        }
    }
    // Write permission belongs to the file and not to the name, so one path for each identity is
    // enough. It is taken away after all the files and links are in place.
    for (const fs::path& path : readOnly) {
        fs::permissions(path,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
}

int Tree::identityAt(const std::string& name) const
{
    const auto found = entries_.find(keyOf(name));
    return found == entries_.end() ? -1 : found->second.identity;
}

bool Tree::isFolder(const std::string& name) const
{
    const auto found = entries_.find(keyOf(name));
    return found != entries_.end() && found->second.folder;
}

// Tells whether the folders a change works in are still there. The sweep uses it to tell a change
// that went out of sight with its folder from one that fails although it should not.
bool Tree::reachable(const Change& change) const
{
    const auto there = [&](const std::string& name) {
        const std::string parent = parentOf(name);
        return parent.empty() || isFolder(parent);
    };
    return there(change.path) && (change.target.empty() || there(change.target));
}

bool Tree::holdsEntries(const std::string& folder) const
{
    // The slash keeps a neighbour out: for "a", the key of "a/x" matches and that of "ab/x" does
    // not. The first key not below the prefix is enough to decide.
    const std::string prefix = keyOf(folder) + "/";
    const auto first = entries_.lower_bound(prefix);
    return first != entries_.end() && first->first.starts_with(prefix);
}

// Applies one change, or returns false and leaves the tree as it was when the change does not fit.
// The sweep counts on such failures: a change that builds on a lost one is found that way. "file"
// is the identity the analysis found for a write, because the path may lead elsewhere, or nowhere,
// in a tree with losses.
bool Tree::apply(const std::vector<Change>& changes, int index, int file, WriteKept kept)
{
    const Change& change = changes[index];
    const bool parentThere = [&] {
        const std::string parent =
            parentOf(change.kind == Kind::Rename || change.kind == Kind::RenameNoReplace ||
                             change.kind == Kind::Link
                         ? change.target
                         : change.path);
        return parent.empty() || isFolder(parent);
    }();
    const auto there = entries_.find(keyOf(change.path));
    switch (change.kind) {
    case Kind::NewFile: {
        if (there != entries_.end() || !parentThere) {
            return false;
        }
        // The identity comes from the change's index, so the same file has the same identity in
        // each tree built from this list, whichever other changes were lost.
        const int identity = firstNewIdentity + index;
        entries_[keyOf(change.path)] = {false, identity, change.path};
        files_[identity] = File{identity, {}, (change.mode & 0200) == 0};
        return true;
    }
    case Kind::Write: {
        // A file whose making was lost takes its data nowhere to be seen.
        const auto found = files_.find(file);
        if (found != files_.end()) {
            found->second.writes.emplace_back(index, kept);
        }
        // Succeeds even if the file is not in this tree, so the write is not listed as lost. A
        // negative identity means that the path led to no file in the recorded run.
        return file >= 0;
    }
    case Kind::Rename:
    case Kind::RenameNoReplace: {
        if (there == entries_.end() || !parentThere) {
            return false;
        }
        const auto over = entries_.find(keyOf(change.target));
        if (over != entries_.end()) {
            // Two names of one file (or one name in another letter case,
            // under wine): the rename does nothing.
            if (over->second.identity == there->second.identity) {
                return true;
            }
            // A folder is not accepted on either side of a replacing rename, not even an empty one
            // as the target.
            if (change.kind == Kind::RenameNoReplace || over->second.folder ||
                there->second.folder) {
                return false;
            }
        }
        // A copy, as the entry itself is erased further down.
        Entry moved = there->second;
        if (moved.folder) {
            std::vector<Entry> inside;
            const std::string prefix = keyOf(change.path) + "/";
            for (auto it = entries_.lower_bound(prefix);
                 it != entries_.end() && it->first.starts_with(prefix);) {
                Entry entry = it->second;
                // Renaming "new" to "old" turns "new/a/x" into "old/a/x": what follows the old
                // folder name is kept, starting with its slash.
                entry.name = change.target + entry.name.substr(change.path.size());
                inside.push_back(std::move(entry));
                it = entries_.erase(it);
            }
            for (Entry& entry : inside) {
                entries_[keyOf(entry.name)] = std::move(entry);
            }
        }
        entries_.erase(keyOf(change.path));
        moved.name = change.target;
        entries_[keyOf(change.target)] = moved;
        return true;
    }
    case Kind::Link: {
        if (there == entries_.end() || there->second.folder || !parentThere ||
            entries_.contains(keyOf(change.target))) {
            return false;
        }
        // Both names carry one identity, so a write to the file shows under each of them, and
        // unlinking one leaves the other.
        entries_[keyOf(change.target)] = {false, there->second.identity, change.target};
        return true;
    }
    case Kind::Unlink:
        if (there == entries_.end() || there->second.folder) {
            return false;
        }
        entries_.erase(there);
        return true;
    case Kind::MakeFolder:
        if (there != entries_.end() || !parentThere) {
            return false;
        }
        entries_[keyOf(change.path)] = {true, firstNewIdentity + index, change.path};
        return true;
    case Kind::RemoveFolder:
        // If the removal of a name inside was lost, the folder still holds it and cannot go; the
        // removal of the folder is then lost as well.
        if (there == entries_.end() || !there->second.folder || holdsEntries(change.path)) {
            return false;
        }
        entries_.erase(there);
        return true;
    case Kind::FlushFile:
    case Kind::FlushFolder:
        return true;
    }
    return false;
}

// Stands for the tree when states are compared, without building any content: names, identities,
// the write bit and the kept writes settle what write() would put on disk. The value is for use
// within one run of the program, since std::hash promises no more.
std::uint64_t Tree::fingerprint() const
{
    std::uint64_t hash = 14695981039346656037ULL;
    const std::hash<std::string> text;
    for (const auto& [key, entry] : entries_) {
        hash = mixed(hash, text(entry.name));
        hash = mixed(hash, static_cast<std::uint64_t>(entry.identity));
        if (entry.folder) {
            continue;
        }
        const File& file = files_.at(entry.identity);
        hash = mixed(hash, file.readOnly ? 1 : 2);
        for (const auto& [index, kept] : file.writes) {
            // A lost write is left out, so the state hashes like one in which the write was never
            // applied.
            if (kept != WriteKept::Lost) {
                hash = mixed(hash, static_cast<std::uint64_t>(index) * 8 + static_cast<int>(kept));
            }
        }
    }
    return hash;
}

// "cut" is a number of changes while the # numbers are indexes from 0: after a cut of 6, the last
// change is #5.
std::string CrashState::describe(const std::vector<Change>& changes) const
{
    std::string text = "cut after " + std::to_string(cut) + " changes";
    if (cut > 0) {
        text += " (the last: " + powercut::describe(changes[cut - 1]) + ")";
    }
    if (lost.empty() && partWrite < 0) {
        text += ", everything kept";
    }
    for (const int index : lost) {
        text += "; lost #" + std::to_string(index) + " " + powercut::describe(changes[index]);
    }
    if (partWrite >= 0) {
        text += "; write #" + std::to_string(partWrite) + " " +
                powercut::describe(changes[partWrite]) + " kept " + keptName(partKept);
    }
    return text;
}

namespace {

// What the model needs to know of each change, worked out on the run as it
// happened.
struct Analysis {
    std::vector<int> file;               // Write, FlushFile: the file's identity
    std::vector<int> coveredBy;          // the first flush that covers it
    std::vector<std::vector<int>> needs; // changes it builds on (all earlier)
    std::vector<Tree> prefixes;          // the tree after the first k changes, all kept
};

// Replays the run once with nothing lost. Each change is looked at before it is applied, so the
// identities are those it met on disk. If a change cannot be applied, modelFault is set and the
// result stops there, with fewer prefixes than changes; callers have to check modelFault before
// indexing.
Analysis analyse(const Tree& before, const std::vector<Change>& changes, std::string& modelFault)
{
    const int count = static_cast<int>(changes.size());
    Analysis analysis;
    analysis.file.assign(changes.size(), -1);
    // INT_MAX stands for a change no flush covers; it is later than any cut, so such a change does
    // not become durable by a flush.
    analysis.coveredBy.assign(changes.size(), INT_MAX);
    analysis.needs.resize(changes.size());
    // INT_MIN matches no folder. With -1 here, a flush of the root would also cover the writes,
    // which are for FlushFile to cover.
    std::vector<int> coveringFolder(changes.size(), INT_MIN); // name changes: the folder's identity
    std::map<std::string, std::vector<int>> makers;           // what a name's state builds on
    std::map<int, std::vector<int>> inFolder; // folder identity -> changes of names in it

    Tree tree = before;
    analysis.prefixes.push_back(tree);
    for (int i = 0; i < count; ++i) {
        const Change& change = changes[i];
        std::vector<int>& needs = analysis.needs[i];
        const auto need = [&](const std::string& name) {
            const auto found = makers.find(Tree::keyOf(name));
            if (found != makers.end()) {
                needs.insert(needs.end(), found->second.begin(), found->second.end());
            }
        };
        // Not the folder's own making: a folder whose name was lost takes
        // what lasted inside it out of sight (Durability.h, (a)).
        const auto touches = [&](const std::string& name) {
            inFolder[tree.identityAt(parentOf(name))].push_back(i);
        };
        switch (change.kind) {
        case Kind::Write:
        case Kind::FlushFile:
            analysis.file[i] = tree.identityAt(change.path);
            break;
        case Kind::FlushFolder:
            break;
        case Kind::NewFile:
        case Kind::MakeFolder:
            need(change.path); // the change that freed the name
            touches(change.path);
            coveringFolder[i] = tree.identityAt(parentOf(change.path));
            makers[Tree::keyOf(change.path)] = {i};
            break;
        case Kind::Unlink:
        case Kind::RemoveFolder:
            need(change.path);
            touches(change.path);
            coveringFolder[i] = tree.identityAt(parentOf(change.path));
            if (change.kind == Kind::RemoveFolder) {
                // A folder can go only once it is empty, so its lasting removal takes every
                // earlier change of names in it along.
                const auto held = inFolder.find(tree.identityAt(change.path));
                if (held != inFolder.end()) {
                    needs.insert(needs.end(), held->second.begin(), held->second.end());
                }
            }
            makers[Tree::keyOf(change.path)] = {i};
            break;
        case Kind::Link:
        case Kind::Rename:
        case Kind::RenameNoReplace: {
            need(change.path);
            // A plain rename may replace what is at the target, so it does not depend on how that
            // name came to be. The other two need the name free, and so build on the change that
            // freed it.
            if (change.kind != Kind::Rename) {
                need(change.target);
            }
            touches(change.path);
            touches(change.target);
            // A move between folders is covered by a flush of the target's folder; flushing the
            // folder it came from does not make it durable.
            coveringFolder[i] = tree.identityAt(parentOf(change.target));
            if (change.kind == Kind::Link) {
                makers[Tree::keyOf(change.target)] = {i};
                break;
            }
            const bool sameFile = tree.identityAt(change.target) == tree.identityAt(change.path);
            if (sameFile) {
                break; // two names of one file: nothing changes
            }
            if (tree.isFolder(change.path)) {
                // The names inside move along and keep what they build on.
                const std::string prefix = Tree::keyOf(change.path) + "/";
                // If #7 renames "new" to "old" and #3 made "new/x", then "old/x" builds on #3 and
                // #7, and "new/x" on #7 alone, which freed it.
                std::vector<std::pair<std::string, std::vector<int>>> moved;
                for (auto it = makers.lower_bound(prefix);
                     it != makers.end() && it->first.starts_with(prefix); ++it) {
                    std::vector<int> kept = it->second;
                    kept.push_back(i);
                    moved.emplace_back(
                        Tree::keyOf(change.target) + "/" + it->first.substr(prefix.size()), kept);
                    it->second = {i};
                }
                for (auto& [name, kept] : moved) {
                    makers[name] = std::move(kept);
                }
            }
            makers[Tree::keyOf(change.target)] = {i};
            makers[Tree::keyOf(change.path)] = {i};
            break;
        }
        }
        if (!tree.apply(changes, i, analysis.file[i])) {
            modelFault = "the recorded change #" + std::to_string(i) + " " + describe(change) +
                         " cannot be replayed";
            return analysis;
        }
        // Marks the earlier name changes in this folder that no flush has covered yet, so the
        // first flush counts: a file made at #2 with flushes at #5 and #9 gets 5. Folders are
        // matched by identity, so a rename of the folder in between does no harm.
        if (change.kind == Kind::FlushFolder) {
            const int folder = tree.identityAt(change.path);
            for (int j = i - 1; j >= 0; --j) {
                if (coveringFolder[j] == folder && analysis.coveredBy[j] == INT_MAX) {
                    analysis.coveredBy[j] = i;
                }
            }
        } else if (change.kind == Kind::FlushFile) {
            // Covers the writes to this file, whichever of its names they went through. The file's
            // name is not covered; that takes a flush of its folder.
            for (int j = i - 1; j >= 0; --j) {
                if (changes[j].kind == Kind::Write && analysis.file[j] == analysis.file[i] &&
                    analysis.coveredBy[j] == INT_MAX) {
                    analysis.coveredBy[j] = i;
                }
            }
        }
        analysis.prefixes.push_back(tree);
    }
    return analysis;
}

} // namespace

// The starting tree is in the list from the beginning, so back() is valid even for an empty run or
// after a fault, when it is the tree before the change that failed.
Tree replayAll(const Tree& before, const std::vector<Change>& changes, std::string& modelFault)
{
    Analysis analysis = analyse(before, changes, modelFault);
    return analysis.prefixes.back();
}

// Visits the trees that a cut after 0, 1, up to all changes can leave. It does not try every set
// of losses but single names, pairs of names, single damaged writes, and everything unflushed from
// some point on. Ends early when visit returns false or a durable change turns out not to fit,
// which sets modelFault.
SweepCounts forEachCrashState(const Tree& before, const std::vector<Change>& changes,
                              const std::function<bool(const CrashState&, const Tree&)>& visit,
                              std::string& modelFault, bool namesInOrder)
{
    SweepCounts counts;
    const Analysis analysis = analyse(before, changes, modelFault);
    if (!modelFault.empty()) {
        return counts;
    }
    std::unordered_set<std::uint64_t> seen;
    const int count = static_cast<int>(changes.size());
    for (int cut = 0; cut <= count; ++cut) {
        ++counts.cuts;
        std::vector<bool> durable(changes.size(), false);
        for (int i = 0; i < cut; ++i) {
            // The flush itself has to come before the cut. A change covered by flush #5 can still
            // be lost at a cut of 5, and is durable from a cut of 6.
            durable[i] = analysis.coveredBy[i] < cut;
        }
        // Needs point to earlier changes, so one pass from the back also reaches the needs of
        // needs.
        for (int i = cut - 1; i >= 0; --i) {
            if (durable[i]) {
                for (const int needed : analysis.needs[i]) {
                    durable[needed] = true;
                }
            }
        }
        if (namesInOrder) {
            // Its log written in order, a lasting change of names takes
            // every earlier one with it.
            bool later = false;
            for (int i = cut - 1; i >= 0; --i) {
                // Needs hold name changes only, and every earlier one is marked here, so the pass
                // over needs does not have to be repeated.
                const bool name = changes[i].kind != Kind::Write && !isFlush(changes[i].kind);
                if (name && later) {
                    durable[i] = true;
                }
                later = later || (name && durable[i]);
            }
        }
        std::vector<int> names;
        std::vector<int> writes;
        for (int i = 0; i < cut; ++i) {
            if (!durable[i] && !isFlush(changes[i].kind)) {
                (changes[i].kind == Kind::Write ? writes : names).push_back(i);
            }
        }
        std::vector<int> unflushed = names;
        unflushed.insert(unflushed.end(), writes.begin(), writes.end());
        std::sort(unflushed.begin(), unflushed.end());

        // Builds one state; false once visit asks to stop.
        const auto build = [&](CrashState state) {
            ++counts.states;
            std::sort(state.lost.begin(), state.lost.end());
            // Up to the first loss the tree equals the recorded run, so the replay starts from the
            // stored prefix. With a cut of 40 and #31 and #35 lost, it starts from prefixes[31]
            // and applies #32 to #39 without #35.
            int first = cut;
            if (!state.lost.empty()) {
                first = state.lost.front();
            }
            if (state.partWrite >= 0) {
                first = std::min(first, state.partWrite);
            }
            Tree tree = analysis.prefixes[first];
            std::set<int> lost(state.lost.begin(), state.lost.end());
            for (int i = first; i < cut; ++i) {
                if (lost.contains(i)) {
                    continue;
                }
                const WriteKept kept = i == state.partWrite ? state.partKept : WriteKept::Whole;
                if (!tree.apply(changes, i, analysis.file[i], kept)) {
                    // A durable change may fail only because its folder is out of sight. If the
                    // folders are there, the analysis contradicts the replay, and the sweep stops
                    // with a fault.
                    if (durable[i] && tree.reachable(changes[i])) {
                        modelFault =
                            "a durable change cannot be applied in: " + state.describe(changes) +
                            " (#" + std::to_string(i) + " " + describe(changes[i]) + ")";
                        return false;
                    }
                    // It builds on a lost change and is lost with it.
                    state.lost.push_back(i);
                    lost.insert(i);
                }
            }
            // The set is kept across cuts, so a tree met at an earlier cut is not visited again,
            // and visit gets the state that led to it first.
            if (!seen.insert(tree.fingerprint()).second) {
                return true;
            }
            ++counts.distinct;
            std::sort(state.lost.begin(), state.lost.end());
            return visit(state, tree);
        };

        bool going = build({static_cast<std::size_t>(cut), {}, -1, WriteKept::Whole});
        // Four unflushed names give 4 single losses and 6 pairs. With names in order these are
        // left out, since a name could not be lost while a later one lasts.
        for (std::size_t a = 0; going && !namesInOrder && a < names.size(); ++a) {
            going = build({static_cast<std::size_t>(cut), {names[a]}, -1, WriteKept::Whole});
            for (std::size_t b = a + 1; going && b < names.size(); ++b) {
                going = build(
                    {static_cast<std::size_t>(cut), {names[a], names[b]}, -1, WriteKept::Whole});
            }
        }
        // One write at a time is damaged, with the others whole and no names chosen as lost.
        for (const int write : writes) {
            for (const WriteKept kept :
                 {WriteKept::Lost, WriteKept::FirstByte, WriteKept::FirstHalf, WriteKept::Zeros}) {
                if (going) {
                    going = build({static_cast<std::size_t>(cut), {}, write, kept});
                }
            }
        }
        // Loses everything unflushed from one point on: for #3, #5 and #8 that is all three, then
        // #5 and #8, then #8. With names in order, this is the loop that loses names. States
        // already built above are dropped by their fingerprint.
        for (std::size_t from = 0; going && from < unflushed.size(); ++from) {
            going = build(
                {static_cast<std::size_t>(cut),
                 std::vector<int>(unflushed.begin() + static_cast<long>(from), unflushed.end()), -1,
                 WriteKept::Whole});
        }
        if (!going) {
            break;
        }
    }
    return counts;
}

} // namespace ptl::test::powercut
