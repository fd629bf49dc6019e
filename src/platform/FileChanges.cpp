// Changes to the file system: deleting by pattern and copying into place.
#include "platform/FileChanges.h"
#include "platform/FolderIndex.h"
#include "platform/NamePatterns.h"
#include "platform/PathResolution.h"
#include "platform/PathResolutionInternal.h"

#include "platform/NativeFiles.h"

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace ptl::platform {

namespace fs = std::filesystem;

using detail::isFolder;
using detail::isOneComponent;
using detail::missingFailure;
using detail::Resolution;
using detail::resolvePath;
using detail::unlessRegularFile;

namespace {

// Spells a random 64-bit number as 16 hex digits, lowest four bits first: a value ending in 0x2f
// starts the digits with "f2". The generator is static, so it is seeded once and each call draws
// the next number. Whether the name is free is settled only when the file is created.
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

MaybeFailure deleteMatching(std::string_view pathPattern)
{
    const FolderAndName parts = splitLast(pathPattern);
    const FolderIndex folder = FolderIndex::of(parts.folder);
    if (!folder.exists()) {
        return makeFailure(failure::pathNotFound);
    }
    // The folder was listed before the loop, so removing files does not disturb the walk. matched
    // is set before the removal is tried, which keeps "nothing matched" apart from "matched but
    // could not be deleted".
    bool matched = false;
    MaybeFailure firstFailure;
    for (const FolderIndex::Entry& entry : folder.entries()) {
        if (!entry.plainFile || !matchesPattern(entry.name, parts.name)) {
            continue;
        }
        matched = true;
        MaybeFailure failed = native::removeFile(folder.pathOf(entry));
        if (failed && !firstFailure) {
            firstFailure = std::move(failed);
        }
    }
    if (!matched) {
        return makeFailure(failure::fileNotFound);
    }
    return firstFailure;
}

// Moves the content in chunks of at most 64 KiB, so memory use does not grow with the file. A read
// of zero bytes means the end, and only then is finish() called; after a failed read or write the
// target stays unfinished and the caller has to discard it.
MaybeFailure copyContent(native::ReadHandle& source, native::WriteHandle& target)
{
    std::vector<unsigned char> buffer(64 * 1024);
    for (;;) {
        std::size_t got = 0;
        if (MaybeFailure failed = source.read(buffer.data(), buffer.size(), got)) {
            return failed;
        }
        if (got == 0) {
            return target.finish();
        }
        if (MaybeFailure failed = target.write(buffer.data(), got)) {
            return failed;
        }
    }
}

MaybeFailure copyReplacing(std::string_view sourcePath, std::string_view targetFolder,
                           std::string_view targetName)
{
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
    const std::optional<fs::path> existing = folder.findIgnoringCase(targetName);
    if (existing && (isFolder(*existing) || native::isReadOnly(*existing))) {
        return makeFailure(failure::pathFileAccess);
    }

    fs::path temporary;
    std::unique_ptr<native::WriteHandle> writer;
    MaybeFailure failed;
    // Only a name that is already taken is worth another draw; any other failure ends the loop at
    // once. After eight clashes the last failure is still in failed and is returned below.
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary = folder.folder() / native::pathFromText(temporaryName());
        failed = native::createNew(temporary, writer);
        if (!failed || failed->number != failure::fileAlreadyExists) {
            break;
        }
    }
    if (failed) {
        return failed;
    }
    const auto discardTemporary = [&] {
        writer.reset();
        std::error_code ignored;
        fs::remove(temporary, ignored);
    };
    if ((failed = copyContent(*reader, *writer))) {
        discardTemporary();
        return failed;
    }
    // Both handles are closed before the temporary file is moved. Windows can refuse to replace an
    // open file, and the source may be the very file that is about to be replaced.
    writer.reset();
    reader.reset();

    const fs::path target = folder.folder() / native::pathFromText(targetName);
    // With "Skin.dat" in the folder and "SKIN.DAT" asked for, the two file names differ and this
    // branch runs. An entry spelt exactly like targetName is preferred by the lookup, so that case
    // goes straight to the plain replacement below.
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
