// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/qt/PictureForecast.h"

#include "gallery/qt/PagePictures.h"

#include <QtConcurrent/QtConcurrentMap>

#include <system_error>

namespace ptl {

PictureForecast::PictureForecast(std::vector<Planned> planned)
{
    for (Planned& p : planned) {
        entries_.push_back(Entry{std::move(p), {}, QImage(), false});
    }
    decoded_ = QtConcurrent::map(&PagePictures::decodingPool(), entries_, [](Entry& entry) {
        entry.read = stampOf(entry.planned.file);
        entry.image = PagePictures::decodeAt(entry.planned.file, entry.planned.size);
    });
}

PictureForecast::~PictureForecast()
{
    decoded_.waitForFinished();
}

PictureForecast::FileStamp PictureForecast::stampOf(const std::filesystem::path& file)
{
    std::error_code error;
    FileStamp stamp;
    stamp.size = std::filesystem::file_size(file, error);
    if (error) {
        return {};
    }
    stamp.changed = std::filesystem::last_write_time(file, error);
    stamp.known = !error;
    return stamp;
}

std::optional<QImage> PictureForecast::take(const std::filesystem::path& file, QSize size)
{
    decoded_.waitForFinished();
    for (Entry& entry : entries_) {
        if (entry.taken || entry.planned.size != size || entry.planned.file != file) {
            continue;
        }
        entry.taken = true;
        if (!entry.read.known || entry.image.isNull() || stampOf(file) != entry.read) {
            return std::nullopt;
        }
        return std::move(entry.image);
    }
    return std::nullopt;
}

} // namespace ptl
