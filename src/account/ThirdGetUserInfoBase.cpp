#include "account/ThirdGetUserInfoBase.h"

#include "net/QMXHttpRequest.h"

ThirdGetUserInfoBase::ThirdGetUserInfoBase(QObject *parent) : QMXBaseObj(parent) {}

ThirdGetUserInfoBase::~ThirdGetUserInfoBase() = default; // QMXRequestOwner cancels the fetch

bool ThirdGetUserInfoBase::isFetching() const
{
    return !m_request.isNull();
}

bool ThirdGetUserInfoBase::begin(const std::shared_ptr<QMXUser> &user)
{
    if (m_request)
        m_request->cancel();
    m_request.clear();
    m_theUser = user;
    if (!user) {
        fail();
        return false;
    }
    return true;
}

void ThirdGetUserInfoBase::started(QPointer<QMXHttpRequest> request)
{
    // Nothing sent (no base address, an empty method) is reported by the builder through the fail
    // callback, once, like a failed fetch.
    m_request = request;
}

void ThirdGetUserInfoBase::finish(const QVariant &reply, bool (*fill)(QMXUser &, const QVariant &))
{
    m_request.clear();
    if (!m_theUser || !fill(*m_theUser, reply)) {
        fail();
        return;
    }
    const std::shared_ptr<QMXUser> user = m_theUser;
    if (ThirdGetUserInfoDelegate *d = delegate())
        d->registerBaseHttpFinished(user);
}

void ThirdGetUserInfoBase::fail()
{
    m_request.clear();
    if (ThirdGetUserInfoDelegate *d = delegate())
        d->registerBaseHttpFailed();
}
