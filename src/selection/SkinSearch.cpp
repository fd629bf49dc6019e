// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/SkinSearch.h"

#include "platform/files/FolderIndex.h"
#include "platform/files/TextFile.h"
#include "platform/names/LetterCase.h"
#include "selection/DescriptorReadAhead.h"
#include "selection/FieldReader.h"
#include "selection/StoreListing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <variant>

namespace ptl {

namespace {

// Characters cut from the front of the plane field: one of 14 characters leaves a code of 4. The
// damage messages below spell these lengths out, so they change together.
constexpr std::size_t planeLabelLength = 10;
constexpr std::size_t nameLabelLength = 6;
constexpr int fieldsRead = 4;

// Translates the end and failure marks of TextFile into those of ByteSource, so that FieldReader
// can draw on an open file. Holds only a reference: the file must outlive it.
class DescriptorBytes final : public ByteSource {
public:
    explicit DescriptorBytes(platform::TextFile& file) : file_(file) {}
    int next() override
    {
        const int c = file_.get();
        return c == platform::TextFile::readFailed  ? readFailed
               : c == platform::TextFile::endOfData ? endOfData
                                                    : c;
    }

private:
    platform::TextFile& file_;
};

SearchStop stopOn(Failure failure, std::string descriptorName, std::string cause)
{
    return SearchStop{std::move(failure), std::move(descriptorName), std::move(cause)};
}

SearchStop cannotBeRead(const Failure& failure, std::string descriptorName)
{
    if (failure.inUse) {
        return stopOn(failure, std::move(descriptorName), "is in use by another program.");
    }
    return stopOn(failure, std::move(descriptorName),
                  "cannot be read: " + failure.description + ".");
}

struct Descriptor {
    std::string code;
    std::string name;
};

// Reads the four fields of an open descriptor and cuts the labels off.
std::variant<Descriptor, SearchStop> readDescriptor(platform::TextFile& file,
                                                    const std::string& descriptorName)
{
    DescriptorBytes bytes(file);
    FieldReader reader(bytes);
    std::array<std::string, fieldsRead> fields;
    // Fields 0 and 1 are read only to get to the plane and name fields, yet a failure in either
    // still stops the search.
    for (std::string& field : fields) {
        switch (reader.read(field)) {
        case FieldStatus::Read:
            break;
        case FieldStatus::EndOfFile:
            return stopOn(makeFailure(failure::inputPastEnd), descriptorName,
                          "is damaged: it has fewer than four fields.");
        case FieldStatus::TooLong:
            return stopOn(makeFailure(failure::overflow), descriptorName,
                          "is damaged: a field is longer than " + std::to_string(maxFieldLength) +
                              " characters.");
        case FieldStatus::ReadFailed:
            return cannotBeRead(file.failure().value_or(makeFailure(failure::pathFileAccess)),
                                descriptorName);
        }
    }
    const std::string& planeField = fields[2];
    const std::string& nameField = fields[3];
    // substr throws when it starts beyond the end, so the length is checked first. A field of
    // exactly 10 characters passes and gives an empty code.
    if (planeField.size() < planeLabelLength) {
        return stopOn(makeFailure(failure::invalidArgument), descriptorName,
                      "is damaged: its plane field is shorter than 10 characters.");
    }
    if (nameField.size() < nameLabelLength) {
        return stopOn(makeFailure(failure::invalidArgument), descriptorName,
                      "is damaged: its name field is shorter than 6 characters.");
    }
    return Descriptor{planeField.substr(planeLabelLength), nameField.substr(nameLabelLength)};
}

// A match is written at the same index in all three tables, so the shortest one sets the limit:
// sizes 500, 500 and 400 give 400.
std::size_t resultCapacity(const Module1& state)
{
    return std::min(
        {state.skinNumbers.size(), state.skinNames.size(), state.skinNumberTexts.size()});
}

// What one descriptor says, on its own: whether it is missing, damaged,
// of another plane or a match. The rules that depend on the descriptors
// before it (the first failure stops, the result has room for so many)
// are the search loop's.
struct ProbeOutcome {
    enum class Kind { Missing, Stop, OtherPlane, Match };
    Kind kind = Kind::OtherPlane;
    std::string skinName;           // Match
    std::optional<Failure> missing; // Missing: the open's failure
    std::optional<SearchStop> stop; // Stop
};

// Works on its arguments alone and writes no shared state, so it can run ahead of the search loop.
// A failed open is settled first, because the file is read only after a successful one.
ProbeOutcome evaluateDescriptor(const std::string& descriptorName, const MaybeFailure& opened,
                                platform::TextFile& file, std::string_view planeCode)
{
    ProbeOutcome outcome;
    if (opened) {
        if (opened->number == failure::fileNotFound) {
            outcome.kind = ProbeOutcome::Kind::Missing;
            outcome.missing = *opened;
        } else {
            outcome.kind = ProbeOutcome::Kind::Stop;
            outcome.stop = cannotBeRead(*opened, descriptorName);
        }
        return outcome;
    }
    std::variant<Descriptor, SearchStop> read = readDescriptor(file, descriptorName);
    if (SearchStop* stop = std::get_if<SearchStop>(&read)) {
        outcome.kind = ProbeOutcome::Kind::Stop;
        outcome.stop = std::move(*stop);
        return outcome;
    }
    Descriptor& descriptor = std::get<Descriptor>(read);
    // Only the descriptor's code is folded here. The caller must pass planeCode already folded, or
    // matching skins would be taken for another plane's.
    if (platform::fold(descriptor.code) == planeCode) {
        outcome.kind = ProbeOutcome::Kind::Match;
        outcome.skinName = std::move(descriptor.name);
    }
    return outcome;
}

std::size_t bytesHeld(const ProbeOutcome& outcome)
{
    std::size_t bytes = sizeof outcome + outcome.skinName.size();
    if (outcome.stop) {
        bytes += outcome.stop->cause.size() + outcome.stop->failure.description.size();
    }
    return bytes;
}

} // namespace

std::string SearchStop::sentence() const
{
    return "Skin descriptor " + descriptorName + " " + cause;
}

std::optional<SearchStop> searchSkins(Module1& state, const EditionProfile& profile,
                                      std::string_view planeCode)
{
    return searchSkins(state, profile, planeCode, descriptorReadingOfMachine());
}

std::optional<SearchStop> searchSkins(Module1& state, const EditionProfile& profile,
                                      std::string_view planeCode, const DescriptorReading& reading)
{
    // The descriptors are read afresh at every search; the store's listing
    // is the scan's as long as the folder has not changed since, else a new
    // one, and serves every probe of this search.
    const StoreListingInUse store(state.skinDir);
    const std::size_t capacity = resultCapacity(state);
    std::size_t count = 0;
    DescriptorProbes<ProbeOutcome> probes(
        *store, state.lastSkinNumber,
        profile.missingDescriptorStopsSearch ? AfterMissingDescriptor::NoneRead
                                             : AfterMissingDescriptor::GoOn,
        reading,
        [planeCode](const std::string& name, const MaybeFailure& opened, platform::TextFile& file) {
            return evaluateDescriptor(name, opened, file, planeCode);
        },
        bytesHeld);
    // An int counter: a 16-bit one could never pass 32767 and the loop would not end.
    for (int n = 1; n <= state.lastSkinNumber; ++n) {
        ProbeOutcome outcome = probes.next();
        switch (outcome.kind) {
        case ProbeOutcome::Kind::Missing:
            if (profile.missingDescriptorStopsSearch) {
                return stopOn(std::move(*outcome.missing), std::to_string(n) + ".dat",
                              "does not exist.");
            }
            continue;
        case ProbeOutcome::Kind::Stop:
            return std::move(*outcome.stop);
        case ProbeOutcome::Kind::OtherPlane:
            continue;
        case ProbeOutcome::Kind::Match:
            break;
        }
        if (count >= capacity) {
            return stopOn(makeFailure(failure::subscriptOutOfRange), std::to_string(n) + ".dat",
                          "is one match too many: the result holds at most " +
                              std::to_string(capacity) + " skins.");
        }
        state.skinNumbers[count] = n;
        state.skinNames[count] = std::move(outcome.skinName);
        state.skinNumberTexts[count] = std::to_string(n);
        ++count;
    }
    state.skinCount = static_cast<std::int16_t>(count);
    return std::nullopt;
}

} // namespace ptl
