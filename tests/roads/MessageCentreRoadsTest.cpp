// The message centre of the demo: its watch-list reminder speaks of a stock that the user's own
// watch list, as the program fetched it at sign-in, holds.
#include "RoadFixture.h"

#include "chat/MessageController.h"
#include "chat/Msg.h"
#include "market/WatchList.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace roads;

class MessageCentreRoadsTest : public RoadFixture {};

TEST_F(MessageCentreRoadsTest, TheWatchListReminderNamesAStockOfTheWatchList)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([] {
        const auto list = WatchList::cached();
        return list && !list->stocks.isEmpty();
    }, kScreenMs)) << "the watch list was not fetched";

    openMenuItem(home, QStringLiteral("消息中心"));
    auto *centre = waitForTop<MessageController>(QStringLiteral("MessageController"));
    ASSERT_NE(centre, nullptr) << "on " << topName().toStdString();
    const Msg *reminder = nullptr;
    ASSERT_TRUE(qmxtest::waitFor([&] {
        for (const Msg &m : centre->tableData())
            if (m.title == QStringLiteral("自选股提醒"))
                reminder = &m;
        return reminder != nullptr;
    }, kScreenMs)) << "no watch-list reminder";
    const QJsonObject params = QJsonDocument::fromJson(reminder->params.toUtf8()).object();
    const QString code = params.value(QStringLiteral("fullcode")).toString();
    const QString name = params.value(QStringLiteral("stockName")).toString();
    ASSERT_FALSE(code.isEmpty());
    EXPECT_TRUE(WatchList::cached()->contains(code)) << code.toStdString() << " is not on the watch list";
    EXPECT_TRUE(reminder->content.startsWith(QStringLiteral("你的自选股 %1 ").arg(name))) << reminder->content.toStdString();
    // Every stock that a notice calls the user's own is on the list.
    for (const Msg &m : centre->tableData())
        if (m.content.contains(QStringLiteral("你的自选股"))) {
            const QString c = QJsonDocument::fromJson(m.params.toUtf8()).object().value(QStringLiteral("fullcode")).toString();
            EXPECT_TRUE(WatchList::cached()->contains(c)) << m.content.toStdString();
        }
}

} // namespace
