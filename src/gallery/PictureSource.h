// SPDX-License-Identifier: GPL-3.0-or-later
// Where the gallery's pictures come from. The page routines name a picture
// file by its path text; the source reads and decodes it and shows it in the
// cells given. The Qt window decodes straight to the cells' size; tests
// record the requests.
#pragma once

#include <span>
#include <string_view>

namespace ptl {

class PictureSource {
public:
    virtual ~PictureSource() = default;
    // Shows the picture file in every cell listed. False when it cannot be
    // read or is no picture: the cells then keep what they showed.
    virtual bool loadPicture(std::string_view pathText, std::span<const int> cells) = 0;
};

} // namespace ptl
