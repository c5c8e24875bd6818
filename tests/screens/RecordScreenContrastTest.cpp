// The screens whose rows come with a record their caller hands over (an issue of a talk show, a
// game of the quiz, a paper, a friend, a day of the market vote, a chat), opened with one of the
// stand-in's records as the documented commands open them. Opened by name alone (the smoke test of
// every registered screen) they show an empty page, and their rows' texts were never measured:
// each must read against what it is painted on (ScreenContrastTest.cpp), as every text of a screen,
// and so must every state one tap inside them (a tab, a segment, a page key; ScreenStatesCheck.h).
#include "ProgramRuns.h"
#include "ScreenContrast.h"
#include "ScreenStatesCheck.h"
#include "ScreenTextFit.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <string>

namespace {

struct RecordScreen {
    const char *name;                  // the case's name
    std::function<QString()> open;     // the --open argument: the class and its record
    const char *shows;                 // a text of its rows (a part of one), there once they came
    const char *press = nullptr;       // what to press on it first, for a screen its caller opens
    const char *screen = nullptr;      // the screen then measured, when not the one opened
};

// The last Wednesday before today: the stand-in's voters fill the trading days before it.
QString recordScreenLastWednesday()
{
    QDate day = QDate::currentDate().addDays(-1);
    while (day.dayOfWeek() != Qt::Wednesday)
        day = day.addDays(-1);
    return day.toString(Qt::ISODate);
}

// The id of the first market-vote view the stand-in seeds for last Wednesday: that day's Julian day
// number less 2,450,000, times 100.
QString recordScreenFirstViewId()
{
    return QString::number((QDate::fromString(recordScreenLastWednesday(), Qt::ISODate).toJulianDay() - 2450000) * 100);
}

const RecordScreen kRecordScreens[] = {
    {"TalkListeners", [] { return QStringLiteral("StockTalkAudienceVC?model=StockTalkDict&issueId=5001"); }, "听众1"},
    {"TalkRoom", [] { return QStringLiteral("StockTalkPlayVC?model=StockTalkDict&issueId=5001"); }, "听众1"},
    {"QuizRoom",
     [] { return QStringLiteral("QAndARoomViewController?model=RuzevodovirDict&gameId=5002&playersId=10003,10001,10004"); },
     "答对该题"},
    {"PaperSubscribers", [] { return QStringLiteral("FindSubscriberInfo?model=Newspaper&PaperId=101"); }, "当前订阅:"},
    {"FriendHome", [] { return QStringLiteral("FriendHomeViewController?model=FriendHomeDict&FriendHeadUserId=10004"); },
     "发消息"},
    {"MarketVoteDay",
     [] {
         return QStringLiteral("DivarazuHistoryResultPage?model=DivarazuPageParam&historyResultPageViewOfDate=")
             + recordScreenLastWednesday();
     },
     "踩 "},
    {"Chat", [] { return QStringLiteral("ChatViewController?model=ChatDict&chatTopicId=1&chatTopicTitle=江南价投"); },
     "600000"},
    {"PaperShelf", [] { return QStringLiteral("SubscribedNewPaperList?model=Newspaper&needUpdate=1"); }, "早盘必读"},
    {"PickPair",
     [] {
         return QStringLiteral("PickDetailToPartViewController?model=msg_params&msg_params={\"pickId\":70000020,"
                               "\"createUid\":\"31002\",\"name\":\"老王看盘\",\"title\":\"下周最看好哪只\"}");
     },
     "钒钛股份", "参与投票", "PickStockViewController"},
    {"TeamPkRoom", [] { return QStringLiteral("StockTeamPKCommentVC?model=StockTeamPKDict&roomId=50001"); }, "601108"},
    {"PkDetail",
     [] {
         return QStringLiteral("StockPKDetailViewController?model=msg_params&msg_params=%7B%22kartellId%22%3A30001%7D&status=2");
     },
     "%"},
    {"PlazaUser",
     [] { return QStringLiteral("ZizidoZiduraUserProfileViewController?model=ZizidoZidura&ZizidoZiduraPlazaUserId=10006"); },
     "关注"},
    {"PlazaThread",
     [] {
         return QStringLiteral("ZizidoZiduraPlazaDetailViewController?model=ZizidoZidura&ZizidoZiduraPlazaDetailId=5000000147");
     },
     "2楼"},
    // The investor home's fund tab: the friends' funds held, laid out while the tab was hidden.
    {"InvestorFundTab", [] { return QStringLiteral("MyAccountViewController"); }, "江南价投基金", "基金账户"},
    {"PlazaFollowComment",
     [] { return QStringLiteral("ZizidoZiduraPlazaFollowCommentViewController?model=msg_params&msg_params={\"squareFollowId\":23}"); },
     "老周看盘"},
    // The chat panel's K-line picture: the price in the header, bold, as on the stock's K-line page.
    {"ChatKLinePicture", [] { return QStringLiteral("ChatStockController?model=ChatDict&chatTopicId=1&StockPictureType=1002"); },
     "M5:"},
    // A view of the market vote: its author's name under the avatar.
    {"MarketVoteView",
     [] { return QStringLiteral("DivarazuCommentPage?model=DivarazuPageParam&commentPageViewId=") + recordScreenFirstViewId(); },
     "的观点"},
    {"FundHolders",
     [] {
         return QStringLiteral("HoldFundListViewController?model=msg_params&msg_params={\"name\":\"溪石老股民\",\"userId\":\"10001\"}");
     },
     "溪石老股民基金的持有人"},
    // The friends' feed share composer with a card as the share menu hands it over: its excerpt.
    {"ShareCard",
     [] {
         return QStringLiteral("NewFriendShareViewController?model=ZizidoZidura&ZizidoZiduraShareTitle=早盘必读：沪指震荡"
                               "&ZizidoZiduraShareContent=浦发银行近期走势偏强，成交温和放大，资金面有所改善。从基本面看，"
                               "公司的主营业务保持稳定增长，ROE 在 12% 左右，估值处于历史低位，值得中长期关注。");
     },
     "早盘必读"},
    {"PaperFavourites", [] { return QStringLiteral("MyFavoritesViewController"); }, "浦发银行", "报纸收藏", "NPFavoritesViewController"},
    // A stock and an index with their pages one tap away: the K-lines, the company data, the forum.
    {"Stock", [] { return QStringLiteral("StockViewController?model=QuotationStock&fullcode=sh600000"); }, "浦发银行"},
    {"Index", [] { return QStringLiteral("IndexViewController?model=IndexStockModel&fullcode=sz399001"); }, "深证成指"},
};

// Whether the screen's list of texts holds `text` (the rows came in before the texts were taken).
bool recordScreenListed(const QString &folder, const QString &text)
{
    QFile list(QDir(folder).filePath(QStringLiteral("texts.json")));
    if (!list.open(QIODevice::ReadOnly))
        return false;
    const QJsonArray texts = QJsonDocument::fromJson(list.readAll()).array();
    // Without the zero-width spaces some texts carry to break anywhere.
    return std::any_of(texts.begin(), texts.end(), [&text](const QJsonValue &v) {
        return v.toObject().value(QStringLiteral("text")).toString().remove(QChar(0x200B)).contains(text);
    });
}

class RecordScreenContrast : public ::testing::TestWithParam<RecordScreen> {};

TEST_P(RecordScreenContrast, EveryTextOfItsRowsReads)
{
    QString home;
    ASSERT_TRUE(screentest::takeSignedInHome(&home));
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());

