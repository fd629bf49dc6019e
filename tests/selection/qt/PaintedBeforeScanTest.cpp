// SPDX-License-Identifier: GPL-3.0-or-later
// The selection window is painted before the store is scanned: at its first
// paint the store folder has not been opened yet, and it is opened after.
#include "selection/qt/SelectionFixture.h"

#include "edition/Editions.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace ptl::test {
namespace {

// Whether the store folder has been opened (listed) since the last call.
class FolderOpens {
public:
    explicit FolderOpens(const std::filesystem::path& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        watching_ = fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN) >= 0;
    }
    ~FolderOpens()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FolderOpens(const FolderOpens&) = delete;
    FolderOpens& operator=(const FolderOpens&) = delete;

    bool watching() const { return watching_; }
    bool openedSinceLastAsked()
    {
        alignas(inotify_event) char events[4096];
        bool opened = false;
        while (::read(fd_, events, sizeof events) > 0) {
            opened = true;
        }
        return opened;
    }

private:
    int fd_;
    bool watching_ = false;
};

// Notes, at the selection window's first paint, whether the store was opened.
class FirstPaintOfSelection final : public QObject {
public:
    explicit FirstPaintOfSelection(FolderOpens& opens) : opens_(opens) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted &&
            qobject_cast<SelectionWindow*>(watched) != nullptr) {
            painted = true;
            storeOpenedBefore = opens_.openedSinceLastAsked();
        }
        return false;
    }
    bool painted = false;
    bool storeOpenedBefore = false;

private:
    FolderOpens& opens_;
};

TEST(SelectionPaintedFirst, TheWindowIsPaintedBeforeTheStoreIsScanned)
{
    GameFolder game;
    game.addSkins(1, 3, "109E");
    FolderOpens opens(game.builder().store());
    ASSERT_TRUE(opens.watching());
    FirstPaintOfSelection watch(opens);
    QCoreApplication::instance()->installEventFilter(&watch);
    Program program(currentEdition);
    program.load();
    QCoreApplication::instance()->removeEventFilter(&watch);

    EXPECT_TRUE(watch.painted);
    EXPECT_FALSE(watch.storeOpenedBefore);
    EXPECT_TRUE(opens.openedSinceLastAsked()) << "the scan lists the store after the paint";
    EXPECT_EQ(program.state.lastSkinNumber, 3);
}

} // namespace
} // namespace ptl::test
