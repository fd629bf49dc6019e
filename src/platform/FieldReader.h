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
        return position_ < bytes_.size() ? static_cast<unsigned char>(bytes_[position_++]) : endOfData;
    }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

// Real fields are tens of characters; a longer one marks a damaged file and
// stops reading instead of pulling a huge file into memory.
inline constexpr std::size_t maxFieldLength = 64 * 1024;

enum class FieldStatus {
    Read,       // a field was read
    EndOfFile,  // the file has no more characters: no field
    TooLong,    // the field exceeds maxFieldLength
    ReadFailed, // the source failed
};

class FieldReader {
public:
    explicit FieldReader(ByteSource& source) : source_(source) {}
    // Reads the next field into field (cleared first).
    FieldStatus read(std::string& field);

private:
    int peek();
    int take();
    ByteSource& source_;
    int lookahead_ = -3; // none
};

} // namespace ptl
