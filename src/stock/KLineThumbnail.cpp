/*
 * Turns a quote reply into the bytes of a small candle picture. The reply's bars are parsed and
 * put in date order, a temporary chart loads them through its own series, and the image it renders
 * is encoded in memory. No bars, or a failed encoding, both end in an empty array.
 */
#include "stock/KLineThumbnail.h"

#include "market/KLineParser.h"
#include "stock/NewKLineView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>

namespace {

void latestFirst(QList<KLine> &bars)
{
    std::stable_sort(bars.begin(), bars.end(), [](const KLine &a, const KLine &b) { return a.stockdate > b.stockdate; });
}

} // namespace

QList<KLine> KLineThumbnail::barsOfReply(const QVariantMap &reply, const QString &date)
{
    QList<KLine> bars;
    KLineParser parser;
    const QVariant list = reply.value(QStringLiteral("kList"));
    if (list.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : list.toList())
            if (item.typeId() == QMetaType::QVariantMap && !item.toMap().isEmpty())
                bars.append(parser.parser(item));
    }
    latestFirst(bars);

    const QVariant dayValue = reply.value(QStringLiteral("stockDayData"));
    if (dayValue.typeId() == QMetaType::QVariantMap && !dayValue.toMap().isEmpty()) {
        const KLine day = parser.parser(dayValue);
        // Text that is no number gives 0, which fails the test against 20120000. With the newest
        // bar at 20240104 and the day at 20240105, an asked date of 20240105 adds the day; a list
        // already reaching 20240105 stays as it is.
        const qint64 asked = date.toLongLong();
        if (bars.isEmpty())
            bars.append(day);
        else if (asked >= day.stockdate && asked > 20120000 && bars.first().stockdate < day.stockdate)
            bars.append(day);
        latestFirst(bars);
    }

    // The oldest bar has no neighbour and keeps the parser's values. A close of 10.5 after 10
    // gives amt 0.5 and rate 5.
    for (qsizetype i = 0; i + 1 < bars.size(); ++i) {
        KLine &later = bars[i];
        const KLine &older = bars[i + 1];
        if (later.realprice == 0 || older.realprice == 0) {
            later.rate = 0;
            later.amt = 0;
        } else {
            later.amt = later.realprice - older.realprice;
            later.rate = later.amt * 100.0f / older.realprice;
        }
    }
    return bars;
}

QByteArray KLineThumbnail::render(const QVariantMap &reply, const QString &date)
{
    QList<KLine> bars = barsOfReply(reply, date);
    if (bars.isEmpty())
        return {};
    NewKLineView chart(QRect(0, 0, Width, Height));
    chart.setIsCanClickVolume(false);
    chart.setIsCanShowWhiteLine(false);
    chart.setIsCanMoveKLineView(false);
    chart.setIsCanPinch(false);
    chart.setIsOnlyDrawKLine(true);
    KLineSeries &series = chart.series();
    series.createNetKLArray(bars);
    // Sorts the bars ascending, so their latest-first order does not reach the window, which is
    // cut afterwards.
    series.calculationRate();
    series.createKLineArrayFromNetKLineArray();
    series.calculationShowArray();
    const QImage image = chart.renderImage();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return png;
}

void KLineThumbnail::install() { QMXImageAndDownFile::setKlineRenderer(&KLineThumbnail::render); }
