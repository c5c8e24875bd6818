// The conversation: row heights and frames of each kind and side (with an injected text measure),
// time stamps, link taps, and the conversation screen and table against the in-process stand-in:
// opening, the window, pulls and fetches, the leave check, voices, the menu, taps by kind, stock
// mentions, going back, pushes, and screenshots.
#include "ConversationFixture.h"

#include "chat/ChatBubbleView.h"
#include "chat/ChatCellLayout.h"
#include "chat/ChatSQLModel.h"
#include "core/QMXCacheManager.h"
#include "market/StockNews.h"
#include "platform/AudioPlayer.h"
#include "platform/Sound.h"
#include "support/ToastWatch.h"
#include "support/EditMenuItems.h"
#include "text/MLEmojiLabel.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "toolkit/QMXPhotoBrowser.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace chattest;

namespace {

// Encodes a one-colour picture in memory, so a test can choose the exact pixel size a row has to
// fit without keeping picture files beside it. Only the size matters to the callers; the colour is
// never looked at.
QByteArray pngOf(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// Builds a record by hand, with no parser or server behind it. The sender id and the side flag are
// set from the same argument and so agree. The record id is filled in, which makes the item count
// as one already sent; tests that want an unsent row clear it. The card fields, title and face
// address stay unset for the test to fill.
ChatDetailItem message(int kind, bool mine, const QString &content = QString())
{
    ChatDetailItem item;
    item.recordId = QStringLiteral("9001");
    item.chatTopicId = QStringLiteral("77");
    item.time = QStringLiteral("20260311100000");
    item.userId = mine ? First : Jiangnan;
    item.isMine = mine;
    item.contentType = kind;
    item.content = content;
    return item;
}

// A measure of every text at a fixed size, so the frames do not depend on the fonts.
struct FixedMeasure {
    // Swaps the measurer that the cells share and keeps the one it replaced. The size is captured
    // by value, so the function does not depend on the argument after the constructor returns.
    explicit FixedMeasure(QSizeF size)
    {
        previous = ChatBaseCell::setTextMeasurer([size](const ChatDetailItem &) { return size; });
    }
    // Puts the earlier measurer back at the end of the scope, also when a failed assertion leaves
    // the test early; otherwise later tests would go on measuring every text at this size.
    ~FixedMeasure() { ChatBaseCell::setTextMeasurer(std::move(previous)); }
    ChatBaseCell::TextMeasurer previous;
};

class CellGeometry : public qmxtest::StandinFixture {};

} // namespace

// ---- rows without a server ----

TEST_F(CellGeometry, TextRowsFollowTheMeasuredText)
{
    // The frames follow from the measured size: a bubble is 33 wider and 20 higher than its text,
    // and the label is 2 higher. For 205 x 95 that gives a bubble of 238 x 115 and a label of 205
    // x 97. Own bubbles keep their right end at 313, so a narrower one starts further right: 313 -
    // 45 = 268. Others start at 50. A row is the text height plus 57, or plus 59 for another
    // user's; 5 + 57 = 62 is raised to 70.
    struct Case {
        bool mine;
        QSizeF measured;
        float height;
        QRect bubble;
        QRect label;
    } cases[] = {
        // One own line of 40 x 19: bubble 73 x 39 ending at 313, row 19 + 49 + 8.
        {true, {40, 19}, 76, {240, 26, 73, 39}, {10, 10, 40, 21}},
        {false, {40, 19}, 78, {50, 26, 73, 39}, {18, 10, 40, 21}},
        // A short text keeps the layout height.
        {true, {12, 5}, 70, {268, 26, 45, 25}, {10, 10, 12, 7}},
        // Five lines of the full width.
        {false, {205, 95}, 154, {50, 26, 238, 115}, {18, 10, 205, 97}},
    };
    for (const Case &c : cases) {
        // Must be in place before the height is asked for and stay until the item is set, since
        // both take the text's size from the measurer. With different sizes the row height and the
        // frames inside it would not belong together.
        FixedMeasure measure(c.measured);
        ChatDetailItem item = message(ChatDetailItem::Text, c.mine, QStringLiteral("你好 $万科A(SZ000002)$"));
        EXPECT_FLOAT_EQ(ChatBaseCell::getHeightOfCellByChatDetailItem(item), c.height);
        // The layout is picked by kind and side, the same way for the cell as for the item it will
        // show; a cell built with the other side's layout would place its bubble at the wrong
        // edge.
        ChatBaseCell cell(ChatCellLayout::nameFor(item.contentType, item.isMine));
        cell.resize(320, int(c.height));
        cell.setChatItem(item);
        EXPECT_EQ(cell.getChatBubbleView()->geometry(), c.bubble) << c.mine;
        EXPECT_EQ(cell.textLabel()->geometry(), c.label) << c.mine;
        // The bubble's orientation is 2 for the user's own text and 0 for another's; the shared
        // card further down expects 1.
        EXPECT_EQ(cell.getChatBubbleView()->orientation(), c.mine ? 2 : 0);
        if (c.mine) {
            // The spinner has no fixed place: it stands 40 left of wherever the bubble begins, so
            // for the 73 wide bubble at 240 it is at 200, and for the short one at 268 it is at
            // 228.
            EXPECT_EQ(cell.spinner()->x(), c.bubble.x() - 40);
        }
    }
}

TEST_F(CellGeometry, PictureRowsFitTheCachedPicture)
{
    // The row is 45 higher than the picture's container: 67.5 + 45 = 112.5 and 110 + 45 = 155. The
    // tall and the square picture both reach a container height of 110, so their rows are equally
    // high though their widths differ.
    struct Case {
        QString name;
        int w, h;
        double height;
        QSizeF container;
    } cases[] = {
        {QStringLiteral("wide.png"), 200, 100, 112.5, {125, 67.5}},
        {QStringLiteral("tall.png"), 100, 200, 155, {82.5, 110}},
        {QStringLiteral("square.png"), 300, 300, 155, {125, 110}},
    };
    for (const Case &c : cases) {
        // Stored before the height is asked for, because the row's height comes from the cached
        // picture's own size. The item's content is the name it is cached under.
        ASSERT_TRUE(QMXCacheManager::storeDataForChat(pngOf(c.w, c.h), c.name));
        for (bool mine : {true, false}) {
            ChatDetailItem item = message(ChatDetailItem::Picture, mine, c.name);
            const float height = ChatBaseCell::getHeightOfCellByChatDetailItem(item);
            EXPECT_FLOAT_EQ(height, float(c.height)) << c.name.toStdString();
            ChatBaseCell cell(ChatCellLayout::nameFor(item.contentType, mine));
            // Widget sizes are whole numbers, so a row of 112.5 becomes 112 here. This and the
            // rounding of the container, 67.5 for the wide picture, are why the checks below allow
            // a difference of 1.
            cell.resize(320, int(height));
            cell.setChatItem(item);
            const QRect bubble = cell.getChatBubbleView()->geometry();
            EXPECT_NEAR(bubble.width(), c.container.width(), 1) << c.name.toStdString();
            EXPECT_NEAR(bubble.height(), c.container.height(), 1) << c.name.toStdString();
            if (mine) {
                // Five points inside the right and bottom edges.
                EXPECT_NEAR(bubble.right() + 1, 315, 1);
                // QRect counts its bottom and right as the last pixel inside, one less than the
                // edge, hence the + 1. For a row of 155 the bubble's lower edge is expected at
                // 150.
                EXPECT_NEAR(bubble.bottom() + 1, height - 5, 1);
            } else {
                // Another user's picture grows from a fixed top left corner, so this holds exactly
                // for all three shapes, and it is the same corner the uncached frame below uses.
                EXPECT_EQ(bubble.topLeft(), QPoint(79, 34));
            }
        }
    }
    // Not cached (or no picture): the fixed frames and the layout height.
    ASSERT_TRUE(QMXCacheManager::storeDataForChat(QByteArray("<html>not a picture</html>"), QStringLiteral("bad.jpg")));
    // Two ways to have no usable picture: a name never stored, and a name whose stored bytes do
    // not decode. Both must give the same fallback, or a broken download would leave a row with no
    // sensible height.
    for (const QString &name : {QStringLiteral("never.jpg"), QStringLiteral("bad.jpg")}) {
        for (bool mine : {true, false}) {
            ChatDetailItem item = message(ChatDetailItem::Picture, mine, name);
            EXPECT_FLOAT_EQ(ChatBaseCell::getHeightOfCellByChatDetailItem(item), 130);
            ChatBaseCell cell(ChatCellLayout::nameFor(item.contentType, mine));
            cell.resize(320, 130);
            cell.setChatItem(item);
            // The own fallback frame ends at 170 + 143 = 313, the right end of the own text
            // bubbles, and not at 315 where a fitted picture ends.
            EXPECT_EQ(cell.getChatBubbleView()->geometry(),
                      mine ? QRect(170, 39, 143, 81) : QRect(79, 34, 143, 95));
        }
    }
}

TEST_F(CellGeometry, CardRowsAndOtherKinds)
{
    // Card texts are measured with the real fonts here, without the fixed measurer. The expected
    // heights are therefore built from the same measure at size 15 and not written as numbers,
    // which would change from one machine's fonts to the next.
    const auto sized = [](const QString &text, int width) {
        return ChatBaseCell::getPerfectSizeByText(text, 15, width).height();
    };
    const QString title = QStringLiteral("白酒龙头一季度业绩超预期，机构密集调研，北向资金连续五日净买入");
    const QString desc = QStringLiteral("公司一季度营收同比增长两成，净利润增长超过市场预期。");

    ChatDetailItem paper = message(ChatDetailItem::Paper, true);
    paper.dict = {{QStringLiteral("title"), title}, {QStringLiteral("desc"), desc}};
    // Title and description are both measured at a width of 249 and share 40 of spacing, with 90
    // as the least height. Two texts of 18 each would give 76 and be raised to 90.
    EXPECT_FLOAT_EQ(ChatBaseCell::getHeightOfCellByChatDetailItem(paper),
                    float(std::max(sized(title, 249) + sized(desc, 249) + 40, 90.0)));

    // A description with a web address: the external-link line two points under the title.
    ChatDetailItem linked = message(ChatDetailItem::News, false);
    linked.dict = {{QStringLiteral("title"), title}, {QStringLiteral("desc"), QStringLiteral("http://example.com/a")}};
    // The description's own measure plays no part once it holds a web address: one fixed line
    // replaces it, so the title's height plus 50 is enough however long the address is.
    EXPECT_FLOAT_EQ(ChatBaseCell::getHeightOfCellByChatDetailItem(linked), float(std::max(sized(title, 249) + 50, 90.0)));
    ChatBaseCell card(QStringLiteral("ChatShareTextCell"));
    card.resize(320, 90);
    card.setChatItem(linked);
    EXPECT_EQ(card.descriptionLabel()->text(), ChatBaseCell::ExternalLinkText);
    // Checked against the title's laid-out bottom, since the title may wrap to more or fewer lines
    // depending on the fonts.
    EXPECT_EQ(card.descriptionLabel()->y(), card.titleLabel()->y() + card.titleLabel()->height() + 2);
    EXPECT_EQ(card.getChatBubbleView()->orientation(), 1);

    // A stock card: its chart under the title, with "msgtime" when "msgTime" is missing; none
    // without a time.
    ChatDetailItem stock = message(ChatDetailItem::MsgStock, false);
    stock.dict = {{QStringLiteral("title"), QStringLiteral("万科A 今日涨停")},
                  {QStringLiteral("fullcode"), QStringLiteral("sz000002")},
                  {QStringLiteral("msgtime"), QStringLiteral("20260311100000")}};
    // A stock card measures its title at 247, two less than the other cards, then adds 108 for the
    // rest of the card, with 140 as the least height. A title 19 high gives 127 and so becomes
    // 140.
    EXPECT_FLOAT_EQ(ChatBaseCell::getHeightOfCellByChatDetailItem(stock),
                    float(std::max(sized(QStringLiteral("万科A 今日涨停"), 247) + 108, 140.0)));
    ChatBaseCell stockCell(QStringLiteral("ChatShareImageCell"));
    stockCell.resize(320, 140);
    stockCell.setChatItem(stock);
    // The cell is never shown, so isVisible() would be false for any child of it. isVisibleTo()
    // asks whether the child would show if the cell did, which is the question here.
    EXPECT_TRUE(stockCell.stockImageView()->isVisibleTo(&stockCell));
    EXPECT_EQ(stockCell.stockImageView()->y(), stockCell.titleLabel()->y() + stockCell.titleLabel()->height() + 10);
    // The same cell is given the item again without its time, as a reused row would be. The chart
    // set for the earlier item has to be taken away, not merely left unset.
    stock.dict.remove(QStringLiteral("msgtime"));
    stockCell.setChatItem(stock);
    EXPECT_FALSE(stockCell.stockImageView()->isVisibleTo(&stockCell));

    // A card is a message of its sender: another user's card stands beside their face, the user's
    // own card ends where their other bubbles end and shows no face, as their texts do.
    struct CardCase {
        int kind;
        bool mine;
    };
    for (const CardCase &c : {CardCase{ChatDetailItem::News, false}, CardCase{ChatDetailItem::News, true},
                              CardCase{ChatDetailItem::Paper, false}, CardCase{ChatDetailItem::MsgStock, false},
                              CardCase{ChatDetailItem::MsgStock, true}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.mine ? " mine" : " another's"));
        ChatDetailItem shared = message(c.kind, c.mine);
        // A face address is given to own cards as well, so that their missing face is the layout's
        // choice and not a result of having no address.
        shared.headurl = QStringLiteral("http://127.0.0.1:1/face.png");
        shared.dict = {{QStringLiteral("title"), title}, {QStringLiteral("desc"), desc}};
        const QString layout = ChatCellLayout::nameFor(c.kind, c.mine);
        ChatBaseCell cell(layout);
        // The height is taken from the finished item, after its title and description are set;
        // asked for earlier it would be that of an empty card.
        cell.resize(320, int(ChatBaseCell::getHeightOfCellByChatDetailItem(shared)));
        cell.setChatItem(shared);
        const QRect bubble = cell.getChatBubbleView()->geometry();
        EXPECT_EQ(cell.headImageView()->isVisibleTo(&cell), !c.mine);
        if (c.mine) {
            EXPECT_EQ(bubble.x() + bubble.width(), ChatCellLayout::OwnBubbleRight);
        } else {
            const QRect face = cell.headImageView()->geometry();
            // Compared with the text layout's face frame instead of numbers, so the two stay
            // together: moving the face in one layout without the other fails here.
            EXPECT_EQ(face, ChatCellLayout::named(QStringLiteral("ChatTextLeftCell")).head) << "where other faces are";
            EXPECT_GT(bubble.x(), face.x() + face.width()) << "beside the face";
            EXPECT_LE(bubble.x() + bubble.width(), 320);
        }
        // The title's x is set against the bubble's width, not its right edge, so it is counted
        // from the bubble's left side.
        EXPECT_LE(cell.titleLabel()->x() + cell.titleLabel()->width(), bubble.width()) << "the title inside the card";
    }

