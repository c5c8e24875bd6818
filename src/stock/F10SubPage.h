#pragma once

#include "core/QMXBaseView.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class QuotationHttpResultDelegate;
struct QMXHttpError;

// What every company-data sub-page shares (the article lists and the fact pages): the frame of the
// company-data page, the holder it reports to (reporter 2, not owned), the code of the last request
// and the code its held data belongs to, and the bookkeeping of its loads.
//
// Every load the page starts is reported to the holder once as started and once as ended (finished
// or failed), also when the container cancels it on a switch (cancelLoads), so the holder's
// progress display never stays up. A reply that is not an object, or whose "success" is false, is
// a failure: the page keeps what it shows.
class F10SubPage : public QMXBaseView {
    Q_OBJECT
public:
    explicit F10SubPage(QuotationHttpResultDelegate *delegate, QWidget *parent = nullptr);
    ~F10SubPage() override;

    // Not owned; with a QObject behind it the page forgets it when that object is destroyed.
    QuotationHttpResultDelegate *delegate() const;
    void setDelegate(QuotationHttpResultDelegate *delegate);

    // The page's load operation for a stock (getStockNews:, getCompanyProfileInfo: ...).
    virtual void loadFullcode(const QString &code) = 0;
    // Cancels the outstanding requests without callbacks; a load that was under way is reported
    // to the holder as ended.
    void cancelLoads();

    QString fullcode() const { return m_fullcode; }
    QString pastFullcode() const { return m_pastFullcode; }
    // Loads sent and not yet ended.
    int pendingLoads() const { return m_pendingLoads; }

    // The failure text of a reply: empty for a usable reply (an object whose "success", when it has
    // one, is true); the server's "msg", "message" or "errmsg" for a refusal, else "数据错误".
    static QString replyError(const QVariant &reply);
    static QString httpErrorText(const QMXHttpError &error);

protected:
    void reportStart();
    void reportFinish();
    void reportFailure(const QString &error);
    // The number the reports name (the company data, 2, unless a page says otherwise).
    void setReporter(int reporter) { m_reporter = reporter; }
    int reporter() const { return m_reporter; }
    // The page's own clean-up when its loads are cancelled (the footer, a pending page number).
    virtual void loadsCancelled() {}

    // The load of a page that shows one object of its reply, found under `replyKey` (the profile,
    // the finance figures). With `holding` (the page holds such an object) and `code` the stock it
    // belongs to, the object is shown again without a request. Otherwise an earlier load ends
    // unanswered and one request goes out; a usable reply makes `code` the held object's stock
    // before `finish` takes it, and `show` runs at once, so that the former object stays up until
    // the reply.
    void loadOneObject(const QString &code, const QString &operation, const QString &replyKey, bool holding,
                       std::function<void(const QVariant &)> finish, std::function<void(const QMXHttpError &)> fail,
                       const std::function<void()> &show);
    // The stock the object held by a one-object page belongs to.
    QString heldObjectCode() const { return m_objectCode; }

    QString m_fullcode;
    QString m_pastFullcode;

private:
    int m_pendingLoads = 0;
    int m_reporter = 2;
    QString m_objectCode;
    QuotationHttpResultDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
};
