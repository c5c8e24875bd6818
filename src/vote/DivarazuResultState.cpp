/*
 * Tracks one vote result list through its request and reply cycle. The request methods hand out
 * the fields to send only while the in-flight flag is free, and take it; applyReply or
 * applyFailure must follow to release it. The direction noted when a request is taken decides
 * whether the reply replaces the rows or extends them. The share texts are built from the head
 * that the last successful reply stored.
 */
#include "vote/DivarazuResultState.h"

#include "vote/DivarazuJsonParser.h"

#include "core/QMXBaseParserJson.h"
#include "core/VeDateUtil.h"

#include <algorithm>

// The order matters: chooseSort turns a row's position into the sort value sent, so moving an
// entry changes what it asks for.
QStringList DivarazuResultState::sortRows()
{
    return {QStringLiteral("投票结果 - 全部"), QStringLiteral("投票结果 - 顶"), QStringLiteral("投票结果 - 踩"),
            QStringLiteral("投票结果 - 看涨"), QStringLiteral("投票结果 - 看跌")};
}

std::optional<DivarazuResultState::Request> DivarazuResultState::requestPage(qint64 page)
{
    if (!bReqDataFinish)
        return std::nullopt;
    bReqDataFinish = false;
    // Stored ids stay in place while another sort is shown and go out again once sort "1" returns.
    const bool withIds = sortType == QLatin1String("1") && hasViewIds;
    return Request{sortType, QString::number(page), viewOfDate, withIds ? viewIds : QString()};
}

std::optional<DivarazuResultState::Request> DivarazuResultState::requestFromTop()
{
    // Checked here as well as in requestPage, because changing the page or direction while a reply
    // is out would make applyReply treat that reply the wrong way.
    if (!bReqDataFinish)
        return std::nullopt;
    pageNum = 1;
    refreshDirection = true;
    return requestPage(1);
}

std::optional<DivarazuResultState::Request> DivarazuResultState::requestMore()
{
    if (!bReqDataFinish)
        return std::nullopt;
    refreshDirection = false;
    // pageNum itself does not move yet. At pageNum 1 this asks for page 2, and a failed or empty
    // answer leaves 1, so the same page is asked for again.
    return requestPage(pageNum + 1);
}

double DivarazuResultState::rateNumber(const QString &rate)
{
    bool ok = false;
    const double value = rate.trimmed().toDouble(&ok);
    // " 62 " gives 62, while "62%", an empty string and "-5" all give 0, so the bar never gets a
    // negative part.
    return ok && value > 0 ? value : 0;
}

void DivarazuResultState::setTopInfo(const QVariant &reply)
{
    bInfoSuccess = true;
    DivarazuJsonParser parser;
    const VoteResultTopComponent top = parser.parseTopInfo(reply);
    messageTopInfo = top;
    leftRate = QStringLiteral("%1%").arg(top.upRate);
    rightRate = QStringLiteral("%1%").arg(top.downRate);
    // The bar splits by the rates as numbers; equal parts (both 0 too) give half and half.
    barLeft = rateNumber(top.upRate);
    barRight = rateNumber(top.downRate);
    if (barLeft == barRight)
        barLeft = barRight = 1;
    leftCount = QStringLiteral("%1人").arg(top.upCount);
    rightCount = QStringLiteral("%1人").arg(top.downCount);
    const bool rateMissing = top.upRate.isEmpty() || top.downRate.isEmpty();
    if (top.viewType == QLatin1String("0") || top.viewType == QLatin1String("1")) {
        infoLine = QStringLiteral("%1的投票结果(你已经投“%2”)")
                       .arg(top.date, top.viewType == QLatin1String("0") ? QStringLiteral("看跌") : QStringLiteral("看涨"));
        // A voter's head is complete here and keeps the rates as received; the zeroing below is
        // for the other view types.
        return;
    }
    if (top.viewType == QLatin1String("2"))
        infoLine = QStringLiteral("%1的投票结果(你邀请了好友投票)").arg(top.date);
    else if (top.viewType == QLatin1String("-1"))
        infoLine = QStringLiteral("%1的投票结果(你当日没有投票)").arg(top.date);
    else
        infoLine = QStringLiteral("%1的投票结果").arg(top.date);
    const bool knownType = top.viewType == QLatin1String("2") || top.viewType == QLatin1String("-1");
    if (!knownType || rateMissing)
        leftRate = rightRate = QStringLiteral("0%");
}

