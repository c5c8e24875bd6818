/*
 * Loads the index line of one friend's list and prepares it for drawing. drawFriendStockCharOnTask
 * sets the base value and sends the request; parsertFullcodesFinish cuts the reply into points,
 * notes their highest and lowest value and lets the base class work out the scale. Success and
 * failure both end in reportLoaded, so that the delegate can close its progress display.
 */
#include "stock/FriendStockShareTimeView.h"

#include "net/NetWorkManage.h"
#include "core/QMXBaseParserJson.h"
#include "net/QMXHttpError.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// A record is a value, a comma and a time in digits: "1012.5,0931" gives 1012.5 and "0931". The
// global match passes over whatever separates two records.
const QRegularExpression &lineRecord()
{
    static const QRegularExpression re(QStringLiteral("([0-9]*[.]??[0-9]*),([0-9]+)"));
    return re;
}

} // namespace

FriendStockShareTimeView::FriendStockShareTimeView(QWidget *parent) : BaseShareTimeView(parent) { init(); }

FriendStockShareTimeView::FriendStockShareTimeView(const QRect &frame, QWidget *parent)
    : BaseShareTimeView(frame, parent)
{
    init();
}

FriendStockShareTimeView::~FriendStockShareTimeView() = default;

void FriendStockShareTimeView::init()
{
    setObjectName(QStringLiteral("friendStockShareTimeView"));
    m_sizeFont = 17;
    setIsDrawVol(false);
    setIsDrawMaLine(false);
}

void FriendStockShareTimeView::drawFriendStockCharOnTask(const QString &first, const QString &fdms, double msYesIndex)
{
    if (first.isEmpty() || fdms.isEmpty())
        return;
    m_minb = false;
    m_yesValue = msYesIndex;
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getFriendIndexLineHis(
        this, first + QLatin1Char(':') + fdms, &FriendStockShareTimeView::parsertFullcodesFinish,
        &FriendStockShareTimeView::getFullcodesFail);
    // Without a request no callback will follow, so the failure is reported here; otherwise the
    // holder would wait for an end that never comes.
    if (!sent)
        getFullcodesFail(QMXHttpError());
}

void FriendStockShareTimeView::parsertFullcodesFinish(const QVariant &reply)
{
    const QVariant line = reply.toMap().value(QStringLiteral("indexLine"));
    if (line.typeId() == QMetaType::QString) {
        m_shareTimeArray.clear();
        double highest = 0, lowest = 0;
        auto matches = lineRecord().globalMatch(line.toString());
        while (matches.hasNext()) {
            const QRegularExpressionMatch m = matches.next();
            const QString hhmm = m.captured(2);
            if (QMXBaseParserJson::scanLongLong(hhmm) <= ParserShareTimeUtil::kLastDroppedMinute)
                continue;
            ShareTimeData point;
            point.time = hhmm;
            point.miData = QMXBaseParserJson::scanDouble(m.capturedView(1));
            // The first kept point sets both bounds, since starting from 0 would pull the lowest
            // value down to 0. Values 1010, 1025 and 998 give 1025 and 998.
            highest = m_shareTimeArray.isEmpty() ? point.miData : std::max(highest, point.miData);
            lowest = m_shareTimeArray.isEmpty() ? point.miData : std::min(lowest, point.miData);
            m_shareTimeArray.append(point);
        }
        m_maxValue = highest;
        m_minValue = lowest;
    }
    baseCalculateMaxValue();
    m_minb = true;
    reportLoaded();
}

void FriendStockShareTimeView::getFullcodesFail(const QMXHttpError &)
{
    redraw();
    reportLoaded();
}

void FriendStockShareTimeView::reportLoaded()
{
    if (FriendStockShareTimeViewDelegate *d = m_delegate.get())
        d->reqReCallFromShareTimeFinish(false);
}
