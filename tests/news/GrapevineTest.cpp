// The rumour records: the parser's three sources, the marks in the main database and the list rows.
#include "news/GrapevineJsonParser.h"
#include "news/GrapevineListCell.h"
#include "news/GrapevineSQLModel.h"

#include "core/SqlQuery.h"
#include "support/DatabaseFixture.h"
#include "support/SignIn.h"
#include "support/WidgetHelpers.h"
#include "platform/View.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

// Feeds the three parse methods hand-made replies, mixing numbers, texts and booleans for the same
// kind of field, as the records must come out alike whichever form arrives.
TEST(GrapevineParser, ReadsTheKeysOfEachSource)
{
    const GrapevineJsonParser parser;
    // No list, a null list and an object where the list belongs all give an empty result rather
    // than one blank rumour.
    EXPECT_TRUE(parser.parseGrapevineList(QVariantMap{{"success", true}}).isEmpty());
    EXPECT_TRUE(parser.parseGrapevineList(QVariantMap{{"gvList", QVariant()}}).isEmpty());
    EXPECT_TRUE(parser.parseGrapevineList(QVariantMap{{"gvList", QVariantMap{{"gvId", "1"}}}}).isEmpty());
    const QList<GrapevineComponent> list = parser.parseGrapevineList(QVariantMap{
        {"gvList", QVariantList{QVariantMap{{"gvId", 7}, {"content", "传闻"}, {"trueNum", "12"}, {"falseNum", 3}, {"tcount", "5"},
                                            {"isNamed", "1"}, {"stock", "浦发银行"}, {"isTrue", 1}},
                                3, QVariantMap{{"gvId", "8"}, {"isNamed", true}}, QVariantMap{{"gvId", "9"}, {"isNamed", "true"}}}}});
    // Four entries went in; the bare 3 is no object and is dropped, so the indexes below count the
    // objects alone: "7", "8" and "9".
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).gvId, "7");
    EXPECT_EQ(list.at(0).trueNum, 12u);
    EXPECT_EQ(list.at(0).falseNum, 3u);
    EXPECT_EQ(list.at(0).tcount, 5u);
    // The three entries spell the flag as "1", true and "true", and each spelling has to count as
    // set.
    EXPECT_TRUE(list.at(0).isNamed);
    EXPECT_TRUE(list.at(1).isNamed);
    EXPECT_TRUE(list.at(2).isNamed);
    EXPECT_FALSE(list.at(0).isRead);
    EXPECT_EQ(list.at(0).isTrue, 1);

    const GrapevineComponent head = parser.parseGrapevineDetailInfo(
        QVariantMap{{"topInfo", QVariantMap{{"gvId", "7"}, {"content", "x"}, {"isClick", 1}, {"voters", "3人参与"}, {"TRate", 80}}}});
    // The topInfo map carries no read mark, yet the record comes out read: a rumour whose detail
    // was fetched counts as read, unlike one from the list above.
    EXPECT_TRUE(head.isRead);
    EXPECT_TRUE(head.isClick);
    EXPECT_EQ(head.TRate, 80u);
    EXPECT_EQ(head.voters, "3人参与");

    const QList<GrapevineComponent> comments = parser.parseGrapevineDetailComment(
        QVariantMap{{"gList", QVariantList{QVariantMap{{"comment", "好[微笑]"}, {"CId", 4}}, QVariantMap{{"comment", "<b>x</b>"}}}}});
    ASSERT_EQ(comments.size(), 2);
    EXPECT_EQ(comments.at(0).content, "好[微笑]");
    EXPECT_EQ(comments.at(0).CId, "4");
    EXPECT_EQ(comments.at(1).isTrue, 0); // missing: shown as "不可信"
    // faceString is the marked-up form of the comment, with its own colour in it, so tags typed by
    // a user must not survive into it, while content keeps the text as it came.
    EXPECT_TRUE(comments.at(0).faceString.contains("#6f6f6f"));
    EXPECT_FALSE(comments.at(1).faceString.contains("<b>"));
}

