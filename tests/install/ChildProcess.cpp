// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChildProcess.h"

#include "edition/Editions.h"
#include "install/InstallRecovery.h"
#include "install/KeptSpaceRule.h"
#include "install/SkinInstaller.h"
#include "install/SkinRestore.h"
#include "platform/os/FaultInjection.h"
#include "platform/os/NativeFiles.h"
#include "state/Module1.h"
#include "support/GameFolderBuilder.h"

#include <cstdlib>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace ptl::test {

namespace native = platform::native;

void runJob(const ChildJob& job)
{
    platform::ScopedFaults faults;
    if (job.withoutHardLinks) {
        faults.arm(platform::FaultPoint::Link, "*", makeFailure(failure::permissionDenied));
    }
    if (job.withoutNoReplaceRename) {
        faults.arm(platform::FaultPoint::NoReplaceRename, "*",
                   makeFailure(failure::invalidArgument));
    }
    std::optional<ScopedKeptSpaceLimit> limit;
    if (job.tinyKeptSpace) {
        limit.emplace(1);
    }
    if (job.killAfter) {
        platform::armKillAfterOperations(*job.killAfter);
    }
    const std::string gameDir = native::textFromPath(job.game);
    if (job.mode == ChildJob::Mode::Recover) {
        (void)recoverInterruptedInstallation(job.game);
        return;
    }
    const EditionProfile& profile = job.earlierEdition ? earlierEdition : currentEdition;
    Module1 state(profile);
    state.gameDir = gameDir;
    state.skinDir = gameDir + "\\" + std::string(storeShortName);
    if (job.keepsSets) {
        state.programDir = native::textFromPath(job.game / "Paintloupe");
    }
    state.planeCode = "109E";
    state.selectedSkin = job.skin;
    switch (job.mode) {
    case ChildJob::Mode::RestoreOriginal:
    case ChildJob::Mode::RestorePrevious:
        (void)restoreKeptSet(state, profile, "109E",
                             job.mode == ChildJob::Mode::RestoreOriginal ? RestoreChoice::Original
                                                                         : RestoreChoice::Undo);
        return;
    case ChildJob::Mode::Install:
    case ChildJob::Mode::Recover:
        (void)installSelectedSkin(state, profile, "109E",
                                  job.keepsNothing ? KeepReplaced::No : KeepReplaced::Yes);
        return;
    }
}

#ifndef _WIN32

int runInChild(const ChildJob& job)
{
    pid_t child = -1;
    // A busy machine may refuse a new process for a moment.
    for (int attempt = 0; attempt < 20 && child < 0; ++attempt) {
        child = ::fork();
        if (child < 0) {
            ::usleep(50000);
        }
    }
    if (child == 0) {
        if (job.umask != 0) {
            ::umask(static_cast<mode_t>(job.umask));
        }
        runJob(job);
        // Without this exit the forked copy would return into the test and run the remaining tests
        // a second time.
        std::_Exit(0);
    }
    // -1 cannot be confused with an exit status, which lies between 0 and 255.
    if (child < 0) {
        return -1;
    }
    int status = 0;
    // A signal may interrupt the wait, which is then simply repeated.
    while (::waitpid(child, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return 128 + WTERMSIG(status); // a signal: 134 for an abort
}

#else

namespace {

constexpr const wchar_t* jobVariable = L"PAINTLOUPE_CHILD_JOB";

constexpr wchar_t modeLetters[] = L"IROP"; // in the order of ChildJob::Mode

// "mode edition skin kill nothing keeps space renames links|game folder"
std::wstring jobText(const ChildJob& job)
{
    std::wstring text{modeLetters[static_cast<int>(job.mode)], L' '};
    text += job.earlierEdition ? L"E " : L"C ";
    text += std::to_wstring(job.skin) + L" ";
    text += job.killAfter ? std::to_wstring(*job.killAfter) : L"-";
    text += job.keepsNothing ? L" W" : L" -";
    text += job.keepsSets ? L" K" : L" -";
    text += job.tinyKeptSpace ? L"S" : L"-";
    text += job.withoutNoReplaceRename ? L"R" : L"-";
    text += job.withoutHardLinks ? L"N|" : L"L|";
    return text + job.game.wstring();
}

// The child side: started with the job in its environment, it runs the job
// and ends before the tests' main runs.
const bool childRan = [] {
    wchar_t buffer[4096];
    const DWORD length = ::GetEnvironmentVariableW(jobVariable, buffer, 4096);
    if (length == 0 || length >= 4096) {
        return false;
    }
    const std::wstring text(buffer, length);
    const auto bar = text.find(L'|');
    ChildJob job;
    job.mode = static_cast<ChildJob::Mode>(std::wstring_view(modeLetters).find(text[0]));
    job.earlierEdition = text[2] == L'E';
    std::size_t at = 4;
    job.skin = static_cast<std::int16_t>(std::stoi(text.substr(at)));
    at = text.find(L' ', at) + 1;
    if (text[at] != L'-') {
        job.killAfter = std::stoull(text.substr(at));
    }
    job.withoutHardLinks = text[bar - 1] == L'N';
    job.withoutNoReplaceRename = text[bar - 2] == L'R';
    job.tinyKeptSpace = text[bar - 3] == L'S';
    job.keepsSets = text[bar - 4] == L'K';
    job.keepsNothing = text[bar - 6] == L'W';
    job.game = std::filesystem::path(text.substr(bar + 1));
    runJob(job);
    std::_Exit(0);
}();

} // namespace

int runInChild(const ChildJob& job)
{
    wchar_t self[MAX_PATH];
    if (::GetModuleFileNameW(nullptr, self, MAX_PATH) == 0) {
        return -1;
    }
    ::SetEnvironmentVariableW(jobVariable, jobText(job).c_str());
    // A writable string, since CreateProcessW may change the command line it is given.
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    BOOL started = FALSE;
    // A busy machine (wine under load) may refuse a new process for a moment.
    for (int attempt = 0; attempt < 20 && !started; ++attempt) {
        started = ::CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &process);
        if (!started) {
            ::Sleep(50);
        }
    }
    ::SetEnvironmentVariableW(jobVariable, nullptr);
    if (!started) {
        return -1;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

#endif

} // namespace ptl::test