    const RecordScreen &c = GetParam();
    const QString open = c.open();
    QStringList arguments = {QStringLiteral("--standin"), QStringLiteral("--open"), open};
    if (c.press)
        arguments << QStringLiteral("--press") << QString::fromUtf8(c.press);
    arguments << QStringLiteral("--exit-when-shown") << QStringLiteral("--text-pictures") << pictures.path()
              << QStringLiteral("--text-states");
    const screentest::ProgramRun run = screentest::runProgram(arguments, home, 180000);
    ASSERT_TRUE(run.started) << "the program did not start";
    ASSERT_TRUE(run.finished && !run.crashed && run.exitCode == 0)
        << open.toStdString() << " did not end well\n" << run.err.toStdString();
    ASSERT_TRUE(recordScreenListed(pictures.path(), QString::fromUtf8(c.shows)))
        << open.toStdString() << " did not show \"" << c.shows << "\" before its texts were taken\n"
        << run.err.toStdString();

    const QString screen = c.screen ? QString::fromLatin1(c.screen) : open.section(QLatin1Char('?'), 0, 0);
    const screentest::ContrastReport contrast = screentest::measureScreenTexts(screen, pictures.path());
    ASSERT_TRUE(contrast.error.isEmpty()) << contrast.error.toStdString();
    std::cout << "[ contrast ] " << contrast.summary.toStdString() << std::endl;
    EXPECT_TRUE(contrast.faults.isEmpty()) << open.toStdString() << ": " << contrast.faults.size() << " text(s) below or not drawn, least "
                                           << screentest::kLeastContrast << ":1\n"
                                           << contrast.faults.join(QLatin1Char('\n')).toStdString() << "\n"
                                           << run.err.toStdString();
    screentest::expectTextsFit(screen, pictures.path(), run.err);
    screentest::expectEveryStateReads(screen, pictures.path());
}

INSTANTIATE_TEST_SUITE_P(Records, RecordScreenContrast, ::testing::ValuesIn(kRecordScreens),
                         [](const ::testing::TestParamInfo<RecordScreen> &info) { return std::string(info.param.name); });

} // namespace
