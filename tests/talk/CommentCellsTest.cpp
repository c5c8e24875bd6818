// The comment rows: the bubble's width by length, both cells' frames for one's own and others'
// comments, text heights, and the voice cell's states (cached, downloading, failed, playing,
// a second tap while downloading) with odd items (empty or very long names, odd lengths, no head).
#include "talk/StockTalkPlayCell.h"
#include "core/ChinaTime.h"
#include "talk/TalkResources.h"

#include "core/QMXCacheManager.h"
#include "text/QMXNewFaceString.h"
#include "platform/Animation.h"
#include "support/WidgetHelpers.h"
#include "text/RCLabel.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFileBaseView.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps the played items in order. Holding the shared pointers lets a test check that the very
// same item came back, not an equal one.
struct PlayLog : StockTalkPlayCellDelegate {
    QList<StockTalkPlayItemPtr> played;
    void StockTalkPlayCellDownLoadFinished(const StockTalkPlayItemPtr &item) override { played << item; }
};

// A voice comment with fixed floor and id, so the expected label texts are constant. The default
// address is on the local machine at a port where no server is expected, which makes its download
// fail; tests that need a file pass their own address and store the bytes under it. The time is
// today's date in China at 09:30:00.
StockTalkPlayItemPtr comment(bool mine, double seconds, const QString &url = QStringLiteral("http://127.0.0.1:1/qmx/chatfile?getTalkFile=c1.mp3"))
{
    auto item = std::make_shared<StockTalkPlayItem>();
    item->floor = 7;
    item->userName = mine ? QStringLiteral("我自己") : QStringLiteral("价投小鹿");
    item->userId = mine ? QStringLiteral("10001") : QStringLiteral("20002");
    item->updateTime = ChinaTime::nowText(QStringLiteral("yyyyMMdd")) + QStringLiteral("093000");
    item->second = seconds;
    item->content = url;
    item->isComment = true;
    item->isMine = mine;
    item->commentId = QStringLiteral("100301");
    return item;
}

// Starts from a voice comment of zero seconds and replaces its type and content. The styled string
// is prepared here because the text cell's height is measured from it, not from the plain content.
StockTalkPlayItemPtr textComment(bool mine, const QString &text)
{
    auto item = comment(mine, 0);
    item->contentType = StockTalkPlayItem::Text;
    item->content = text;
    item->faceString = QMXNewFaceString::spliceAllStringForHtmlWithString(text, 16, QStringLiteral("#cad5d5"), 16,
                                                                          QStringLiteral("#cad5d5"));
    return item;
}

// Switches animations off so that frames can be read as soon as an item is set. The switch is
// global, so it is turned on again after each test.
class CommentCells : public ::testing::Test {
protected:
    void SetUp() override
    {
        initTalkResources();
        ui::setAnimationsEnabled(false);
    }
    void TearDown() override { ui::setAnimationsEnabled(true); }
};

TEST_F(CommentCells, BubbleWidthByLength)
{
    // The width grows evenly from 60 at 0 s to 130 at 60 s and is held at both ends: 30 s gives 60
    // + 30 * 70 / 60 = 95, while -1 stays at 60 and 90 at 130.
    const std::pair<double, double> cases[] = {{0, 60}, {30, 95}, {60, 130}, {90, 130}, {-1, 60}, {1e6, 130}};
    for (const auto &[t, w] : cases)
        EXPECT_NEAR(StockTalkPlayCell::getPlayBubbleWidthByTime(t), w, 1e-4) << t << " s";
}

TEST_F(CommentCells, VoiceCellFramesOwnAndOthers)
{
    StockTalkPlayCell cell;
    cell.setPlayItem(comment(false, 30));
    EXPECT_EQ(cell.nameLabel()->text(), "7楼  价投小鹿");
    EXPECT_EQ(cell.playTimeLabel()->text(), "30''");
    EXPECT_EQ(cell.headIV()->x(), cell.nameLabel()->x());
    // QRect's right() is the last pixel inside the rectangle, so + 1 gives the true edge and 5 is
    // the gap. The same sum recurs in the checks below.
    EXPECT_EQ(cell.playBtn()->x(), cell.headIV()->geometry().right() + 1 + 5);
    EXPECT_EQ(cell.playBtn()->width(), 95);
    EXPECT_EQ(cell.playTimeLabel()->x(), cell.playBtn()->geometry().right() + 1 + 5);
    EXPECT_EQ(cell.playIV()->x(), cell.playBtn()->x() + 25);
    EXPECT_TRUE(cell.playTimeLabel()->alignment() & Qt::AlignLeft);

    // The same cell is reused for an own comment, so the layout must mirror fully and keep nothing
    // from the previous item. At 0.4 s the label shows 0 and the width of about 60.5 is cut to 60.
    cell.setPlayItem(comment(true, 0.4));
    EXPECT_EQ(cell.playTimeLabel()->text(), "0''");
    EXPECT_EQ(cell.headIV()->geometry().right(), cell.timeLabel()->geometry().right());
    EXPECT_EQ(cell.playBtn()->width(), 60);
    // For an own comment the order runs from the right: head, bubble, then the length, again with
    // gaps of 5.
    EXPECT_EQ(cell.playBtn()->x(), cell.headIV()->x() - 60 - 5);
    EXPECT_EQ(cell.playTimeLabel()->x(), cell.playBtn()->x() - cell.playTimeLabel()->width() - 5);
    EXPECT_EQ(cell.playIV()->x(), cell.playBtn()->geometry().right() + 1 - cell.playIV()->width() - 23);
    EXPECT_TRUE(cell.playTimeLabel()->alignment() & Qt::AlignRight);

    // Never shown selected.
    cell.setSelected(true, true);
    EXPECT_FALSE(cell.isSelected());
}

