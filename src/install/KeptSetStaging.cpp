// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/KeptSetStaging.h"

#include "install/Sha256.h"
#include "install/transaction/Durability.h"
#include "platform/os/NativeFiles.h"

#include <memory>
#include <string_view>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

namespace {

MaybeFailure writeNew(const fs::path& file, std::string_view text)
{
    std::unique_ptr<native::WriteHandle> writer;
    if (auto failed = native::createNew(file, writer)) {
        return failed;
    }
    if (auto failed =
            writer->write(reinterpret_cast<const unsigned char*>(text.data()), text.size())) {
        return failed;
    }
    return writer->finish();
}

MaybeFailure copyWhole(const fs::path& source, const fs::path& target, std::string& sha256)
{
    Sha256 hash;
    std::unique_ptr<native::ReadHandle> reader;
    if (auto failed = native::openForRead(source, reader)) {
        return failed;
    }
    std::unique_ptr<native::WriteHandle> writer;
    if (auto failed = native::createNew(target, writer)) {
        return failed;
    }
    std::vector<unsigned char> buffer(64 * 1024);
    for (;;) {
        std::size_t got = 0;
        if (auto failed = reader->read(buffer.data(), buffer.size(), got)) {
            return failed;
        }
        if (got == 0) {
            sha256 = hash.hex();
            return writer->finish();
        }
        hash.add(buffer.data(), got);
        if (auto failed = writer->write(buffer.data(), got)) {
            return failed;
        }
    }
}

// A second name of a kept file with the same bytes, where there is one and
// the file system gives hard links.
bool linkedToKept(const fs::path& source, const fs::path& target, const KeptFilesByHash& kept,
                  std::string& sha256)
{
    if (sha256OfFile(source, sha256)) {
        return false;
    }
    const auto found = kept.find(sha256);
    std::string there;
    if (found == kept.end() || sha256OfFile(found->second, there) || there != sha256) {
        return false; // a damaged file is never linked to
    }
    return !native::linkFile(found->second, target);
}

MaybeFailure makeFolderOnce(const fs::path& folder)
{
    if (native::entryExists(folder)) {
        return std::nullopt;
    }
    if (auto failed = native::makePrivateFolder(folder)) {
        return failed;
    }
    return durable::folderMadeFor(folder);
}

} // namespace

MaybeFailure stageKeptSet(const fs::path& planeFolder, std::string_view setName,
                          const std::vector<KeptSource>& files, KeptManifest manifest,
                          KeptFilesByHash& kept)
{
    if (auto failed = makeFolderOnce(planeFolder.parent_path())) {
        return failed;
    }
    if (auto failed = makeFolderOnce(planeFolder)) {
        return failed;
    }
    const fs::path folder = native::entryIn(planeFolder, stagedSetName(setName));
    if (auto failed = native::makePrivateFolder(folder)) {
        return failed;
    }
    for (const KeptSource& source : files) {
        std::string sha256;
        const fs::path target = native::entryIn(folder, source.file.name);
        if (!linkedToKept(source.from, target, kept, sha256)) {
            if (auto failed = copyWhole(source.from, target, sha256)) {
                return failed;
            }
            (void)kept.emplace(sha256, target);
        }
        // A hash already known stays: bytes damaged since they were first
        // kept are still told when the set is put back.
        for (KeptFile& file : manifest.kept) {
            if (file.name == source.file.name && file.sha256.empty()) {
                file.sha256 = sha256;
            }
        }
    }
    if (auto failed = writeNew(native::entryIn(folder, manifestFileName), manifestText(manifest))) {
        return failed;
    }
    return durable::partWritten(folder, planeFolder);
}

} // namespace ptl
