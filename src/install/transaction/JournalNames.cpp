// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/transaction/JournalNames.h"

#include "install/transaction/KeepingFolder.h"
#include "platform/os/NativeFiles.h"

#include <algorithm>
#include <charconv>

namespace ptl {

namespace native = platform::native;

namespace {

std::optional<std::string> decoded(std::string_view text)
{
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte <= 0x20 || byte >= 0x7F) {
            return std::nullopt; // never written unencoded
        }
        if (text[i] != '%') {
            name += text[i];
            continue;
        }
        unsigned value = 0;
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const auto [end, error] =
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (error != std::errc() || end != text.data() + i + 3) {
            return std::nullopt;
        }
        name += static_cast<char>(value);
        i += 2;
    }
    return name;
}

} // namespace

// Names are bytes that may hold blanks, line ends or anything else: every
// byte outside the visible ASCII range, and '%' itself, becomes %XX.
std::string encodedName(std::string_view name)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '%') {
            text += '%';
            text += hex[byte >> 4];
            text += hex[byte & 0xF];
        } else {
            text += c;
        }
    }
    return text;
}

bool isPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        return native::isSeparator(c) || c == '/' || c == '\\' || c == ':' || c == '\0';
    });
}

// A name from the journal must stay one plain name in its folder: the file
// lies in the folder the transaction changes, where anything could have been
// written into it.
std::optional<std::string> plainNameFromText(std::string_view text)
{
    auto name = decoded(text);
    if (!name || !isPlainFileName(*name) || *name == keepingFolderName) {
        return std::nullopt;
    }
    return name;
}

} // namespace ptl