TEST_F(CommentCells, VoiceCellStates)
{
    PlayLog log;
    StockTalkPlayCell cell;
    cell.setStpcDelegate(&log);

    // Cached: played at once, no indicator.
    auto cached = comment(false, 4, QStringLiteral("http://chat.test/file?getTalkFile=cached.mp3"));
    // The bytes are stored under the comment's own address before the tap, so the cell finds the
    // file without a download.
    ASSERT_TRUE(QMXCacheManager::storeDataForURL(QByteArray("ID3 mp3 bytes"), cached->content));
    cell.setPlayItem(cached);
    cell.playBtnPressed();
    ASSERT_EQ(log.played.size(), 1);
    EXPECT_EQ(log.played.first(), cached);
    EXPECT_FALSE(cell.isIndicatorAnimating());

    // Playing: the animation runs; stopped: the still picture.
    cached->isPlaying = true;
    // The flag lives on the item, so the cell is handed the item again to take up the change.
    cell.setPlayItem(cached);
    EXPECT_TRUE(cell.playIV()->isAnimating());
    cached->isPlaying = false;
    cell.setPlayItem(cached);
    EXPECT_FALSE(cell.playIV()->isAnimating());

    // Not cached: the first tap downloads (indicator turning), a second tap is ignored, and a
    // failed download only clears the mark.
    auto remote = comment(false, 4);
    cell.setPlayItem(remote);
    cell.playBtnPressed();
    EXPECT_TRUE(remote->isDownloading);
    EXPECT_TRUE(cell.isIndicatorAnimating());
    cell.playBtnPressed();
    EXPECT_TRUE(remote->isDownloading);
    // The address gives no file, so the mark clears through the failure path; the log still holds
    // just the cached comment from before.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !remote->isDownloading; }, 5000));
    EXPECT_FALSE(cell.isIndicatorAnimating());
    EXPECT_EQ(log.played.size(), 1) << "nothing played after a failure";

    // A reused row for a comment still downloading shows the indicator again.
    remote->isDownloading = true;
    cell.setPlayItem(remote);
    EXPECT_TRUE(cell.isIndicatorAnimating());
    // No tap was made here, yet the mark the test set by hand clears again, so setting a marked
    // item must itself take the download up.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !remote->isDownloading; }, 5000));

    // A download answer for a comment not marked downloading changes nothing.
    cell.QMXDownloadFileFinish();
    EXPECT_EQ(log.played.size(), 1);
    remote->isDownloading = true;
    // The file is put in place first and the finish call made by hand, which plays the part of a
    // successful download without a server.
    QMXCacheManager::storeDataForURL(QByteArray("ID3"), remote->content);
    cell.QMXDownloadFileFinish();
    EXPECT_EQ(log.played.size(), 2) << "the comment plays as soon as its file arrived";
    EXPECT_FALSE(remote->isDownloading);
}

TEST_F(CommentCells, OddItems)
{
    StockTalkPlayCell cell;
    // A negative length, no address, no head picture and a name of 10000 characters, all at once;
    // the bubble must still have its least width.
    auto odd = comment(false, -1, QString());
    odd->userName = QString(10000, QChar(u'名'));
    odd->headurl.clear();
    cell.setPlayItem(odd);
    EXPECT_EQ(cell.playBtn()->width(), 60);
    cell.playBtnPressed(); // no address: downloads nothing that can arrive
    odd->second = 1e6;
    odd->userName.clear();
    cell.setPlayItem(odd);
    EXPECT_EQ(cell.playBtn()->width(), 130);
    // Rows without an item must bear being set and tapped. There is nothing to compare: the test
    // passes by getting through these calls.
    cell.setPlayItem(nullptr);
    cell.playBtnPressed();
    StockTalkPlayTextCell text;
    text.setStockTalkTextItem(nullptr);
    auto empty = textComment(true, QString());
    text.setStockTalkTextItem(empty);
    // With no text to measure, the height is the least one, 70.
    EXPECT_EQ(StockTalkPlayTextCell::calculateCellHeight(*empty), 70);
}

