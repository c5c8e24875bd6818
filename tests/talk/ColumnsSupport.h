/*
 * Builds server replies as variant maps and supplies a fixture that registers the column screens,
 * so a test can open one by name and feed it chosen data. The reply builders nest: single issues
 * or users go into lists, and the lists into a page or subscriber reply. Screens are opened
 * through the current top screen, with parameters placed in the shared cache beforehand.
 * Registration lasts for one test, and the navigation stack is emptied before the names are
 * removed.
 */
#pragma once

// The column pages, the browser, the search, the guest issues and the subscriber grid over the
// recording request form of the room tests. The screens these open that are not under test here
// (issue creation, the settings) are named stand-ins that only tell which name opened them.
#include "HomeSupport.h"

#include "core/Session.h"
#include "talk/StockTalkInfoTableViewCell.h"

#include "talk/StockTalkGuestInfoController.h"
#include "talk/StockTalkInfoController.h"
#include "talk/StockTalkMyInfoController.h"
#include "talk/StockTalkSearch.h"
#include "talk/StockTalkSubscribed.h"
#include "talk/StockTalkSubscriberInfo.h"

namespace talktest {

// The fixture both registers and removes these by walking the list, so a further target only needs
// its name added here.
inline const QStringList ColumnTargets = {QStringLiteral("STCreateIssueViewController"),
                                          QStringLiteral("StockTalkMyInfoSetting")};

// An issue as the server lists it.
inline QVariantMap issueJson(int n, const QString &talkId = QStringLiteral("301"),
                             const QString &time = QStringLiteral("20261201100000"))
{
    // Everything countable derives from n, so a test can tell rows apart: n = 3 gives id 5003, 103
    // plays and 3 comments. Both times are the same value, and by default all issues share it.
    return QVariantMap{{"issueId", QString::number(5000 + n)},
                       {"talkId", talkId},
                       {"issueTitle", QStringLiteral("第%1期 周一开盘怎么看").arg(n)},
                       {"issueTime", time},
                       {"lastUpdateTime", time},
                       {"playNum", 100 + n},
                       {"commentNum", n},
                       {"guestNames", QStringLiteral("老王,小李")}};
}

// Consecutive issues starting at from: (1, 3) gives the ids 5001 to 5003, and the following page
// starts at from + count. A count of 0 gives an empty list.
inline QVariantList issuesJson(int from, int count, const QString &talkId = QStringLiteral("301"))
{
    QVariantList out;
    for (int i = 0; i < count; ++i)
        out << issueJson(from + i, talkId);
    return out;
}

// The logo address points to the local machine, so showing a column in a test does not depend on
// an outside server.
inline QVariantMap talkJson(const QString &talkId = QStringLiteral("301"), qint64 orderNum = 12345,
                            const QString &desc = QStringLiteral("每周一期，聊聊大盘和热点板块。"))
{
    return QVariantMap{{"talkId", talkId},     {"talkName", QStringLiteral("老周说盘")},
                       {"talkDesc", desc},     {"userName", QStringLiteral("老周")},
                       {"orderNum", orderNum}, {"talkLogo", QStringLiteral("http://127.0.0.1:1/logo.png")}};
}

// The subscription flag sits beside the column in the reply, not inside it, so the same column map
// serves both states.
inline QVariantMap pageReply(const QVariantList &issues, bool isOrder = false, const QVariantMap &talk = talkJson())
{
    return QVariantMap{{"success", true}, {"talk", talk}, {"isOrder", isOrder}, {"issueList", issues}};
}

inline QVariantMap userJson(int n)
{
    // Ids start at 20000, and each n divisible by 3 is marked: 3 and 6 are, 4 and 5 are not, so a
    // page of three or more shows both kinds.
    return QVariantMap{{"userId", QString::number(20000 + n)},
                       {"name", QStringLiteral("股友%1").arg(n)},
                       {"headurl", QStringLiteral("http://127.0.0.1:1/u%1.png").arg(n)},
                       {"isVip", n % 3 == 0 ? 1 : 0}};
}

// The total is passed separately from the number of users listed, so one page of a longer list can
// be made: (0, 20, 45) lists 20 users of 45.
inline QVariantMap usersReply(int from, int count, qint64 orderNum)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << userJson(from + i);
    return QVariantMap{{"success", true}, {"orderNum", orderNum}, {"userList", list}};
}

