// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/SelectionHandlers.h"

#include "install/InstallRecovery.h"
#include "platform/files/PathResolution.h"
#include "platform/names/LetterCase.h"
#include "platform/os/NativeFiles.h"
#include "platform/os/SystemPaths.h"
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

// Changes only the model; the widgets follow at the next synchronisation.
void returnToIdle(SelectionForm& form)
{
    form.busyPointer = false;
    form.label2.visible = false;
}

// Entries and planeCodes are filled side by side, so one index serves both. Clearing first keeps a
// second call from doubling the list.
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

// A path as lines that a box can show whole: a box breaks lines at blanks
// only, and a path of hundreds of characters may have none. Lines end after
// a separator where one falls within a line, else after
// longestPathLine characters.
constexpr std::size_t longestPathLine = 60;

std::string pathInLines(std::string_view path)
{
    std::string lines;
    std::size_t lineBegin = 0;      // in `lines`
    std::size_t afterSeparator = 0; // 0: no separator in this line yet
    std::size_t characters = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(path[i]) & 0xC0) == 0x80;
        if (!continuation && characters == longestPathLine) {
            const std::size_t breakAt = afterSeparator != 0 ? afterSeparator : lines.size();
            lines.insert(breakAt, 1, '\n');
            lineBegin = breakAt + 1;
            afterSeparator = 0;
            characters = 0;
            for (std::size_t k = lineBegin; k < lines.size(); ++k) {
                characters += (static_cast<unsigned char>(lines[k]) & 0xC0) != 0x80 ? 1 : 0;
            }
        }
        lines += path[i];
        if (!continuation) {
            ++characters;
        }
        if (platform::native::isSeparator(path[i])) {
            afterSeparator = lines.size();
        }
    }
    return lines;
}

} // namespace

void formLoad(SelectionContext& selection, std::string_view currentDirectory)
{
    Module1& state = selection.windows.state;
    if (deriveFolders(state, currentDirectory)) {
        return;
    }
    contaSkins(state, selection.windows.profile);
    const InstallationCheck installation = checkInstallation(state.gameDir);
    if (installation == InstallationCheck::Missing) {
        // Started outside a folder too long to start in: that folder, not
        // the installation, is at fault.
        const std::string ownFolder = platform::native::ownFolderTooLongToStartIn();
        show(selection, ownFolder.empty() ? incorrectInstallationBox(selection.windows.profile)
                                          : pathTooLongBox(selection.windows.profile,
                                                           TooLongPath::OwnFolder, ownFolder));
        return;
    }
    if (installation == InstallationCheck::TooLong) {
        show(selection, pathTooLongBox(selection.windows.profile, TooLongPath::GameIniFile,
                                       state.gameDir + "\\eaw.ini"));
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

    // A store that the system cannot reach is neither an empty one nor one
    // whose descriptors are missing.
    if (platform::tooLongForSystem(state.skinDir)) {
        show(selection, pathTooLongBox(profile, TooLongPath::SkinStore, state.skinDir));
        returnToIdle(form);
        return;
    }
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

MessageRequest pathTooLongBox(const EditionProfile& profile, TooLongPath what,
                              std::string_view path)
{
    const bool atStart = what != TooLongPath::SkinStore;
    const std::string_view sentence =
        what == TooLongPath::OwnFolder     ? "Paintloupe cannot start in its own folder"
        : what == TooLongPath::GameIniFile ? "Paintloupe cannot open the game's eaw.ini"
                                           : "Paintloupe cannot search the skin store";
    return {std::string(sentence) + ": the path is too long for the system.\n" +
                pathInLines(shownText(path)),
            atStart ? MessageIcon::Stop : MessageIcon::Information, titleOf(profile)};
}

MessageRequest manySkinsWarning(const EditionProfile& profile, int skinCount)
{
    return {"There are " + std::to_string(skinCount) + " skins for this plane!!\n" +
                std::string(profile.warnLastLine),
            MessageIcon::Warning, titleOf(profile)};
}

MessageRequest searchStopBox(const EditionProfile& profile, const SearchStop& stop)
{
    // The profile picks the wording: this form starts with the number, such as "Error 53:" for a
    // missing file, and puts the description on the next line. Otherwise the stop supplies its own
    // sentence.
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
