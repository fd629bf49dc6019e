// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/qt/PagePictures.h"

#include "gallery/qt/GalleryWidgets.h"
#include "platform/files/FolderIndex.h"
#include "platform/files/PathResolution.h"

#include <algorithm>

#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

namespace ptl {

PagePictures::PagePictures(const std::array<ThumbnailCell*, gallery::cellCount>& cells,
                           GalleryForm& form, PictureForecast* forecast)
    : cells_(cells), form_(form), forecast_(forecast)
{
    for (int k = 0; k < gallery::cellCount; ++k) {
        namesBefore_[k] = form.image[k].picture;
    }
}

bool PagePictures::loadPicture(std::string_view pathText, std::span<const int> cells)
{
    Request request;
    request.pathText = std::string(pathText);
    for (const int k : cells) {
        if (k >= 0 && k < gallery::cellCount) {
            request.cells.push_back(k);
        }
    }
    requests_.push_back(std::move(request));
    return true;
}

// Each run of requests in one folder (a page asks for all its pictures in
// the store) is looked up in one index of just the names it asks for.
void PagePictures::lookUpPictures()
{
    std::size_t begin = 0;
    while (begin < requests_.size()) {
        const std::string folderText = platform::splitLast(requests_[begin].pathText).folder;
        std::vector<std::string> names;
        std::size_t end = begin;
        for (; end < requests_.size(); ++end) {
            platform::FolderAndName parts = platform::splitLast(requests_[end].pathText);
            if (parts.folder != folderText) {
                break;
            }
            names.push_back(std::move(parts.name));
        }
        const std::optional<std::filesystem::path> folder = platform::resolveExisting(folderText);
        const platform::FolderIndex index =
            folder ? platform::FolderIndex::ofFolderFor(*folder, names) : platform::FolderIndex();
        for (std::size_t r = begin; r < end; ++r) {
            Request& request = requests_[r];
            const std::optional<std::filesystem::path> file = index.find(names[r - begin]);
            request.found = file.has_value();
            if (file) {
                for (const int k : request.cells) {
                    request.decodes.push_back(
                        decodeOf(*file, cells_[k]->pictureSizeInDevicePixels()));
                }
            }
        }
        begin = end;
    }
}

// A file asked for twice at one size (the placeholder of a reset, which
// every cell shows) is decoded once.
std::size_t PagePictures::decodeOf(const std::filesystem::path& file, QSize size)
{
    for (std::size_t i = 0; i < decodes_.size(); ++i) {
        if (decodes_[i].size == size && decodes_[i].file == file) {
            return i;
        }
    }
    decodes_.push_back(Decode{file, size, QImage(), nullptr});
    return decodes_.size() - 1;
}

QImage PagePictures::decodeAt(const std::filesystem::path& file, QSize size)
{
    QFile picture(file);
    if (!picture.open(QIODevice::ReadOnly)) {
        return QImage();
    }
    QImageReader reader(&picture);
    reader.setScaledSize(size);
    const QImage image = reader.read();
    if (image.isNull() || image.size() == size) {
        return image;
    }
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The pictures of a page share out over the pool and the calling thread:
// six decode a page of 21 in about a quarter of the time one takes, within
// a tenth or so of what eight take; each thread holds its own decoder's
// working memory and heap, and eight added about another MiB to the peak
// memory of GO with a full result. The pool lives as long as the program
// (its idle threads end by themselves after a while).
QThreadPool& PagePictures::decodingPool()
{
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(std::min(QThread::idealThreadCount(), decodingThreads));
        return created;
    }();
    return *pool;
}

std::vector<std::pair<std::filesystem::path, QSize>> PagePictures::plannedDecodes()
{
    lookUpPictures();
    std::vector<std::pair<std::filesystem::path, QSize>> planned;
    for (const Decode& decode : decodes_) {
        planned.emplace_back(decode.file, decode.size);
    }
    requests_.clear();
    decodes_.clear();
    return planned;
}

void PagePictures::show()
{
    lookUpPictures();
    if (forecast_ != nullptr) {
        for (Decode& decode : decodes_) {
            decode.ahead = forecast_->claim(decode.file, decode.size);
        }
    }
    // This thread decodes too while it waits for the pool.
    QtConcurrent::blockingMap(&decodingPool(), decodes_, [](Decode& decode) {
        std::optional<QImage> ahead;
        if (decode.ahead != nullptr) {
            ahead = PictureForecast::confirm(*decode.ahead);
        }
        decode.image = ahead ? std::move(*ahead) : decodeAt(decode.file, decode.size);
    });

    std::vector<bool> decoded;
    for (const Decode& decode : decodes_) {
        decoded.push_back(!decode.image.isNull());
    }
    std::array<std::string, gallery::cellCount> names = namesBefore_;
    std::vector<std::optional<QPixmap>> pixmaps(decodes_.size());
    for (const Request& request : requests_) {
        bool shown = request.found;
        for (const std::size_t d : request.decodes) {
            shown = shown && decoded[d];
        }
        if (!shown) {
            continue; // the cells keep what they showed
        }
        for (std::size_t c = 0; c < request.cells.size(); ++c) {
            const std::size_t d = request.decodes[c];
            if (!pixmaps[d]) {
                // Taken over rather than copied: the page holds each picture once.
                pixmaps[d] = QPixmap::fromImage(std::move(decodes_[d].image));
            }
            ThumbnailCell* cell = cells_[request.cells[c]];
            QPixmap pixmap = *pixmaps[d];
            pixmap.setDevicePixelRatio(cell->devicePixelRatioF());
            cell->setPixmap(pixmap);
            names[request.cells[c]] = request.pathText;
        }
    }
    for (int k = 0; k < gallery::cellCount; ++k) {
        form_.image[k].picture = names[k];
    }
    requests_.clear();
    decodes_.clear();
}

} // namespace ptl