    // Kind 8 takes no room; a kind the parser never makes shows in the unknown-kind row.
    ChatDetailItem eight = message(8, true);
    // The zero height is what keeps such a message off the screen. It still counts as a row in the
    // list.
    EXPECT_FLOAT_EQ(ChatBaseCell::getHeightOfCellByChatDetailItem(eight), 0);
    ChatDetailItem odd = message(42, false);
    // The markup in the title is deliberate. A label that guesses its format would render it bold;
    // the row must show the tags as the characters they are.
    odd.title = QStringLiteral("<b>新功能</b>");
    EXPECT_EQ(ChatCellLayout::nameFor(42, false), QStringLiteral("ChatUnknowLeftCell"));
    ChatBaseCell oddCell(QStringLiteral("ChatUnknowLeftCell"));
    oddCell.setChatItem(odd);
    EXPECT_EQ(oddCell.otherLabel()->text(), odd.title);
    EXPECT_EQ(oddCell.otherLabel()->textFormat(), Qt::PlainText);

    // A 10,000-character card title stays within the measure's limit.
    ChatDetailItem huge = message(ChatDetailItem::IndexShare, true);
    huge.dict = {{QStringLiteral("title"), QString(10000, QChar(0x6DA8))}};
    // The measure stops at 20000, the spacing adds 40, and the last 1 leaves room for rounding.
    // Without the limit one very long title could make a row of any height.
    EXPECT_LE(ChatBaseCell::getHeightOfCellByChatDetailItem(huge), 20000 + 40 + 1);
    EXPECT_EQ(ChatBaseCell::getPerfectSizeByText(QString(), 15, 249), QSizeF(0, 0));
    // 30,000 lines would pass 20,000 even at one point for each line, so this result can stay
    // within the bound only if the measure is cut off.
    EXPECT_LE(ChatBaseCell::getPerfectSizeByText(QStringLiteral("行\n").repeated(30000), 15, 249).height(), 20000);
}

