// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of one gallery opening or page change, decoded together.
//
// The page routines ask for the pictures one by one. PagePictures notes each
// request and answers it at once; show() then decodes every picture of the
// batch on a small thread pool, straight to the cells' sizes in device pixels,
// and sets them on the cells on the calling (GUI) thread in the order they
// were asked for. The cells and the form's picture names end as the
// one-by-one loads would have left them: a picture that cannot be read or
// is no picture leaves its cells as they were. show() returns when every
// cell is set, so the handler that fills a page still finishes it before it
// returns, and no half-filled page is painted.
//
// The names of a batch are looked up together in the store folder, as the
// one-by-one loads would find them: a name that exists as it is costs no
// listing, and only when one does not is the folder listed, once for the
// batch, keeping just the entries that could answer the batch's names
// (a real store holds tens of thousands of files; a page asks for 21).
#pragma once

#include "gallery/GalleryForm.h"
#include "gallery/PictureSource.h"
#include "gallery/qt/PictureForecast.h"

#include <QImage>
#include <QSize>

class QThreadPool;

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ptl {

class ThumbnailCell;

// The most threads that decode a page's pictures (the calling thread helps).
inline constexpr int decodingThreads = 5;

class PagePictures final : public PictureSource {
public:
    // With a forecast, the pictures it decoded ahead are taken from it.
    PagePictures(const std::array<ThumbnailCell*, gallery::cellCount>& cells, GalleryForm& form,
                 PictureForecast* forecast = nullptr);

    // Noted for show(); the answer is true, and show() puts the form's
    // picture names right for the pictures that fail.
    bool loadPicture(std::string_view pathText, std::span<const int> cells) override;

    // Decodes the batch and shows it. Call once, after the page routine.
    void show();

    // The files and sizes that show() would decode, found as it finds them,
    // for a forecast; nothing is decoded or shown. Call instead of show().
    std::vector<std::pair<std::filesystem::path, QSize>> plannedDecodes();

    // The threads that decode pictures, shared by every page.
    static QThreadPool& decodingPool();

    // One picture file at one size, as the cells show it: decoded at that
    // size where the decoder can, scaled smoothly where it cannot. Null
    // when the file cannot be opened or is no picture. Safe on any thread.
    static QImage decodeAt(const std::filesystem::path& file, QSize size);

private:
    struct Decode {
        std::filesystem::path file;
        QSize size;
        QImage image;
        PictureForecast::Ahead* ahead = nullptr; // decoded ahead, if it holds
    };
    struct Request {
        std::string pathText;
        bool found = false;
        std::vector<int> cells;
        std::vector<std::size_t> decodes; // one per cell, into decodes_
    };

    void lookUpPictures();
    std::size_t decodeOf(const std::filesystem::path& file, QSize size);

    const std::array<ThumbnailCell*, gallery::cellCount>& cells_;
    GalleryForm& form_;
    PictureForecast* forecast_;
    std::array<std::string, gallery::cellCount> namesBefore_;
    std::vector<Request> requests_;
    std::vector<Decode> decodes_;
};

} // namespace ptl
