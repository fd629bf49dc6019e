// PtL3A, the selection window. Form_Load derives the folders, scans the
// store and fills the plane list; GO runs the skin search on this thread and
// hands over to the gallery; Cancel and the title bar end the program.
// Everything it reads and writes goes through the WindowSwitchboard: the
// program state (Module1), the edition profile for every value that differs between
// the editions, the desktop seams for message boxes and the program's end,
// and loadGallery() for the next window. The layout comes from the twips
// model in selection/SelectionLayout.h, converted to pixels in one place.
#include "selection/qt/SelectionWindow.h"

#include "install/InstallRecovery.h"
#include "platform/FileServices.h"
#include "platform/Twips.h"
#include "platform/qt/FormButton.h"
#include "platform/qt/FormFonts.h"
#include "platform/qt/WindowFrame.h"
#include "selection/BasePlaneTable.h"
#include "selection/GameFolder.h"
#include "selection/SelectionLayout.h"
#include "selection/SkinScan.h"
#include "selection/SkinSearch.h"
#include "state/WindowSwitchboard.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace ptl {

namespace layout = selection_layout;

namespace {

constexpr std::string_view noPlaneChosen = "Base Plane";

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect pixelRect(const layout::TwipsRect& rect)
{
    return {twipsToPixels(rect.left), twipsToPixels(rect.top), twipsToPixels(rect.width),
            twipsToPixels(rect.height)};
}

void fillWith(QWidget& widget, layout::BgrColour colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colourFromBgr(colour.value));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

template <typename Widget> Widget* place(QWidget* parent, const layout::ControlLayout& control)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(qs(control.name));
    widget->setGeometry(pixelRect(control.rect));
    widget->setFont(formFont(control.font.family, control.font.points,
                             control.font.weight == layout::FontWeight::Bold));
    return widget;
}

QLabel* placeLabel(QWidget* parent, const layout::ControlLayout& control)
{
    auto* label = place<QLabel>(parent, control);
    label->setText(qs(control.text));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fillWith(*label, layout::panelBackground);
    return label;
}

QPushButton* placeButton(QWidget* parent, const layout::ControlLayout& control)
{
    auto* button = place<FormButton>(parent, control);
    button->setText(qs(control.text));
    return button;
}

} // namespace

SelectionWindow::SelectionWindow(WindowSwitchboard& windows)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      windows_(windows)
{
    setObjectName(QStringLiteral("PtL3A"));
    setWindowTitle(qs(windows_.profile.windowCaption));
    setFixedSize(twipsToPixels(layout::clientWidth), twipsToPixels(layout::clientHeight));
    fillWith(*this, layout::windowBackground);
    buildControls();
}

SelectionWindow::~SelectionWindow() = default;

void SelectionWindow::buildControls()
{
    panel_ = new QFrame(this);
    panel_->setObjectName(qs(layout::panel.name));
    panel_->setGeometry(pixelRect(layout::panel.rect));
    panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    fillWith(*panel_, layout::panelBackground);

    label1_ = placeLabel(panel_, layout::label1);

    combo1_ = place<QComboBox>(panel_, layout::combo1);
    combo1_->setEditable(true);
    // Typed text must choose nothing: no new entries, no completion, and no
    // choosing of a matching entry when editing ends (Enter, Tab, focus loss).
    combo1_->setInsertPolicy(QComboBox::NoInsert);
    combo1_->setCompleter(nullptr);
    QObject::disconnect(combo1_->lineEdit(), &QLineEdit::editingFinished, combo1_, nullptr);
    combo1_->setEditText(qs(layout::combo1.text));
    // activated() comes from a choice in the open list and from the arrow
    // keys, never from setting the index in code.
    connect(combo1_, &QComboBox::activated, this, &SelectionWindow::combo1Click);

    label2_ = placeLabel(panel_, layout::label2);
    label2_->hide();

    command1_ = placeButton(panel_, layout::command1);
    connect(command1_, &QPushButton::clicked, this, &SelectionWindow::command1Click);
    command2_ = placeButton(panel_, layout::command2);
    connect(command2_, &QPushButton::clicked, this, &SelectionWindow::command2Click);

    label1_->setFocusPolicy(Qt::NoFocus);
    label2_->setFocusPolicy(Qt::NoFocus);
    setTabOrder(combo1_, command1_);
    setTabOrder(command1_, command2_);
    combo1_->setFocus();
}

