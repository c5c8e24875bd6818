// The team PK's records, parser, reminder counts and shared look, and the room's texts and rows,
// without a server.
#include "pk/StockTeamPKBaseVC.h"
#include "pk/StockTeamPKCommentCell.h"
#include "pk/StockTeamPKCommentResultCell.h"
#include "pk/StockTeamPKCommentTopCell.h"
#include "pk/StockTeamPKCommentVC.h"
#include "pk/StockTeamPKHeadView.h"
#include "pk/StockTeamPKIndexCell.h"
#include "pk/StockTeamPKJsonParser.h"
#include "pk/StockTeamPKSQLManager.h"

#include "core/SqlQuery.h"
#include "pk/PkPalette.h"
#include "support/DatabaseFixture.h"
#include "text/MLEmojiLabel.h"
#include "voice/QMXVoicePlayView.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Builds the flat keys of one place in a room: the bare prefix is the player's id, and the other
// keys are the prefix plus an ending, as in "t1OneFdm". Some numbers are given as texts ("10.5",
// "3", "1") and one as a number (12), so the parser has to take both. An empty fdm makes a player
// who has not picked a stock.
QVariantMap slotFields(const QString &prefix, const QVariant &id, const QVariant &score, const QString &fdm = "sh600000")
{
    return {{prefix, id},
            {prefix + "Name", prefix + "名"},
            {prefix + "Url", "http://h/" + prefix + ".png"},
            {prefix + "Jc", "浦发银行"},
            {prefix + "Fdm", fdm},
            {prefix + "Jrkp", "10.5"},
            {prefix + "Score", score},
            {prefix + "Cl", "3"},
            {prefix + "Pl", 12},
            {prefix + "IsVip", "1"}};
}

// A whole room as the server's reply would carry it, with all four places taken and each with a
// stock. Tests that need another state overwrite single keys afterwards, because inserting a key
// that exists replaces its value.
QVariantMap roomMap(const QString &id, int flag = 1)
{
    QVariantMap m{{"roomId", id}, {"createTime", "20260310093000"}, {"createDay", "20260309"},
                  {"closeDay", "20260320"}, {"flag", flag},       {"t1Name", "红队"},
                  {"t2Name", "蓝队"}};
    // The ids come from the size of the map, read before each insert. It starts with 7 keys and a
    // place adds 10, so the players get 107, 117, 127 and 137 and no two places share an id.
    for (const char *p : {"t1One", "t1Two", "t2One", "t2Two"})
        m.insert(slotFields(QString::fromLatin1(p), QString::number(100 + m.size()), 1.5));
    return m;
}

} // namespace

TEST(StockTeamPKJsonParser, ListsKeepTheOrderAndSkipWhatIsNoObject)
{
    StockTeamPKJsonParser parser;
    // The number, the text and the null stand between real rooms, so a parser that stopped at the
    // first bad entry would return one room instead of three.
    const QVariantMap reply{{"list", QVariantList{roomMap("1"), 7, "text", QVariant(), roomMap("2"), roomMap("3")}}};
    const QList<VsGameRoom> rooms = parser.parserVsGameRoomList(reply);
    ASSERT_EQ(rooms.size(), 3);
    EXPECT_EQ(rooms.at(0).roomId, "1");
    EXPECT_EQ(rooms.at(2).roomId, "3");
    // Three replies without a usable list: the key is missing, its value is a text, or the reply
    // itself is null. Each of the four list parsers has to answer with an empty list.
    for (const QVariant &noList : {QVariant(QVariantMap{{"success", true}}), QVariant(QVariantMap{{"list", "x"}}), QVariant()}) {
        EXPECT_TRUE(parser.parserVsGameRoomList(noList).isEmpty());
        EXPECT_TRUE(parser.parserVsGameTeamList(noList).isEmpty());
        EXPECT_TRUE(parser.parserVsGameFriendsList(noList).isEmpty());
        EXPECT_TRUE(parser.parserVsGameCommentList(noList).isEmpty());
    }
}

