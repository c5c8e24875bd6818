// The friend record's parser and the send-to strip of the friend pickers.
#include "toolkit/FriendBaseParser.h"
#include "toolkit/ReceiversDisplayView.h"

#include "platform/Animation.h"
#include "support/FriendItems.h"
#include "support/WidgetHelpers.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Puts the id into the address and the description, so a field taken from another record would
// show up.
QVariantMap friendJson(const QString &id, const QString &name)
{
    return {{"userId", id}, {"name", name}, {"headurl", "http://h/" + id}, {"isVip", 1}, {"selfDescription", "hi " + id}};
}

using qmxtest::ids;

TEST(FriendBaseParserTest, ListsAreReadFromTheirKeysAndAppended)
{
    // Both keys hold a list, so each overload proves which one it reads by the ids it returns.
    const QVariantMap reply{{"success", true},
                            {"fList", QVariantList{friendJson("12", "A"), friendJson("7", "B")}},
                            {"userList", QVariantList{friendJson("5", "C")}}};
    FriendBaseParser parser;
    QList<FriendBaseItem> list{FriendBaseItem()};
    list[0].userId = "kept";
    // This overload reads fList and appends behind what the list already holds. A caller that
    // wants only the new friends must clear the list first.
    parser.parserFriendBase(reply, list);
    EXPECT_EQ(ids(list), (QStringList{"kept", "12", "7"}));
    const FriendBaseItem &a = list.at(1);
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(a.headurl, "http://h/12");
    EXPECT_EQ(a.userLevel, 1);
    EXPECT_EQ(a.selfDescription, "hi 12");
    // The reply carries neither a selection nor a pinyin text, so the parser leaves both at their
    // defaults.
    EXPECT_FALSE(a.bSelected);
    EXPECT_TRUE(a.pinYin.isEmpty());

    // The overload without a list argument reads userList and returns a new list.
    EXPECT_EQ(ids(parser.parserFriendBase(reply)), QStringList{"5"});
    EXPECT_TRUE(parser.parserFriendBase(QVariant()).isEmpty());
    EXPECT_TRUE(parser.parserFriendBase(QVariantMap{{"userList", "not a list"}}).isEmpty());
}

TEST(FriendBaseParserTest, OwnServersFriendReadsMissingKeysAsEmpty)
{
    FriendBaseParser parser;
    const FriendBaseItem empty = parser.parserQMXFriendJson(QVariantMap{});
    // QString compares null and empty as equal, so this accepts either.
    EXPECT_EQ(empty.userId, "");
    EXPECT_EQ(empty.name, "");
    EXPECT_EQ(empty.userLevel, 0);
    // Numbers may come as texts, and ids as numbers.
    const FriendBaseItem typed = parser.parserQMXFriendJson(QVariantMap{{"userId", 42}, {"isVip", "1"}, {"name", QVariant()}});
    EXPECT_EQ(typed.userId, "42");
    EXPECT_EQ(typed.userLevel, 1);
    EXPECT_EQ(typed.name, "");
}

