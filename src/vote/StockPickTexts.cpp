/*
 * Computes the stock-pick pages' strings from votes and replies, and their grid frames, content
 * heights and paging decisions from plain numbers. Nothing is kept between calls. Both share texts
 * come from one helper and differ only in their tail, and the voter grid's content height is
 * derived from its cell frame, so a change to the cell size moves both.
 */
#include "vote/StockPickTexts.h"

#include "vote/RoraduroJsonParser.h"
#include "vote/StockPickPalette.h"

#include "core/CommonUtil.h"

#include <QStringList>

namespace stockpick {

namespace {

const QString Question = QStringLiteral("想知道我投了什么吗？你的选择又是什么？");
const QString ProductSentence = QStringLiteral("有兴趣一起讨论股票的朋友可以看看这个“溪石港”手机app。");

constexpr int kVotersPerRow = 5;
constexpr qreal kVoterCell = 60;
constexpr qreal kVoterTop = 38;

QString shareText(const RoraduroList &stocks, const QString &pickTitle, const QString &tail)
{
    QStringList names;
    for (const RoraduroItem &stock : stocks)
        if (stock)
            names << stock->stockName;
    // Null stocks are skipped above, so a list holding nothing else also gives no text instead of
    // a quoted title without stocks.
    if (names.isEmpty())
        return {};
    return names.join(QStringLiteral("、")) + QLatin1Char('"') + pickTitle + QLatin1Char('"') + QLatin1Char(' ') + tail;
}

} // namespace

RoraduroItem messageVote(const QVariant &params)
{
    const QVariant decoded = params.typeId() == QMetaType::QString ? CommonUtil::jsonValue(params.toString()) : params;
    if (decoded.typeId() != QMetaType::QVariantMap)
        return {};
    return RoraduroJsonParser::parseBaseItem(decoded.toMap());
}

bool replyRefused(const QVariant &reply)
{
    const QVariantMap json = reply.toMap();
    // A reply that is no map converts to an empty one, lacks the key and so is not refused.
    return json.contains(QStringLiteral("success")) && !QMXBaseParserJson::boolValue(json.value(QStringLiteral("success")));
}

QString quoteCodes(const RoraduroList &stocks)
{
    QStringList codes;
    for (const RoraduroItem &stock : stocks)
        if (stock)
            codes << QStringLiteral("s_") + stock->fullCode;
    return codes.join(QLatin1Char(','));
}

PairLook pairLook(const QString &stockValue, const QString &stockRate)
{
    // Text that does not parse becomes 0 and shows as "0.00". The colour goes by the unrounded
    // rate: "0.004" reads "0.00" but still gets the rising colour and arrow.
    const double value = stockValue.trimmed().toDouble();
    const double rate = stockRate.trimmed().toDouble();
    PairLook look;
    look.value = QString::asprintf("%.2f", value);
    look.rate = QString::asprintf("%.2f", rate);
    if (rate > 0) {
        look.colour = stockpick::colors::pairUp;
        look.arrow = QStringLiteral("HP_up_icon");
    } else if (rate < 0) {
        look.colour = stockpick::colors::pairDown;
        look.arrow = QStringLiteral("HP_down_icon");
    } else {
        look.colour = stockpick::colors::pairFlat;
    }
    return look;
}

FriendsShown friendsWithoutUser(const QString &friendNames, const QString &friendsCount, const QString &userName)
{
    if (userName.isEmpty())
        return {friendNames, friendsCount};
    // Whole items only: "李四" must not cut "李四," out of "李四海,", and the last item has no ",".
    QStringList names = friendNames.split(QLatin1Char(','));
    const qsizetype before = names.size();
    names.removeAll(userName);
    if (names.size() == before)
        return {friendNames, friendsCount};
    // Reached only when the user was taken out: "A,Me,B," with count "3" becomes "A,B" and "2".
    // Otherwise the text goes back as it came, a trailing comma included.
    names.removeAll(QString());
    return {names.join(QLatin1Char(',')), QString::number(friendsCount.trimmed().toInt() - 1)};
}

QString shortShareText(const RoraduroList &stocks, const QString &pickTitle)
{
    return shareText(stocks, pickTitle, Question);
}

QString longShareText(const RoraduroList &stocks, const QString &pickTitle)
{
    return shareText(stocks, pickTitle, Question + ProductSentence);
}

QRectF voterCellFrame(int index)
{
    // Index 7 is column 2 of row 1, at x 120 and y 98.
    return QRectF((index % kVotersPerRow) * kVoterCell, (index / kVotersPerRow) * kVoterCell + kVoterTop, kVoterCell,
                  kVoterCell);
}

qreal voterGridContentHeight(int count, qreal gridHeight)
{
    if (count <= 0)
        return gridHeight + 10;
    // Eight cells end at 158: a grid 150 high gets 159, one 200 high gets 210. Either way the
    // content is taller than the grid.
    const qreal bottom = voterCellFrame(count - 1).bottom();
    return bottom > gridHeight ? bottom + 1 : gridHeight + 10;
}

QRectF stripCellFrame(int index) { return QRectF(10 + 65 * index, 0, 60, 60); }

bool wantsNextVoterPage(qreal offsetY, qreal contentHeight, qreal screenHeight)
{
    // With a screen of 568 and content of 600 the next page is asked for from offset 213 on; a
    // negative offset never asks.
    return offsetY >= 0 && contentHeight <= offsetY + screenHeight - 181;
}

QRectF stockVoterTileFrame(int index)
{
    return QRectF((index % 4) * 75 + 10, (index / 4) * 90 + 20, 70, 70);
}

qreal stockVoterContentHeight(int count)
{
    if (count <= 0)
        return 140;
    // Adding 3 rounds up to whole rows: 4 voters give 150, 5 give 240.
    return ((count + 3) / 4) * 90 + 60;
}

bool wantsNextStockVoterPage(qreal offsetY, int pageCount, qreal screenHeight, qreal contentHeight)
{
    // The page count brings the threshold forward by 20 points a page: screen 568 and content 600
    // need offset 112 after page 1, 92 after page 2.
    return offsetY + pageCount * 20 + screenHeight - 100 >= contentHeight;
}

QRectF inviteeTileFrame(int index)
{
    return QRectF((index % 4) * 75 + 10, (index / 4) * 90 + 10, 70, 70);
}

qreal inviteeContentHeight(int count, qreal viewHeight)
{
    // C division: no invitees give (−1) / 4 = 0.
    const qreal k = ((count - 1) / 4) * 90;
    // k + 80 is the last row's bottom edge. Five invitees give k = 90, so a view lower than 170
    // gets a content height of 180.
    return viewHeight < k + 80 ? k + 90 : -1;
}

} // namespace stockpick
