// SPDX-License-Identifier: GPL-3.0-or-later
// Failures carry a number and a description from one catalogue, so that an
// error box can show "Error 53:" + CR LF + "File not found" wherever it arises.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ptl {

struct Failure {
    int number = 0;
    std::string description;
    // Another program holds the file: a sharing violation or a lock on
    // Windows, a lease or a busy file on Linux. The catalogue has no number
    // of its own for that (its number and description are those of any
    // refusal), but the player's remedy differs: close that program.
    bool inUse = false;

    friend bool operator==(const Failure&, const Failure&) = default;
};

// No failure, or the one that happened.
using MaybeFailure = std::optional<Failure>;

namespace failure {
inline constexpr int overflow = 6;
inline constexpr int subscriptOutOfRange = 9;
inline constexpr int invalidArgument = 5;
inline constexpr int badFileName = 52;
inline constexpr int fileNotFound = 53;
inline constexpr int badFileMode = 54;
inline constexpr int fileAlreadyOpen = 55;
inline constexpr int deviceIo = 57;
inline constexpr int fileAlreadyExists = 58;
inline constexpr int diskFull = 61;
inline constexpr int inputPastEnd = 62;
inline constexpr int tooManyFiles = 67;
inline constexpr int permissionDenied = 70;
inline constexpr int pathFileAccess = 75;
inline constexpr int pathNotFound = 76;
inline constexpr int printerError = 482;
} // namespace failure

// The catalogue's description of a failure number ("File not found" for 53).
std::string describeFailure(int number);

// A failure with its catalogue description.
Failure makeFailure(int number);

// A file that another program holds.
Failure makeInUseFailure();

// What a line after a file's name says of a failure: the description, or
// "in use by another program".
std::string reasonOf(const Failure& failure);

// "<subject> is in use by another program."
std::string inUseSentence(std::string_view subject);

} // namespace ptl
