// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the gallery's opening page, decoded ahead of its opening
// while a message box stands between GO and the gallery (the box waits for
// the window manager and for the player; the decoding threads need not).
//
// The opening still reads every picture file it shows: a picture decoded
// ahead is taken only when the file holds the very bytes it was decoded
// from (a digest of the whole file, taken before the decoding and again at
// the opening); any other is decoded then, as without a forecast. The
// forecast serves one opening and is then let go.
#pragma once

#include <QFuture>
#include <QImage>
#include <QSize>

#include <cstddef>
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
    // One picture decoded ahead.
    struct Ahead {
        Planned planned;
        std::optional<std::size_t> digest; // of the file before it was decoded
        QImage image;
        bool claimed = false;
    };

    // Starts decoding the pictures on the gallery's decoding threads.
    explicit PictureForecast(std::vector<Planned> planned);
    // Waits for the decoding threads' part.
    ~PictureForecast();
    PictureForecast(const PictureForecast&) = delete;
    PictureForecast& operator=(const PictureForecast&) = delete;

    // The picture of `file` at `size` decoded ahead, for one decode of the
    // opening; null when there is none (or it was claimed before). Waits
    // for the forecast's decoding. On the thread that made the forecast.
    Ahead* claim(const std::filesystem::path& file, QSize size);

    // The claimed picture, as decoding the file now would give it, when the
    // file holds the bytes it was decoded from; nothing otherwise. Reads
    // the whole file. Safe on any thread, one thread for each claim.
    static std::optional<QImage> confirm(Ahead& ahead);

    // A digest of every byte of the file as it is now; nothing when it
    // cannot be read.
    static std::optional<std::size_t> digestOf(const std::filesystem::path& file);

private:
    std::vector<Ahead> pictures_;
    QFuture<void> decoded_;
};

} // namespace ptl
