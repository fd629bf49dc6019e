// Each executable's name, version and window icon on the desktop.
#include "app/qt/ProgramIdentity.h"
#include "edition/Editions.h"

#include <QApplication>
#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

namespace ptl {
namespace {

TEST(ProgramIdentity, NameVersionAndOneIconForBothEditions)
{
    struct Row {
        const EditionProfile* profile;
        const char* name;
        const char* version;
    };
    QImage firstIcon;
    for (const Row& row :
         {Row{&currentEdition, "PtL31", "3.01"}, Row{&earlierEdition, "Ploupe1", "1.00"}}) {
        SCOPED_TRACE(row.name);
        applyProgramIdentity(*row.profile);
        EXPECT_EQ(QApplication::applicationName(), row.name);
        EXPECT_EQ(QApplication::applicationVersion(), row.version);
        // A display name would be appended to every title bar, boxes included.
        EXPECT_EQ(QApplication::applicationDisplayName(), row.name);
        const QImage icon = QApplication::windowIcon().pixmap(32, 32).toImage();
        ASSERT_FALSE(icon.isNull());
        if (firstIcon.isNull()) {
            firstIcon = icon;
        } else {
            EXPECT_EQ(icon, firstIcon);
        }
    }
    QApplication::setApplicationName(QString());
    QApplication::setApplicationVersion(QString());
    QApplication::setWindowIcon(QIcon());
}

} // namespace
} // namespace ptl
