// SPDX-License-Identifier: GPL-3.0-or-later
// Kept bytes stored once: Kept/content/<sha256> holds each kept file's bytes
// under the SHA-256 they give, and every set or step that keeps those bytes
// holds the file as a second name of it (a hard link). Where the file
// system has no hard links, a step holds its own copy and no content file
// is written.
//
// A content file is written through the journal of the change that first
// keeps its bytes, as a part of its own ("set content-<sha256>"): staged as
// ".new-<sha256>" before "complete", named <sha256> after it, removed again
// when the change is undone. The space rule drops a content file ("drop
// content-<sha256>") only once no set or step of any plane names its hash.
#pragma once

#include "platform/text/Failure.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace ptl {

inline constexpr std::string_view keptContentFolderName = "content";

std::filesystem::path keptContentFolder(const std::filesystem::path& keptFolder);
// "content-<sha256>", and back; nothing for a word that is no content part.
std::string contentPartName(std::string_view sha256);
std::optional<std::string> contentHashOfPart(std::string_view part);

// The content file of the hash when it is there, no link, and its bytes
// still give the hash.
std::optional<std::filesystem::path> soundContentFile(const std::filesystem::path& keptFolder,
                                                      std::string_view sha256);

// After "complete": the staged content file takes its name; after an undo it
// goes. Each looks before it acts, so running it again finishes it.
MaybeFailure setContentPart(const std::filesystem::path& keptFolder, std::string_view sha256);
MaybeFailure dropContentPart(const std::filesystem::path& keptFolder, std::string_view sha256);
void discardContentPart(const std::filesystem::path& keptFolder, std::string_view sha256);
// Once no journal is left: what a change that never finished left staged.
void tidyContentFolder(const std::filesystem::path& keptFolder);

// How many names of the sets and steps of every plane keep each hash.
std::map<std::string, int> keptHashCounts(const std::filesystem::path& keptFolder);

// The content files a change may write: those its journal names.
class ContentStaging {
public:
    // earlier: kept files of sets and steps written before their bytes had
    // content files, by hash; a new content file is a second name of one
    // of them where its bytes still give the hash.
    ContentStaging(std::filesystem::path keptFolder, std::set<std::string> recorded,
                   std::map<std::string, std::filesystem::path> earlier = {})
        : keptFolder_(std::move(keptFolder)), recorded_(std::move(recorded)),
          earlier_(std::move(earlier))
    {
    }
    // A second name of the content file with these bytes at target, the
    // content file staged from `from` first where the journal names it;
    // false where no content file can serve (no hard links, a link in
    // place of the content folder, a hash not recorded).
    bool linkFromContent(const std::filesystem::path& from, const std::filesystem::path& target,
                         const std::string& sha256);

private:
    std::filesystem::path keptFolder_;
    std::set<std::string> recorded_;
    std::map<std::string, std::filesystem::path> earlier_;
    // Hashes whose content file this change staged or found sound, and
    // those no content file serves.
    std::map<std::string, std::filesystem::path> serving_;
    std::set<std::string> refused_;
};

} // namespace ptl
