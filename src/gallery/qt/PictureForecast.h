// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the gallery's opening page, decoded ahead of its opening
// while a message box stands between GO and the gallery (the box waits for
// the window manager and for the player; the decoding threads need not).
//
// The gallery still reads every picture for its opening: a picture decoded
// ahead is taken only when its file is unchanged since it was read, same
// size and same time of last change; any other is decoded then, as without
// a forecast. The forecast is used by one opening and then let go.
#pragma once

#include <QFuture>
#include <QImage>
#include <QSize>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace ptl {

class PictureForecast {
public:
    struct Planned {
        std::filesystem::path file;
        QSize size;
    };

    // Starts decoding the pictures on the gallery's decoding threads.
    explicit PictureForecast(std::vector<Planned> planned);
    // Waits for the decoding threads' part.
    ~PictureForecast();
    PictureForecast(const PictureForecast&) = delete;
    PictureForecast& operator=(const PictureForecast&) = delete;

    // The picture of `file` at `size` as decoding it now would give it, when
    // it was decoded ahead from the file as it still is; nothing otherwise.
    // Each picture is given once.
    std::optional<QImage> take(const std::filesystem::path& file, QSize size);

private:
    struct FileStamp {
        bool known = false;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type changed;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    struct Entry {
        Planned planned;
        FileStamp read; // the file as it was when it was read
        QImage image;
        bool taken = false;
    };
    static FileStamp stampOf(const std::filesystem::path& file);

    std::vector<Entry> entries_;
    QFuture<void> decoded_;
};

} // namespace ptl
