// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue's failures for the portable error conditions; each native
// side maps its own system codes first and passes the rest on here.
#include "platform/os/NativeFiles.h"

#include <system_error>

namespace ptl::platform::native {

Failure failureFromCondition(const std::error_condition& condition)
{
    if (condition.category() != std::generic_category()) {
        return makeFailure(failure::pathFileAccess);
    }
    switch (static_cast<std::errc>(condition.value())) {
    case std::errc::no_such_file_or_directory:
        return makeFailure(failure::fileNotFound);
    case std::errc::not_a_directory:
        return makeFailure(failure::pathNotFound);
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
        return makeFailure(failure::permissionDenied);
    // Busy: another process holds the file. EWOULDBLOCK is what a
    // non-blocking open meets on a file that another process holds a
    // lease on (Samba and some backup tools take them).
    case std::errc::device_or_resource_busy:
    case std::errc::text_file_busy:
    case std::errc::resource_unavailable_try_again:
        return makeInUseFailure();
    case std::errc::no_space_on_device:
    case std::errc::file_too_large:
        return makeFailure(failure::diskFull);
    case std::errc::file_exists:
        return makeFailure(failure::fileAlreadyExists);
    case std::errc::too_many_files_open:
    case std::errc::too_many_files_open_in_system:
        return makeFailure(failure::tooManyFiles);
    case std::errc::filename_too_long:
        return pathTooLong();
    case std::errc::invalid_argument:
        return makeFailure(failure::badFileName);
    case std::errc::io_error:
        return makeFailure(failure::deviceIo);
    default:
        return makeFailure(failure::pathFileAccess);
    }
}

} // namespace ptl::platform::native