TEST_F(CellGeometry, TimeStampsFollowTheGapToTheRowAbove)
{
    // A fixed zone keeps the outcome the same on every machine. In a local zone a change of clocks
    // could turn one of the times below into another.
    const QTimeZone zone = QTimeZone::utc();
    struct Case {
        QString prior, time;
        bool stamp;
    } cases[] = {
        {"20260311100000", "20260311100000", true},  // the first row, or the same time text
        {"20260311100000", "20260311102800", false}, // 28 minutes
        {"20260311100000", "20260311102848", false}, // exactly 0.02 day
        {"20260311100000", "20260311102849", true},
        {"20260311100000", "20260311102900", true},  // 29 minutes
        {"20260311100000", "20260311090000", false}, // earlier
        {"20260311100000", "2026031110", false},     // not 14 digits
        {"garbage", "20260311120000", false},
        {"", "", false},
        {"2026031110000x", "2026031110000x", false},
        {"20261311100000", "20261311100000", false}, // no 13th month
        {"20260230100000", "20260230100000", false}, // no 30 February
        {"20260311100000", "20260311246000", false}, // no minute 60
        {"20260311235959", "20260312000000", false}, // over midnight, a second later
        {"20260311233000", "20260312000000", true},  // over midnight, half an hour later
    };
    // A stamp is shown when the gap is more than 0.02 day, which is 86,400 x 0.02 = 1,728 seconds
    // or 28 minutes 48 seconds: 10:28:48 after 10:00:00 gives none, 10:28:49 gives one. Equal
    // texts give one as well, provided they are a real time. Only the presence of the text is
    // compared, not its wording.
    for (const Case &c : cases)
        EXPECT_EQ(!ChatBaseCell::getTimeString(c.prior, c.time, zone).isEmpty(), c.stamp)
            << c.prior.toStdString() << " -> " << c.time.toStdString();
    // The address may stand anywhere in the text, here after another word, but it must be written
    // with plain http; the secure form does not count. The cards' external-link line goes by the
    // presence of a web address.
    EXPECT_TRUE(ChatBaseCell::isHttpURL(QStringLiteral("see http://a.cn")));
    EXPECT_FALSE(ChatBaseCell::isHttpURL(QStringLiteral("https://a.cn")));
}

TEST_F(CellGeometry, LinksOpenOnlyWebPagesAndReportStocks)
{
    QList<QUrl> opened;
    // The opener is shared by the cells, so the test swaps it for one that records the addresses
    // and keeps the earlier one to put back.
    const ChatBaseCell::WebOpener previous =
        ChatBaseCell::setWebOpener([&opened](const QUrl &url) { opened << url; });
    QStringList codes;
    QObject context;
    ChatBaseCell cell(QStringLiteral("ChatTextLeftCell"));
    ChatBaseCellDelegate d;
    d.fullcodeOnClick = [&codes](const QString &code) { codes << code; };
    cell.setCbCellDelegate(&context, d);
    // Hands the cell the link's text and the same two keys, type and detail, without a label or a
    // mouse. The text and the detail are separate, because a link may show one thing and stand for
    // another.
    const auto link = [&cell](const QString &text, int kind, const QString &detail = QString()) {
        cell.handleLink(text, {{QStringLiteral("ClickLinkType"), kind}, {QStringLiteral("ClickDetail"), detail}});
    };
    link(QStringLiteral("www.example.com/a"), MLEmojiLabel::Url);
    link(QStringLiteral("https://example.com/b"), MLEmojiLabel::Url);
    // This and the next two are reported as addresses but have schemes other than http and https.
    // Message text comes from other users, so none of these may reach the opener; the count of 2
    // below proves it.
    link(QStringLiteral("javascript:alert(1)"), MLEmojiLabel::Url);
    link(QStringLiteral("file:///etc/passwd"), MLEmojiLabel::Url);
    link(QStringLiteral("ftp://example.com/x"), MLEmojiLabel::Url);
    // The stock callback receives the detail, the bare code, and not the visible text with its
    // dollar signs and name.
    link(QStringLiteral("$万科A(SZ000002)$"), MLEmojiLabel::Fullcode, QStringLiteral("SZ000002"));
    // Mail addresses and phone numbers are neither pages nor stocks: both lists must stay as they
    // are.
    link(QStringLiteral("a@b.cn"), MLEmojiLabel::Email, QStringLiteral("a@b.cn"));
    link(QStringLiteral("12345"), MLEmojiLabel::PhoneNumber, QStringLiteral("12345"));
    // Put back before the assertions. A failing ASSERT returns from the test at once, and the
    // recording opener would then stay installed with a reference to a list that no longer exists.
    ChatBaseCell::setWebOpener(previous);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("http://www.example.com/a"));
    EXPECT_EQ(opened[1].toString(), QStringLiteral("https://example.com/b"));
    EXPECT_EQ(codes, QStringList{QStringLiteral("SZ000002")});
}

TEST_F(CellGeometry, BubblePressedLookIgnoresTaps)
{
    ChatBubbleView bubble;
    bubble.resize(80, 40);
    int taps = 0, presses = 0;
    // The first function answers a tap, the second a long press. The right side decides which pair
    // of pictures the bubble uses.
    bubble.setBubbleDelegate({[&taps] { ++taps; }, [&presses] { ++presses; }}, ChatBubbleView::Right);
    EXPECT_EQ(bubble.normalPicture(), QStringLiteral("chat_right_uncheck_bubble"));
    EXPECT_EQ(bubble.highlightedPicture(), QStringLiteral("chat_right_check_bubble"));
    bubble.bubbleContentView()->click();
    EXPECT_EQ(taps, 1);
    // The long press reports once and puts the bubble in its checked state, in which the normal
    // picture is the pressed one. The look therefore lasts after the finger has gone, for as long
    // as a menu would be open.
    bubble.longPressed();
    EXPECT_TRUE(bubble.isCheck());
    EXPECT_EQ(bubble.normalPicture(), QStringLiteral("chat_right_check_bubble"));
    // While checked, the bubble reports neither another long press nor a tap, so presses stays at
    // 1 and taps at 1. Without this, a second menu or an opened picture could come on top of the
    // first menu.
    bubble.longPressed();
    bubble.bubbleContentView()->click();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(presses, 1);
    // Whoever opened the menu has to call this when it closes; until then the bubble stays deaf to
    // taps, as the count going from 1 to 2 only after it shows.
    bubble.unCheckBubbleView();
    EXPECT_FALSE(bubble.isCheck());
    bubble.bubbleContentView()->click();
    EXPECT_EQ(taps, 2);
}

// ---- against the stand-in ----

class Conversation : public ConversationFixture {};

TEST_F(Conversation, OpensTheSeededChatWithEveryKind)
{
    const QString topic = pairTopic();
    ASSERT_FALSE(topic.isEmpty());
    // The topics have to be stored before the chat opens: with no title given, the name shown in
    // the title comes from the stored topic. Without this step the title would be empty, as it is
    // for an unstored topic.
    storeTopics();
    ChatViewController *chat = openChat(topic);
    ASSERT_NE(chat, nullptr);
    ChatTableView *table = chat->chatTableView();
    // Counted after the opening fetch has filled the store. It has to be above ten, or the ten
    // rows checked next could simply be everything there is and not a limited window.
    const qint64 stored = ChatSQLModel::selectCountChatDetailListByMyUserId(First, topic);
    ASSERT_GT(stored, 10);
    EXPECT_EQ(table->chatDetailList().size(), 10);
    EXPECT_EQ(chat->titleLabel()->text(), QStringLiteral("江南价投"));
    EXPECT_TRUE(chat->titleLabel()->isVisible());
    EXPECT_FALSE(chat->titleView()->isVisible());
    // Every kind the seeded chat holds is stored.
    QSet<int> kinds;
    // Read from the store with a limit of 1000 and not from the table, since the ten rows on show
    // need not contain each kind.
    for (const ChatDetailItem &item : ChatSQLModel::selectChatDetailListByMyUserId(First, topic, 0, 1000))
        kinds.insert(item.contentType);
    // Kind 8 is left out of the list; its rows have no height.
    for (int kind : {1, 2, 3, 4, 5, 6, 7, 9})
        EXPECT_TRUE(kinds.contains(kind)) << kind;
    // The newest row sits at the bottom edge.
    qmxtest::wait(50);
    const ui::IndexPath last(0, int(table->chatDetailList().size()) - 1);
    EXPECT_NE(table->cellForRowAtIndexPath(last), nullptr);
    // Pictures arriving later make their rows taller: the end stays in view, above the input bar.
    qmxtest::wait(1500);
    // With 1000 points of content in a view 400 high, the offset has to be at least 599. The one
    // point of slack is for rounding. Rows that grew without the offset following them would fail
    // here.
    EXPECT_GE(table->contentOffset().y() + table->viewportSize().height(), table->contentSize().height() - 1);
    // The table is mapped into the screen's coordinates first, as the bar's frame is given in
    // those. QRect's bottom is its last pixel inside, so the table may touch the bar but not lie
    // under it.
    const QRect tableInScreen(table->mapTo(chat, QPoint(0, 0)), table->size());
    EXPECT_LE(tableInScreen.bottom(), chat->bottomBar()->geometry().top() - 1);
}