TEST(StockTeamPKJsonParser, RoomSlotsReadNumbersGivenAsTexts)
{
    StockTeamPKJsonParser parser;
    QVariantMap m = roomMap("88", 2);
    // Overwrites the ten keys of the last place: the id becomes the number 0, the score a text,
    // and the stock empty. The id has to come out as the text "0", which counts as vacant just as
    // an empty id does.
    m.insert(slotFields("t2Two", 0, "-2.25", ""));
    m.insert("flag", "2");
    const std::optional<VsGameRoom> room = parser.parserVsGameRoom(m);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->flag, 2);
    EXPECT_EQ(room->t1One.name, "t1One名");
    EXPECT_EQ(room->t1One.fdm, "sh600000");
    EXPECT_FLOAT_EQ(room->t1One.jrkp, 10.5f);
    EXPECT_EQ(room->t1One.cl, 3);
    EXPECT_EQ(room->t1One.pl, 12);
    EXPECT_EQ(room->t1One.isVip, 1);
    EXPECT_EQ(room->t2Two.userId, "0");
    EXPECT_TRUE(room->t2Two.isVacant());
    EXPECT_FALSE(room->t2Two.hasStock());
    EXPECT_FLOAT_EQ(room->t2Two.score, -2.25f);
    // The map has no such key, so the count stays 0 after parsing. Reminder counts are kept in the
    // local table by StockTeamPKSQLManager.
    EXPECT_EQ(room->remindcount, 0);
    // Not an object: no room.
    for (const QVariant &bad : {QVariant(), QVariant("room"), QVariant(QVariantList{m}), QVariant(12)})
        EXPECT_FALSE(parser.parserVsGameRoom(bad));
}

TEST(StockTeamPKJsonParser, UserTeamAndDescription)
{
    StockTeamPKJsonParser parser;
    // Two keys differ from the fields they fill: "isVip" goes to userLevel and "myPoints" to
    // myPoint. The id is given as a number and is kept as text.
    const std::optional<VsGameUser> user = parser.parserVsGameUser(
        QVariantMap{{"userId", 5}, {"name", "张三"}, {"isVip", "1"}, {"myPoints", "12"}, {"rate", "3.5"}, {"win", 4}});
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userId, "5");
    EXPECT_EQ(user->userLevel, 1);
    EXPECT_EQ(user->myPoint, 12);
    EXPECT_FLOAT_EQ(user->rate, 3.5f);
    EXPECT_EQ(user->win, 4);
    EXPECT_EQ(user->cl, 0); // missing
    const std::optional<VsGameTeam> team = parser.parserVsGameTeam(
        QVariantMap{{"teamId", 9}, {"teamName", "牛队"}, {"userOneId", "1"}, {"clTwo", "4"}, {"rate", -1.25}});
    ASSERT_TRUE(team);
    EXPECT_EQ(team->teamId, "9");
    EXPECT_EQ(team->clTwo, 4);
    EXPECT_FLOAT_EQ(team->rate, -1.25f);
    const std::optional<VsGameDes> des = parser.parserVsGameDes(QVariantMap{{"title", "规则"}, {"des", "a<br/>b<br/>"}});
    ASSERT_TRUE(des);
    // Each <br/> becomes a line break, the one at the end included, so the text is not trimmed.
    EXPECT_EQ(des->des, "a\nb\n");
    EXPECT_FALSE(parser.parserVsGameUser(QVariant()));
    EXPECT_FALSE(parser.parserVsGameDes(QVariant("x")));
}

