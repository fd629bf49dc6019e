#include "gallery/qt/GalleryWindow.h"

#include "gallery/GalleryPages.h"
#include "gallery/RestoreMenu.h"
#include "gallery/qt/DisplayText.h"
#include "gallery/qt/GalleryWidgets.h"
#include "gallery/qt/RestoreMenu.h"
#include "gallery/qt/WindowPrinter.h"
#include "install/SkinInstaller.h"
#include "install/SkinSelection.h"
#include "platform/FileServices.h"
#include "platform/TodayDate.h"
#include "platform/Twips.h"
#include "platform/qt/FormButton.h"
#include "platform/qt/FormFonts.h"
#include "platform/qt/WindowFrame.h"
#include "state/WindowSwitchboard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <optional>

namespace ptl {

namespace {

QRect pixels(const TwipsRect& r)
{
    return QRect(twipsToPixels(r.left), twipsToPixels(r.top), twipsToPixels(r.width),
                 twipsToPixels(r.height));
}

QColor colour(const Rgb& rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QFont fontOf(const FontSpec& spec)
{
    return formFont(spec.family, spec.points, spec.bold);
}

void paintBackground(QWidget& widget, const Rgb& rgb)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour(rgb));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

QLabel* borderedLabel(QWidget* parent, const Rgb& background)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFrameShape(QFrame::Box);
    label->setLineWidth(1);
    label->setWordWrap(false);
    paintBackground(*label, background);
    return label;
}

} // namespace

// Decodes straight to each cell's size in device pixels; one decode serves
// every cell of that size. The pixmaps live only in the cells. One instance
// serves one opening or page change: the store folder is listed once for it
// and every picture is looked up in that listing, so a page of missing
// pictures costs one listing, not one per picture.
class GalleryWindow::CellPictures final : public PictureSource {
public:
    explicit CellPictures(std::array<ThumbnailCell*, gallery::cellCount>& cells) : cells_(cells) {}

    bool loadPicture(std::string_view pathText, std::span<const int> cells) override
    {
        const platform::FolderAndName parts = platform::splitLast(pathText);
        if (!folder_ || folderText_ != parts.folder) {
            folderText_ = parts.folder;
            folder_ = platform::FolderIndex::of(parts.folder);
        }
        const std::optional<std::filesystem::path> path = folder_->find(parts.name);
        if (!path) {
            return false;
        }
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly)) {
            return false;
        }
        std::vector<std::pair<ThumbnailCell*, QPixmap>> decoded;
        for (const int k : cells) {
            if (k < 0 || k >= gallery::cellCount) {
                continue;
            }
            ThumbnailCell* cell = cells_[k];
            const QSize size = cell->pictureSizeInDevicePixels();
            const qreal ratio = cell->devicePixelRatioF();
            QPixmap pixmap;
            for (const auto& [other, ready] : decoded) {
                if (ready.size() == size && other->devicePixelRatioF() == ratio) {
                    pixmap = ready;
                    break;
                }
            }
            if (pixmap.isNull()) {
                file.seek(0);
                QImageReader reader(&file);
                reader.setScaledSize(size);
                const QImage image = reader.read();
                if (image.isNull()) {
                    return false; // the cells keep what they showed
                }
                pixmap = QPixmap::fromImage(
                    image.size() == size
                        ? image
                        : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            }
            decoded.emplace_back(cell, pixmap);
        }
        for (auto& [cell, pixmap] : decoded) {
            pixmap.setDevicePixelRatio(cell->devicePixelRatioF());
            cell->setPixmap(pixmap);
        }
        return true;
    }

private:
    std::array<ThumbnailCell*, gallery::cellCount>& cells_;
    std::string folderText_;
    std::optional<platform::FolderIndex> folder_;
};

GalleryWindow::GalleryWindow(WindowSwitchboard& windows, WindowPrinter& printer)
    : windows_(windows), printer_(printer), form_(designedGalleryForm(windows.profile))
{
    setObjectName(QStringLiteral("PtL3B"));
    buildWidgets();
    syncWidgets();
}

GalleryWindow::~GalleryWindow() = default;