bool DivarazuResultState::applyReply(const QVariant &reply)
{
    // Released before the type check, so a reply that is no map cannot block later requests.
    bReqDataFinish = true;
    if (reply.typeId() != QMetaType::QVariantMap)
        return false;
    bIsCloed = QMXBaseParserJson::boolParser(reply, QStringLiteral("isClosed"));
    bVoteSuccess = QMXBaseParserJson::boolParser(reply, QStringLiteral("success"));
    // A reply without the key leaves the ids of an earlier reply in force.
    if (QMXBaseParserJson::jsonHasKey(reply, QStringLiteral("viewIds"))) {
        viewIds = QMXBaseParserJson::stringParser(reply, QStringLiteral("viewIds"));
        hasViewIds = true;
    }
    // Closed wins over success. When no case matches, the head keeps its former texts, but the
    // rows below are still handled.
    if (bIsCloed) {
        infoLine = ClosedText;
        leftRate = rightRate = QStringLiteral("50%");
        leftCount = rightCount = QStringLiteral("0人");
    } else if (bVoteSuccess) {
        setTopInfo(reply);
    } else if (QMXBaseParserJson::jsonHasKey(reply, QStringLiteral("vote"))
               && !QMXBaseParserJson::boolParser(reply, QStringLiteral("vote"))) {
        leftRate = rightRate = QStringLiteral("50%");
        leftCount = rightCount = QStringLiteral("0人");
        infoLine = NotVotedText;
    }
    DivarazuJsonParser parser;
    const QList<ViewMessageComponent> rows = parser.parseViewMessage(reply);
    // A refresh drops the old rows even when the new page is empty. In load-more, page 2 with rows
    // moves pageNum from 1 to 2; without rows it stays 1 and noMoreData is set.
    if (refreshDirection) {
        tableData.clear();
        pageNum = 1;
        noMoreData = false;
    } else if (!rows.isEmpty()) {
        ++pageNum;
    } else {
        noMoreData = true;
    }
    tableData += rows;
    return tableData.isEmpty();
}

// The rows already loaded are kept; only the head's texts and the paging change.
void DivarazuResultState::applyFailure()
{
    bReqDataFinish = true;
    leftRate = rightRate = leftCount = rightCount = QStringLiteral("--");
    infoLine = FailedText;
    if (refreshDirection)
        pageNum = 1;
    else
        noMoreData = true;
}

// Row 0 gives sort "1" and row 4 gives "5"; other rows are ignored. Nothing is sent here, so the
// caller has to request afterwards, and the share texts stay empty until a successful reply brings
// a new head.
void DivarazuResultState::chooseSort(int row)
{
    const QStringList rows = sortRows();
    if (row < 0 || row >= rows.size())
        return;
    sortType = QString::number(row + 1);
    sortTypeStr = rows.at(row) + QStringLiteral("▼");
    messageTopInfo.reset();
    tableData.clear();
}

QString DivarazuResultState::formatText(bool withTail) const
{
    if (bIsCloed || !bInfoSuccess || !bVoteSuccess || !messageTopInfo)
        return QString();
    const VoteResultTopComponent &top = *messageTopInfo;
    const QString date = VeDateUtil::dateFormatterToMMDD(top.date);
    const QString tail = withTail ? QStringLiteral("有兴趣和我一起交流大盘走势看法的朋友可以看看这个“溪石港”手机app") : QString();
    if (top.viewType == QLatin1String("0") || top.viewType == QLatin1String("1"))
        return QStringLiteral("对%1的股市行情，有%2%的股民看涨，%3%的股民看跌。我投给了%4！%5")
            .arg(date, top.upRate, top.downRate,
                 top.viewType == QLatin1String("0") ? QStringLiteral("看跌") : QStringLiteral("看涨"), tail);
    // Matches the head's rule: an unknown view type or a missing rate reads as 0 on both sides.
    const bool withRates = (top.viewType == QLatin1String("2") || top.viewType == QLatin1String("-1"))
                           && !top.upRate.isEmpty() && !top.downRate.isEmpty();
    return QStringLiteral("对%1的股市行情，有%2%的股民看涨，%3%的股民看跌！%4")
        .arg(date, withRates ? top.upRate : QStringLiteral("0"), withRates ? top.downRate : QStringLiteral("0"), tail);
}

QString DivarazuResultState::shortText() const
{
    return formatText(false);
}

QString DivarazuResultState::longText() const
{
    return formatText(true);
}

// The minimum holds up to a text height of 19; a text of 40 gives 91. Fractions are cut off.
int DivarazuResultState::bubbleHeight(double textHeight)
{
    return int(std::max(70.0, textHeight + 51));
}

int DivarazuResultState::countsTop(double textHeight, int row) const
{
    return int(isVariantRow(row) ? std::max(81.0, textHeight + 62) : std::max(61.0, textHeight + 42));
}

// A row is 20 taller than its bubble, and the variant row 20 more: a text of 40 gives 111, or 131.
// The counts sit 29 above the row's bottom in both cases, so these three formulas must change
// together.
int DivarazuResultState::rowHeight(double textHeight, int row) const
{
    return int(isVariantRow(row) ? std::max(110.0, textHeight + 91) : std::max(90.0, textHeight + 71));
}
