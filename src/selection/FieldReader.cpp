// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/FieldReader.h"

namespace ptl {

namespace {

bool isLineEnd(int c)
{
    return c == '\r' || c == '\n';
}
bool endsField(int c)
{
    return c == ',' || isLineEnd(c);
}

} // namespace

FieldStatus FieldReader::read(std::string& field)
{
    field.clear();
    std::size_t skipped = 0;
    for (;;) {
        const int c = source_.next();
        if (c == ByteSource::readFailed) {
            return FieldStatus::ReadFailed;
        }
        if (c == ByteSource::endOfData) {
            return FieldStatus::EndOfFile;
        }
        // A comma also stops the skipping, so the second read of "a,,b" gives an empty field.
        // Empty lines give none, and the LF of a CR LF is skipped here after the CR ended the
        // field before.
        if (c != ' ' && !isLineEnd(c)) {
            return c == '"' ? readQuoted(field) : readPlain(field, c);
        }
        if (++skipped > maxFieldLength) {
            return FieldStatus::TooLong;
        }
    }
}

FieldStatus FieldReader::readPlain(std::string& field, int first)
{
    // The end of the data closes a plain field as a delimiter does; EndOfFile comes only from a
    // later read that finds nothing.
    for (int c = first; c != ByteSource::endOfData && !endsField(c); c = source_.next()) {
        if (c == ByteSource::readFailed) {
            return FieldStatus::ReadFailed;
        }
        // Checked before the push, so a field of exactly maxFieldLength characters is still
        // accepted.
        if (field.size() == maxFieldLength) {
            return FieldStatus::TooLong;
        }
        field.push_back(static_cast<char>(c));
    }
    // Only plain fields are trimmed; blanks inside quotes stay.
    while (!field.empty() && field.back() == ' ') {
        field.pop_back();
    }
    return FieldStatus::Read;
}

FieldStatus FieldReader::readQuoted(std::string& field)
{
    for (;;) {
        const int c = source_.next();
        if (c == ByteSource::readFailed) {
            return FieldStatus::ReadFailed;
        }
        if (c == ByteSource::endOfData) {
            return FieldStatus::Read; // never closed: the field runs to the end
        }
        if (c == '"') {
            break;
        }
        if (field.size() == maxFieldLength) {
            return FieldStatus::TooLong;
        }
        field.push_back(static_cast<char>(c));
    }
    // What stands between the closing quote and the next delimiter is not
    // part of the field.
    for (std::size_t passed = 0;; ++passed) {
        // For "A,B" x, with its quotes, the blank and the x are dropped here and the field is A,B.
        const int c = source_.next();
        if (c == ByteSource::readFailed) {
            return FieldStatus::ReadFailed;
        }
        if (c == ByteSource::endOfData || endsField(c)) {
            return FieldStatus::Read;
        }
        if (passed == maxFieldLength) {
            return FieldStatus::TooLong;
        }
    }
}

} // namespace ptl
