// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/qt/PictureForecast.h"

#include "gallery/qt/PagePictures.h"

#include <QByteArrayView>
#include <QFile>
#include <QHash>
#include <QtConcurrent/QtConcurrentMap>

#include <array>

namespace ptl {

PictureForecast::PictureForecast(std::vector<Planned> planned)
{
    for (Planned& p : planned) {
        pictures_.push_back(Ahead{std::move(p), std::nullopt, QImage(), false});
    }
    decoded_ = QtConcurrent::map(&PagePictures::decodingPool(), pictures_, [](Ahead& ahead) {
        // The digest first: a file changed after it, before the decoding
        // ends, no longer matches it at the opening.
        ahead.digest = digestOf(ahead.planned.file);
        if (ahead.digest) {
            ahead.image = PagePictures::decodeAt(ahead.planned.file, ahead.planned.size);
        }
    });
}

PictureForecast::~PictureForecast()
{
    decoded_.waitForFinished();
}

std::optional<std::size_t> PictureForecast::digestOf(const std::filesystem::path& file)
{
    QFile reading(file);
    if (!reading.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return std::nullopt;
    }
    // Chunks of one size, filled to the end of the file, so that the same
    // bytes always give the same digest.
    std::array<char, 16 * 1024> chunk;
    std::size_t digest = 0x9e3779b97f4a7c15u;
    std::size_t filled = 0;
    for (;;) {
        const qint64 n = reading.read(chunk.data() + filled, qint64(chunk.size() - filled));
        if (n < 0) {
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(n);
        if (n == 0 || filled == chunk.size()) {
            digest = qHash(QByteArrayView(chunk.data(), qsizetype(filled)), digest) ^
                     (digest * 31 + filled);
            if (n == 0) {
                return digest;
            }
            filled = 0;
        }
    }
}

PictureForecast::Ahead* PictureForecast::claim(const std::filesystem::path& file, QSize size)
{
    decoded_.waitForFinished();
    for (Ahead& ahead : pictures_) {
        if (!ahead.claimed && ahead.planned.size == size && ahead.planned.file == file) {
            ahead.claimed = true;
            return &ahead;
        }
    }
    return nullptr;
}

std::optional<QImage> PictureForecast::confirm(Ahead& ahead)
{
    if (!ahead.digest || ahead.image.isNull() || digestOf(ahead.planned.file) != ahead.digest) {
        return std::nullopt;
    }
    return std::move(ahead.image);
}

} // namespace ptl
