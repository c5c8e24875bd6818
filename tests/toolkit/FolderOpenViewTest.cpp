// The folder-opening animation: the part below the point slides down by the panel's height and
// uncovers the panel; a tap on the part above closes it, the panel goes back to its parent hidden
// and the folder goes away. Upwards the part above slides up instead.
#include "support/WidgetHelpers.h"
#include "toolkit/QMXFolderOpenView.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

TEST(FolderOpenView, OpensDownAndClosesOnATapAbove)
{
    QWidget base;
    base.resize(320, 568);
    base.show();
    QWidget owner;
    auto *panel = new QWidget(&owner);
    panel->resize(320, 60);
    panel->hide();
    bool closed = false;
    QPointer<QMXFolderOpenView> folder =
        QMXFolderOpenView::openFolderAtPoint(QPoint(140, 69), panel, &base, QMXFolderOpenView::Down, [&closed] { closed = true; });
    ASSERT_TRUE(folder);
    EXPECT_EQ(panel->parentWidget(), folder.data());
    EXPECT_EQ(panel->geometry(), QRect(0, 69, 320, 60));
    ASSERT_TRUE(qmxtest::waitFor([&] { return folder->slidingPart()->y() == 69 + 60; }, 3000));
    EXPECT_EQ(folder->stillPart()->geometry(), QRect(0, 0, 320, 69));
    EXPECT_TRUE(folder->isOpen());
    // A tap on the sliding part does nothing; one on the still part closes.
    qmxtest::tap(folder->slidingPart());
    EXPECT_TRUE(folder->isOpen());
    qmxtest::tap(folder->stillPart());
    ASSERT_TRUE(qmxtest::waitFor([&] { return closed && !folder; }, 3000));
    EXPECT_EQ(panel->parentWidget(), &owner);
    EXPECT_TRUE(panel->isHidden());
}

TEST(FolderOpenView, OpensUpAndRefusesNothingToOpen)
{
    QWidget base;
    base.resize(320, 568);
    base.show();
    QWidget panel;
    panel.resize(320, 40);
    EXPECT_FALSE(QMXFolderOpenView::openFolderAtPoint(QPoint(0, 100), nullptr, &base, QMXFolderOpenView::Up));
    QPointer<QMXFolderOpenView> folder = QMXFolderOpenView::openFolderAtPoint(QPoint(0, 300), &panel, &base, QMXFolderOpenView::Up);
    ASSERT_TRUE(folder);
    EXPECT_EQ(panel.geometry(), QRect(0, 260, 320, 40));
    ASSERT_TRUE(qmxtest::waitFor([&] { return folder->slidingPart()->y() == -40; }, 3000));
    EXPECT_EQ(folder->stillPart()->y(), 300);
    folder->close();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !folder; }, 3000));
    EXPECT_EQ(panel.parentWidget(), nullptr);
}
