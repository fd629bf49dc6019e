// SPDX-License-Identifier: GPL-3.0-or-later
// Descriptor field reading over arbitrary bytes, checked against a model of
// the field rules that works on the whole text at once.
//
// Input: the descriptor's bytes, except that 0xFF X D stands for a run of
// byte X whose length lies just around the field bound (bound - 2 + D % 5),
// so that inputs of a few bytes reach the bound. Only the first two such
// runs are expanded, to keep each input quick.
#include "FuzzCheck.h"

#include "selection/FieldReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ptl::ByteSource;
using ptl::FieldReader;
using ptl::FieldStatus;
using ptl::maxFieldLength;

std::string expand(const std::uint8_t* data, std::size_t size)
{
    std::string text;
    int runs = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 2 < size && runs++ < 2) {
            text.append(maxFieldLength - 2 + data[i + 2] % 5, static_cast<char>(data[i + 1]));
            i += 2;
        } else {
            text.push_back(static_cast<char>(data[i]));
        }
    }
    return text;
}

// What one read is expected to give, and how many bytes it asks the source
// for (a look at the end of the text counts as one request).
struct Expected {
    FieldStatus status;
    std::string field;
    std::size_t requests;
};

std::size_t findDelimiter(std::string_view text, std::size_t from)
{
    return text.find_first_of(std::string_view(",\r\n", 3), from);
}

class Model {
public:
    explicit Model(std::string_view text) : text_(text) {}

    Expected next()
    {
        const std::size_t start = position_;
        const std::size_t firstKept = text_.find_first_not_of(std::string_view(" \r\n", 3), start);
        const std::size_t blanks =
            (firstKept == std::string_view::npos ? text_.size() : firstKept) - start;
        if (blanks > maxFieldLength) {
            return consume(maxFieldLength + 1, FieldStatus::TooLong);
        }
        if (firstKept == std::string_view::npos) {
            position_ = text_.size();
            return Expected{FieldStatus::EndOfFile, {}, blanks + 1};
        }
        position_ = firstKept + 1;
        std::size_t requests = blanks + 1;
        if (text_[firstKept] == '"') {
            return quoted(requests);
        }
        return plain(firstKept, requests);
    }

private:
    Expected consume(std::size_t count, FieldStatus status)
    {
        position_ += count;
        return Expected{status, {}, count};
    }

    Expected tooLong(std::size_t requestsSoFar, std::size_t more)
    {
        position_ += more;
        return Expected{FieldStatus::TooLong, {}, requestsSoFar + more};
    }

    Expected quoted(std::size_t requests)
    {
        const std::size_t close = text_.find('"', position_);
        const std::size_t contentEnd = close == std::string_view::npos ? text_.size() : close;
        if (contentEnd - position_ > maxFieldLength) {
            return tooLong(requests, maxFieldLength + 1);
        }
        Expected result{FieldStatus::Read,
                        std::string(text_.substr(position_, contentEnd - position_)),
                        requests + (contentEnd - position_) + 1};
        if (close == std::string_view::npos) {
            position_ = text_.size();
            return result;
        }
        position_ = close + 1;
        const std::size_t delimiter = findDelimiter(text_, position_);
        const std::size_t junk =
            (delimiter == std::string_view::npos ? text_.size() : delimiter) - position_;
        if (junk > maxFieldLength) {
            return tooLong(result.requests, maxFieldLength + 1);
        }
        result.requests += junk + 1;
        position_ = delimiter == std::string_view::npos ? text_.size() : delimiter + 1;
        return result;
    }

    Expected plain(std::size_t begin, std::size_t requests)
    {
        // The first character was requested already.
        const std::size_t delimiter = findDelimiter(text_, begin);
        const std::size_t end = delimiter == std::string_view::npos ? text_.size() : delimiter;
        if (end - begin > maxFieldLength) {
            position_ = begin;
            return tooLong(requests - 1, maxFieldLength + 1);
        }
        std::string field(text_.substr(begin, end - begin));
        while (!field.empty() && field.back() == ' ') {
            field.pop_back();
        }
        // Up to and including the delimiter, or the look at the end.
        const std::size_t total = (end - begin) + 1;
        position_ = delimiter == std::string_view::npos ? text_.size() : delimiter + 1;
        return Expected{FieldStatus::Read, std::move(field), requests - 1 + total};
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

// Bytes of a text that fail from the given request on.
class FailingBytes final : public ByteSource {
public:
    FailingBytes(std::string_view bytes, std::size_t failAt) : bytes_(bytes), failAt_(failAt) {}
    int next() override
    {
        if (requests_++ >= failAt_) {
            return readFailed;
        }
        return position_ < bytes_.size() ? static_cast<unsigned char>(bytes_[position_++])
                                         : endOfData;
    }
    std::size_t requests() const { return requests_; }

private:
    std::string_view bytes_;
    std::size_t failAt_;
    std::size_t position_ = 0;
    std::size_t requests_ = 0;
};

constexpr std::size_t noFailure = static_cast<std::size_t>(-1);

// Reads until the end of the text (or the injected failure), field by field
// against the model. Returns the number of requests of the whole run.
std::size_t readAll(std::string_view text, std::size_t failAt)
{
    FailingBytes source(text, failAt);
    FieldReader reader(source);
    Model model(text);
    std::size_t expectedRequests = 0;
    std::string field;
    // Every read but the last consumes a byte, so the run has a bound.
    for (std::size_t reads = 0;; ++reads) {
        PTL_FUZZ_CHECK(reads <= text.size() + 1);
        const Expected expected = model.next();
        const FieldStatus status = reader.read(field);
        expectedRequests += expected.requests;
        if (expectedRequests > failAt) {
            PTL_FUZZ_CHECK(status == FieldStatus::ReadFailed);
            return source.requests();
        }
        PTL_FUZZ_CHECK(status == expected.status);
        PTL_FUZZ_CHECK(source.requests() == expectedRequests);
        PTL_FUZZ_CHECK(field.size() <= maxFieldLength);
        if (status == FieldStatus::Read) {
            PTL_FUZZ_CHECK(field == expected.field);
        }
        if (status == FieldStatus::EndOfFile) {
            const std::size_t requests = source.requests();
            if (failAt == noFailure) {
                // The end stays the end.
                PTL_FUZZ_CHECK(reader.read(field) == FieldStatus::EndOfFile);
            }
            return requests;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = expand(data, size);
    const std::size_t requests = readAll(text, noFailure);
    // Once more with the source failing at a point chosen by the input.
    std::size_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
        sum = sum * 31 + data[i];
    }
    readAll(text, sum % (requests + 1));
    return 0;
}