TEST(StockTeamPKJsonParser, VoiceCommentsNeedExactlyTwoParts)
{
    struct Case {
        QString fUrl;
        QString type, url, seconds;
    };
    const QString tag = "[qmx_voice]";
    // A voice comment is the tag, an equals sign, and exactly two parts split by a comma:
    // "[qmx_voice]=a.mp3,12" gives the url "a.mp3" and "12" seconds. With one part or three, the
    // whole text stays in fUrl, and type and seconds stay empty. A comma without the tag, as in
    // the last case, does not make a voice either.
    const Case cases[] = {
        {tag + "=a.mp3,12", tag, "a.mp3", "12"},
        {tag + "=a.mp3", "", tag + "=a.mp3", ""},
        {tag + "=a,b,c", "", tag + "=a,b,c", ""},
        {"", "", "", ""},
        {"http://x/a.mp3,3", "", "http://x/a.mp3,3", ""},
    };
    StockTeamPKJsonParser parser;
    for (const Case &c : cases) {
        const std::optional<VSGameComment> comment = parser.parserVsGameComment(
            QVariantMap{{"reviewId", 3}, {"headurl", "h"}, {"isVip", 1}, {"content", "回复@甲:"}, {"fUrl", c.fUrl}});
        ASSERT_TRUE(comment);
        EXPECT_EQ(comment->type, c.type) << c.fUrl.toStdString();
        EXPECT_EQ(comment->fUrl, c.url) << c.fUrl.toStdString();
        EXPECT_EQ(comment->voiceLength, c.seconds) << c.fUrl.toStdString();
        // isVoice has to agree with type, since a filled type is what marks a voice comment here.
        EXPECT_EQ(comment->isVoice(), !c.type.isEmpty());
        EXPECT_EQ(comment->headUrl, "h");
        EXPECT_EQ(comment->reviewId, "3");
    }
}

TEST(StockTeamPKJsonParser, CommentMarkupEscapesTheText)
{
    StockTeamPKJsonParser parser;
    // The content comes from users and ends up in markup, so its own tags must not survive as
    // tags. The second check shows that the parser's own markup is still there, in whichever
    // letter case it is written.
    const std::optional<VSGameComment> c = parser.parserVsGameComment(QVariantMap{{"content", "<b>x</b> & y"}});
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->faceString.contains("<b>"));
    EXPECT_TRUE(c->faceString.contains("b5bdc7", Qt::CaseInsensitive));
}

// Adds nothing to the fixture and gives the suite its name. The tests rely on the reminder table
// being empty at the start: the first count must be 0, and the rows are counted later.
class TeamPkReminders : public qmxtest::DatabaseFixture {};

TEST_F(TeamPkReminders, CountPerUserAndRoom)
{
    EXPECT_EQ(StockTeamPKSQLManager::selectRemindCount("501", "7"), 0);
    // The update returns the new count, so callers need no second query. The first call for a pair
    // of user and room starts at 1, although no row was there before.
    EXPECT_EQ(StockTeamPKSQLManager::updateRemindCount("501", "7"), 1);
    EXPECT_EQ(StockTeamPKSQLManager::updateRemindCount("501", "7"), 2);
    EXPECT_EQ(StockTeamPKSQLManager::updateRemindCount("501", "7"), 3);
    EXPECT_EQ(StockTeamPKSQLManager::selectRemindCount("501", "7"), 3);
    // Another user, another room: counts of their own.
    EXPECT_EQ(StockTeamPKSQLManager::selectRemindCount("501", "8"), 0);
    EXPECT_EQ(StockTeamPKSQLManager::updateRemindCount("501", "8"), 1);
    EXPECT_EQ(StockTeamPKSQLManager::updateRemindCount("502", "7"), 1);
    EXPECT_EQ(StockTeamPKSQLManager::selectRemindCount("501", "7"), 3);
    // Five updates have run by now, but on three pairs: 501 in room 7, 501 in room 8 and 502 in
    // room 7. Three rows show that a repeated update changes its row instead of adding another.
    SqlQuery rows(QStringLiteral("select count(*) as n from stockTeamPkMyMatch"));
    ASSERT_TRUE(rows.exec() && rows.next());
    EXPECT_EQ(rows.integer("n"), 3);
    // Ids that would break a statement built as text are kept as they are.
    const QString hostile = "1' or '1'='1";
    EXPECT_EQ(StockTeamPKSQLManager::updateRemindCount(hostile, "7"), 1);
    EXPECT_EQ(StockTeamPKSQLManager::selectRemindCount(hostile, "7"), 1);
    EXPECT_EQ(StockTeamPKSQLManager::selectRemindCount("501", "7"), 3);
}