namespace {

class GrapevineStore : public qmxtest::DatabaseFixture {
protected:
    static GrapevineComponent rumour(const QString &id, const QString &content = QStringLiteral("传闻"))
    {
        GrapevineComponent g;
        g.gvId = id;
        g.content = content;
        g.trueNum = 3;
        return g;
    }
    // Gives -1 when the query fails, so a broken table can't be mistaken for an empty one, which
    // gives 0.
    static int rows() { SqlQuery q(QStringLiteral("select count(*) from Grapevine")); return q.exec() && q.next() ? int(q.integer(0)) : -1; }
};

} // namespace

// Read marks belong to the rumour and votes to the signed-in account, so the test writes both as
// 10001 and looks at them as 10003.
TEST_F(GrapevineStore, ReadMarksAreSharedVotesAreNot)
{
    qmxtest::signIn(QStringLiteral("10001"));
    QList<GrapevineComponent> list{rumour("1"), rumour("2", "it's \"quoted\" ' -- ")};
    GrapevineSQLModel::updateAllGrapevine(list);
    EXPECT_EQ(rows(), 2);
    list[0].isRead = true;
    // Stores the mark of one rumour; the vote on the next line is recorded for the other rumour,
    // so neither result can come from the other.
    GrapevineSQLModel::updateGrapevineByItem(list[0]);
    GrapevineSQLModel::insertGrapevineHadClickItem(list[1]);
    EXPECT_TRUE(GrapevineSQLModel::selectGrapevineHadClickRecord("2"));

    // Another account on the same phone: the read mark shows, the vote does not.
    qmxtest::signIn(QStringLiteral("10003"));
    // These are fresh records with no mark set. updateAllGrapevine fills in the stored marks on
    // the list it is given, which is how again[0] turns read.
    QList<GrapevineComponent> again{rumour("1"), rumour("2")};
    GrapevineSQLModel::updateAllGrapevine(again);
    EXPECT_TRUE(again[0].isRead);
    EXPECT_FALSE(again[1].isRead);
    EXPECT_FALSE(GrapevineSQLModel::selectGrapevineHadClickRecord("2"));
    // Writing the same two ids again replaces their rows instead of adding to them, so the count
    // stays at 2.
    EXPECT_EQ(rows(), 2);

    // Texts with quotes read back; an id like SQL matches only itself.
    SqlQuery q(QStringLiteral("select content from Grapevine where gvId='2'"));
    ASSERT_TRUE(q.exec() && q.next());
    EXPECT_EQ(q.text("content"), "传闻"); // the second write replaced it
    QList<GrapevineComponent> odd{rumour("1 or 1=1", "it's")};
    GrapevineSQLModel::updateAllGrapevine(odd);
    EXPECT_FALSE(odd[0].isRead);
    // If the id were pasted into the statement, "or 1=1" would match every row and the count below
    // would be 0 instead of 2.
    EXPECT_TRUE(GrapevineSQLModel::deleteGrapevineByGVID("1 or 1=1"));
    EXPECT_EQ(rows(), 2);
    // Back to the account that did vote on rumour 2: here a pasted-in condition would find that
    // vote and answer true, while under 10003 the check would prove little.
    qmxtest::signIn(QStringLiteral("10001"));
    EXPECT_FALSE(GrapevineSQLModel::selectGrapevineHadClickRecord("2' or '1'='1"));
}

