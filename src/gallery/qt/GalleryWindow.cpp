#include "gallery/qt/GalleryWindow.h"

#include "app/qt/ProgramWindows.h"
#include "gallery/GalleryPages.h"
#include "gallery/qt/DisplayText.h"
#include "gallery/qt/GalleryWidgets.h"
#include "gallery/qt/PagePictures.h"
#include "gallery/qt/WindowPrinter.h"
#include "install/SkinInstaller.h"
#include "install/SkinSelection.h"
#include "platform/FileServices.h"
#include "platform/TodayDate.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QPixmap>
#include <QPushButton>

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

// The forms name Windows fonts; Liberation Sans has Arial's metrics, and the
// platform's own sans stands in for MS Sans Serif.
QFont fontOf(const FontSpec& spec)
{
    const QString family = QString::fromStdString(spec.family);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive)) {
        font.setFamily(family);
    } else if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) {
        font.setFamily(QStringLiteral("Liberation Sans"));
    }
    font.setPointSizeF(spec.points);
    font.setBold(spec.bold);
    return font;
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

GalleryWindow::GalleryWindow(ProgramWindows& windows)
    : windows_(windows), form_(designedGalleryForm(windows.profile))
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
QLabel* GalleryWindow::label1(int cell) const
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
        label1_[k] = borderedLabel(this, form_.label[k].background);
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
    for (int j = 0; j < gallery::buttonCount; ++j) {
        command1_[j] = new QPushButton(this);
        command1_[j]->setObjectName(QStringLiteral("Command1_%1").arg(j));
        command1_[j]->setText(displayText(form_.command1[j].caption));
        command1_[j]->setFont(fontOf(form_.command1[j].font));
        command1_[j]->setAutoDefault(false);
        connect(command1_[j], &QPushButton::clicked, this, [this, j] { command1Click(j); });
    }
    // Created last, so it lies above the thumbnails.
    shape1_ = new SelectionFrame(this, colour(form_.shape1.colour), form_.shape1.lineWidth);
    shape1_->setObjectName(QStringLiteral("Shape1"));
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
    shape1_->raise();
    placeWindow();
}

// The model's sizes are outer sizes. The client area is what remains inside
// the platform's frame, but never so little that the buttons, which stand
// below the last visible row of captions, are cut off.
QSize GalleryWindow::frameExtra() const
{
    return isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
}

void GalleryWindow::placeWindow()
{
    const QSize extra = frameExtra();
    appliedFrameExtra_ = extra;
    int clientWidth = twipsToPixels(form_.width) - extra.width();
    int clientHeight = twipsToPixels(form_.height) - extra.height();
    for (const QPushButton* button : command1_) {
        if (!button->isHidden()) {
            clientHeight = std::max(clientHeight, button->geometry().bottom() + 1 + 4);
            clientWidth = std::max(clientWidth, button->geometry().right() + 1 + 4);
        }
    }
    setFixedSize(clientWidth, clientHeight);
}

void GalleryWindow::formLoad()
{
    windows_.unloadSelectionWindow();
    // Placed before showing as well, so that a window manager maps the
    // window where the program puts it rather than where it likes.
    move(0, 0);
    show();
    move(0, 0); // top-left corner of the screen, frame included
    keepAtTopLeft_ = true;
    PagePictures pictures(image1_, form_);
    GalleryContext context{windows_.state, form_, pictures, todayMonthDayYear()};
    openGalleryPages(context);
    pictures.show();
    syncWidgets();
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
        PagePictures pictures(image1_, form_);
        GalleryContext context{windows_.state, form_, pictures, todayMonthDayYear()};
        if (index == gallery::nextButton) {
            nextPage(context);
        } else {
            previousPage(context);
        }
        pictures.show();
        syncWidgets();
        return;
    }
    case gallery::exitButton:
        windows_.desktop.endProgram();
        return;
    case gallery::printButton: {
        if (const MaybeFailure failed = windows_.printer.printWindow(*this)) {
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

// Once the window manager has framed the window, the outer size is known:
// fit the client area to it and put the frame itself at the corner.
void GalleryWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (frameExtra() == appliedFrameExtra_) {
        return;
    }
    placeWindow();
    if (keepAtTopLeft_ && !frameExtra().isNull()) {
        keepAtTopLeft_ = false;
        move(0, 0);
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
