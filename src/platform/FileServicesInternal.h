// Helpers shared by the files that implement FileServices.h; not for callers
// outside src/platform.
#pragma once

#include "platform/FileServices.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ptl::platform::detail {

#ifdef _WIN32
inline constexpr bool namesMayHoldBackslash = false;
#else
inline constexpr bool namesMayHoldBackslash = true;
#endif

// Letter case folds for ASCII letters only; every other byte stays as it is.
inline char foldChar(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string fold(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded) {
        c = foldChar(c);
    }
    return folded;
}

// A separator that no file name can contain on this platform.
bool isHardSeparator(char c);

// One path component that cannot lead anywhere else.
bool isOneComponent(std::string_view name);

bool entryExists(const std::filesystem::path& path);
bool isFolder(const std::filesystem::path& path);

// How far a resolution came: the entry found, or whether everything but the
// last component was there (53 against 76).
struct Resolution {
    std::optional<std::filesystem::path> found;
    bool onlyLastMissing = false;
};

// Resolves a path text component by component (see PathResolution.cpp).
Resolution resolvePath(std::string_view text);

MaybeFailure missingFailure(const Resolution& resolution);

// A folder, a device or a FIFO of that name is no file to read; a missing
// one is left to the open to report.
MaybeFailure unlessRegularFile(const std::filesystem::path& path);

// An 8.3 short name BASE~N[.EXT], base and extension folded.
struct ShortName {
    std::string base;
    std::string extension;
    bool hasExtension = false;
    unsigned long ordinal = 0;
};

std::optional<ShortName> parseShortName(std::string_view name);

// Does a long name (already folded) have this short name's base and extension?
bool fitsShortName(std::string_view folded, const ShortName& shortName);

} // namespace ptl::platform::detail
