/*
 * Turns one message into the finished layout of its row: the two texts, their measured heights,
 * the cell kind, the chart's stock and the total height. ActivityRow::of does this in one pass,
 * since the height of a row depends on the texts already having their line breaks.
 */
#include "friends/ActivityRows.h"

#include "core/CommonUtil.h"

#include <algorithm>

namespace {

const QString kBr = QStringLiteral("<br/>");
const QString kBrShort = QStringLiteral("<br>");
const QString kNewline = QStringLiteral("\n");

// The text of a JSON value as a format "%@" gives it: texts and numbers as they read.
QString describe(const QVariant &value)
{
    // Null, lists, objects and a missing value give an empty text.
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return value.toString();
    default:
        return {};
    }
}

} // namespace

QString ActivityRow::identifier() const
{
    return cell == Cell::Three ? QStringLiteral("ActivityTableViewThreeCell") : QStringLiteral("ActivityTableViewZeroCell");
}

qreal ActivityRow::chartTop() const
{
    // With a title 17 high and a content 20 high the chart starts at 30 + 17 + 5 + 20 + 5 = 77;
    // with the content hidden, at 30 + 17 + 10 = 57.
    const qreal titleBottom = TitleTop + titleHeight;
    if (contentShown)
        return titleBottom + ContentGap + contentHeight + ChartGapBelowContent;
    return titleBottom + ChartGapBelowTitle;
}

QString ActivityRow::titleText(const Msg &msg)
{
    return QString(msg.title).replace(kBr, kNewline);
}

QString ActivityRow::contentText(const Msg &msg)
{
    // Parameters that are no JSON object, or have no title, leave the content empty.
    if (msg.msgType == QLatin1String("newsd"))
        return describe(CommonUtil::jsonValue(msg.params).toMap().value(QStringLiteral("title")));
    return QString(msg.content).replace(kBr, kNewline).replace(kBrShort, kNewline);
}

ActivityRow ActivityRow::of(const Msg &msg, const Measure &measure)
{
    ActivityRow row;
    row.title = titleText(msg);
    row.content = contentText(msg);
    row.titleHeight = measure(row.title, TitleFontSize, TextWidth);
    row.contentHeight = measure(row.content, ContentFontSize, TextWidth);
    const qreal texts = row.titleHeight + row.contentHeight;
    if (msg.tpType == 3) {
        row.cell = Cell::Three;
        row.showsChart = true;
        const QVariant params = CommonUtil::jsonValue(msg.params);
        if (params.typeId() == QMetaType::QVariantMap)
            row.chartFullcode = describe(params.toMap().value(QStringLiteral("fullcode")));
        if (msg.msgType == QLatin1String("ss")) {
            // The chart ends at texts + 130, which leaves 10 points under it; the floor of 165
            // holds for texts up to 25 high.
            row.height = std::max<qreal>(texts + 140, 165);
        } else {
            row.contentShown = false;
            row.height = std::max<qreal>(row.titleHeight + 180, 165);
        }
    } else if (msg.tpType == 1 || msg.tpType == 4) {
        row.height = std::max<qreal>(texts + 80, 90);
    } else {
        // Texts of 60 give 105; up to 45 the row stays at 90.
        row.height = std::max<qreal>(texts + 45, 90);
    }
    return row;
}

qreal ActivityRow::measure(const QString &text, qreal fontSize, qreal width)
{
    if (text.isEmpty())
        return 0;
    return CommonUtil::getPerfectSizeByText(text, fontSize, width).height();
}