QLabel* GalleryWindow::image1(int cell) const
{
    return image1_[cell];
}
CaptionLabel* GalleryWindow::label1(int cell) const
{
    return label1_[cell];
}
QWidget* GalleryWindow::shape1() const
{
    return shape1_;
}

void GalleryWindow::buildWidgets()
{
    setWindowTitle(displayText(form_.caption));
    paintBackground(*this, form_.background);
    if (windowIcon().isNull() && !QApplication::windowIcon().isNull()) {
        setWindowIcon(QApplication::windowIcon());
    }
    for (int k = 0; k < gallery::cellCount; ++k) {
        image1_[k] = new ThumbnailCell(this);
        image1_[k]->setObjectName(QStringLiteral("Image1_%1").arg(k));
        connect(image1_[k], &ThumbnailCell::clicked, this, [this, k] { image1Click(k); });
        label1_[k] = new CaptionLabel(this);
        label1_[k]->setFrameShape(QFrame::Box);
        label1_[k]->setLineWidth(1);
        paintBackground(*label1_[k], form_.label[k].background);
        label1_[k]->setFont(fontOf(form_.label[k].font));
        label1_[k]->setObjectName(QStringLiteral("Label1_%1").arg(k));
        // Captions pass clicks on to the window: only the pictures react.
        label1_[k]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    label2_ = borderedLabel(this, form_.label2.background);
    label3_ = borderedLabel(this, form_.label3.background);
    label4_ = borderedLabel(this, form_.label4.background);
    label2_->setFont(fontOf(form_.label2.font));
    label3_->setFont(fontOf(form_.label3.font));
    label4_->setFont(fontOf(form_.label4.font));
    // Above the thumbnails, below the buttons that a short layout may move
    // under a frame left on a lower row.
    shape1_ = new SelectionFrame(this, colour(form_.shape1.colour), form_.shape1.lineWidth);
    shape1_->setObjectName(QStringLiteral("Shape1"));
    for (int j = 0; j < gallery::buttonCount; ++j) {
        command1_[j] = new FormButton(this);
        command1_[j]->setObjectName(QStringLiteral("Command1_%1").arg(j));
        command1_[j]->setText(displayText(form_.command1[j].caption));
        command1_[j]->setFont(fontOf(form_.command1[j].font));
        connect(command1_[j], &QPushButton::clicked, this, [this, j] { command1Click(j); });
    }
    command1_[gallery::loadButton]->setToolTip(displayText(loadButtonToolTip));
}

void GalleryWindow::contextMenuEvent(QContextMenuEvent* event)
{
    showRestoreMenu(*this, windows_, event->globalPos());
}

void GalleryWindow::syncWidgets()
{
    for (int k = 0; k < gallery::cellCount; ++k) {
        const PictureControl& image = form_.image[k];
        image1_[k]->setGeometry(pixels(image.rect));
        image1_[k]->setVisible(image.visible);
        image1_[k]->setToolTip(literalToolTip(image.tooltip));
        const CaptionControl& label = form_.label[k];
        label1_[k]->setGeometry(pixels(label.rect));
        label1_[k]->setVisible(label.visible);
        label1_[k]->setText(displayText(label.caption));
        label1_[k]->setAlignment(
            (label.alignment == TextAlignment::Center ? Qt::AlignHCenter : Qt::AlignLeft) |
            Qt::AlignVCenter);
    }
    const std::pair<QLabel*, const HeadingControl*> headings[] = {
        {label2_, &form_.label2}, {label3_, &form_.label3}, {label4_, &form_.label4}};
    for (const auto& [widget, heading] : headings) {
        widget->setText(displayText(heading->caption));
        widget->move(pixels(heading->rect).topLeft());
        if (heading->autoSize) {
            widget->adjustSize();
        } else {
            widget->resize(pixels(heading->rect).size());
        }
    }
    for (int j = 0; j < gallery::buttonCount; ++j) {
        const ButtonControl& button = form_.command1[j];
        command1_[j]->setGeometry(pixels(button.rect));
        command1_[j]->setVisible(button.visible);
        command1_[j]->setEnabled(button.enabled);
    }
    shape1_->setGeometry(pixels(form_.shape1.rect));
    shape1_->setVisible(form_.shape1.visible);
    placeWindow();
}

// The model's sizes are outer sizes. The client area is what remains inside
// the platform's frame, but never so little that the buttons, which stand
// below the last visible row of captions, are cut off.
QSize GalleryWindow::clientSize() const
{
    const FrameMargins margins = frame_ ? frame_->margins() : FrameMargins{};
    const PixelRect client =
        clientOf({0, 0, twipsToPixels(form_.width), twipsToPixels(form_.height)}, margins);
    int width = client.width;
    int height = client.height;
    for (const QPushButton* button : command1_) {
        if (!button->isHidden()) {
            height = std::max(height, button->geometry().bottom() + 1 + 4);
            width = std::max(width, button->geometry().right() + 1 + 4);
        }
    }
    return {width, height};
}

// Page changes set the size only: the window stays where it is.
void GalleryWindow::placeWindow()
{
    setFixedSize(clientSize());
}

// The outer top-left corner at the screen's top-left corner.
void GalleryWindow::placeAtCorner()
{
    const QRect area = screen() != nullptr ? screen()->geometry() : QRect();
    const FrameMargins margins = frame_ ? frame_->margins() : FrameMargins{};
    const QSize client = clientSize();
    placeOuter(*this,
               {area.x(), area.y(), client.width() + margins.left + margins.right,
                client.height() + margins.top + margins.bottom},
               margins);
}

void GalleryWindow::formLoad()
{
    windows_.unloadSelectionWindow();
    // The frame is known before the window is mapped, and the first page
    // is laid out before it too: the window appears once, at the corner and
    // at its size, and is never seen elsewhere or resized in view.
    frame_ = std::make_unique<WindowFrame>(*this);
    frame_->onChange([this] { placeAtCorner(); });
    CellPictures pictures(image1_);
    GalleryContext context{windows_.state, form_, pictures, todayMonthDayYear()};
    openGalleryPages(context);
    syncWidgets();
    placeAtCorner();
    show();
}

void GalleryWindow::unload()
{
    unloading_ = true;
    hide();
    deleteLater();
}

void GalleryWindow::image1Click(int cell)
{
    if (cell < 0 || cell >= gallery::cellCount) {
        return;
    }
    frameCell(form_, cell);
    selectSkinOfCell(windows_.state, cell, windows_.state.pageCount > 1);
    syncWidgets();
}

void GalleryWindow::command1Click(int index)
{
    const std::string title(windows_.profile.messageTitle);
    switch (index) {
    case gallery::loadButton: {
        const InstallOutcome outcome =
            installSelectedSkin(windows_.state, windows_.profile, chosenPlaneCode(windows_));
        if (outcome.stopMessage) {
            windows_.desktop.showMessage({*outcome.stopMessage, MessageIcon::Information, title});
        }
        const std::string report = outcome.reportText();
        if (!report.empty()) {
            windows_.desktop.showMessage({report, MessageIcon::Information, title});
        }
        return;
    }
    case gallery::cancelButton:
        windows_.unloadGallery();
        windows_.loadSelectionWindow();
        return;
    case gallery::nextButton:
    case gallery::previousButton: {
        CellPictures pictures(image1_);
        GalleryContext context{windows_.state, form_, pictures, todayMonthDayYear()};
        if (index == gallery::nextButton) {
            nextPage(context);
        } else {
            previousPage(context);
        }
        syncWidgets();
        return;
    }
    case gallery::exitButton:
        windows_.desktop.endProgram();
        return;
    case gallery::printButton: {
        if (const MaybeFailure failed = printer_.printWindow(*this)) {
            windows_.desktop.showMessage({std::string(windows_.profile.printFailurePrefix) +
                                              std::to_string(failed->number) + ":\r\n" +
                                              failed->description,
                                          MessageIcon::Information, title});
        }
        return;
    }
    default:
        return;
    }
}

void GalleryWindow::closeEvent(QCloseEvent* event)
{
    if (unloading_) {
        event->accept();
        return;
    }
    // The gallery is the program's only window: closing it ends the program.
    event->ignore();
    windows_.desktop.endProgram();
}

} // namespace ptl