// Adds the column screens to the room fixture and offers the steps the tests share: open by name,
// go back, and read the top screen's name or a section's row count.
class ColumnsFixture : public PlayRoomFixture {
protected:
    void SetUp() override
    {
        PlayRoomFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.add<StockTalkInfoController>(QStringLiteral("StockTalkInfoController"));
        r.add<StockTalkMyInfoController>(QStringLiteral("StockTalkMyInfoController"));
        r.add<StockTalkSubscribed>(QStringLiteral("StockTalkSubscribed"));
        r.add<StockTalkSearch>(QStringLiteral("StockTalkSearch"));
        r.add<StockTalkGuestInfoController>(QStringLiteral("StockTalkGuestInfoController"));
        r.add<StockTalkSubscriberInfo>(QStringLiteral("StockTalkSubscriberInfo"));
        r.add<StockTalkIndexVC>(QStringLiteral("StockTalkIndexVC"));
        // The name is captured by value because the factory runs when a screen is opened, long
        // after this loop variable is gone.
        for (const QString &name : ColumnTargets)
            r.add(name, [name] { return static_cast<ui::ViewController *>(new NamedScreen(name)); });
    }
    void TearDown() override
    {
        // Screens are popped one at a time, each transition finished before the next, until only
        // the root is left. The short wait lets pending events run while the names are still
        // registered.
        while (nav()->count() > 1) {
            nav()->popViewController(false);
            nav()->finishTransition();
        }
        qmxtest::wait(5);
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        for (const QString &name : ColumnTargets)
            r.remove(name);
        for (const char *name : {"StockTalkInfoController", "StockTalkMyInfoController", "StockTalkSubscribed",
                                 "StockTalkSearch", "StockTalkGuestInfoController", "StockTalkSubscriberInfo",
                                 "StockTalkIndexVC"})
            r.remove(QString::fromLatin1(name));
        PlayRoomFixture::TearDown();
    }

    template <typename Screen>
    Screen *openByName(const QString &name)
    {
        // Navigation starts from the screen now on top, which must be a QMXBaseViewController.
        auto *top = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
        top->pageToViewControllerForName(name, false);
        nav()->finishTransition();
        qmxtest::wait(5);
        // Null when the top screen is of another type, so callers check the result before using
        // it.
        return qobject_cast<Screen *>(nav()->topViewController());
    }
    template <typename Screen>
    Screen *openWith(const QString &name, const QVariantMap &params, const QString &model = StockTalkDict)
    {
        // All parameters are written before the screen is opened. The cache takes the value ahead
        // of the key, the reverse of the map's order.
        for (auto it = params.begin(); it != params.end(); ++it)
            QMXCache::shareQMXCache().putValueToParamDictionary(model, it.value(), it.key());
        return openByName<Screen>(name);
    }
    QString topName() const
    {
        QWidget *top = nav()->topViewController();
        // An object name takes precedence; a screen without one is known by its class name.
        return top->objectName().isEmpty() ? QString::fromLatin1(top->metaObject()->className()) : top->objectName();
    }
    void back()
    {
        nav()->popViewController(false);
        nav()->finishTransition();
        qmxtest::wait(5);
    }
    static QString userId() { return Session::current().userId(); }
    // The rows of a table's section as the data source counts them.
    static int rows(ui::TableView *table, int section) { return table->numberOfRowsInSection(section); }
    static void showAll(QWidget *screen)
    {
        screen->resize(320, 568);
        qmxtest::wait(20);
    }
};

} // namespace talktest
