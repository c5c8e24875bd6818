// The landscape screens on both phones: turned, the window is as wide as the phone is tall, 568 on
// the default phone and 480 on the smaller one (QMX_SCREEN=320x480). Each screen is opened in the
// program against its stand-in, signed in as the first demo account, and hands over its texts
// (--text-pictures); the keys, columns and lines named here must lie wholly inside the window, and
// the strokes of each (read from its pictures: shown, and with that one text left out) must not
// lie over the strokes of any other text.
#include "ProgramRuns.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A text to check: by its widget's object name, or by its text (a whole match of the pattern), or
// both. Every text shown that matches is checked, and at least one must show.
struct Named {
    const char *objectName;
    const char *text;
};

struct LandscapeCase {
    const char *name;
    QString open;
    QStringList presses;
    std::vector<Named> checked;
};

void PrintTo(const LandscapeCase &c, std::ostream *os) { *os << c.name; }

const QString kPlayedGame = QStringLiteral(
    "KlinearenaResult?model=msg_params&msg_params={\"klineArenaId\":7003,\"userId\":\"10005\",\"createTime\":\"20261206151602\","
    "\"fullcode\":\"sh601318\",\"stockName\":\"中国平安\",\"startTime\":20260626,\"endTime\":20260406}");

const LandscapeCase kLandscapeCases[] = {
    {"PublicHomeKeys",
     QStringLiteral("KLinearenaPublicMainVC"),
     {},
     {{"btnStart", "开始比赛"}, {"btnComment", "讨论区"}, {"btnHistory", "历史排行"}, {"btnFriendGame", "好友擂台"}}},
    {"PublicBoardWriteKey", QStringLiteral("KLinearenaPublicChatRoomVC"), {}, {{nullptr, "发言"}}},
    {"PublicComposerSendKey", QStringLiteral("KLinearenaPublicAddChatVC"), {}, {{nullptr, "发送"}}},
    {"PublicRankingColumn", QStringLiteral("KLinearenaPublicSortVC"), {}, {{nullptr, "回放"}, {nullptr, "\\d+ 场"}}},
    {"PublicReplayTopBar",
     QStringLiteral("KLinearenaPublicGameRoomVC?model=KA_public&KA_public_showHistory=1&KA_public_historyUserId=10001&"
                    "KA_public_historyRecordId=4001"),
     {},
     {{"lbAdversaryName", ".+"}, {nullptr, "结束回放"}}},
    {"LobbyStartKeys", QStringLiteral("KlinearenaMain"), {}, {{nullptr, "开始"}}},
    {"ResultShareAndSend", kPlayedGame, {}, {{"shareButton", "分享"}, {nullptr, "发送"}}},
    {"GameRoomPrice", kPlayedGame, {QStringLiteral("▶ 比赛回放")}, {{"lbShowRealprice", ".+"}}},
    {"SelectFriendOkKey", QStringLiteral("KLineSelectFriend"), {}, {{nullptr, "确定"}}},
    {"StockKLineKeys",
     QStringLiteral("KLineLandscape?model=QuotationStock&fullcode=sh600000&stockName=浦发银行"),
     {},
     {{"btnShareTime", "分时"}, {"btnSearch", "搜索"}}},
    {"IndexKLineKeys",
     QStringLiteral("IndexKLineLandscape?model=IndexStockModel&fullcode=sz399001&stockName=深证成指"),
     {},
     {{"btnShareTime", "分时"}, {"btnSearch", "搜索"}}},
    {"IndexIntradayLeaders",
     QStringLiteral("IndexShareTimeLandscape?model=IndexStockModel&fullcode=sz399001"),
     {},
     {{nullptr, "领涨"}, {"lbStockNameTwo", ".+"}, {"lbRateTwo", ".+"}}},
};

// The two phones, by their portrait size.
const char *const kScreens[] = {"320x568", "320x480"};

struct Text {
    QString objectName;
    QString text;
    QRect rect;
    QSize widgetSize;
    bool button = false;
    bool underOverlay = false; // dimmed under an alert, a sheet or a coach mark
    bool covered = false;      // another widget lies over the middle of its place
    QRect ink;                 // where its strokes are, in the window
};

// Where a text stands in the window: a key is the whole key; a label's text is its strokes, or,
// when another widget lies over it (it may be a key placed over it), the label.
QRect placeOf(const Text &t)
{
    if (t.button || t.covered)
        return t.rect;
    return t.ink;
}

// Where the two pictures of a text differ: its strokes, in the window.
QRect inkOf(const QImage &shown, const QImage &without, QPoint at)
{
    QRect ink;
    if (shown.size() != without.size())
        return ink;
    const QImage a = shown.convertToFormat(QImage::Format_RGB32);
    const QImage b = without.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y) {
        const auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                                    std::abs(qBlue(ra[x]) - qBlue(rb[x]))});
            // The faint edge of a smoothed stroke is no stroke another text could hide.
            if (d > 48)
                ink |= QRect(at.x() + x, at.y() + y, 1, 1);
        }
    }
    return ink;
}