TEST_F(Conversation, PullsShowTenMoreStoredMessagesUntilAllAreShown)
{
    // A topic of 25 messages.
    const QString topic = chats->createTopic({First, Second}, false);
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(chats->addMessage(topic, i % 2 ? First : Second, QStringLiteral("第%1条").arg(i + 1)).has_value());
    // The opening fetch brings the whole topic into the store, while the table starts with the
    // newest ten. The pulls after it read from the store.
    ChatViewController *chat = openChat(topic);
    ASSERT_NE(chat, nullptr);
    ChatTableView *table = chat->chatTableView();
    ASSERT_EQ(table->chatDetailList().size(), 10);
    EXPECT_EQ(table->chatDetailList().last().content, QStringLiteral("第25条"));
    // Takes the window from 10 to 20 rows. Five older ones are still stored, so the table must not
    // yet regard the store as used up.
    table->pullForOlder();
    EXPECT_EQ(table->chatDetailList().size(), 20);
    EXPECT_FALSE(table->isNoSQLData());
    // The second pull finds five rows where it could take ten. That is the end of the store: the
    // flag goes up and the pull control goes away, and a further pull changes nothing.
    table->pullForOlder();
    EXPECT_EQ(table->chatDetailList().size(), 25);
    EXPECT_TRUE(table->isNoSQLData());
    EXPECT_FALSE(table->pullControl()->isVisible());
    table->pullForOlder();
    EXPECT_EQ(table->pullControl()->isVisible(), false);
    EXPECT_EQ(table->chatDetailList().size(), 25);
    EXPECT_EQ(table->chatDetailList().first().content, QStringLiteral("第1条"));

    // Three newer messages into the window: the window stays as large, the newest at the end.
    for (int i = 0; i < 3; ++i)
        chats->addMessage(topic, Second, QStringLiteral("新%1").arg(i));
    // Fetches what came after the last row's time, as the screen does for a push. The fetch runs
    // on its own, so the size may be read only once the table has stopped loading.
    table->getChatDetailList(table->chatDetailList().last().time);
    ASSERT_TRUE(qmxtest::waitFor([table] { return !table->isLoading(); }, 10000));
    // The three new rows join the 25 already shown and none is dropped. The next test has the
    // other case, a window of ten that is already full.
    EXPECT_EQ(table->chatDetailList().size(), 28);
    EXPECT_EQ(table->chatDetailList().last().content, QStringLiteral("新2"));
}

TEST_F(Conversation, AFetchIntoAFullWindowPushesTheOldestOut)
{
    const QString topic = chats->createTopic({First, Second}, false);
    for (int i = 0; i < 10; ++i)
        chats->addMessage(topic, Second, QStringLiteral("旧%1").arg(i));
    ChatViewController *chat = openChat(topic);
    ASSERT_NE(chat, nullptr);
    ChatTableView *table = chat->chatTableView();
    ASSERT_EQ(table->chatDetailList().size(), 10);
    for (int i = 0; i < 3; ++i)
        chats->addMessage(topic, Second, QStringLiteral("新%1").arg(i));
    // Thirteen rows are stored after this, and the window keeps its newest ten. Rows 0 to 2 of the
    // older ones fall out at the top, so the first one left is number 3.
    table->getChatDetailList(table->chatDetailList().last().time);
    ASSERT_TRUE(qmxtest::waitFor([table] { return !table->isLoading(); }, 10000));
    ASSERT_EQ(table->chatDetailList().size(), 10);
    EXPECT_EQ(table->chatDetailList().first().content, QStringLiteral("旧3"));
    EXPECT_EQ(table->chatDetailList().last().content, QStringLiteral("新2"));
}

TEST_F(Conversation, AnEmptyTopicFetchesEverything)
{
    const QString topic = chats->createTopic({First, Second}, false);
    for (int i = 0; i < 12; ++i)
        chats->addMessage(topic, Second, QStringLiteral("消息%1").arg(i));
    // The precondition of the test: with nothing stored there is no last time to ask from. That is
    // why the request's time field is checked to be empty below, which brings the whole topic.
    ASSERT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(First, topic), 0);
    ChatViewController *chat = openChat(topic);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(standin().lastRequest(QStringLiteral("viewchat")).field(QStringLiteral("dateTime")), QString());
    // All twelve are stored though the table shows ten. The two it leaves out, numbers 0 and 1,
    // remain there for a pull.
    EXPECT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(First, topic), 12);
    EXPECT_EQ(chat->chatTableView()->chatDetailList().size(), 10);
    EXPECT_EQ(chat->chatTableView()->chatDetailList().last().content, QStringLiteral("消息11"));
}

TEST_F(Conversation, ARefusedFetchDeletesOnlyWhenTheUserHasLeft)
{
    // Left for real: the members no longer include the user.
    const QString topic = chats->createTopic({First, Second, Jiangnan}, true);
    chats->addMessage(topic, Second, QStringLiteral("大家好"));
    ChatViewController *chat = openChat(topic);
    ASSERT_NE(chat, nullptr);
    // One message and, after the next step, one topic are stored, so the empty store checked at
    // the end is the work of a deletion and not of a topic that was never kept.
    ASSERT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(First, topic), 1);
    ChatSQLModel::updateChatTopicListByMyUserId(First, QStringLiteral("大家好"), topic, QStringLiteral("3"),
                                                QStringLiteral("20260311100000"), std::nullopt, QStringLiteral("群聊"));
    // Only the server learns of the leaving. The open screen still believes the user is a member
    // until its next fetch is refused.
    ASSERT_TRUE(chats->leave(topic, First));
    // Starts the fetch that the server now refuses. The refusal alone is not proof, so the member
    // list is asked for too; it lacks the user, and only then are the messages and the topic
    // deleted.
    chat->chatPushUpdate();
    ASSERT_TRUE(qmxtest::waitFor([this] { return !toastText().isEmpty(); }, 10000));
    EXPECT_EQ(toastText(), ChatTableView::LeftChatText);
    // The back key is off because the screen closes by itself shortly afterwards. A press in
    // between could otherwise take a second screen off the stack.
    EXPECT_FALSE(chat->gobackBtn()->isEnabled());
    EXPECT_FALSE(ChatSQLModel::selectChatTopicItemByMyUserId(First, topic).has_value());
    EXPECT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(First, topic), 0);
    // The flag is left in the shared cache, where a screen beneath this one can still read it
    // after the conversation has gone.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(ChatDict, QStringLiteral("isDelete")).toString(),
              QStringLiteral("1"));
    ASSERT_TRUE(qmxtest::waitFor([this] { return !qobject_cast<ChatViewController *>(nav()->topViewController()); }, 3000));
}

