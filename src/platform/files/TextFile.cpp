// SPDX-License-Identifier: GPL-3.0-or-later
// Text files read byte by byte, and the probe for a readable file.
#include "platform/files/TextFile.h"
#include "platform/files/PathResolutionInternal.h"

#include "platform/os/NativeFiles.h"

#include <memory>
#include <utility>

namespace ptl::platform {

namespace fs = std::filesystem;

using detail::missingFailure;
using detail::Resolution;
using detail::resolvePath;
using detail::unlessRegularFile;

struct TextFile::Native {
    std::unique_ptr<native::ReadHandle> handle;
    // Set by the first read that gives no bytes; later calls of get() then answer endOfData
    // without asking the handle again.
    bool atEnd = false;
};

namespace {
constexpr std::size_t readBufferSize = 4096;
}

TextFile::TextFile() : native_(std::make_unique<Native>()) {}

// Defined here because unique_ptr needs the complete Native to delete it, and the header only
// declares that type.
TextFile::~TextFile() = default;

MaybeFailure TextFile::open(std::string_view pathText)
{
    close();
    const Resolution resolution = resolvePath(pathText);
    if (!resolution.found) {
        return missingFailure(resolution);
    }
    return openResolved(*resolution.found, false);
}

MaybeFailure TextFile::open(const FolderIndex& folder, std::string_view name)
{
    close();
    if (!folder.exists()) {
        return makeFailure(failure::pathNotFound);
    }
    if (const FolderIndex::Entry* entry = folder.findEntry(name)) {
        return open(folder, *entry);
    }
    // An index that was not listed gets a second lookup by path; for a listed one the miss above
    // is final.
    if (!folder.listed()) {
        if (const std::optional<fs::path> path = folder.find(name)) {
            return openResolved(*path, false);
        }
    }
    return makeFailure(failure::fileNotFound);
}

MaybeFailure TextFile::open(const FolderIndex& folder, const FolderIndex::Entry& entry)
{
    close();
    // An entry not known to be a regular file goes through openResolved, which checks the type
    // first: a folder may open here and fail only at its first read.
    native::FolderHandle* held = entry.regularFile ? folder.heldFolder() : nullptr;
    if (held) {
        // The hot path of the search: the listing told the type, and the
        // held folder spares walking its path again.
        if (MaybeFailure failed = held->openForRead(entry.name, native_->handle)) {
            return failed;
        }
        prepareBuffer();
        return std::nullopt;
    }
    return openResolved(folder.pathOf(entry), entry.regularFile);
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

void TextFile::prepareBuffer()
{
    // The buffer survives close(), so one TextFile opened on many files allocates once. It must
    // not be empty when get() refills it, or a read of no bytes would pass for the end.
    if (buffer_.size() != readBufferSize) {
        buffer_.resize(readBufferSize);
    }
}

// Clears the last read failure too, so failure() has to be asked before closing or opening again.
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

int TextFile::get()
{
    if (position_ < filled_) {
        return buffer_[position_++];
    }
    if (!native_->handle) {
        failure_ = makeFailure(failure::badFileName);
        return readFailed;
    }
    // A failed read is final until the next open or close: the handle is not read again and
    // failure_ keeps the first reason.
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
    // Byte 0 is returned at once, so the next call starts at 1. With got == 1, position_ equals
    // filled_ and the next call refills.
    position_ = 1;
    filled_ = got;
    return buffer_[0];
}

MaybeFailure probeReadable(std::string_view pathText)
{
    TextFile file;
    return file.open(pathText);
}

} // namespace ptl::platform
