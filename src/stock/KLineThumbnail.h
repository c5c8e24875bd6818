#pragma once

#include "market/KLine.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

// The 120 x 90 chart of a stock message: the day bars of a quote reply ("kList", plus the
// latest trading day's "stockDayData" when the message's date reaches it) drawn as candles only by
// the K-line chart, rendered at scale 1 and encoded as PNG. The toolkit's picture view asks for it
// through the renderer hook that install() sets.
class KLineThumbnail {
public:
    static constexpr int Width = 120;
    static constexpr int Height = 90;

    // The bars of the picture, latest first: the reply's "kList", the day record added by its
    // rule, the change of each bar recomputed from the next older one.
    static QList<KLine> barsOfReply(const QVariantMap &reply, const QString &date);
    // The PNG of the picture; empty when the reply holds no bar.
    static QByteArray render(const QVariantMap &reply, const QString &date);
    // Makes the toolkit's stock-message pictures use render().
    static void install();
};