TEST_F(Conversation, ARefusedFetchThatIsNotConfirmedDeletesNothing)
{
    const QString topic = pairTopic();
    ChatViewController *chat = openChat(topic);
    ASSERT_NE(chat, nullptr);
    const qint64 before = ChatSQLModel::selectCountChatDetailListByMyUserId(First, topic);
    // Four member replies that do not prove the user left: a failed one, a null list, a map where
    // a list belongs, and a list that still names the user. Deleting on any of them would lose
    // messages over a server fault.
    struct Case {
        QVariant members;
    } cases[] = {
        {QVariantMap{{QStringLiteral("success"), false}}},
        {QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("uList"), QVariant()}}},
        {QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("uList"), QVariantMap()}}},
        {QVariantMap{{QStringLiteral("success"), true},
                     {QStringLiteral("uList"), QVariantList{QVariantMap{{QStringLiteral("userId"), First}}}}}},
    };
    // The refusal stays in force for the whole loop; only the member reply changes from case to
    // case.
    standin().setReply(QStringLiteral("viewchat"), QVariantMap{{QStringLiteral("success"), false}});
    for (const Case &c : cases) {
        standin().setReply(QStringLiteral("getmorename"), c.members);
        // The toast of the round before has to be gone first. Otherwise the wait for a text below
        // would be satisfied by the old toast, before the new fetch has ended.
        if (ui::Toast *t = ui::Toast::current(nav()))
            t->dismiss(false);
        qmxtest::waitFor([this] { return toastText().isEmpty(); }, 3000);
        chat->chatPushUpdate();
        ASSERT_TRUE(qmxtest::waitFor([this] { return !toastText().isEmpty(); }, 10000));
        EXPECT_EQ(toastText(), ChatTableView::NetworkFailText);
        EXPECT_TRUE(chat->gobackBtn()->isEnabled());
        EXPECT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(First, topic), before);
    }
    // A refused connection is a failed fetch too, and the window stays.
    const int shown = int(chat->chatTableView()->chatDetailList().size());
    if (ui::Toast *t = ui::Toast::current(nav()))
        t->dismiss(false);
    qmxtest::waitFor([this] { return toastText().isEmpty(); }, 3000);
    pointBaseUrlsAt(1);
    NetWorkManage::netWorkRelease();
    chat->chatPushUpdate();
    ASSERT_TRUE(qmxtest::waitFor([this] { return !toastText().isEmpty(); }, 10000));
    EXPECT_EQ(toastText(), ChatTableView::NetworkFailText);
    EXPECT_EQ(chat->chatTableView()->chatDetailList().size(), shown);
}

TEST_F(Conversation, BadChatListsChangeNothing)
{
    const QString topic = pairTopic();
    ChatViewController *chat = openChat(topic);
    ASSERT_NE(chat, nullptr);
    ChatTableView *table = chat->chatTableView();
    const qint64 before = ChatSQLModel::selectCountChatDetailListByMyUserId(First, topic);
    // Three shapes of the list under a reply that claims success: null, a map, and a list whose
    // entries are a number, a text and a null. None of them holds a message, so neither the store
    // nor the window may change.
    for (const QVariant &list : {QVariant(), QVariant(QVariantMap{{QStringLiteral("a"), 1}}),
                                 QVariant(QVariantList{1, QStringLiteral("x"), QVariant()})}) {
        standin().setReply(QStringLiteral("viewchat"), QVariantMap{{QStringLiteral("success"), true},
                                                                   {QStringLiteral("chatList"), list}});
        // The reply is fixed, so the time sent has no influence on it. What counts is that the
        // fetch ends: a parser that stopped halfway would leave the table loading and the wait
        // below would fail.
        table->getChatDetailList(QStringLiteral("20990101000000"));
        ASSERT_TRUE(qmxtest::waitFor([table] { return !table->isLoading(); }, 10000));
        EXPECT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(First, topic), before);
        EXPECT_EQ(table->chatDetailList().size(), 10);
    }
}

TEST_F(Conversation, VoicesPlayOneAtATimeAndFollowTheEar)
{
    const QString topic = chats->createTopic({First, Second}, false);
    // One voice from each side, so that the switch further down goes from another user's cell to
    // an own one and covers both layouts.
    chats->addMessage(topic, Second, QStringLiteral("[qmx_voice]=") + VoiceFileStore::AmrShort);
    chats->addMessage(topic, First, QStringLiteral("[qmx_voice]=") + VoiceFileStore::AmrShort);
    window()->show();
    ChatViewController *chat = openChat(topic);
    ASSERT_NE(chat, nullptr);
    ChatTableView *table = chat->chatTableView();
    ASSERT_EQ(table->chatDetailList().size(), 2);
    // Looks the cell up on each call and gives null while there is none, which lets the wait below
    // ask again and again without keeping a stale pointer.
    const auto cellAt = [table](int row) {
        return qobject_cast<ChatBaseCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, row)));
    };
    // Each voice is fetched and converted after its row appears. A cell has something to play once
    // its path to the converted file is set, so the presses have to wait for both.
    ASSERT_TRUE(qmxtest::waitFor(
        [&]() -> bool {
            return cellAt(0) && cellAt(1) && !cellAt(0)->voiceImageView()->voiceWavPath().isEmpty()
                   && !cellAt(1)->voiceImageView()->voiceWavPath().isEmpty();
        },
        10000));
    ChatBaseCell *first = cellAt(0);
    ChatBaseCell *second = cellAt(1);
    EXPECT_TRUE(first->voiceImageView()->voiceWavPath().endsWith(QStringLiteral(".wav")));
    EXPECT_EQ(first->getChatBubbleView()->geometry(), first->voiceImageView()->geometry());

    // Calls the table directly, as the bubble's tap would. A start changes four things that must
    // agree: the player runs, the item is marked as playing, its cell animates, and the proximity
    // sensor is switched on.
    table->cellPressed(first);
    ASSERT_NE(table->voicePlayer(), nullptr);
    EXPECT_TRUE(table->voicePlayer()->isPlaying());
    EXPECT_TRUE(table->chatDetailList()[0].isPlaying);
    EXPECT_TRUE(first->voiceImageView()->isVoiceAnimating());
    EXPECT_TRUE(platform::ProximitySensor::shared().isMonitoringEnabled());

    // The ear near the phone: the earpiece; away: the loudspeaker.
    proximity->setNear(true);
    EXPECT_EQ(table->voicePlayer()->outputRoute(), platform::AudioPlayer::Route::Earpiece);
    proximity->setNear(false);
    EXPECT_EQ(table->voicePlayer()->outputRoute(), platform::AudioPlayer::Route::Speaker);

    // Another voice switches; a second tap stops.
    table->cellPressed(second);
    EXPECT_TRUE(table->voicePlayer()->isPlaying());
    EXPECT_FALSE(table->chatDetailList()[0].isPlaying);
    EXPECT_TRUE(table->chatDetailList()[1].isPlaying);
    EXPECT_FALSE(first->voiceImageView()->isVoiceAnimating());
    table->cellPressed(second);
    EXPECT_FALSE(table->voicePlayer()->isPlaying());
    EXPECT_FALSE(table->chatDetailList()[1].isPlaying);
    EXPECT_FALSE(platform::ProximitySensor::shared().isMonitoringEnabled());

    // Played to its end: idle again.
    table->cellPressed(first);
    // The cast is sound because the fixture installs the factory that makes test players. It gives
    // access to a clock the test moves by hand.
    auto *player = static_cast<platform::TestAudioPlayer *>(table->voicePlayer());
    // Moves the playing time on by more than the short recording lasts, with no real waiting.
    // Reaching the end must clean up just as a tap does: mark cleared, sensor off.
    player->advance(60);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(table->chatDetailList()[0].isPlaying);
    EXPECT_FALSE(platform::ProximitySensor::shared().isMonitoringEnabled());
    EXPECT_EQ(platform::Sound::shared().category(), platform::Sound::Category::PlayAndRecord);
}