std::vector<Text> readTexts(const QString &folder, QString *error)
{
    std::vector<Text> texts;
    QFile file(folder + QStringLiteral("/texts.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no texts.json in %1").arg(folder);
        return texts;
    }
    for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject o = value.toObject();
        Text t;
        t.objectName = o.value(QStringLiteral("name")).toString();
        t.text = o.value(QStringLiteral("text")).toString();
        t.rect = QRect(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(),
                       o.value(QStringLiteral("width")).toInt(), o.value(QStringLiteral("height")).toInt());
        t.widgetSize = QSize(o.value(QStringLiteral("widgetWidth")).toInt(), o.value(QStringLiteral("widgetHeight")).toInt());
        t.button = o.value(QStringLiteral("kind")).toString() == QLatin1String("button");
        t.underOverlay = o.value(QStringLiteral("underOverlay")).toBool();
        t.covered = o.value(QStringLiteral("covered")).toBool();
        const QImage shown(folder + QLatin1Char('/') + o.value(QStringLiteral("shown")).toString());
        const QImage without(folder + QLatin1Char('/') + o.value(QStringLiteral("without")).toString());
        t.ink = inkOf(shown, without, t.rect.topLeft());
        texts.push_back(t);
    }
    if (texts.empty())
        *error = QStringLiteral("the screen showed no text");
    return texts;
}

std::string describe(const Text &t)
{
    return QStringLiteral("\"%1\"%2 at (%3,%4 %5x%6), strokes (%7,%8 %9x%10)")
        .arg(t.text, t.objectName.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(t.objectName))
        .arg(t.rect.x())
        .arg(t.rect.y())
        .arg(t.rect.width())
        .arg(t.rect.height())
        .arg(t.ink.x())
        .arg(t.ink.y())
        .arg(t.ink.width())
        .arg(t.ink.height())
        .toStdString();
}

class LandscapeLayout : public ::testing::TestWithParam<std::tuple<LandscapeCase, const char *>> {};

TEST_P(LandscapeLayout, NamedTextsLieInsideTheWindowAndClearOfOtherTexts)
{
    const auto &[c, screen] = GetParam();
    QString home;
    ASSERT_TRUE(screentest::takeSignedInHome(&home));
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());

    QStringList arguments = {QStringLiteral("--standin"), QStringLiteral("--open"), c.open};
    for (const QString &press : c.presses)
        arguments << QStringLiteral("--press") << press;
    arguments << QStringLiteral("--exit-when-shown") << QStringLiteral("--text-pictures") << pictures.path();
    QProcess process;
    QProcessEnvironment env = screentest::childEnvironment(home);
    env.insert(QStringLiteral("QMX_SCREEN"), QString::fromLatin1(screen));
    process.setProcessEnvironment(env);
    process.start(screentest::programPath(), arguments);
    ASSERT_TRUE(process.waitForStarted(20000)) << "the program did not start";
    const bool finished = process.waitForFinished(180000);
    if (!finished) {
        process.kill();
        process.waitForFinished(10000);
    }
    const QString err = QString::fromUtf8(process.readAllStandardError());
    ASSERT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << c.open.toStdString() << " did not end well (status " << process.exitCode() << ")\n" << err.toStdString();

    QString error;
    const std::vector<Text> texts = readTexts(pictures.path(), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The turned window: the phone's height across, its width down.
    const QSize portrait = QSize(QString::fromLatin1(screen).section(QLatin1Char('x'), 0, 0).toInt(),
                                 QString::fromLatin1(screen).section(QLatin1Char('x'), 1, 1).toInt());
    const QRect window(0, 0, portrait.height(), portrait.width());

    for (const Named &named : c.checked) {
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(QString::fromUtf8(named.text)));
        int found = 0;
        for (size_t i = 0; i < texts.size(); ++i) {
            const Text &t = texts[i];
            if ((named.objectName && t.objectName != QLatin1String(named.objectName)) || !pattern.match(t.text).hasMatch())
                continue;
            ++found;
            // Across, the whole widget shows; a row's key may be cut at the bottom of its list.
            EXPECT_EQ(t.rect.width(), t.widgetSize.width()) << describe(t) << ": only part of its " << t.widgetSize.width()
                                                            << " points across shows in the " << window.width() << "x"
                                                            << window.height() << " window";
            EXPECT_TRUE(window.contains(t.rect)) << describe(t) << " is not inside the " << window.width() << "x"
                                                 << window.height() << " window";
            EXPECT_FALSE(t.covered) << describe(t) << " lies under another widget";
            const QRect place = placeOf(t);
            for (size_t j = 0; j < texts.size(); ++j) {
                const Text &other = texts[j];
                if (j == i || other.underOverlay)
                    continue;
                EXPECT_FALSE(place.intersects(placeOf(other))) << describe(t) << " lies over " << describe(other);
            }
        }
        EXPECT_GT(found, 0) << "no text " << named.text << (named.objectName ? " of " : "")
                            << (named.objectName ? named.objectName : "") << " shows on " << c.open.toStdString() << "\n"
                            << err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, LandscapeLayout, ::testing::Combine(::testing::ValuesIn(kLandscapeCases), ::testing::ValuesIn(kScreens)),
                         [](const ::testing::TestParamInfo<std::tuple<LandscapeCase, const char *>> &info) {
                             return std::string(std::get<0>(info.param).name) + "_"
                                 + QString::fromLatin1(std::get<1>(info.param)).replace(QLatin1Char('x'), QLatin1Char('_')).toStdString();
                         });

} // namespace
