/*
 * Answers a line-based stock quote protocol with made-up but self-consistent data. Each received
 * line goes through handleLine, which parses it, counts heartbeats apart, logs the rest, and then
 * picks a drop, an installed responder or simulatedAnswer, in that order. The simulated figures
 * derive from a hash of the stock code: pricesFor turns it into a few base prices, and the quote,
 * ranking, minute and K-line helpers build on those. Repeated requests therefore get equal
 * numbers, with no table of stocks behind them. The responders and drops are shared state, keyed
 * by operation name, that the setters change and handleLine reads.
 */
#include "QuoteSocketServer.h"

#include <QDate>
#include <QJsonDocument>
#include <QStringList>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Holds no line end, because handleLine uses it in two ways: alone with CR LF added, or glued in
// front of another answer on the same line.
const QByteArray kHeartbeatAnswer = QByteArrayLiteral("0${}");

// Deterministic per code, so that every answer for one code agrees with the others.
quint32 codeSeed(const QString &code)
{
    // FNV-1a, run over UTF-16 units instead of bytes. Its start value is fixed, so a code gives
    // the same seed in every run, which qHash with its per-process seed would not. The unsigned
    // multiplication wraps by design.
    quint32 h = 2166136261u;
    for (const QChar c : code) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Keeps the last six digits found anywhere in the code: "sh600000" gives "600000". A code with
// fewer digits gives just those, one without digits an empty string.
QString sixDigits(const QString &code)
{
    QString digits;
    for (const QChar c : code) {
        if (c.isDigit())
            digits += c;
    }
    return digits.right(6);
}

// A short name for a code; the two that every screen shows first have their real names.
QString shortName(const QString &code)
{
    const QString dm = sixDigits(code);
    if (code.endsWith(QLatin1String("sh000001")))
        return QStringLiteral("上证指数");
    if (code.endsWith(QLatin1String("sz399001")))
        return QStringLiteral("深证成指");
    return QStringLiteral("股票") + dm;
}

// One consistent set of base figures. Prices are rounded to two decimals, and zdcj and zgcj lie
// around both jrkp and zjcj.
struct Prices {
    double zrsp, jrkp, zjcj, zgcj, zdcj;
    qint64 cjsl;
    double cjje;
};

// The prefix matters as much as the digits: sh000001 counts as an index, sz000001 as a share. An
// "s_" prefix would defeat that test and also change the seed, which is why quote() strips it
// first.
Prices pricesFor(const QString &code)
{
    const quint32 seed = codeSeed(code);
    // Shanghai indexes are sh000xxx, Shenzhen ones sz399xxx.
    const QString dm = sixDigits(code);
    const bool index = (code.startsWith(QLatin1String("sh")) && dm.startsWith(QLatin1String("000")))
        || (code.startsWith(QLatin1String("sz")) && dm.startsWith(QLatin1String("399")));
    // An index lands in 2000 to 3499, a share in 3.00 to 42.99. The base is thus never zero, and
    // quote() can divide by zrsp.
    const double base = index ? 2000.0 + seed % 1500 : 3.0 + (seed % 4000) / 100.0;
    Prices p{};
    p.zrsp = round2(base);
    // The shift leaves 24 bits, so the cast to int stays non-negative and the remainder lies in 0
    // to 1000. A remainder of 700 gives 0.02: a base of 10.00 then has zjcj 10.20, jrkp 10.10,
    // zgcj 10.30 and zdcj 10.00.
    const double change = (int(seed >> 8) % 1001 - 500) / 10000.0; // -5 % .. +5 %
    p.zjcj = round2(base * (1.0 + change));
    p.jrkp = round2(base * (1.0 + change / 2.0));
    p.zgcj = round2(std::max(p.zjcj, p.jrkp) * 1.01);
    p.zdcj = round2(std::min(p.zjcj, p.jrkp) * 0.99);
    // Multiplying last keeps the figure a multiple of 100; the qint64 cast comes before it, so the
    // product is formed in 64 bits.
    p.cjsl = qint64(100000 + seed % 9000000) * 100;
    p.cjje = round2(double(p.cjsl) * p.zjcj);
    return p;
}

// The codes "s_sh000001" and "sh000001" yield identical maps, both with the bare code in "fdm".
// Callers choose the key under which the map is filed, usually the code as requested.
QVariantMap quote(const QString &code)
{
    const QString fdm = code.startsWith(QLatin1String("s_")) ? code.mid(2) : code;
    const Prices p = pricesFor(fdm);
    QVariantMap q;
    q[QStringLiteral("fdm")] = fdm;
    q[QStringLiteral("dm")] = sixDigits(fdm);
    q[QStringLiteral("jc")] = shortName(fdm);
    q[QStringLiteral("zrsp")] = p.zrsp;
    q[QStringLiteral("jrkp")] = p.jrkp;
    q[QStringLiteral("zjcj")] = p.zjcj;
    q[QStringLiteral("zgcj")] = p.zgcj;
    q[QStringLiteral("zdcj")] = p.zdcj;
    q[QStringLiteral("cjsl")] = p.cjsl;
    q[QStringLiteral("cjje")] = p.cjje;
    // Both figures come from the rounded prices, so a client that recomputes them gets the same:
    // zrsp 10.00 and zjcj 10.20 give amt 0.2 and rate 2.
    q[QStringLiteral("amt")] = round2(p.zjcj - p.zrsp);
    q[QStringLiteral("rate")] = round2((p.zjcj - p.zrsp) / p.zrsp * 100.0);
    q[QStringLiteral("date")] = QStringLiteral("20140307");
    q[QStringLiteral("time")] = QStringLiteral("150003");
    return q;
}

QVariantMap fullQuote(const QString &code)
{
    QVariantMap q = quote(code);
    const double price = q.value(QStringLiteral("zjcj")).toDouble();
    q[QStringLiteral("cjbs")] = 12345;
    q[QStringLiteral("syl1")] = QStringLiteral("12.34");
    q[QStringLiteral("syl2")] = QStringLiteral("11.02");
    // Five price steps of 0.01 on either side of zjcj. At 10.20, sjw1 is 10.21 and sjw5 10.25,
    // while bjw1 is 10.19 and bjw5 10.15, so the two sides never cross.
    for (int level = 1; level <= 5; ++level) {
        const QString n = QString::number(level);
        q[QStringLiteral("sjw") + n] = round2(price + 0.01 * level);
        q[QStringLiteral("ssl") + n] = 100 * (10 + level);
        q[QStringLiteral("bjw") + n] = round2(price - 0.01 * level);
        q[QStringLiteral("bsl") + n] = 100 * (20 + level);
    }
    return q;
}

QVariantMap rankRow(const QString &code, int rank)
{
    QVariantMap q = quote(code);
    // Replaces the rate and amt from quote() so that rows fall strictly by rank: 10 for rank 0,
    // 9.63 for rank 1, below zero from rank 28 on. They no longer follow from the row's own zjcj
    // and zrsp.
    q[QStringLiteral("rate")] = round2(10.0 - rank * 0.37);
    q[QStringLiteral("amt")] = QString::number(round2(0.5 - rank * 0.02), 'f', 2);
    q[QStringLiteral("rate5m")] = QString::number(round2(2.0 - rank * 0.05), 'f', 2);
    q[QStringLiteral("peratio")] = QStringLiteral("15.20");
    q[QStringLiteral("turn")] = QStringLiteral("1.25");
    q[QStringLiteral("market")] = qint64(1000000000) + rank;
    return q;
}

// Both ends are inclusive: 0 and 4 give five rows, sh600000 to sh600004. A last below first gives
// an empty list, a negative first starts at 0, and 200 rows is the ceiling however large the
// requested range.
QVariantList rankRows(int first, int last)
{
    QVariantList rows;
    for (int i = std::max(0, first); i <= last && rows.size() < 200; ++i)
        rows.append(rankRow(QStringLiteral("sh%1").arg(600000 + i), i));
    return rows;
}

// Minute records "price,volume,amount,HHMM;" from 09:30 on.
QString minuteText(const QString &code, bool withVolume)
{
    const Prices p = pricesFor(code);
    QStringList records;
    qint64 volume = 0;
    for (int minute = 0; minute < 30; ++minute) {
        // Plain addition works as a clock only because the loop ends at 959; a 31st record would
        // read 960. The hour has no leading zero.
        const int hhmm = 930 + minute;
        // A straight line from zrsp at minute 0 to zjcj at minute 29, so the curve ends on the
        // price that the quote shows.
        const double price = round2(p.zrsp + (p.zjcj - p.zrsp) * minute / 29.0);
        // The volume is a running total, 10000 up to 300000, and the amount is that total at the
        // current price, not a sum over the minutes.
        volume += 10000;
        if (withVolume)
            records << QStringLiteral("%1,%2,%3,%4").arg(price).arg(volume).arg(qint64(volume * price)).arg(hhmm);
        else
            records << QStringLiteral("%1,%2").arg(price).arg(hhmm);
    }
    return records.join(QLatin1Char(';')) + QLatin1Char(';');
}

// K-line bars "yyyyMMdd,open,high,low,close,volume;" oldest first.
QString klineText(const QString &code, int count)
{
    const Prices p = pricesFor(code);
    QStringList bars;
    const QDate last(2014, 3, 7);
    // Counting down puts the oldest bar first and ends at i = 0, the bar of the last date, whose
    // close equals zjcj. Dates step by calendar days, weekends included.
    for (int i = count - 1; i >= 0; --i) {
        const double close = round2(p.zjcj * (1.0 - 0.002 * i));
        const double open = round2(close * 0.995);
        bars << QStringLiteral("%1,%2,%3,%4,%5,%6")
                    .arg(last.addDays(-i).toString(QStringLiteral("yyyyMMdd")))
                    .arg(open)
                    .arg(round2(close * 1.01))
                    .arg(round2(open * 0.99))
                    .arg(close)
                    .arg(p.cjsl / 10 + i);
    }
    return bars.join(QLatin1Char(';')) + QLatin1Char(';');
}

// Empty parts are skipped, so an absent field gives no codes and "a,,b" gives two.
QStringList codes(const QString &text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace

// A missing field and one with an empty value look the same to the caller.
QString QuoteSocketServer::Request::field(const QString &name) const
{
    for (const auto &f : fields) {
        if (f.first == name)
            return f.second;
    }
    return QString();
}

QuoteSocketServer::QuoteSocketServer(QObject *parent)
    : LineSocketServer(QStringLiteral("quote socket"), parent)
{
}

QuoteSocketServer::Request QuoteSocketServer::parseRequest(const QByteArray &line)
{
    Request r;
    r.line = line;
    QByteArray query = line;
    if (query.startsWith("/?"))
        query = query.mid(2);
    else if (query.startsWith('?'))
        query = query.mid(1);
    // Splitting comes before decoding, so an encoded "&" or "=" stays inside its value. Names are
    // not percent-decoded, and a "+" in a value stays a plus.
    for (const QByteArray &item : query.split('&')) {
        if (item.isEmpty())
            continue;
        const qsizetype eq = item.indexOf('=');
        const QString name = QString::fromUtf8(eq < 0 ? item : item.left(eq));
        const QString value = eq < 0 ? QString() : QUrl::fromPercentEncoding(item.mid(eq + 1));
        // An id that is no number, or is empty, becomes -1, which handleLine logs but does not
        // answer. If msgId is repeated, the last one counts.
        if (name == QLatin1String("msgId")) {
            bool ok = false;
            const qint64 id = value.toLongLong(&ok);
            r.msgId = ok ? id : -1;
            continue;
        }
        r.fields.append({name, value});
    }
    r.operation = r.field(QStringLiteral("method"));
    // For "/?getCapital=sh600000&msgId=7" the operation becomes getCapital and its argument is the
    // value of that same field. A leading uniqkeyid is not taken for an operation. A bare
    // heartbeat has no fields left here, so its operation stays empty.
    if (r.operation.isEmpty() && !r.fields.isEmpty() && r.fields.first().first != QLatin1String("uniqkeyid"))
        r.operation = r.fields.first().first;
    return r;
}

QByteArray QuoteSocketServer::answerLine(qint64 msgId, const QByteArray &json)
{
    return QByteArray::number(msgId) + '$' + json + "\r\n";
}

// The JSON is copied into the responder, while the id is put in per request, so one canned answer
// serves any number of them. The bytes go out as given and must hold no line break, since a line
// is one answer.
void QuoteSocketServer::setAnswer(const QString &operation, const QByteArray &json)
{
    setResponder(operation, [json](const Request &r) { return answerLine(r.msgId, json); });
}

void QuoteSocketServer::setAnswer(const QString &operation, const QVariantMap &json)
{
    // Compact output is required: the indented form contains line breaks and would cut the answer
    // into several lines.
    setAnswer(operation, QJsonDocument::fromVariant(json).toJson(QJsonDocument::Compact));
}

void QuoteSocketServer::setResponder(const QString &operation, Responder responder)
{
    // handleLine looks at drops before responders, so a drop left in place would hide the new
    // responder. setAnswer and setSilent pass through here and clear it too.
    m_dropOn.remove(operation);
    m_responders.insert(operation, std::move(responder));
}

void QuoteSocketServer::setSilent(const QString &operation)
{
    // Empty bytes are the sign on which handleLine writes nothing.
    setResponder(operation, [](const Request &) { return QByteArray(); });
}

void QuoteSocketServer::setDropOnRequest(const QString &operation, bool drop)
{
    // An installed responder stays untouched, so switching the drop off brings back the earlier
    // answer.
    if (drop)
        m_dropOn.insert(operation);
    else
        m_dropOn.remove(operation);
}

// The heartbeat switches, the request log and the heartbeat count keep their values.
void QuoteSocketServer::clearAnswers()
{
    m_responders.clear();
    m_dropOn.clear();
}

void QuoteSocketServer::handleLine(QTcpSocket *client, const QByteArray &line)
{
    const Request request = parseRequest(line);
    if (request.msgId == 0) {
        // Counted even when heartbeat answers are switched off, so a test can still see that the
        // client sends them.
        ++m_heartbeats;
        if (m_answerHeartbeats)
            write(client, kHeartbeatAnswer + "\r\n");
        return;
    }
    // Logged before the decisions below, so dropped, silent and id-less requests also show up in
    // requests(). A 200-byte line is counted as 728 bytes.
    m_requests.append(request, 3 * request.line.size() + 128); // the line and its decoded fields
    if (m_dropOn.contains(request.operation)) {
        drop(client);
        return;
    }
    if (request.msgId < 0)
        return; // nothing to answer to
    QByteArray bytes;
    const auto it = m_responders.constFind(request.operation);
    if (it != m_responders.constEnd()) {
        bytes = (*it)(request);
    } else {
        const QVariantMap answer = simulatedAnswer(request);
        bytes = answerLine(request.msgId, QJsonDocument::fromVariant(answer).toJson(QJsonDocument::Compact));
    }
    // Must come before the gluing below, or a silenced operation would still send a heartbeat
    // answer.
    if (bytes.isEmpty())
        return;
    // The client then receives one line such as 0${}7${"isRun":true}, which it has to take apart
    // itself.
    if (m_glueHeartbeat)
        bytes.prepend(kHeartbeatAnswer);
    write(client, bytes);
}

// Works from the request alone, without server state. Known operations fall through to the "isRun"
// at the end; the unknown ones return early without it.
QVariantMap QuoteSocketServer::simulatedAnswer(const Request &request)
{
    const QString op = request.operation;
    QVariantMap a;
    const auto addQuotes = [&](const QString &fdms, bool full) {
        for (const QString &code : codes(fdms))
            a[code] = full ? fullQuote(code) : quote(code);
    };

    if (op == QLatin1String("findHomeAll") || op == QLatin1String("findHomeStock")
        || op == QLatin1String("findStockDetail")) {
        addQuotes(request.field(QStringLiteral("fdms")), op == QLatin1String("findStockDetail"));
        const QString minuteCode = request.field(QStringLiteral("minuDateFdm"));
        if (op == QLatin1String("findHomeAll") && !minuteCode.isEmpty())
            a[QStringLiteral("min_") + minuteCode] = minuteText(minuteCode, false);
    } else if (op == QLatin1String("findMyStockList")) {
        const QString column = request.field(QStringLiteral("p"));
        for (const QString &code : codes(request.field(QStringLiteral("fdms")))) {
            QVariantMap row = quote(code);
            // "val" repeats the column named by "p" as text, with rate as the default. A column
            // that the quote lacks gives an empty string.
            row[QStringLiteral("val")] = row.value(column.isEmpty() ? QStringLiteral("rate") : column).toString();
            a[code] = row;
        }
    } else if (op == QLatin1String("findIndexShare") || op == QLatin1String("findIndexLandscape")) {
        const QString code = request.field(QStringLiteral("fdms"));
        a[code] = quote(code);
        // The same quote is filed under both the plain and the "s_" key, so a lookup by either
        // finds it.
        a[QStringLiteral("s_") + code] = quote(code);
        const QString ma = request.field(QStringLiteral("macode"));
        if (!ma.isEmpty()) {
            const Prices p = pricesFor(code);
            a[ma] = QVariantMap{{QStringLiteral("result"), p.zjcj}, {QStringLiteral("max"), p.zgcj},
                                {QStringLiteral("min"), p.zdcj}, {QStringLiteral("time"), QStringLiteral("1500")}};
        }
        a[QStringLiteral("rise")] = 612;
        a[QStringLiteral("ping")] = 87;
        a[QStringLiteral("down")] = 301;
        if (op == QLatin1String("findIndexLandscape"))
            a[QStringLiteral("maxList")] = rankRows(0, 4);
    } else if (op == QLatin1String("findIndexDetail")) {
        addQuotes(request.field(QStringLiteral("fdms")), false);
        a[QStringLiteral("mvh")] = QVariantMap{{QStringLiteral("tolVal"), 2345678.5},
                                               {QStringLiteral("currVal"), 1876543.25},
                                               {QStringLiteral("aveVal"), 15.3},
                                               {QStringLiteral("avePe"), 12.1}};
    } else if (op == QLatin1String("findIndexAHot")) {
        // The bounds are inclusive, hence the odd offsets: a count of 5 gives ranks 0 to 4, 10 to
        // 14 and 20 to 24. A missing count reads as 0 and gives an empty list.
        a[QStringLiteral("maxList_hzarate")] = rankRows(0, request.field(QStringLiteral("rateNum")).toInt() - 1);
        a[QStringLiteral("maxList_hzarate5m")] = rankRows(10, 9 + request.field(QStringLiteral("rate5mNum")).toInt());
        a[QStringLiteral("maxList_bkrate")] = rankRows(20, 19 + request.field(QStringLiteral("ratebkNum")).toInt());
    } else if (op == QLatin1String("findStockShareAll") || op == QLatin1String("findStockLandscape")) {
        const QString code = request.field(QStringLiteral("fdms"));
        a[code] = fullQuote(code);
        const QVariantMap tick{{QStringLiteral("time"), QStringLiteral("15:00:03")},
                               {QStringLiteral("zjcj"), fullQuote(code).value(QStringLiteral("zjcj"))},
                               {QStringLiteral("cjsl"), 1200},
                               {QStringLiteral("nat"), QStringLiteral("B")}};
        if (op == QLatin1String("findStockShareAll")) {
            a[QStringLiteral("detailsEntity")] = tick;
            a[QStringLiteral("min_") + code] = minuteText(code, true);
        } else {
            a[QStringLiteral("details")] = QVariantList{tick, tick};
        }
    } else if (op.endsWith(QLatin1String("KlineList"))) {
        const QString code = request.field(QStringLiteral("fdms"));
        const int num = request.field(QStringLiteral("num")).toInt();
        a[QStringLiteral("fdm")] = code;
        a[QStringLiteral("jc")] = shortName(code);
        // A missing, invalid or non-positive num means 60 bars; the cap of 500 keeps klineText
        // above zero.
        a[QStringLiteral("kline")] = klineText(code, num > 0 ? std::min(num, 500) : 60);
        a[QStringLiteral("oldData")] = QVariantMap{{QStringLiteral("stockdate"), 20140307}};
        a[QStringLiteral("exList")] = QVariantList();
    } else if (op == QLatin1String("findDateKlineBybAnda")) {
        const QString code = request.field(QStringLiteral("fdms"));
        const Prices p = pricesFor(code);
        QVariantList bars;
        // Unlike the branch above, a missing num gives one bar here, not 60.
        const int num = std::clamp(request.field(QStringLiteral("num")).toInt(), 1, 500);
        // Newest first, the reverse of klineText. Each bar's "yesterday" uses the factor of the
        // next bar, so it equals that bar's "realprice".
        for (int i = 0; i < num; ++i) {
            bars.append(QVariantMap{{QStringLiteral("stockdate"), 20140307 - i}, {QStringLiteral("fullcode"), code},
                                    {QStringLiteral("realprice"), round2(p.zjcj * (1.0 - 0.002 * i))},
                                    {QStringLiteral("yesterday"), round2(p.zjcj * (1.0 - 0.002 * (i + 1)))}});
        }
        a[QStringLiteral("kList")] = bars;
    } else if (op == QLatin1String("getMinuteDataHis")) {
        // The code is the value of the field named after the operation itself, as in
        // getMinuteDataHis=sh600000.
        const QString code = request.field(op);
        a[QStringLiteral("min_") + code] = minuteText(code, true);
    } else if (op == QLatin1String("getMaResultHis")) {
        const QString code = request.field(op);
        a[code] = minuteText(code, false);
    } else if (op == QLatin1String("getCapital")) {
        const QString code = request.field(op);
        a[QStringLiteral("fullcode")] = code;
        a[QStringLiteral("totalCapital")] = 2.87e10;
        a[QStringLiteral("currCapital")] = 1.86e10;
        a[QStringLiteral("profitFour")] = 4.23e10;
    } else if (op == QLatin1String("getHotSpot") || op == QLatin1String("get5MinPlate")) {
        // key,field,sort,first,last[,plateType]
        const QStringList parts = request.field(op).split(QLatin1Char(','));
        // value() yields an empty string past the end of the list, so a short argument reads as 0
        // and 0 and gives one row. The argument "a,b,c,0,9" gives ten.
        const int first = parts.value(3).toInt();
        const int last = parts.value(4).toInt();
        a[QStringLiteral("maxList")] = rankRows(first, last);
        if (op == QLatin1String("get5MinPlate"))
            a[QStringLiteral("plate")] = rankRow(parts.value(0), 0);
    } else {
        // An operation this stand-in does not know: the servers' usual refusal.
        a[QStringLiteral("success")] = false;
        a[QStringLiteral("msg")] = QStringLiteral("unknown operation");
        return a;
    }
    a[QStringLiteral("isRun")] = true;
    return a;
}