// A voice tapped where nothing can play it says why, as the recorder does when it cannot record;
// where it plays, nothing is said.
TEST_F(Conversation, AVoiceThatCannotBeHeardSaysWhy)
{
    const QString topic = chats->createTopic({First, Second}, false);
    chats->addMessage(topic, Second, QStringLiteral("[qmx_voice]=") + VoiceFileStore::AmrShort);
    nav()->window()->show();
    const struct {
        const char *label;
        bool output;
    } cases[] = {{"without a sound output", false}, {"with one", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The flag is captured by value, since the player is made later, when the voice is tapped.
        // The factory of the fixture is kept so that it can be put back.
        const auto previous = platform::AudioPlayer::setFactory([output = c.output] {
            auto player = std::make_unique<platform::TestAudioPlayer>();
            player->setNoOutput(!output);
            return std::unique_ptr<platform::AudioPlayer>(std::move(player));
        });
        // Runs at the end of each round, also when an assertion returns from the test in the
        // middle, so neither the next round nor a later test gets a player without sound output.
        const auto restore = qScopeGuard([&previous] { platform::AudioPlayer::setFactory(previous); });
        ChatViewController *chat = openChat(topic);
        ASSERT_NE(chat, nullptr);
        ChatTableView *table = chat->chatTableView();
        ChatBaseCell *cell = nullptr;
        // Waits for the converted file, so the failure seen in the first case comes from the
        // missing output and not from a voice that has not arrived.
        ASSERT_TRUE(qmxtest::waitFor(
            [&]() -> bool {
                cell = qobject_cast<ChatBaseCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
                return cell && !cell->voiceImageView()->voiceWavPath().isEmpty();
            },
            10000));
        // The tap goes to a place on the screen, so the rows must have come to rest before it.
        qmxtest::waitForAnimations(nav()->window());
        // Starts watching before the tap, so a toast that comes and goes quickly is still
        // recorded. For the case with sound, an empty record then means that nothing was said.
        qmxtest::ToastWatch toasts;
        qmxtest::tap(cell->getChatBubbleView());
        // The player is made only when a voice is pressed. Checking for it separates a tap that
        // missed the bubble from a voice that would not play.
        ASSERT_NE(table->voicePlayer(), nullptr) << "the tap did not reach the voice";
        EXPECT_EQ(table->voicePlayer()->isPlaying(), c.output);
        EXPECT_EQ(cell->voiceImageView()->isVoiceAnimating(), c.output);
        if (c.output) {
            EXPECT_TRUE(toasts.shown().isEmpty()) << toasts.shown().join(' ').toStdString();
            qmxtest::tap(cell->getChatBubbleView()); // stops it
        } else {
            EXPECT_TRUE(qmxtest::waitFor([&] { return !toasts.shown().isEmpty(); })) << "nothing said";
            // Compares the whole record, so the reason has to be given exactly once.
            EXPECT_EQ(toasts.shown(), QStringList{ChatTableView::PlaybackFailedText});
        }
        // Closes the conversation so that the next round opens a new one, whose table takes its
        // player from the new factory. A toast left over is dismissed below for the same reason:
        // each round starts with none.
        chat->goBackWithAnimated(false);
        nav()->finishTransition();
        if (ui::Toast *t = ui::Toast::current(nav()))
            t->dismiss(false);
    }
}

TEST_F(Conversation, AVoiceThatCannotBeFetchedStaysIdle)
{
    const QString topic = chats->createTopic({First, Second}, false);
    // Three different failures: a name the store does not have, a name that tries to climb out of
    // the folder, and, after them, a file with the right first bytes but nothing playable behind
    // them. All three must end in the same failed picture.
    chats->addMessage(topic, Second, QStringLiteral("[qmx_voice]=missing voice.amr"));
    chats->addMessage(topic, Second, QStringLiteral("[qmx_voice]=../x.amr"));
    files->put(QStringLiteral("garbage.amr"), QByteArray("#!AMR\ngarbage garbage"));
    chats->addMessage(topic, Second, QStringLiteral("[qmx_voice]=garbage.amr"));
    window()->show();
    ChatViewController *chat = openChat(topic);
    ASSERT_NE(chat, nullptr);
    ChatTableView *table = chat->chatTableView();
    ASSERT_EQ(table->chatDetailList().size(), 3);
    for (int row = 0; row < 3; ++row) {
        auto *cell = qobject_cast<ChatBaseCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, row)));
        ASSERT_NE(cell, nullptr);
        // The failed picture is the sign that the attempt is over. Pressing earlier would only
        // show that a voice still on its way does not play.
        ASSERT_TRUE(qmxtest::waitFor(
            [cell]() -> bool { return cell->voiceImageView()->imageName() == QMXImageAndDownFile::VoiceFailedImage; },
            10000))
            << row;
        table->cellPressed(cell);
        // Either answer is right: the table may not have made a player at all, or it has one that
        // is idle.
        EXPECT_TRUE(!table->voicePlayer() || !table->voicePlayer()->isPlaying());
    }
    // The names stay inside the cache folder.
    EXPECT_FALSE(QFile::exists(QMXCacheManager::cacheFolder() + QStringLiteral("/../x.wav")));
}

TEST_F(Conversation, TheMenuCopiesAndDeletes)
{
    const QString topic = chats->createTopic({First, Second}, false);
    // Holds an emoji code and a stock mention, both of which the label may show differently from
    // how they were typed. The clipboard has to receive the text as written.
    chats->addMessage(topic, Second, QStringLiteral("复制我 [微笑] $万科A(SZ000002)$"));
    chats->addMessage(topic, Second, QStringLiteral("[qmx_img]=") + ChatStandin::PictureWide);
    ChatViewController *chat = openChat(topic);
    ASSERT_NE(chat, nullptr);
    window()->show();
    ChatTableView *table = chat->chatTableView();
    ASSERT_EQ(table->chatDetailList().size(), 2);
    auto *text = qobject_cast<ChatBaseCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    auto *picture = qobject_cast<ChatBaseCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 1)));
    ASSERT_TRUE(text && picture);

    picture->getChatBubbleView()->longPressed();
    // A picture has no text to copy, so its menu offers deletion alone; the text message further
    // down gets both items.
    EXPECT_EQ(qmxtest::editMenuTitles(), QStringList{ChatTableView::DeleteText});
    EXPECT_TRUE(picture->getChatBubbleView()->isCheck());
    // Closing the menu without choosing has to release the bubble too. If it stayed checked, it
    // would ignore the next tap and the next long press.
    ui::EditMenu::hide();
    EXPECT_FALSE(picture->getChatBubbleView()->isCheck());

    text->getChatBubbleView()->longPressed();
    EXPECT_EQ(qmxtest::editMenuTitles(), (QStringList{ChatTableView::CopyText, ChatTableView::DeleteText}));
    qmxtest::screenshot(window(), QStringLiteral("chat_menu_pressed"));
    // Copy is the first item and delete the last, as the titles just checked. The items are
    // triggered directly, without a mouse.
    ui::EditMenu::current()->actions().first()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("复制我 [微笑] $万科A(SZ000002)$"));

    // Deleting marks it in the store; reopening does not show it.
    text = qobject_cast<ChatBaseCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    text->getChatBubbleView()->longPressed();
    ui::EditMenu::current()->actions().last()->trigger();
    EXPECT_EQ(table->chatDetailList().size(), 1);
    // The count leaves out rows marked as deleted, so it goes from 2 to 1 together with the table.
    EXPECT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(First, topic), 1);
    chat->goBack();
    nav()->finishTransition();
    // A new screen reads the store and fetches again. The deleted text must not come back by
    // either way, which leaves the picture as the single row.
    chat = openChat(topic);
    ASSERT_NE(chat, nullptr);
    ASSERT_EQ(chat->chatTableView()->chatDetailList().size(), 1);
    EXPECT_EQ(chat->chatTableView()->chatDetailList().first().contentType, int(ChatDetailItem::Picture));

    // A row that has no record id yet only leaves the window.
    ChatDetailItem local = message(ChatDetailItem::Text, true, QStringLiteral("还没发出去"));
    // Makes the item look like one still being sent: no id from the server, only a local one. It
    // is put straight into the table's list and is not in the store.
    local.recordId.clear();
    local.localId = QStringLiteral("L1");
    local.chatTopicId = topic;
    chat->chatTableView()->chatDetailList().append(local);
    chat->chatTableView()->reloadData();
    auto *localCell = qobject_cast<ChatBaseCell *>(chat->chatTableView()->cellForRowAtIndexPath(ui::IndexPath(0, 1)));
    ASSERT_NE(localCell, nullptr);
    localCell->getChatBubbleView()->longPressed();
    ui::EditMenu::current()->actions().last()->trigger();
    EXPECT_EQ(chat->chatTableView()->chatDetailList().size(), 1);
    // The count is still 1, the picture's. A deletion that looked in the store with an empty id
    // must not hit the wrong row.
    EXPECT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(First, topic), 1);
}

