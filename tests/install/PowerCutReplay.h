// SPDX-License-Identifier: GPL-3.0-or-later
// What a power cut may leave on the disk of the changes a job made: the
// native calls tell their changes through their seam
// (platform/os/NativeCallSeam.h) to a recording (FaultInjection.h), and every
// state that a journaling file system may keep after a cut at each point is
// built in memory from the folder tree as it was before the job.
//
// The persistence model, the states a cut may leave ((a) to (d), and their
// Windows side), is the one the program's durability rules rest on, stated
// at the top of src/install/transaction/Durability.h; this replay builds
// those states (README.md, "Run all tests", repeats it in short).
//
// Bound: at each cut, the states with no unflushed change lost, every single
// change of names lost, every pair of them lost, every write in each of its
// variants (the rest kept), every in-order prefix of the unflushed changes
// (the rest lost), and all of them lost. A missing or misplaced flush lets
// one change (B) last while one it relies on (A) is lost: the state that
// loses A alone and keeps B shows it, at the cut just after B. Pairs cover a
// fault that needs two changes lost at once (a file moved aside and its
// replacement both gone); three or more lost at once add no order that a pair
// or a prefix does not already show, at a cost that grows with the cube.
#pragma once

#include "platform/os/FaultInjection.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ptl::test::powercut {

using Kind = platform::DiskChange::Kind;

// One recorded change, with paths relative to the recording's root ('/').
struct Change {
    Kind kind;
    std::string path;
    std::string target;
    std::uint64_t offset = 0;
    std::string bytes; // Write
    unsigned mode = 0; // NewFile
};
std::string describe(const Change& change);

// Records every change below root while it lives.
class Recording final : public platform::DiskChangeRecorder {
public:
    explicit Recording(std::filesystem::path root);
    ~Recording() override;
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;
    void changed(const platform::DiskChange& change) override;
    // Changes outside the root were recorded too: the replay cannot hold them.
    bool strayed = false;
    std::vector<Change> changes;

private:
    std::filesystem::path root_;
};

// What a write left: the whole, nothing, its first byte, its first half, or
// zeros over its range.
enum class WriteKept { Whole, Lost, FirstByte, FirstHalf, Zeros };

// A folder tree in memory: names to folders or files; a file is a content
// (as it was before the job, plus the writes that reached it) that several
// names may share (hard links).
class Tree {
public:
    // The tree below root as it is on the disk now.
    static Tree load(const std::filesystem::path& root);
    // Writes the tree below root (which must not exist yet).
    void write(const std::filesystem::path& root, const std::vector<Change>& changes) const;

    // Applies change `index` as the file system would; false when it cannot
    // be applied to this tree (it builds on something this tree lacks).
    // A write goes to the file with the given identity (the one its name
    // stood for when it was made), kept as `kept`.
    bool apply(const std::vector<Change>& changes, int index, int file = -1,
               WriteKept kept = WriteKept::Whole);
    // The identity of the file or folder a name stands for, or -1. Stays the
    // same through renames; a new file's is its change's index plus
    // firstNewIdentity.
    int identityAt(const std::string& name) const;
    bool isFolder(const std::string& name) const;
    // Whether the folders that the change's names lie in are there.
    bool reachable(const Change& change) const;
    static constexpr int firstNewIdentity = 1 << 20;
    // The key a name is found under: the name itself, or on Windows the
    // name in upper case (names there ignore letter case).
    static std::string keyOf(const std::string& name);
    std::uint64_t fingerprint() const;

private:
    struct Entry {
        bool folder = false;
        int identity = -1;
        std::string name; // as the file system spells it
    };
    struct File {
        int before = -1;                               // index in beforeContents_, or new
        std::vector<std::pair<int, WriteKept>> writes; // (change index, what it left)
        bool readOnly = false;
    };
    std::string contentOf(const File& file, const std::vector<Change>& changes) const;
    bool holdsEntries(const std::string& folder) const;

    std::map<std::string, Entry> entries_;
    std::map<int, File> files_;
    std::shared_ptr<const std::vector<std::string>> beforeContents_;
};

// One state a cut may leave, with what it lost, for a failure report.
struct CrashState {
    std::size_t cut = 0; // changes issued before the cut
    std::vector<int> lost;
    int partWrite = -1; // a write kept other than whole
    WriteKept partKept = WriteKept::Whole;
    std::string describe(const std::vector<Change>& changes) const;
};

struct SweepCounts {
    std::size_t cuts = 0;     // points a cut may fall at
    std::size_t states = 0;   // states built
    std::size_t distinct = 0; // states that differ from every other one
};

// Builds every state of the model (within the bound) for every cut after the
// recorded changes, from the tree `before`, and calls visit once for each
// distinct one. A model fault (a durable change that cannot be applied) is
// reported through modelFault. namesInOrder: unflushed changes of names are
// kept in the order they were made (NTFS), so only in-order prefixes of them.
SweepCounts forEachCrashState(const Tree& before, const std::vector<Change>& changes,
                              const std::function<bool(const CrashState&, const Tree&)>& visit,
                              std::string& modelFault, bool namesInOrder = false);

// The tree after every change (none lost), for checking the recording.
Tree replayAll(const Tree& before, const std::vector<Change>& changes, std::string& modelFault);

} // namespace ptl::test::powercut
