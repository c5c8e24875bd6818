#pragma once

#include "account/GuardedDelegate.h"
#include "core/QMXBaseObj.h"
#include "core/QMXUser.h"

#include <QPointer>
#include <QVariant>

#include <memory>

struct QMXHttpError;
class QMXHttpRequest;

// What a profile model tells its owner. Both have empty defaults.
class ThirdGetUserInfoDelegate {
public:
    virtual ~ThirdGetUserInfoDelegate() = default;
    // The record now carries the name, avatar and sex the open platform gave.
    virtual void registerBaseHttpFinished(const std::shared_ptr<QMXUser> &user) { Q_UNUSED(user); }
    virtual void registerBaseHttpFailed() {}
};

// The common base of the three profile models (WeChat, Sina Weibo, QQ): each fetches the profile of
// an account that the server does not know yet, so that registration starts prefilled, and fills
// the record's name, headurl and sex ("1" male, "0" female, empty when the platform does not say).
//
// The model holds the record it fills (shared), and its request: freeing the model cancels it, and
// a delegate that is a QObject is dropped once destroyed, so no reply reaches a freed owner. A new
// fetch replaces the one outstanding. Tokens travel only in the request; nothing is logged.
class ThirdGetUserInfoBase : public QMXBaseObj {
    Q_OBJECT
public:
    explicit ThirdGetUserInfoBase(QObject *parent = nullptr);
    ~ThirdGetUserInfoBase() override;

    ThirdGetUserInfoDelegate *delegate() const { return m_delegate.get(); }
    // Not owned.
    void setDelegate(ThirdGetUserInfoDelegate *delegate) { m_delegate.set(delegate); }

    std::shared_ptr<QMXUser> theUser() const { return m_theUser; }
    bool isFetching() const;

protected:
    // Keeps the record and forgets an outstanding fetch; false (and the failure reported) for no record.
    bool begin(const std::shared_ptr<QMXUser> &user);
    void started(QPointer<QMXHttpRequest> request);
    // The reply of the fetch: `fill` reads it into the record, or answers false for a reply that
    // names nobody.
    void finish(const QVariant &reply, bool (*fill)(QMXUser &, const QVariant &));
    void fail();

private:
    GuardedDelegate<ThirdGetUserInfoDelegate> m_delegate;
    std::shared_ptr<QMXUser> m_theUser;
    QPointer<QMXHttpRequest> m_request;
};