// A batch insert is all or nothing: either the whole list is stored or the table stays as it was
// before the call.
TEST_F(GrapevineStore, AFailingInsertKeepsEveryEarlierMark)
{
    qmxtest::signIn(QStringLiteral("10001"));
    QList<GrapevineComponent> first{rumour("1"), rumour("2"), rumour("3")};
    for (GrapevineComponent &g : first)
        g.isRead = true;
    ASSERT_TRUE(GrapevineSQLModel::insertAllGrapevine(first));
    // An insert of rumour "bad" fails in the middle of the next batch.
    ASSERT_TRUE(SqlQuery::execute(QStringLiteral("create trigger refuse before insert on Grapevine when new.gvId='bad' "
                                                 "begin select raise(abort, 'refused'); end")));
    // Rumour "1" comes before the refused one and "3" after it, and none of them is marked read,
    // so a batch kept in part would show as a lost mark or a wrong row count. SQLite's abort
    // undoes just the failing statement, so the rows written before it need a rollback of their
    // own.
    QList<GrapevineComponent> next{rumour("1"), rumour("bad"), rumour("3")};
    EXPECT_FALSE(GrapevineSQLModel::insertAllGrapevine(next));
    SqlQuery q(QStringLiteral("select gvId, isRead from Grapevine order by gvId"));
    ASSERT_TRUE(q.exec());
    // Counting the rows matters as much as the marks: an emptied table would skip the loop and
    // pass without it.
    int n = 0;
    while (q.next()) {
        ++n;
        EXPECT_EQ(q.integer("isRead"), 1) << q.text("gvId").toStdString();
    }
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(GrapevineSQLModel::deleteAllGrapevine());
    EXPECT_EQ(rows(), 0);
}

// Checks that rowHeight, worked out from the record alone, and the layout inside the cell agree
// for texts from empty to 168 characters.
TEST(GrapevineRows, TheCountsAndTheVoteKeysStayOnTheCard)
{
    const struct {
        const char *name;
        QString content;
    } cases[] = {
        {"empty", QString()},
        {"one line", QStringLiteral("券商板块午后拉升")},
        {"three lines", QStringLiteral("传某券商将与同业合并，停牌前两日成交放大，知情人士称方案已报监管部门审批，复牌时间待定。")},
        {"long", QString(QStringLiteral("据悉公司将公布年度分红方案，")).repeated(12)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GrapevineComponent item;
        item.content = c.content;
        item.userName = QStringLiteral("江南价投");
        item.stock = QStringLiteral("浦发银行");
        item.trueNum = 12345;
        item.falseNum = 678;
        item.tcount = 90;
        GrapevineListCell cell;
        cell.fill(item, true);
        // The height is asked for without the cell and then forced on it. If the two calculations
        // drift apart, the keys slide off the card: a row of 120 leaves a card from 4 to 115.
        const int row = GrapevineListCell::rowHeight(item);
        cell.resize(320, row);
        // The card leaves 4 points above and below; everything of the rumour lies on it.
        const QRect card(0, 4, 320, row - 8);
        const QWidget *content = cell.contentLabel();
        const QWidget *believe = cell.believeButton();
        const QWidget *doubt = cell.doubtButton();
        const auto *counts = static_cast<QLabel *>(ui::viewWithTag(&cell, GrapevineListCell::FalseTag));
        ASSERT_TRUE(counts);
        // The cast on counts gives all four entries one pointer type, which a braced list in a
        // range loop needs.
        for (const QWidget *part : {content, static_cast<const QWidget *>(counts), believe, doubt})
            EXPECT_TRUE(card.contains(part->geometry())) << part->geometry().y() << "+" << part->height() << " in " << row;
        // QRect::bottom() is the last row inside the rectangle, so the next free one is bottom() +
        // 1: a text at 10 with height 20 ends at 29 and the counts may start at 30.
        EXPECT_GE(counts->y(), content->geometry().bottom() + 1);
        EXPECT_GE(believe->y(), counts->geometry().bottom() + 1);
        EXPECT_EQ(believe->y(), doubt->y());
        // The keys' and the counts' texts fit them.
        for (const QPushButton *key : {cell.believeButton(), cell.doubtButton()})
            EXPECT_LE(key->fontMetrics().horizontalAdvance(key->text()), key->width());
        EXPECT_LE(counts->fontMetrics().horizontalAdvance(counts->text()), counts->width());
        EXPECT_LE(counts->fontMetrics().height(), counts->height());
        // Picks the three-line case by its length: it has 44 characters, the others 0, 8 and 168.
        if (c.content.size() > 20 && c.content.size() < 60) {
            cell.show();
            qmxtest::screenshot(&cell, QStringLiteral("rumour_row_three_lines"));
        }
    }
}
