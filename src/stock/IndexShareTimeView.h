#pragma once

#include "market/MaResultParser.h"
#include "market/StockRateAndAmtParser.h"
#include "stock/BaseShareTimeView.h"
#include "stock/StockQuoteContext.h"

#include <QVariant>

struct QMXHttpError;

// What the index chart tells its holder: a load has ended (failed: a history could not be had).
// Optional; the default does nothing.
class IndexShareTimeViewDelegate {
public:
    virtual ~IndexShareTimeViewDelegate() = default;
    virtual void reqReCallFromShareTimeFinish(bool /*failed*/) {}
};

// An index's trading day with its average line. The index page sends the index quote request and
// hands the replies on; the chart then asks for the minute history and the average-line history
// itself, over the quote socket and once more over HTTP when the socket fails, and adds the live
// minute from each refresh reply. The two histories merge into one set of points whichever comes
// first. The average line is known for four indexes (averageCodeFor); any other index has none.
class IndexShareTimeView : public BaseShareTimeView {
    Q_OBJECT
public:
    explicit IndexShareTimeView(QWidget *parent = nullptr);
    explicit IndexShareTimeView(const QRect &frame, QWidget *parent = nullptr);
    ~IndexShareTimeView() override;

    // The average-line record's code of an index ("sh000001" -> "sh01"); "" for any other code.
    static QString averageCodeFor(const QString &fullcode);

    IndexShareTimeViewDelegate *delegate() const { return m_delegate.get(); }
    // Not owned; forgotten when the object behind it (a QObject) is destroyed.
    void setDelegate(IndexShareTimeViewDelegate *delegate) { m_delegate.set(delegate); }

    QString sFullcode() const { return m_sFullcode; }
    QString macode() const { return m_macode; }
    bool minb() const { return m_minb; }
    bool mab() const { return m_mab; }

    // A new code: empties the chart and picks the average-line code.
    void drawIndexChar(const QString &fullcode);
    // The index page's quote reply: band values, then both history requests.
    void parsertFullcodesAndMaResultFinish(const QVariant &reply);
    void getMinDateHisAndMaDateHis();
    void getMinDateHisFinish(const QVariant &reply);
    void getMaDateHisFinish(const QVariant &reply);
    void socketGetMinDateHisFail(const QVariant &failure);
    void socketGetMaResultFail(const QVariant &failure);
    void getFullcodesAndMaResultFail(const QMXHttpError &error);
    // A refresh reply: the band check and the live minute.
    void parserFullcodesAndMaResultForRefreshFinishOnTimer(const QVariant &reply);

protected:
    void drawRect(QPainter &painter) override;

private:
    void init();
    // The history text of a reply: the value under the index's code, else its first text.
    QString historyText(const QVariant &reply) const;
    void bothLoaded();
    void reportLoaded(bool failed);

    WeakDelegate<IndexShareTimeViewDelegate> m_delegate;
    QString m_sFullcode;
    QString m_macode;
    StockRateAndAmtParser m_stockRateAndAmtParser;
    MaResultParser m_maResultParser;
    bool m_minb = false;
    bool m_mab = false;
};