TEST(FriendBaseParserTest, AnyServersUserTakesTheFirstKeyThatHoldsAValue)
{
    struct Case {
        const char *what;
        QVariantMap json;
        QString userId, name, headurl;
        qint64 level;
    };
    // The id is looked for in userId, id and uid, the name in name and nickname, the picture in
    // headurl and profile_image_url, and an empty text counts as missing. A remark replaces the
    // name only when userId is present: with id alone, 张三 stays. The long id does not fit in 32
    // bits, so it must not pass through an int.
    const QList<Case> cases{
        {"own server", {{"userId", "9"}, {"name", "张三"}, {"headurl", "h"}, {"isVip", 1}}, "9", "张三", "h", 1},
        {"open platform", {{"id", 123456789012LL}, {"nickname", "微博用户"}, {"profile_image_url", "p"}}, "123456789012",
         "微博用户", "p", 0},
        {"uid only", {{"uid", "77"}, {"name", "n"}}, "77", "n", "", 0},
        {"empty values fall through", {{"userId", ""}, {"id", "3"}, {"name", ""}, {"nickname", "nick"}, {"headurl", ""},
          {"profile_image_url", "p"}}, "3", "nick", "p", 0},
        {"remark of a friend", {{"userId", "9"}, {"name", "张三"}, {"remark", "老张"}}, "9", "老张", "", 0},
        {"remark without a user id", {{"id", "9"}, {"name", "张三"}, {"remark", "老张"}}, "9", "张三", "", 0},
        {"not an object", {}, "", "", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new parser for each case, because it remembers the last object it read.
        FriendBaseParser parser;
        const FriendBaseItem item = parser.parserJson(c.json);
        EXPECT_EQ(item.userId, c.userId);
        EXPECT_EQ(item.name, c.name);
        EXPECT_EQ(item.headurl, c.headurl);
        EXPECT_EQ(item.userLevel, c.level);
        EXPECT_FALSE(item.bSelected);
        EXPECT_EQ(parser.jsonDic(), c.json);
    }
}

class ReceiversStrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This switch is global, so TearDown has to turn it back on for the tests that follow.
        ui::setAnimationsEnabled(false);
        strip = std::make_unique<ReceiversDisplayView>(QRect(0, 0, 320, 60));
        strip->show();
        // The slot size is the view's own, so the tests work out positions from w and h instead of
        // fixed numbers.
        w = int(strip->elementWidth());
        h = int(strip->elementHeight());
    }
    void TearDown() override { ui::setAnimationsEnabled(true); }

    QStringList titles() const
    {
        QStringList out;
        for (SendedObject *object : strip->sendedObjects())
            out << object->button->text();
        return out;
    }
    QList<long> rows() const
    {
        QList<long> out;
        for (SendedObject *object : strip->sendedObjects())
            out << object->rowIndexAtTable;
        return out;
    }

    std::unique_ptr<ReceiversDisplayView> strip;
    int w = 0;
    int h = 0;
};

TEST_F(ReceiversStrip, StartsWithTheCaptionAndAnEmptySlot)
{
    // The positions below are multiples of w, so a zero size would let receivers lie on one
    // another unnoticed.
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    EXPECT_EQ(strip->elementStartPosX(), 35);
    EXPECT_EQ(strip->titleLabel()->text(), "发 给:");
    EXPECT_EQ(strip->titleLabel()->geometry(), QRect(0, 8, 40, h));
    EXPECT_EQ(ui::frame(strip->emptyImage()), QRect(35, 8, w, h));
    EXPECT_EQ(strip->backgroundColor(), QColor(238, 238, 238));
    EXPECT_TRUE(strip->sendedObjects().isEmpty());
}

TEST_F(ReceiversStrip, ReceiversLineUpAfterEachOtherAndTheEmptySlotFollows)
{
    SendedObject *first = strip->addSendedObject(4, "甲");
    SendedObject *second = strip->addSendedObject(9, "乙");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ui::frame(first->button), QRect(35, 8, w, h));
    // Receivers stand 2 apart, so each one starts w + 2 after the one before.
    EXPECT_EQ(ui::frame(second->button), QRect(35 + w + 2, 8, w, h));
    // The empty slot follows the last receiver without that gap: 35 + w + 2 + w for two receivers.
    EXPECT_EQ(ui::frame(strip->emptyImage()).topLeft(), QPoint(35 + w + 2 + w, 8));
    EXPECT_EQ(first->button->property("backgroundImage").toString(), ReceiversDisplayView::ReceiverImage);
    EXPECT_EQ(first->button->font().pixelSize(), 13);
    // Looks up by table row and returns the position in the strip: row 9 was added second, so it
    // is at 1. A row that is not there gives -1.
    EXPECT_EQ(strip->findSendedObject(9), 1);
    EXPECT_EQ(strip->findSendedObject(5), -1);
    qmxtest::screenshot(strip.get(), QStringLiteral("receivers_strip"));
}

TEST_F(ReceiversStrip, RemovingAReceiverMovesTheLaterOnesUpOneSlot)
{
    strip->addSendedObject(1, "一");
    strip->addSendedObject(2, "二");
    strip->addSendedObject(3, "三");
    const QPoint slotBefore = ui::frame(strip->emptyImage()).topLeft();
    // The argument is a table row, not a position: rows 1 and 3 remain, and they keep their
    // numbers although the third receiver moves up.
    strip->removeSendedObject(2);
    EXPECT_EQ(titles(), (QStringList{"一", "三"}));
    EXPECT_EQ(rows(), (QList<long>{1, 3}));
    EXPECT_EQ(ui::frame(strip->sendedObjects().at(1)->button).x(), 35 + w + 2);
    EXPECT_EQ(ui::frame(strip->emptyImage()).topLeft(), slotBefore - QPoint(w, 0));
    // The third button left the view with its receiver.
    EXPECT_EQ(strip->contentView()->findChildren<QPushButton *>().size(), 2);

    strip->removeSendedObject(42); // not there: nothing changes
    EXPECT_EQ(rows(), (QList<long>{1, 3}));

    strip->removeAllSendedObject();
    EXPECT_TRUE(strip->sendedObjects().isEmpty());
    // No event loop runs in between, so a button merely queued with deleteLater would still be
    // found here.
    EXPECT_TRUE(strip->contentView()->findChildren<QPushButton *>().isEmpty());
    EXPECT_EQ(ui::frame(strip->emptyImage()).x(), 35);
}

