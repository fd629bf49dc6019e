// SPDX-License-Identifier: GPL-3.0-or-later
// Text files read byte by byte, and the probe for a readable file. Paths
// resolve as PathResolution.h describes.
#pragma once

#include "platform/files/FolderIndex.h"
#include "platform/text/Failure.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace ptl::platform {

// A text file opened for reading, read byte by byte through a buffer.
class TextFile {
public:
    static constexpr int endOfData = -1;
    static constexpr int readFailed = -2;

    TextFile();
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Failure 53 when the file does not exist (76 when its folder does not);
    // every other failure has another number: 75 for a folder of that name
    // or anything else that is not a plain file, 70 for no permission or a
    // file in use.
    MaybeFailure open(std::string_view pathText);
    // The same for a name of an index made beforehand.
    MaybeFailure open(const FolderIndex& folder, std::string_view name);
    // The same for an entry that a lookup in that index found. Safe on
    // several threads at once (each with a TextFile of its own): it reads
    // the index and changes nothing in it.
    MaybeFailure open(const FolderIndex& folder, const FolderIndex::Entry& entry);
    void close();
    bool isOpen() const;

    // The next byte (0..255), endOfData, or readFailed (see failure()).
    int get();
    const MaybeFailure& failure() const { return failure_; }

private:
    MaybeFailure openResolved(const std::filesystem::path& path, bool knownRegularFile);
    void prepareBuffer();
    struct Native;
    std::unique_ptr<Native> native_;
    std::vector<unsigned char> buffer_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    MaybeFailure failure_;
};

// Opens and closes a file at once, reading nothing: tells whether it could
// be opened for reading.
MaybeFailure probeReadable(std::string_view pathText);

} // namespace ptl::platform