TEST_F(CommentCells, TextCellFramesAndHeights)
{
    StockTalkPlayTextCell cell;
    auto other = textComment(false, QStringLiteral("看好券商"));
    cell.setStockTalkTextItem(other);
    // Frames are in a row 320 wide. The date ends at 206 + 102 = 308, the same right edge an own
    // comment's head has below (276 + 32).
    EXPECT_EQ(cell.lbTips()->geometry(), QRect(11, 0, 239, 21));
    EXPECT_EQ(cell.lbDate()->geometry(), QRect(206, 0, 102, 21));
    EXPECT_EQ(cell.igHeadImage()->geometry(), QRect(11, 25, 32, 32));
    EXPECT_EQ(cell.lbContent()->x(), 45);
    EXPECT_EQ(cell.lbContent()->width(), 257);
    EXPECT_EQ(cell.lbTips()->text(), "7楼  价投小鹿");
    // One line: the measured height + 37, never below 70; a long text grows by its own height.
    RCLabel oneLine(QRect(69, 32, 257, 19));
    // A separate label of the same width, 257, repeats the cell's measurement, so the expected
    // height follows the fonts of the machine instead of being a fixed number.
    oneLine.setComponentsAndPlainText(RCLabel::extractTextStyle(other->faceString));
    const double lineHeight = oneLine.optimumSize().height();
    EXPECT_DOUBLE_EQ(StockTalkPlayTextCell::calculateCellHeight(*other), std::max(lineHeight + 37, 70.0));
    EXPECT_LT(lineHeight, 50) << "one line";

    auto mine = textComment(true, QStringLiteral("同意"));
    cell.setStockTalkTextItem(mine);
    EXPECT_EQ(cell.igHeadImage()->geometry(), QRect(276, 25, 32, 32));
    EXPECT_EQ(cell.lbContent()->geometry().right() + 1, 268) << "own text ends 8 points left of the head";
    // Own text gets a box as narrow as the text itself, not the full 257, which is what lets it
    // end beside the head.
    EXPECT_LT(cell.lbContent()->width(), 100);

    // Long enough to wrap over many lines, so the floor of 70 plays no part and the height must be
    // exactly the measured text plus 37.
    auto longText = textComment(false, QString(400, QChar(u'涨')));
    const double h = StockTalkPlayTextCell::calculateCellHeight(*longText);
    EXPECT_GT(h, 150);
    EXPECT_GT(h, StockTalkPlayTextCell::calculateCellHeight(*other) + 50);
    RCLabel measure(QRect(69, 32, 257, 19));
    measure.setComponentsAndPlainText(RCLabel::extractTextStyle(longText->faceString));
    EXPECT_DOUBLE_EQ(h, measure.optimumSize().height() + 37);
}

TEST_F(CommentCells, Screenshot)
{
    QWidget host;
    host.resize(320, 568);
    host.setAutoFillBackground(true);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, QColor(54, 54, 54));
    host.setPalette(pal);
    int y = 10;
    // Stacks the cells downwards, each starting where the last one ended. Parenting hands the cell
    // to the host, which deletes it at the end of the test; it happens before the host is shown,
    // so the cells appear along with it.
    const auto add = [&](ui::TableViewCell *cell, int height) {
        cell->setParent(&host);
        cell->setBackgroundColor(QColor(54, 54, 54));
        cell->setGeometry(0, y, 320, height);
        y += height;
    };
    // One bubble for each side with different lengths: 45 s gives a width of 112.5 and 12 s gives
    // 74. Only the own comment is marked as playing, so the picture shows both states.
    for (const bool mine : {false, true}) {
        auto *voice = new StockTalkPlayCell;
        auto item = comment(mine, mine ? 12 : 45, QStringLiteral("http://chat.test/file?getTalkFile=s%1.mp3").arg(mine));
        QMXCacheManager::storeDataForURL(QByteArray("ID3"), item->content);
        item->isPlaying = mine;
        voice->setPlayItem(item);
        add(voice, StockTalkPlayCell::RowHeight);
    }
    for (const bool mine : {false, true}) {
        auto *text = new StockTalkPlayTextCell;
        auto item = textComment(mine, mine ? QStringLiteral("说得好[微笑]") : QStringLiteral("今天券商放量，明天还能追吗？主持人怎么看后面的走势"));
        text->setStockTalkTextItem(item);
        // The row takes the calculated height with its fraction dropped, since widget geometry is
        // in whole pixels.
        add(text, int(StockTalkPlayTextCell::calculateCellHeight(*item)));
    }
    host.show();
    qmxtest::wait(20);
    qmxtest::screenshot(&host, "talk_comment_cells");
}

} // namespace