TEST_F(ReceiversStrip, TheCaptionFrameMovesTheFirstSlot)
{
    strip->setLabelFrame(QRect(0, 8, 60, h));
    // The right edge of the caption, 0 + 60, becomes the start of the first slot, and the empty
    // slot moves there at once. Receivers added later follow from it.
    EXPECT_EQ(strip->elementStartPosX(), 60);
    EXPECT_EQ(ui::frame(strip->emptyImage()).topLeft(), QPoint(60, 8));
    SendedObject *first = strip->addSendedObject(0, "甲");
    EXPECT_EQ(ui::frame(first->button).x(), 60);
}

TEST_F(ReceiversStrip, ALongStripScrollsToItsEnd)
{
    strip->addSendedObject(0, "甲");
    // While the receivers fit, the content is as large as the strip itself.
    EXPECT_EQ(strip->contentSize(), QSizeF(320, 60));
    // The content starts a margin in from the strip's edge.
    EXPECT_EQ(strip->contentOffset(), QPointF(-ReceiversDisplayView::EdgeMargin, 0));
    // Two more than the whole slots that fit in 320, so the strip must overflow. With a w of 48
    // this would be 320 / 50 + 2 = 8.
    const int count = 320 / (w + 2) + 2;
    for (int i = 1; i < count; ++i)
        strip->addSendedObject(i, QString::number(i));
    const QRect last = ui::frame(strip->sendedObjects().last()->button);
    EXPECT_EQ(strip->contentSize().width(), last.x() + last.width());
    // The offset is still changing while the strip scrolls, so it is read only after the scrolling
    // has ended.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !strip->isScrollAnimating(); }));
    // The end position goes one margin past the content's end, which leaves that margin free
    // behind the last receiver.
    EXPECT_EQ(strip->contentOffset().x(), strip->contentSize().width() - 320 + ReceiversDisplayView::EdgeMargin);
}

TEST_F(ReceiversStrip, TheCaptionAndTheLastReceiverKeepClearOfTheStripEdges)
{
    // Stops at the first dark pixel of a column, so each column is listed once and from left to
    // right; first() is then the leftmost ink.
    const auto inkColumns = [](const QImage &image, int fromX, int toX, int y0, int y1) {
        // Columns holding anything darker than the strip's grey (the caption's text, borders).
        QList<int> columns;
        for (int x = fromX; x < toX; ++x)
            for (int y = y0; y < y1; ++y)
                if (qGray(image.pixel(x, y)) < 200) {
                    columns << x;
                    break;
                }
        return columns;
    };
    const QImage start = strip->grab().toImage();
    const QList<int> caption = inkColumns(start, 0, 40, 8, 8 + h);
    ASSERT_FALSE(caption.isEmpty());
    EXPECT_GE(caption.first(), 4) << "the caption does not touch the left edge";
    const int count = 320 / (w + 2) + 2;
    for (int i = 0; i < count; ++i)
        strip->addSendedObject(i, QString::number(i));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !strip->isScrollAnimating(); }));
    qmxtest::screenshot(strip.get(), QStringLiteral("receivers_strip_end"));
    QPushButton *last = strip->sendedObjects().last()->button;
    // mapTo includes the scroll offset, so this is where the button appears in the strip, not its
    // place in the content.
    const QRect onScreen(last->mapTo(strip.get(), QPoint(0, 0)), last->size());
    // QRect::right() is the last column inside, x + width - 1, hence the extra 1.
    EXPECT_EQ(onScreen.right(), 320 - 1 - ReceiversDisplayView::EdgeMargin) << "the last receiver ends clear of the edge";
}

} // namespace
