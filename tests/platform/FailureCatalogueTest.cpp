// SPDX-License-Identifier: GPL-3.0-or-later
// One catalogue of failures: the numbers and texts an error box shows, and
// how errors of the standard library land in it.
#include "platform/os/NativeFiles.h"
#include "platform/text/Failure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace ptl {
namespace {

// The numbers are written out instead of using the named constants, so a changed constant cannot
// slip through. Number and text are compared together.
TEST(FailureCatalogue, NumbersCarryTheirTexts)
{
    const struct {
        int number;
        const char* description;
    } cases[] = {
        {53, "File not found"},          {70, "Permission denied"},
        {75, "Path/File access error"},  {76, "Path not found"},
        {62, "Input past end of file"},  {6, "Overflow"},
        {9, "Subscript out of range"},   {61, "Disk full"},
        {52, "Bad file name or number"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(makeFailure(c.number), (Failure{c.number, c.description})) << c.number;
    }
}

// Several standard errors may share one number: a busy device counts as permission denied, and a
// read-only file system as the same path/file access error as a directory.
TEST(FailureCatalogue, StandardErrorsMapToTheCatalogue)
{
    const struct {
        std::errc error;
        int number;
    } cases[] = {
        {std::errc::no_such_file_or_directory, failure::fileNotFound},
        {std::errc::not_a_directory, failure::pathNotFound},
        {std::errc::permission_denied, failure::permissionDenied},
        {std::errc::device_or_resource_busy, failure::permissionDenied},
        {std::errc::no_space_on_device, failure::diskFull},
        {std::errc::file_exists, failure::fileAlreadyExists},
        {std::errc::is_a_directory, failure::pathFileAccess},
        {std::errc::read_only_file_system, failure::pathFileAccess},
    };
    for (const auto& c : cases) {
        // Only the number is compared, since the texts have their own test above. The standard
        // message names the failing row in the output.
        EXPECT_EQ(platform::native::failureFromError(std::make_error_code(c.error)).number,
                  c.number)
            << std::make_error_code(c.error).message();
    }
}

// A path too long for the system is named as such, not as a file that is
// missing.
TEST(FailureCatalogue, APathTooLongForTheSystemIsSaidToBeSo)
{
    EXPECT_EQ(
        platform::native::failureFromError(std::make_error_code(std::errc::filename_too_long)),
        (Failure{failure::badFileName, "the path is too long for the system"}));
#ifndef _WIN32
    // For real: one name past what the file system takes.
    std::unique_ptr<platform::native::ReadHandle> handle;
    const auto failed = platform::native::openForRead(
        std::filesystem::temp_directory_path() / std::string(300, 'x'), handle);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->description, "the path is too long for the system");
#endif
}

} // namespace
} // namespace ptl
