// The states one tap inside a screen (--text-states, app/ScreenStates.h): which keys are walked,
// how each is named, and that each is pressed as a finger presses it, its state written beside the
// screen's own texts.
#include "ScreenContrast.h"
#include "ScreenStates.h"

#include "platform/ScrollView.h"
#include "platform/StateKeys.h"
#include "toolkit/QMXSegmentedControl.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

struct StatesWindow {
    std::unique_ptr<QWidget> window = screentest::whiteWindow();
    QMXSegmentedControl *segments = nullptr;
    QPushButton *pictureTab = nullptr; // a tab drawn with a picture and a caption on it
    int pictureTabPresses = 0;

    StatesWindow()
    {
        window->resize(320, 200);
        segments = new QMXSegmentedControl({QStringLiteral("日线"), QStringLiteral("周线"), QStringLiteral("月线")},
                                           window.get());
        segments->setGeometry(10, 10, 300, 30);
        segments->setSelectedSegmentIndex(0);
        pictureTab = new QPushButton(window.get());
        pictureTab->setGeometry(10, 50, 100, 40);
        ui::markStateKey(pictureTab);
        auto *caption = new QLabel(QStringLiteral("手机通讯录"), pictureTab);
        caption->setGeometry(0, 20, 100, 18);
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        QObject::connect(pictureTab, &QPushButton::clicked, [this] { ++pictureTabPresses; });
        // Not walked: a key that is no state key, a hidden one, one under a panel, a greyed one.
        new QPushButton(QStringLiteral("分享"), window.get());
        auto *hidden = new QPushButton(QStringLiteral("藏起来"), window.get());
        ui::markStateKey(hidden);
        hidden->hide();
        auto *under = new QPushButton(QStringLiteral("盖住了"), window.get());
        under->setGeometry(120, 50, 80, 40);
        ui::markStateKey(under);
        auto *panel = new QWidget(window.get());
        panel->setGeometry(115, 45, 90, 50);
        panel->setAutoFillBackground(true);
        auto *greyed = new QPushButton(QStringLiteral("灰的"), window.get());
        greyed->setGeometry(210, 50, 80, 40);
        ui::markStateKey(greyed);
        greyed->setEnabled(false);
        window->show();
    }
};

TEST(ScreenStates, WalksTheStateKeysInSightThatAreNotChosenAndNamesThem)
{
    StatesWindow w;
    QStringList names;
    for (QWidget *key : ScreenStates::keysInSight(w.window.get()))
        names << ScreenStates::keyName(key);
    EXPECT_EQ(names, (QStringList{QStringLiteral("周线"), QStringLiteral("月线"), QStringLiteral("手机通讯录")}));
}

TEST(ScreenStates, PressesEachKeyAsAFingerAndWritesItsStateBesideTheScreens)
{
    StatesWindow w;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ScreenStates states([&w] { return w.window.get(); }, folder.path());
    const struct {
        const char *pressed;
        int segment;
        int pictureTabPresses;
    } steps[] = {{"周线", 1, 0}, {"月线", 2, 0}, {"手机通讯录", 2, 1}};
    int n = 0;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.pressed);
        ASSERT_TRUE(states.pressNext());
        EXPECT_TRUE(states.awaitsState());
        EXPECT_EQ(w.segments->selectedSegmentIndex(), step.segment);
        EXPECT_EQ(w.pictureTabPresses, step.pictureTabPresses);
        QString error;
        ASSERT_TRUE(states.saveState(&error)) << error.toStdString();
        EXPECT_FALSE(states.awaitsState());
        const QDir state(QDir(folder.path()).filePath(QStringLiteral("state-%1").arg(++n)));
        EXPECT_TRUE(QFileInfo::exists(state.filePath(QStringLiteral("texts.json"))));
        QFile pressed(state.filePath(QStringLiteral("pressed.txt")));
        ASSERT_TRUE(pressed.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(pressed.readAll()), QString::fromUtf8(step.pressed));
    }
    // Then the key that may open something over the screen (分享): it opens nothing here, so no
    // state is written for it and nothing is wrong with it.
    ASSERT_TRUE(states.pressNext());
    EXPECT_TRUE(states.awaitsOverlay());
    QString error;
    ASSERT_TRUE(states.saveState(&error)) << error.toStdString();
    EXPECT_FALSE(states.pressNext());
    EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath(QStringLiteral("state-4"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath(QStringLiteral("opened.txt"))));
}

// A paged view of `pages` pages as wide as the window, each page a label naming it.
struct PagedWindow {
    std::unique_ptr<QWidget> window = screentest::whiteWindow();
    ui::ScrollView *pager = nullptr;

    explicit PagedWindow(int pages)
    {
        window->resize(320, 480);
        pager = new ui::ScrollView(window.get());
        pager->setGeometry(0, 0, 320, 480);
        pager->setPagingEnabled(true);
        pager->setContentSize(QSizeF(320.0 * pages, 480));
        for (int page = 0; page < pages; ++page) {
            auto *label = new QLabel(QStringLiteral("第%1页").arg(page + 1), pager->contentView());
            label->setGeometry(320 * page + 100, 200, 120, 30);
        }
        window->show();
    }
};

// Lets the event loop run until `done`, for at most 20 s (a hang, not a measure of time).
bool runUntil(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(20000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Each page after the first is reached by a finger's swipe, the last one included, and named in
// the state the walk writes for it; the walk ends on the last page.
TEST(ScreenStatesPages, SwipesToEveryPageUpToTheLast)
{
    for (const int pages : {2, 3, 4}) {
        SCOPED_TRACE(pages);
        PagedWindow w(pages);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ScreenStates states([&w] { return w.window.get(); }, folder.path(), ScreenStates::Walk::PagesOnly);
        QStringList named;
        while (states.pressNext()) {
            ASSERT_TRUE(runUntil([&] { return !states.isMoving() && !w.pager->isDecelerating() && !w.pager->isScrollAnimating(); }));
            QString error;
            ASSERT_TRUE(states.saveState(&error)) << error.toStdString();
            ASSERT_LT(named.size(), pages) << "the walk swipes on past the last page";
            QFile pressed(QDir(folder.path()).filePath(QStringLiteral("state-%1/pressed.txt").arg(named.size() + 1)));
            ASSERT_TRUE(pressed.open(QIODevice::ReadOnly));
            named << QString::fromUtf8(pressed.readAll());
        }
        QStringList expected;
        for (int page = 2; page <= pages; ++page)
            expected << QStringLiteral("page %1 of %2").arg(page).arg(pages);
        EXPECT_EQ(named, expected);
        EXPECT_EQ(std::lround(w.pager->contentOffset().x() / 320), pages - 1) << "the walk ends on the last page";
    }
}

} // namespace
