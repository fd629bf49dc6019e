// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/SelectionHandlers.h"

#include "install/InstallRecovery.h"
#include "platform/names/LetterCase.h"
#include "platform/text/NameText.h"
#include "selection/BasePlaneTable.h"
#include "selection/GameFolder.h"
#include "selection/SkinScan.h"

#include <string>

namespace ptl::selection {

namespace {

std::string titleOf(const EditionProfile& profile)
{
    return std::string(profile.messageTitle);
}

void show(SelectionContext& selection, const MessageRequest& box)
{
    selection.view.syncWidgets();
    selection.windows.desktop.showMessage(box);
}

void returnToIdle(SelectionForm& form)
{
    form.busyPointer = false;
    form.label2.visible = false;
}

void fillPlaneList(SelectionContext& selection)
{
    Module1& state = selection.windows.state;
    ListControl& list = selection.form.combo1;
    list.entries.clear();
    for (std::size_t k = 0; k < basePlaneTable.size(); ++k) {
        list.entries.emplace_back(basePlaneTable[k].displayText);
        state.planeCodes[k] = std::string(basePlaneTable[k].code);
    }
    // No entry chosen: the text field keeps its start text.
    list.text = std::string(noPlaneChosen);
}

std::string_view withoutBlanksAtEitherEnd(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool sameName(std::string_view typed, std::string_view name)
{
    return platform::fold(withoutBlanksAtEitherEnd(typed)) ==
           platform::fold(withoutBlanksAtEitherEnd(name));
}

} // namespace

void formLoad(SelectionContext& selection, std::string_view currentDirectory)
{
    Module1& state = selection.windows.state;
    if (deriveFolders(state, currentDirectory)) {
        return;
    }
    contaSkins(state, selection.windows.profile);
    if (checkInstallation(state.gameDir) == InstallationCheck::Missing) {
        show(selection, incorrectInstallationBox(selection.windows.profile));
        return;
    }
    // An eaw.ini that exists but cannot be opened is still an installation.
    fillPlaneList(selection);

    // An installation cut short by a crash or a kill is undone at once.
    const RecoveryOutcome recovery = recoverInterruptedInstallationAt(state.gameDir);
    if (!recovery.message.empty()) {
        show(selection,
             {recovery.message, MessageIcon::Information, titleOf(selection.windows.profile)});
    }
}

void combo1Click(SelectionContext& selection, int index)
{
    const std::vector<std::string>& entries = selection.form.combo1.entries;
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) {
        return;
    }
    Module1& state = selection.windows.state;
    state.planeName = entries[static_cast<std::size_t>(index)];
    chosenPlaneCode(selection.windows) = state.planeCodes[static_cast<std::size_t>(index)];
    selection.form.combo1.text = state.planeName;
}

int entryNamedBy(const ListControl& list, std::string_view typed)
{
    for (std::size_t k = 0; k < list.entries.size(); ++k) {
        if (sameName(typed, list.entries[k])) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

void command1Click(SelectionContext& selection)
{
    Module1& state = selection.windows.state;
    const EditionProfile& profile = selection.windows.profile;
    SelectionForm& form = selection.form;
    // What the field shows is what GO searches: a typed plane name chooses
    // that plane, other text chooses nothing and is refused.
    const std::string_view typed = withoutBlanksAtEitherEnd(form.combo1.text);
    if (!typed.empty() && !sameName(typed, noPlaneChosen)) {
        const int entry = entryNamedBy(form.combo1, typed);
        if (entry < 0) {
            show(selection, notABasePlaneBox(profile, typed));
            selection.view.focusPlaneList();
            return;
        }
        combo1Click(selection, entry);
    }
    if (state.planeName.empty() || state.planeName == noPlaneChosen) {
        selection.view.focusPlaneList();
        return;
    }

    form.label2.visible = true;
    form.busyPointer = true;
    selection.view.paintNow();

    const std::string planeCode = chosenPlaneCode(selection.windows);
    if (const auto stop = searchSkins(state, profile, planeCode)) {
        // Without a word the window would stay busy for good.
        show(selection, searchStopBox(profile, *stop));
        returnToIdle(form);
        return;
    }
    form.busyPointer = false;

    if (state.skinCount == 0) {
        show(selection, noSkinsWarning(profile));
        returnToIdle(form);
        return;
    }
    if (state.skinCount > profile.warnAboveSkinCount) {
        selection.windows.prepareGallery();
        show(selection, manySkinsWarning(profile, state.skinCount));
    }
    selection.view.syncWidgets();
    selection.windows.loadGallery();
}

void command2Click(SelectionContext& selection)
{
    selection.windows.desktop.endProgram();
}

void closedFromTitleBar(SelectionContext& selection)
{
    selection.windows.desktop.endProgram();
}

MessageRequest incorrectInstallationBox(const EditionProfile& profile)
{
    return {"Incorrect Installation!\n"
            "Paintloupe folder is not under EAW folder!\n"
            "Please check ReadMe.txt.",
            MessageIcon::Stop, titleOf(profile)};
}

MessageRequest noSkinsWarning(const EditionProfile& profile)
{
    return {"Sorry, no skins for this plane!...", MessageIcon::Warning, titleOf(profile)};
}

MessageRequest manySkinsWarning(const EditionProfile& profile, int skinCount)
{
    return {"There are " + std::to_string(skinCount) + " skins for this plane!!\n" +
                std::string(profile.warnLastLine),
            MessageIcon::Warning, titleOf(profile)};
}

MessageRequest searchStopBox(const EditionProfile& profile, const SearchStop& stop)
{
    if (profile.searchStopReport == SearchStopReport::ErrorNumberBox) {
        return {"Error " + std::to_string(stop.failure.number) + ":\r\n" + stop.failure.description,
                MessageIcon::Information, titleOf(profile)};
    }
    return {stop.sentence(), MessageIcon::Information, titleOf(profile)};
}

MessageRequest notABasePlaneBox(const EditionProfile& profile, std::string_view typed)
{
    return {shownText(typed) + " is not one of the base planes. Choose one from the list.",
            MessageIcon::Warning, titleOf(profile)};
}

} // namespace ptl::selection
