// SPDX-License-Identifier: GPL-3.0-or-later
// Folder trees with files too large to hold in memory: written block by
// block and compared by names, sizes, read-only flags and a digest of bytes.
#pragma once

#include "FolderSnapshot.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ptl::test {

// A file of `mebibytes` MiB whose every MiB differs, so that a copy cut
// short shows.
inline void writeLarge(const std::filesystem::path& file, std::size_t mebibytes, char seed)
{
    std::ofstream out(file, std::ios::binary);
    std::string block(1 << 20, seed);
    for (std::size_t i = 0; i < mebibytes; ++i) {
        block[i % block.size()] = static_cast<char>(i);
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

// Like snapshotOf, with "<size> bytes, digest <hash>" in place of a file's
// bytes (after "[read-only]" where it is so). The hash is the same within one
// run of the tests, which is all a comparison needs.
inline FolderSnapshot digestOf(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    FolderSnapshot digest;
    std::vector<char> buffer(1 << 20);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).generic_string();
        if (entry.is_directory()) {
            digest[name + "/"] = "<folder>";
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::size_t hash = 0;
        std::uintmax_t size = 0;
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
               in.gcount() > 0) {
            const std::string_view chunk(buffer.data(), static_cast<std::size_t>(in.gcount()));
            hash = hash * 1099511628211ULL ^ std::hash<std::string_view>{}(chunk);
            size += chunk.size();
        }
        const bool readOnly =
            (entry.status().permissions() & fs::perms::owner_write) == fs::perms::none;
        digest[name] = std::string(readOnly ? "[read-only]" : "") + std::to_string(size) +
                       " bytes, digest " + std::to_string(hash);
    }
    return digest;
}

} // namespace ptl::test