TEST(StockTeamPKBaseVC, ValueLabelsInTheirOrder)
{
    struct Case {
        float value;
        QString text;
        QColor colour;
    };
    // The cases pin the order of the checks. A negative value is printed however low it is, as
    // -20000 shows, while 9999 and above means that there is no value and reads as dashes in grey.
    // 9998.99 is still an ordinary gain, and zero has no sign and a colour of its own.
    const Case cases[] = {
        {-1.5f, "-1.50%", QColor(50, 254, 93)},    {0, "0.00%", QColor(255, 255, 255)},
        {2.5f, "+2.50%", QColor(255, 106, 106)},     {9999, "--.--%", QColor(154, 154, 154)},
        {12000, "--.--%", QColor(154, 154, 154)}, {9998.99f, "+9998.99%", QColor(255, 106, 106)},
        {-20000, "-20000.00%", QColor(50, 254, 93)},
    };
    // One label serves all the cases, so each call has to set both the text and the colour, or the
    // look of the case before would remain.
    QLabel label;
    for (const Case &c : cases) {
        StockTeamPKBaseVC::setLabelValue(&label, c.value);
        EXPECT_EQ(label.text(), c.text) << c.value;
        EXPECT_EQ(label.palette().color(QPalette::WindowText), c.colour) << c.value;
    }
}

TEST(StockTeamPKBaseVC, LevelsColourNamesAndPickBadges)
{
    struct Case {
        int level;
        QColor colour;
        QString badge;
        QString text;
    };
    // Levels count from 0 and the shown number is one higher, so level 2 reads "LV.3". Outside 0
    // to 4, the colour and the badge fall back to those of level 0, but the text is not limited: 7
    // reads "LV.8" and -1 reads "LV.0".
    const Case cases[] = {
        {0, QColor(255, 255, 255), "StockTeamPK_lv1.png", "LV.1"}, {1, QColor(50, 254, 93), "StockTeamPK_lv2.png", "LV.2"},
        {2, QColor(50, 247, 254), "StockTeamPK_lv3.png", "LV.3"},  {3, QColor(254, 237, 50), "StockTeamPK_lv4.png", "LV.4"},
        {4, QColor(254, 50, 50), "StockTeamPK_lv5.png", "LV.5"},   {7, QColor(255, 255, 255), "StockTeamPK_lv1.png", "LV.8"},
        {-1, QColor(255, 255, 255), "StockTeamPK_lv1.png", "LV.0"},
    };
    QLabel name;
    QLabel badge;
    badge.resize(36, 16);
    for (const Case &c : cases) {
        StockTeamPKBaseVC::setLabelName(&name, &badge, "<b>李四</b>", c.level);
        EXPECT_EQ(name.text(), "<b>李四</b>");
        // A QLabel left to guess the format would take this name for rich text and draw it bold
        // without the tags. Plain text shows the name as the user wrote it.
        EXPECT_EQ(name.textFormat(), Qt::PlainText);
        EXPECT_EQ(name.palette().color(QPalette::WindowText), c.colour) << c.level;
        EXPECT_EQ(badge.property("pictureName").toString(), c.badge) << c.level;
        EXPECT_EQ(StockTeamPKBaseVC::levelText(c.level), c.text);
    }
}