// A message's long press, with the mouse held on its text and let go, as the window system
// delivers it: the menu that opens during the press takes its release. The next long press on the
// same text shows the menu again, every time.
TEST_F(Conversation, ALongPressShowsTheMenuEveryTime)
{
    const QString topic = chats->createTopic({First, Second}, false);
    chats->addMessage(topic, Second, QStringLiteral("长按我"));
    ChatViewController *chat = openChat(topic);
    ASSERT_NE(chat, nullptr);
    window()->show();
    ChatTableView *table = chat->chatTableView();
    ASSERT_EQ(table->chatDetailList().size(), 1);
    auto *cell = qobject_cast<ChatBaseCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_TRUE(cell);
    QWidget *bubble = cell->getChatBubbleView();
    const qmxtest::PopupGrab grab;
    // A QPointer goes to null when its menu is deleted. With a plain pointer, a new menu that
    // happened to get the old one's address would be taken for the old one, and the wait would
    // fail.
    QPointer<QMenu> previous;
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        // Holds the press until a menu appears that is not the one from the round before. An old
        // menu still open would otherwise pass for the answer to the new press.
        const bool shown = qmxtest::pressUntil(bubble, bubble->rect().center(), [&previous] {
            QMenu *menu = ui::EditMenu::current();
            return menu && menu != previous && menu->isVisible();
        });
        ASSERT_TRUE(shown) << "the long press showed no menu";
        EXPECT_EQ(qmxtest::editMenuTitles(), (QStringList{ChatTableView::CopyText, ChatTableView::DeleteText}));
        previous = ui::EditMenu::current();
        EXPECT_TRUE(previous->isVisible()) << "the release closed the menu";
    }
    ui::EditMenu::hide();
    // The menu opens under the held mouse, so letting go could land on an item. Had it chosen
    // deletion, the row would be gone.
    EXPECT_EQ(table->chatDetailList().size(), 1) << "a release chose an item";
}

TEST_F(Conversation, OpeningParametersAndTitles)
{
    const QString topic = pairTopic();
    storeTopics();
    // A title parameter wins over the stored name.
    ChatViewController *chat = openChat(topic, QStringLiteral("老朋友"));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->titleLabel()->text(), QStringLiteral("老朋友"));
    // The number of fetches so far. It must be unchanged after coming back, which shows that
    // appearing again without a new parameter does not load.
    const int fetches = standin().requestCount(QStringLiteral("viewchat"));
    // Back from a screen it opened: nothing reloads.
    chat->pageToViewControllerForName(QStringLiteral("ChatParticipantViewController"), false);
    nav()->finishTransition();
    nav()->topViewController()->navigationController()->popViewController(false);
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController(), chat);
    EXPECT_EQ(standin().requestCount(QStringLiteral("viewchat")), fetches);

    // Another id reloads.
    const QString other = chats->createTopic({First, Second}, false);
    chats->addMessage(other, Second, QStringLiteral("另一个"));
    // Leaves a new id in the cache and then calls the appearing step by hand, as when another
    // screen hands the conversation over to a different topic.
    QMXCache::shareQMXCache().putValueToParamDictionary(ChatDict, other, QStringLiteral("chatTopicId"));
    chat->viewWillAppear(false);
    ASSERT_TRUE(qmxtest::waitFor([chat] { return !chat->chatTableView()->isLoading(); }, 10000));
    EXPECT_EQ(chat->chatTopicId(), other);
    EXPECT_EQ(chat->chatTableView()->chatDetailList().size(), 1);
    EXPECT_TRUE(chat->titleLabel()->text().isEmpty());
    // The topic the list had not stored yet is stored read, at its newest message: the chat
    // list's next fetch of the same topic leaves it read.
    const std::optional<ChatTopicItem> stored = ChatSQLModel::selectChatTopicItemByMyUserId(First, other);
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->isRead);
    const QString newest = chat->chatTableView()->chatDetailList().last().time;
    EXPECT_EQ(stored->createTime, newest);
    // Plays the part of the chat list's next fetch with the same newest time. The topic turns
    // unread only for something newer than what was read, so storing an older time, or none, when
    // opening would fail here.
    ChatSQLModel::updateChatTopicListByMyUserId(First, QStringLiteral("另一个"), other, QStringLiteral("2"), newest,
                                                std::nullopt, QStringLiteral("第二位"));
    EXPECT_TRUE(ChatSQLModel::selectChatTopicItemByMyUserId(First, other)->isRead);

    // From a server message.
    QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("msg_params"), topic, QStringLiteral("msg_params"));
    // The id may also arrive as a server message's parameter. It is removed once read, as checked
    // below; left in place, it would open the same topic again the next time the screen appears.
    chat->viewWillAppear(false);
    ASSERT_TRUE(qmxtest::waitFor([chat] { return !chat->chatTableView()->isLoading(); }, 10000));
    EXPECT_EQ(chat->chatTopicId(), topic);
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(QStringLiteral("msg_params")));
}

TEST_F(Conversation, WithoutATopicNothingLoads)
{
    source()->pageToViewControllerForName(QStringLiteral("ChatViewController"), false);
    nav()->finishTransition();
    auto *chat = qobject_cast<ChatViewController *>(nav()->topViewController());
    ASSERT_NE(chat, nullptr);
    // No request at all is expected, not merely an empty reply: without an id there is nothing to
    // ask for.
    EXPECT_EQ(standin().requestCount(QStringLiteral("viewchat")), 0);
    EXPECT_TRUE(chat->chatTableView()->chatDetailList().isEmpty());
}

TEST(ConversationTitle, FollowsTheTitleRule)
{
    // The count is appended for the rows with more than two members, and it is the member count,
    // not the number of names: two names with a count of 3 end in (3). Four and five names are
    // both cut to two, but only the five get the dots. Markup in a name stays as typed.
    struct Case {
        QString name;
        qint64 count;
        QString title;
    } cases[] = {
        {"江南价投", 2, "江南价投"},
        {"", 0, ""},
        {"甲,乙", 3, "甲,乙(3)"},
        {"甲,乙,丙,丁", 4, "甲,乙(4)"},
        {"甲,乙,丙,丁,戊", 6, "甲,乙...(6)"},
        {"<b>甲</b>", 3, "<b>甲</b>(3)"},
    };
    for (const Case &c : cases) {
        ChatTopicItem topic;
        topic.name = c.name;
        topic.count = c.count;
        EXPECT_EQ(ChatViewController::titleForTopic(topic), c.title) << c.name.toStdString();
    }
}

TEST_F(Conversation, TapsOpenWhatTheMessageShows)
{
    ChatViewController *chat = openChat(pairTopic());
    ASSERT_NE(chat, nullptr);
    // Each row gives the screen to expect and one value left for it in the cache. For F10 details
    // the page address comes from the card's description. The quotes in the first title are there
    // to test the writing of the JSON text.
    struct Case {
        int kind;
        QVariantMap dict;
        QString screen; // empty: the conversation stays
        QString model, key, value;
    } cases[] = {
        {ChatDetailItem::Paper, {{"paperRelArticleId", "3021"}, {"title", "白酒\"龙头\""}}, "ArticleController",
         "msg_params", "msg_params", ""},
        {ChatDetailItem::IndexShare, {{"newsId", 88012}, {"title", "沪指"}}, "IndexSharesDetailsViewController",
         "IndexSharesDetails", "position", "-1"},
        {ChatDetailItem::F10Details, {{"fullcode", "sh600519"}, {"desc", "http://f10"}, {"title", "公告"}},
         "F10DetailsViewController", "f10StockNews", "url", "http://f10"},
        {ChatDetailItem::MsgStock, {{"fullcode", "sz000002"}, {"title", "万科A"}}, "StockViewController", "QuotationStock",
         "fullcode", "sz000002"},
        {ChatDetailItem::News, {{"articleId", "55"}}, "HotspotArticleVC", "msg_params", "msg_params", ""},
        {ChatDetailItem::Text, {}, "", "", "", ""},
        {ChatDetailItem::Other, {}, "", "", "", ""},
    };
    for (const Case &c : cases) {
        // Emptied for each case, so a value found afterwards was written by this tap and not by an
        // earlier one.
        QMXCache::shareQMXCache().setCache({});
        ChatDetailItem item = message(c.kind, false);
        item.dict = c.dict;
        ChatBaseCell cell(ChatCellLayout::nameFor(c.kind, false));
        cell.setChatItem(item);
        chat->cellDidSelect(&cell);
        nav()->finishTransition();
        ui::ViewController *top = nav()->topViewController();
        if (c.screen.isEmpty()) {
            EXPECT_EQ(top, chat) << c.kind;
            continue;
        }
        EXPECT_EQ(top->objectName(), c.screen) << c.kind;
        const QVariant value = QMXCache::shareQMXCache().getValueFromModelDictionary(c.model, c.key);
        if (c.key == QStringLiteral("msg_params")) {
            // The item as JSON text, written by a JSON writer.
            const QVariant parsed = CommonUtil::jsonValue(value.toString());
            // Compared after parsing, since the order of the keys and the way characters are
            // escaped may differ without changing the content.
            EXPECT_EQ(parsed.toMap(), c.dict) << c.kind;
        } else {
            EXPECT_EQ(value.toString(), c.value) << c.kind;
        }
        // The index article's screen takes a list of articles. The card supplies just one, so the
        // list must hold exactly that.
        if (c.kind == ChatDetailItem::IndexShare) {
            EXPECT_EQ(QMXCache::shareQMXCache()
                          .getValueFromModelDictionary(c.model, QStringLiteral("urls"))
                          .value<QList<StockNews>>()
                          .size(),
                      1);
        }
        // Back to the conversation, as the next case taps in it again and expects to start from
        // there.
        top->navigationController()->popViewController(false);
        nav()->finishTransition();
    }
    // A picture opens the browser over the screen, which stays.
    ChatDetailItem picture = message(ChatDetailItem::Picture, false, ChatStandin::PictureWide);
    ChatBaseCell pictureCell(QStringLiteral("ChatImageLeftCell"));
    pictureCell.setChatItem(picture);
    chat->cellDidSelect(&pictureCell);
    ASSERT_NE(chat->photoBrowser(), nullptr);
    EXPECT_EQ(nav()->topViewController(), chat);
    // The browser gets the picture's full address, made from the name in the message, through the
    // same shared cache the other screens use.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(ChatDict, QStringLiteral("chatPicFileNameURL")).toString(),
              QMXCacheManager::chatFileURL(ChatStandin::PictureWide));
}

