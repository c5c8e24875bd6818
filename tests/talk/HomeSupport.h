/*
 * Opens the real home, edit and message screens over a request form that records what is sent, so
 * a test answers each request itself. The fixture registers these three screens and a named
 * placeholder for each further target, which lets a test check navigation by the object name on
 * top. Opening goes through the current top screen and finishes the transition before the result
 * is read. Teardown pops back to the first screen before the names are removed. The JSON helpers
 * build the column lists a test replies with.
 */
#pragma once

// The talk-show home, its edit screen and the messages over the recording request form of the room
// tests: the screens they open by name are stand-ins that only tell which name opened them.
// The room's support header turns animations off without including their header.
#include "platform/Animation.h"

#include "PlayRoomSupport.h"

#include "core/QMXBaseViewController.h"
#include "platform/View.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "talk/STMyMsgViewController.h"
#include "talk/StockTalkDeleteAlbumVC.h"
#include "talk/StockTalkIndexVC.h"

namespace talktest {

// A screen opened by name, named after the name that opened it.
class NamedScreen : public QMXBaseViewController {
public:
    explicit NamedScreen(const QString &name) { setObjectName(name); }
};

// These names get placeholders. The fixture both registers and removes from this list, so a new
// target needs an entry only here.
inline const QStringList TargetScreens = {
    QStringLiteral("StockTalkSubscribed"),      QStringLiteral("STCreateColumnViewController"),
    QStringLiteral("StockTalkInfoController"),  QStringLiteral("StockTalkMyInfoController"),
    QStringLiteral("StockTalkGuestInfoController"), QStringLiteral("STInviteGuestViewController"),
};

// A column as the server lists it.
inline QVariantMap columnJson(int n, const QString &time = QStringLiteral("20261201100000"),
                              const QString &name = QString())
{
    // With n = 4 this gives talkId "304" as text, hostId 30004 and orderNum 14 as numbers. Only a
    // null name gets the default; an empty but non-null one is kept, so a nameless column can be
    // tested.
    return QVariantMap{{"talkId", QString::number(300 + n)},
                       {"talkName", name.isNull() ? QStringLiteral("栏目%1").arg(n) : name},
                       {"talkLogo", QStringLiteral("http://127.0.0.1:1/logo%1.png").arg(n)},
                       {"lastUpdateTime", time},
                       {"hostId", 30000 + n},
                       {"orderNum", 10 + n}};
}

inline QVariantMap columnsReply(const QString &key, int from, int count)
{
    // The columns are numbered upwards from the first: from 1 and count 3 give 301, 302 and 303
    // under the caller's key. A count of 0 gives an empty list with success still true.
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << columnJson(from + i);
    return {{"success", true}, {key, list}};
}

class HomeFixture : public PlayRoomFixture {
protected:
    void SetUp() override
    {
        PlayRoomFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.add<StockTalkIndexVC>(QStringLiteral("StockTalkIndexVC"));
        r.add<StockTalkDeleteAlbumVC>(QStringLiteral("StockTalkDeleteAlbumVC"));
        r.add<STMyMsgViewController>(QStringLiteral("STMyMsgViewController"));
        // The name is captured by value because the factory runs later, when the loop variable is
        // gone.
        for (const QString &name : TargetScreens)
            r.add(name, [name] { return static_cast<ui::ViewController *>(new NamedScreen(name)); });
    }
    void TearDown() override
    {
        // Stops at a count of 1, so the first screen stays for the base fixture.
        while (nav()->count() > 1) {
            nav()->popViewController(false);
            nav()->finishTransition();
        }
        qmxtest::wait(5);
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        for (const QString &name : TargetScreens)
            r.remove(name);
        r.remove(QStringLiteral("StockTalkIndexVC"));
        r.remove(QStringLiteral("StockTalkDeleteAlbumVC"));
        r.remove(QStringLiteral("STMyMsgViewController"));
        PlayRoomFixture::TearDown();
    }

    template <typename Screen>
    Screen *openByName(const QString &name)
    {
        // The top screen must be a QMXBaseViewController, as the pointer is used unchecked. The
        // result is null when the opened screen has another type.
        auto *top = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
        top->pageToViewControllerForName(name, false);
        nav()->finishTransition();
        qmxtest::wait(5);
        return qobject_cast<Screen *>(nav()->topViewController());
    }
    StockTalkIndexVC *openHome() { return openByName<StockTalkIndexVC>(QStringLiteral("StockTalkIndexVC")); }
    QString topName() const { return nav()->topViewController()->objectName(); }
    void back()
    {
        nav()->popViewController(false);
        nav()->finishTransition();
        qmxtest::wait(5);
    }
    static QStringList ringIds(StockTalkAlbumListView *grid)
    {
        QStringList out;
        for (StockTalkAlbumView *ring : grid->rings())
            out << ring->albumItem().talkId;
        return out;
    }
};

} // namespace talktest