TEST(StockTeamPKImage, UserIdFromAvatarPath)
{
    const QString base = "http://api.example/qmx/";
    struct Case {
        QString path;
        QString userId;
    };
    // The id is the number in the file name, after the underscore where there is one:
    // "20140101_88.png" gives 88, not the date. The secretary's picture stands for user 1. Default
    // pictures, names without digits and paths outside the given base give an empty id, even when
    // the name holds a number.
    const Case cases[] = {
        {base + "images/user/a_1234.jpg", "1234"},
        {base + "images/user/20140101_88.png", "88"},
        {base + "images/user/smallsecretary.png", "1"},
        {base + "images/user/default_12.png", ""},
        {"http://other/images/user/a_1234.jpg", ""},
        {base + "images/user/x9y.jpg", "9"},
        {base + "images/user/a_b.jpg", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StockTeamPKImage::userIdFromPath(c.path, base), c.userId) << c.path.toStdString();
}

TEST(StockTeamPKHeadView, VipBadgeByLevelAndPictureCentred)
{
    StockTeamPKHeadView head(QRect(0, 0, 40, 40));
    // The picture is inset by 1 on each side, so 40 leaves 38. The badge covers the upper right
    // quarter of the view, and has to let mouse events through so that clicks there reach what
    // lies beneath.
    EXPECT_EQ(head.pkImageView()->geometry(), QRect(1, 1, 38, 38));
    EXPECT_EQ(head.vipImageView()->geometry(), QRect(20, 0, 20, 20));
    EXPECT_TRUE(head.vipImageView()->testAttribute(Qt::WA_TransparentForMouseEvents));
    head.showImageViewWithURL("", false, "5", "甲", true, 1);
    // isHidden is asked rather than isVisible because the view itself is not shown in this test,
    // and a child of an unshown parent is never visible.
    EXPECT_FALSE(head.vipImageView()->isHidden());
    head.showImageViewWithURL("", false, "5", "甲", true, 2);
    EXPECT_FALSE(head.vipImageView()->isHidden());
    head.showImageViewWithURL("", false, "5", "甲", true, 0);
    EXPECT_TRUE(head.vipImageView()->isHidden());
    // The same call as two steps before, with the opposite result: level 2 leaves the badge as it
    // was, shown after level 1 and hidden after level 0. The order of these calls is therefore
    // part of the test.
    head.showImageViewWithURL("", false, "5", "甲", true, 2);
    EXPECT_TRUE(head.vipImageView()->isHidden());
    EXPECT_EQ(head.pkImageView()->name(), "甲");
    EXPECT_EQ(head.pkImageView()->userId(), "5");
}

TEST(StockTeamPKCommentTopCell, SlotStatesAndReminderTitles)
{
    struct Case {
        QString userId;
        QString fdm;
        bool team1;
        StockTeamPKCommentTopCell::SlotState state;
    };
    using S = StockTeamPKCommentTopCell::SlotState;
    // The viewer is user 7. A vacant id is decided first, even when a stock is given. For a taken
    // place, a missing stock matters in team 1: the viewer's own place offers to accept, another
    // player's offers a reminder. In team 2, a player without a stock still counts as WithStock.
    const Case cases[] = {
        {"", "", true, S::Vacant},          {"0", "sh600000", false, S::Vacant},
        {"9", "sh600000", true, S::WithStock}, {"9", "", false, S::WithStock},
        {"7", "", true, S::Accept},         {"9", "", true, S::Remind},
    };
    for (const Case &c : cases) {
        VsGameSlot slot;
        slot.userId = c.userId;
        slot.fdm = c.fdm;
        EXPECT_EQ(StockTeamPKCommentTopCell::slotState(slot, c.team1, "7"), c.state) << c.userId.toStdString();
    }
    // The title depends on the reminders already sent: none, one, or two and more. From the second
    // on, the button is disabled. A negative count reads like 0.
    const QPair<qint64, QString> titles[] = {{0, "提醒Ta应战"}, {1, "再次提醒Ta"}, {2, "已提醒Ta"}, {5, "已提醒Ta"}, {-1, "提醒Ta应战"}};
    for (const auto &[count, title] : titles) {
        // Starts as false, so a true can come from the call alone.
        bool enabled = false;
        EXPECT_EQ(StockTeamPKCommentTopCell::remindTitle(count, &enabled), title);
        EXPECT_EQ(enabled, count < 2);
    }
}

// A team's gain as the room and the list show it: a side that has no value yet, whether its places
// are empty or its players have not picked, reads "--.--%" like the other.
TEST(StockTeamPKTeamGain, ASideWithoutAValueReadsTheSameEmptyOrNotPicked)
{
    StockTeamPKJsonParser parser;
    // A vacant place carries its id and no score key at all, unlike a player who has not picked,
    // whose score arrives as 9999. Both ways have to end in the same dashes.
    const auto vacant = [](const QString &prefix) { return QVariantMap{{prefix, "0"}}; };
    struct Case {
        const char *label;
        QVariantMap t1One, t1Two, t2One, t2Two;
        QString team1, team2;
    };
    // A team's gain is the sum of its two places: 1.5 and -0.5 read "+1.00%". Two scores of 0 are
    // a real value and read "0.00%", not dashes. A player waiting for a partner has 9999 beside an
    // empty place, and the team still has no value.
    const Case cases[] = {
        {"both sides empty", vacant("t1One"), vacant("t1Two"), vacant("t2One"), vacant("t2Two"), "--.--%", "--.--%"},
        {"one side empty, the other not picked", vacant("t1One"), vacant("t1Two"),
         slotFields("t2One", "103", 9999, ""), slotFields("t2Two", "104", 9999, ""), "--.--%", "--.--%"},
        {"one player waits for a partner", slotFields("t1One", "101", 9999, ""), vacant("t1Two"), vacant("t2One"),
         vacant("t2Two"), "--.--%", "--.--%"},
        {"both sides playing", slotFields("t1One", "101", 1.5), slotFields("t1Two", "102", -0.5),
         slotFields("t2One", "103", 0), slotFields("t2Two", "104", 0), "+1.00%", "0.00%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QVariantMap m{{"roomId", "9"}, {"createDay", "20260309"}, {"closeDay", "20260320"}, {"flag", 0},
                      {"t1Name", "红队"}, {"t2Name", "蓝队"}};
        for (const QVariantMap &slot : {c.t1One, c.t1Two, c.t2One, c.t2Two})
            m.insert(slot);
        const std::optional<VsGameRoom> room = parser.parserVsGameRoom(m);
        ASSERT_TRUE(room);
        StockTeamPKCommentTopCell top;
        top.setCellInfoData(*room, false, "101");
        EXPECT_EQ(top.teamScore(1)->text(), c.team1);
        EXPECT_EQ(top.teamScore(2)->text(), c.team2);
        // The list row is filled from the same parsed room as the top cell, so a difference
        // between the two texts can come from the cells alone.
        StockTeamPKIndexCell row;
        row.setRoom(*room, StockTeamPKIndexCell::List::Mine, "101");
        EXPECT_EQ(row.teamScore(1)->text(), c.team1);
        EXPECT_EQ(row.teamScore(2)->text(), c.team2);
    }
}

TEST(StockTeamPKCommentResultCell, WinnerOrDraw)
{
    StockTeamPKJsonParser parser;
    VsGameRoom room = *parser.parserVsGameRoom(roomMap("5", 2));
    struct Case {
        float s1, s2, s3, s4;
        QString title;
        bool flag;
        // The expected places are addresses of the slots in the local room, so outcome has to
        // return pointers into the room it is given, not to copies. Such pointers are good for as
        // long as that room lives.
        QList<const VsGameSlot *> places;
    };
    // The higher sum wins, also below zero: -0.5 beats -1.0. The first case is a draw, 1.5 + 2.0
    // against 3.0 + 0.5, and these values are exact in a float, so the sums are equal. A draw
    // fills all four places in slot order, while a win puts the two winners in the middle and
    // leaves the outer places null.
    const Case cases[] = {
        {1.5f, 2.0f, 3.0f, 0.5f, "打平", false, {&room.t1One, &room.t1Two, &room.t2One, &room.t2Two}},
        {2.0f, 1.5f, 1.0f, 1.0f, "红队", true, {nullptr, &room.t1One, &room.t1Two, nullptr}},
        {-1.0f, 0.0f, -0.5f, 0.0f, "蓝队", true, {nullptr, &room.t2One, &room.t2Two, nullptr}},
    };
    for (const Case &c : cases) {
        room.t1One.score = c.s1, room.t1Two.score = c.s2, room.t2One.score = c.s3, room.t2Two.score = c.s4;
        const auto o = StockTeamPKCommentResultCell::outcome(room);
        EXPECT_EQ(o.title, c.title);
        EXPECT_EQ(o.flag, c.flag);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(o.places[i], c.places.at(i)) << c.title.toStdString() << i;
    }
    // Team 1 wins by 3.5 to 2.0, so the cell has to show places 1 and 2 and hide the labels of 0
    // and 3. The "+12" below matches the Pl that slotFields gives each player.
    room.t1One.score = 3.5f, room.t1Two.score = 0, room.t2One.score = 2.0f, room.t2Two.score = 0;
    StockTeamPKCommentResultCell cell;
    cell.setCellInfo(room);
    EXPECT_EQ(cell.winTeam()->text(), "红队");
    EXPECT_FALSE(cell.winFlag()->isHidden());
    EXPECT_TRUE(cell.place(0).name->isHidden());
    EXPECT_FALSE(cell.place(1).name->isHidden());
    EXPECT_EQ(cell.place(1).name->text(), room.t1One.name);
    EXPECT_EQ(cell.place(2).addScore->text(), "+12");
    EXPECT_TRUE(cell.place(3).addScore->isHidden());
}

TEST(StockTeamPKCommentVC, StockGainsAndTeamResults)
{
    const QPair<double, QString> gains[] = {{-1.25, "-1.25%"}, {10000, "--.--%"}, {9999, "--.--%"}, {2, "+2.00%"}, {0, "0.00%"}};
    for (const auto &[value, text] : gains)
        EXPECT_EQ(StockTeamPKCommentVC::getStockScore(value), text);
    StockTeamPKJsonParser parser;
    VsGameRoom room = *parser.parserVsGameRoom(roomMap("5", 2));
    // Both sums are 2, a draw. With 0.5 more for the last place it is 2 against 2.5, and the same
    // room then reads as lost for team 1 and won for team 2.
    room.t1One.score = 1, room.t1Two.score = 1, room.t2One.score = 2, room.t2Two.score = 0;
    EXPECT_EQ(StockTeamPKCommentVC::getTeamCompetitionResult(room, 1), "打平");
    room.t2Two.score = 0.5f;
    EXPECT_EQ(StockTeamPKCommentVC::getTeamCompetitionResult(room, 1), "落败");
    EXPECT_EQ(StockTeamPKCommentVC::getTeamCompetitionResult(room, 2), "获胜");
}

TEST(StockTeamPKCommentVC, ShareTextsByPlaceAndState)
{
    StockTeamPKJsonParser parser;
    VsGameRoom room = *parser.parserVsGameRoom(roomMap("5", 2));
    room.t1One.userId = "1", room.t1Two.userId = "2", room.t2One.userId = "3", room.t2Two.userId = "4";
    room.t1One.name = "甲", room.t1Two.name = "乙", room.t2One.name = "丙", room.t2Two.name = "丁";
    room.t1One.jc = "万科A", room.t2One.jc = "平安银行";
    // Team 1 sums to 10002.5, which is past 9999 and reads as dashes, yet the result word still
    // compares the sums and says that it won. Team 2 sums to -1.25 + 1 = -0.25.
    room.t1One.score = 2.5f, room.t1Two.score = 10000, room.t2One.score = -1.25f, room.t2Two.score = 1;
    const QString tail = "\"溪石港\"免费手机炒股软件简介:" + StockTeamPKCommentVC::productAddress();
    struct Case {
        int flag;
        QString user;
        QString text;
    };
    // A player gets a text in the first person that names the partner, the closing day taken from
    // closeDay (20260320 gives 03月20日), the team's gain and the player's own stock. With flag 2 it
    // tells the result, with flag 1 the gain so far. Anyone else, an empty id included, gets a
    // text that names all four players and ends without the tail.
    const Case cases[] = {
        {2, "1",
         "我正在\"溪石港\"app上面和乙玩ruve双人制PK游戏,03月20日结束，我们战队以--.--%的收益率获胜,我推荐的万科A目前涨幅+2.50%，也可以来和我组队并肩作战哦！"
             + tail},
        {2, "3",
         "我正在\"溪石港\"app上面和丁玩ruve双人制PK游戏,03月20日结束，我们战队以-0.25%的收益率落败,我推荐的平安银行目前涨幅-1.25% 也可以来和我组队并肩作战哦！"
             + tail},
        {1, "1",
         "我正在\"溪石港\"app上面和乙玩ruve双人制PK游戏,03月20日结束，我们战队目前收益为--.--%,我推荐的万科A目前涨幅+2.50%，快来观战为我们加油吧！也可以来和我组队并肩作战哦！"
             + tail},
        {2, "9", "他们,甲,乙,丙,丁的比赛已经结束，比赛非常好看，你也可以进来看下"},
        {0, "", "他们,甲,乙,丙,丁的比赛正在进行中，比赛异常激烈，你也可以进来看下"},
    };
    for (const Case &c : cases) {
        room.flag = c.flag;
        EXPECT_EQ(StockTeamPKCommentVC::getCompetitionShareText(room, c.user), c.text) << c.user.toStdString();
    }
    // Without a room there is nothing to share, and the text is empty rather than half filled.
    EXPECT_EQ(StockTeamPKCommentVC::getCompetitionShareText(std::nullopt, "1"), "");
}

TEST(StockTeamPKCommentCell, RowHeightsGrowWithTheText)
{
    const int oneLine = StockTeamPKCommentCell::rowHeight(VSGameComment{});
    EXPECT_EQ(oneLine, 82);
    // The rule on the laid-out height: one line of 19 adds nothing, 58 (60 with the 2) adds 39.
    const QPair<int, int> rule[] = {{0, 0}, {18, 0}, {19, 0}, {20, 1}, {58, 39}, {100, 81}};
    for (const auto &[fitted, extra] : rule)
        EXPECT_EQ(StockTeamPKCommentCell::increaseForFittedHeight(fitted), extra) << fitted;
    VSGameComment shortText;
    shortText.content = "好";
    const int line = StockTeamPKCommentCell::rowHeight(shortText);
    EXPECT_GE(line, 82);
    // The height of a line depends on the font, so a short text may add a few pixels, but it has
    // to stay below the cost of a second line.
    EXPECT_LT(line, 82 + 21);
    VSGameComment longText;
    longText.content = QString(300, QChar(0x6da8));
    const int extra = StockTeamPKCommentCell::getIncreateHeightOfContent(longText.content);
    EXPECT_GT(extra, 60);
    EXPECT_EQ(StockTeamPKCommentCell::rowHeight(longText), 82 + extra);
    // The row shows the whole text: the label is as high as the text laid out, plus 2.
    StockTeamPKCommentCell cell;
    cell.setCellComment(longText);
    // Follows from the same rule turned round: the extra is the laid-out height plus 2 less 21, so
    // adding 21 gives the label's height. Were the label and the row to use different rules, long
    // texts would be cut or overlap.
    EXPECT_EQ(cell.contentLabel()->height(), extra + 21);
    EXPECT_EQ(cell.contentLabel()->width(), 249);
    // Ten thousand letters without a space have to wrap inside the word. Kept on one line, they
    // would add nothing to the height.
    EXPECT_EQ(StockTeamPKCommentCell::getIncreateHeightOfContent(QString(10000, QChar('a'))) > extra, true);
}

TEST(StockTeamPKCommentCell, VoiceRowsPlaceTheVoiceByTheReply)
{
    struct Case {
        QString content;
        QString reply;
        int y;
    };
    // The reply is the content without its "[语音]" mark. When nothing is left, the voice sits at
    // 36; when a reply remains, it moves down to 48 to make room for that line. A reply without
    // the mark is kept whole.
    const Case cases[] = {{"[语音]", "", 36}, {"", "", 36}, {"回复@甲:[语音]", "回复@甲:", 48}, {"回复@乙:", "回复@乙:", 48}};
    StockTeamPKCommentVoiceCell cell;
    // Called once, before the cell is filled. The widths checked after the loop show that filling
    // the row again and again leaves these settings alone.
    cell.setVoicePlayViewInfo();
    for (const Case &c : cases) {
        VSGameComment comment;
        comment.content = c.content;
        comment.type = teampk::VoiceTag;
        comment.fUrl = "http://127.0.0.1:1/v.mp3";
        comment.voiceLength = "4";
        comment.createTime = "20260313101500";
        comment.cl = 2;
        comment.name = "甲";
        cell.setCellComment(comment);
        EXPECT_EQ(cell.replyLabel()->text(), c.reply);
        EXPECT_EQ(cell.voicePlayView()->y(), c.y);
        // The year and the seconds are dropped from 20260313101500. The level 2 set above gives
        // "LV.3" and the same colour as level 2 has in the shared look.
        EXPECT_EQ(cell.createTimeLabel()->text(), "03-13 10:15");
        EXPECT_EQ(cell.levelLabel()->text(), "LV.3");
        EXPECT_EQ(cell.levelLabel()->palette().color(QPalette::WindowText), QColor(50, 247, 254));
    }
    EXPECT_EQ(cell.voicePlayView()->viewMaxWidth(), 180);
    EXPECT_EQ(cell.voicePlayView()->viewMinWidth(), 65);
}
