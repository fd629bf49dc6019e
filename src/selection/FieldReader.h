// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the comma- and line-delimited fields of a skin descriptor.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ptl {

// A source of bytes: next() gives 0..255, endOfData or readFailed.
class ByteSource {
public:
    static constexpr int endOfData = -1;
    static constexpr int readFailed = -2;
    virtual ~ByteSource() = default;
    virtual int next() = 0;
};

// Bytes of a text in memory.
class MemoryBytes final : public ByteSource {
public:
    explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
    int next() override
    {
        return position_ < bytes_.size() ? static_cast<unsigned char>(bytes_[position_++])
                                         : endOfData;
    }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

// Real fields are tens of characters; a longer one marks a damaged file and
// stops reading instead of pulling a huge file into memory. The same bound
// applies to the blanks and line ends skipped before a field and to the
// characters passed over after a closing quote, so that no single field
// read touches more than a few times this many bytes.
inline constexpr std::size_t maxFieldLength = 64 * 1024;

enum class FieldStatus {
    Read,       // a field was read
    EndOfFile,  // the file has no more characters: no field
    TooLong,    // the field (or the run before or after it) exceeds maxFieldLength
    ReadFailed, // the source failed
};

// Fields are separated by commas and line ends (CR, LF, CR LF). Blanks and
// line ends before a field are skipped. A field that begins with a double
// quote runs to the next double quote (commas and line ends inside belong
// to it); what follows the closing quote up to the next comma or line end is
// passed over. A quote that is never closed makes the field run to the end
// of the file. Any other field runs to the next comma or line end; its
// trailing blanks are dropped, as BASIC's Input # drops them, so that padding
// before a comma never becomes part of a plane code or a skin name.
class FieldReader {
public:
    explicit FieldReader(ByteSource& source) : source_(source) {}
    // Reads the next field into field (cleared first).
    FieldStatus read(std::string& field);

private:
    FieldStatus readQuoted(std::string& field);
    FieldStatus readPlain(std::string& field, int first);
    ByteSource& source_;
};

} // namespace ptl
