// SPDX-License-Identifier: GPL-3.0-or-later
// SHA-256 of bytes, by which a kept file is known: a kept file whose bytes
// no longer give the hash its step recorded is damaged and never put back.
#pragma once

#include "platform/text/Failure.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ptl {

class Sha256 {
public:
    Sha256();
    void add(const unsigned char* bytes, std::size_t count);
    // The hash as 64 lower-case hexadecimal digits; ends the hashing.
    std::string hex();

private:
    void block(const unsigned char* bytes);

    std::array<std::uint32_t, 8> state_;
    std::array<unsigned char, 64> pending_{};
    std::size_t pendingCount_ = 0;
    std::uint64_t length_ = 0;
};

std::string sha256Of(std::string_view bytes);
// The hash of a file's bytes, read through the platform's handle.
MaybeFailure sha256OfFile(const std::filesystem::path& file, std::string& hex);
// 64 lower-case hexadecimal digits.
bool isSha256Text(std::string_view text);

} // namespace ptl