void SelectionWindow::formLoad()
{
    // On screen at once, so that it is seen while the store is scanned, and
    // centred from its outer size before it is mapped: the frame is known
    // first, so the window never shows elsewhere. Should the window manager
    // frame it otherwise after all, it is centred again from that frame.
    frame_ = std::make_unique<WindowFrame>(*this);
    frame_->onChange([this] { centreOnScreen(); });
    centreOnScreen();
    show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    Module1& state = windows_.state;
    if (deriveFolders(state, platform::currentDirectory())) {
        return;
    }
    if (contaSkins(state, windows_.profile)) {
        return;
    }
    if (checkInstallation(state.gameDir) == InstallationCheck::Missing) {
        windows_.desktop.showMessage({"Incorrect Installation!\n"
                                      "Paintloupe folder is not under EAW folder!\n"
                                      "Please check ReadMe.txt.",
                                      MessageIcon::Stop,
                                      std::string(windows_.profile.messageTitle)});
        return;
    }
    // An eaw.ini that exists but cannot be opened is still an installation.
    fillPlaneList();

    // An installation cut short by a crash or a kill is undone at once.
    const RecoveryOutcome recovery = recoverInterruptedInstallationAt(state.gameDir);
    if (!recovery.message.empty()) {
        windows_.desktop.showMessage({recovery.message, MessageIcon::Information,
                                      std::string(windows_.profile.messageTitle)});
    }
}

void SelectionWindow::centreOnScreen()
{
    const QScreen* display = screen();
    if (display == nullptr) {
        return;
    }
    const QRect area = display->geometry();
    const FrameMargins& margins = frame_->margins();
    const PixelRect outerSize = outerOf(
        {0, 0, twipsToPixels(layout::clientWidth), twipsToPixels(layout::clientHeight)}, margins);
    placeOuter(*this,
               centredOuter({area.x(), area.y(), area.width(), area.height()}, outerSize.width,
                            outerSize.height),
               margins);
}

void SelectionWindow::fillPlaneList()
{
    Module1& state = windows_.state;
    for (std::size_t k = 0; k < basePlaneTable.size(); ++k) {
        combo1_->addItem(qs(basePlaneTable[k].displayText));
        state.planeCodes[k] = std::string(basePlaneTable[k].code);
    }
    // Adding the first entry made it current; the list starts with none.
    combo1_->setCurrentIndex(-1);
    combo1_->setEditText(qs(noPlaneChosen));
}

void SelectionWindow::combo1Click(int index)
{
    if (index < 0 || index >= combo1_->count()) {
        return;
    }
    Module1& state = windows_.state;
    state.planeName = combo1_->itemText(index).toStdString();
    chosenPlaneCode(windows_) = state.planeCodes[static_cast<std::size_t>(index)];
}

void SelectionWindow::command1Click()
{
    Module1& state = windows_.state;
    const EditionProfile& profile = windows_.profile;
    if (state.planeName.empty() || state.planeName == noPlaneChosen) {
        combo1_->setFocus();
        return;
    }

    label2_->show();
    setCursor(Qt::WaitCursor);
    // The search holds the thread; paint the busy look before it starts.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const std::string planeCode = chosenPlaneCode(windows_);
    if (const auto stop = searchSkins(state, profile, planeCode)) {
        // Without a word the window would stay busy for good.
        reportSearchStop(*stop);
        returnToIdle();
        return;
    }
    unsetCursor();

    if (state.skinCount == 0) {
        showWarning("Sorry, no skins for this plane!...");
        returnToIdle();
        return;
    }
    if (state.skinCount > profile.warnAboveSkinCount) {
        showWarning("There are " + std::to_string(state.skinCount) + " skins for this plane!!\n" +
                    std::string(profile.warnLastLine));
    }
    unsetCursor();
    windows_.loadGallery();
}

void SelectionWindow::command2Click()
{
    windows_.desktop.endProgram();
}

void SelectionWindow::reportSearchStop(const SearchStop& stop)
{
    switch (windows_.profile.searchStopReport) {
    case SearchStopReport::NamedDescriptorBox:
        windows_.desktop.showMessage({stop.sentence(), MessageIcon::Information,
                                      std::string(windows_.profile.messageTitle)});
        break;
    case SearchStopReport::ErrorNumberBox:
        showError(stop.failure.number, stop.failure.description);
        break;
    }
}

void SelectionWindow::showError(int number, const std::string& description)
{
    windows_.desktop.showMessage({"Error " + std::to_string(number) + ":\r\n" + description,
                                  MessageIcon::Information,
                                  std::string(windows_.profile.messageTitle)});
}

void SelectionWindow::showWarning(const std::string& text)
{
    windows_.desktop.showMessage(
        {text, MessageIcon::Warning, std::string(windows_.profile.messageTitle)});
}

void SelectionWindow::returnToIdle()
{
    unsetCursor();
    label2_->hide();
}

void SelectionWindow::unload()
{
    unloadedByProgram_ = true;
    hide();
    deleteLater();
}

void SelectionWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!unloadedByProgram_) {
        // The only open window: closing it from its title bar ends the program.
        windows_.desktop.endProgram();
    }
}

} // namespace ptl
