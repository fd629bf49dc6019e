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

} // namespace

MaybeFailure copyKeptFile(const fs::path& source, const fs::path& target, std::string& sha256)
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

MaybeFailure stageKeptSet(const fs::path& planeFolder, std::string_view setName,
                          const std::vector<KeptSource>& files, KeptManifest manifest,
                          ContentStaging& content)
{
    if (auto failed = durable::partsFolderMade(planeFolder.parent_path())) {
        return failed;
    }
    if (auto failed = durable::partsFolderMade(planeFolder)) {
        return failed;
    }
    const fs::path folder = native::entryIn(planeFolder, stagedSetName(setName));
    if (auto failed = native::makePrivateFolder(folder)) {
        return failed;
    }
    for (const KeptSource& source : files) {
        std::string sha256;
        const fs::path target = native::entryIn(folder, source.file.name);
        if (auto failed = sha256OfFile(source.from, sha256)) {
            return failed;
        }
        // Bytes that are no longer those kept never become content.
        const bool asKept = source.file.sha256.empty() || source.file.sha256 == sha256;
        if (!asKept || !content.linkFromContent(source.from, target, sha256)) {
            if (auto failed = copyKeptFile(source.from, target, sha256)) {
                return failed;
            }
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
