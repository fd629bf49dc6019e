// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/GalleryBoxes.h"

#include "gallery/GalleryForm.h"

namespace ptl::gallery {

namespace {

std::string titleOf(const EditionProfile& profile)
{
    return std::string(profile.messageTitle);
}

} // namespace

MessageRequest noSkinChosenBox(const EditionProfile& profile)
{
    return {std::string(noSkinChosenText), MessageIcon::Information, titleOf(profile)};
}

MessageRequest printFailureBox(const EditionProfile& profile, const Failure& failure)
{
    return {std::string(profile.printFailurePrefix) + std::to_string(failure.number) + ":\r\n" +
                failure.description,
            MessageIcon::Information, titleOf(profile)};
}

MessageRequest questionBox(const EditionProfile& profile, const std::string& question)
{
    return {question, MessageIcon::Warning, titleOf(profile)};
}

std::vector<MessageRequest> outcomeBoxes(const EditionProfile& profile,
                                         const InstallOutcome& outcome)
{
    std::vector<MessageRequest> boxes;
    if (outcome.stopMessage) {
        boxes.push_back({*outcome.stopMessage, MessageIcon::Information, titleOf(profile)});
    }
    if (auto report = reportBox(profile, outcome)) {
        boxes.push_back(std::move(*report));
    }
    return boxes;
}

std::optional<MessageRequest> reportBox(const EditionProfile& profile,
                                        const InstallOutcome& outcome)
{
    std::string report = outcome.reportText();
    if (report.empty()) {
        return std::nullopt;
    }
    return MessageRequest{std::move(report), MessageIcon::Information, titleOf(profile)};
}

} // namespace ptl::gallery
