#pragma once

#include "stock/BaseShareTimeView.h"
#include "stock/StockQuoteContext.h"

#include <QVariant>

struct QMXHttpError;

// What the friend chart tells its holder: a line request has ended. Optional; the default does
// nothing. The flag is always off: the friends' screen only ends its progress display on it.
class FriendStockShareTimeViewDelegate {
public:
    virtual ~FriendStockShareTimeViewDelegate() = default;
    virtual void reqReCallFromShareTimeFinish(bool /*failed*/) {}
};

// The line of a friend's watch list in the friends' watch-list screen: one HTTP request
// ("getIndexLine" with "<first>:<codes>"), a value line around a base value, in a larger font,
// without volume bars or an average line. Its points are kept in order only, not by minute, so the
// long press finds no point and shows no crosshair.
class FriendStockShareTimeView : public BaseShareTimeView {
    Q_OBJECT
public:
    explicit FriendStockShareTimeView(QWidget *parent = nullptr);
    explicit FriendStockShareTimeView(const QRect &frame, QWidget *parent = nullptr);
    ~FriendStockShareTimeView() override;

    FriendStockShareTimeViewDelegate *delegate() const { return m_delegate.get(); }
    // Not owned; forgotten when the object behind it (a QObject) is destroyed.
    void setDelegate(FriendStockShareTimeViewDelegate *delegate) { m_delegate.set(delegate); }

    bool minb() const { return m_minb; }

    // Sends the line request for the two texts (nothing unless both are given) around the base.
    void drawFriendStockCharOnTask(const QString &first, const QString &fdms, double msYesIndex);
    void parsertFullcodesFinish(const QVariant &reply);
    void getFullcodesFail(const QMXHttpError &error);

private:
    void init();
    void reportLoaded();

    WeakDelegate<FriendStockShareTimeViewDelegate> m_delegate;
    bool m_minb = false;
};