TEST_F(Conversation, StockMentionsOpenTheIndexOrTheStock)
{
    ChatViewController *chat = openChat(pairTopic());
    ASSERT_NE(chat, nullptr);
    // Either case is accepted in the code. Three codes are indexes and lead to the index screen
    // with a number as text: SH000001 gives 0, sz399005 gives 2. Any code not known as an index is
    // taken as a stock and passed on in small letters, SZ000002 as sz000002.
    struct Case {
        QString code, screen, value;
    } cases[] = {
        {"SH000001", "IndexViewController", "0"},
        {"sz399005", "IndexViewController", "2"},
        {"sz399006", "IndexViewController", "3"},
        {"SZ000002", "StockViewController", "sz000002"},
    };
    for (const Case &c : cases) {
        QMXCache::shareQMXCache().setCache({});
        chat->fullcodeOnClick(c.code);
        nav()->finishTransition();
        ui::ViewController *top = nav()->topViewController();
        EXPECT_EQ(top->objectName(), c.screen);
        if (c.screen == QStringLiteral("IndexViewController")) {
            EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(IndexStockModel, QStringLiteral("quotationStockIndex")),
                      QVariant(c.value));
        } else {
            EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationStock, QStringLiteral("fullcode")),
                      QVariant(c.value));
            EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationStock, QStringLiteral("noGetParamerAgain")),
                      QVariant(QStringLiteral("0")));
        }
        top->navigationController()->popViewController(false);
        nav()->finishTransition();
    }
    // The depth is compared and not the top screen, so a second screen pushed for an empty code
    // would be noticed whatever its kind.
    const int depth = nav()->count();
    chat->fullcodeOnClick(QString());
    EXPECT_EQ(nav()->count(), depth);
}

TEST_F(Conversation, BackLeavesThePickerScreensItCameThrough)
{
    // The number says how many picker screens lie between the starting screen and the
    // conversation. Each is pushed by the loop below, the second under the same name as the first.
    for (int selector : {0, 1, 2}) {
        QMXBaseViewController *from = source();
        for (int i = 0; i < selector; ++i) {
            from->pageToNotOnlyOnePageWithName(QStringLiteral("ChatSelectorController"));
            nav()->finishTransition();
            from = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
        }
        // Counted with the pickers on the stack but without the conversation. Going back removes
        // the conversation and the pickers together: with 3 screens before and 2 pickers, 1
        // remains, the one the user started from.
        const int before = nav()->count();
        // With no picker the key is not set at all, and the conversation has to read that as 0.
        if (selector > 0)
            QMXCache::shareQMXCache().putValueToParamDictionary(ChatDict, selector, QStringLiteral("chatSelectorComeIn"));
        QMXCache::shareQMXCache().putValueToParamDictionary(ChatDict, pairTopic(), QStringLiteral("chatTopicId"));
        from->pageToViewControllerForName(QStringLiteral("ChatViewController"), false);
        nav()->finishTransition();
        auto *chat = qobject_cast<ChatViewController *>(nav()->topViewController());
        ASSERT_NE(chat, nullptr);
        qmxtest::waitFor([chat] { return !chat->chatTableView()->isLoading(); }, 10000);
        EXPECT_EQ(chat->chatSelectorType(), selector);
        chat->goBackPressed();
        nav()->finishTransition();
        EXPECT_EQ(nav()->count(), before - selector) << selector;
    }
}

TEST_F(Conversation, APushFetchesAndVibratesAtTheEnd)
{
    const QString topic = pairTopic();
    ChatViewController *chat = openChat(topic);
    ASSERT_NE(chat, nullptr);
    const int shown = int(chat->chatTableView()->chatDetailList().size());
    chats->addMessage(topic, Jiangnan, QStringLiteral("刚看到你的消息"));
    // Raises the push flag and starts the fetch. The flag falls when the fetch has been dealt
    // with, so it serves as the sign to wait for.
    chat->chatPushUpdate();
    EXPECT_TRUE(chat->isPushMsg());
    ASSERT_TRUE(qmxtest::waitFor([chat] { return !chat->isPushMsg(); }, 10000));
    // The window was full, so the new message takes the last place and the oldest shown row drops
    // out; the size stays the same.
    EXPECT_EQ(chat->chatTableView()->chatDetailList().size(), shown);
    EXPECT_EQ(chat->chatTableView()->chatDetailList().last().content, QStringLiteral("刚看到你的消息"));
    // The request asked for what came after the last shown message.
    EXPECT_FALSE(standin().lastRequest(QStringLiteral("viewchat")).field(QStringLiteral("dateTime")).isEmpty());
}

TEST_F(Conversation, Screenshots)
{
    window()->show();
    const QString topic = pairTopic();
    storeTopics();
    ChatViewController *chat = openChat(topic);
    ASSERT_NE(chat, nullptr);
    ChatTableView *table = chat->chatTableView();
    // Every stored message in the window, a sending and a failed one at the end.
    table->pullForOlder();
    table->pullForOlder();
    // A message on its way is known by its missing record id, its local id and the uploading flag.
    // The row shows a spinner for it.
    ChatDetailItem sending = message(ChatDetailItem::Text, true, QStringLiteral("正在发送的一条"));
    sending.recordId.clear();
    sending.localId = QStringLiteral("L1");
    sending.isUploading = true;
    sending.time = table->chatDetailList().last().time;
    // Copied after the fields above are set, so it differs only in its own local id, text and
    // flags. The uploading flag is cleared, as a row cannot be both under way and failed.
    ChatDetailItem failed = sending;
    failed.localId = QStringLiteral("L2");
    failed.content = QStringLiteral("没发出去的一条");
    failed.isUploading = false;
    failed.isUploadFailed = true;
    // These two go only into the table's own list and never into the store, so the table has to be
    // told to lay its rows out again.
    table->chatDetailList() << sending << failed;
    table->reloadData();
    // Let the pictures and voices arrive, then look from the top down.
    qmxtest::wait(1500);
    const int rows = int(table->chatDetailList().size());
    // Moves down in steps of 400 points for as long as content begins there: 1000 points of
    // content give pictures at 0, 400 and 800.
    for (int step = 0; step * 400 < table->contentSize().height(); ++step) {
        table->setContentOffset(QPointF(0, step * 400));
        qmxtest::wait(100);
        qmxtest::screenshot(window(), QStringLiteral("chat_conversation_%1").arg(step));
    }
    table->scrollToRowAtIndexPath(ui::IndexPath(0, rows - 1), ui::TableView::ScrollPosition::Bottom, false);
    qmxtest::wait(100);
    qmxtest::screenshot(window(), QStringLiteral("chat_conversation_sending"));
    // The failed message was added last and the sending one before it, so they are at rows - 1 and
    // rows - 2. Both have to be in view, as the scroll to the bottom arranged, for their cells to
    // be found.
    auto *failedCell = qobject_cast<ChatBaseCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, rows - 1)));
    ASSERT_NE(failedCell, nullptr);
    EXPECT_TRUE(failedCell->failureButton()->isVisible());
    auto *sendingCell = qobject_cast<ChatBaseCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, rows - 2)));
    ASSERT_NE(sendingCell, nullptr);
    EXPECT_TRUE(sendingCell->spinner()->isVisible());
}
