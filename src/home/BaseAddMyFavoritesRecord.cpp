/*
 * Runs the favourites requests of one screen and reports back through the callables in m_delegate.
 * reqIsAlreadyFavorites stores the item's key in m_fkey and reqAddMyFavoritesRecord sends that
 * stored key, so a check has to come before an add; a delete is given its record ids directly.
 * Adds and deletes end in changeFinished or changeFailed, which both free the caller for its next
 * request, take the progress display down and then show a text.
 */
#include "home/BaseAddMyFavoritesRecord.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"

#include <QPointer>

namespace {

const QString kNetworkFailed = QStringLiteral("网络异常，请检查网络");

bool succeeded(const QVariant &reply)
{
    return QMXBaseParserJson::boolParser(reply, QStringLiteral("success"));
}

} // namespace

BaseAddMyFavoritesRecord::BaseAddMyFavoritesRecord(QObject *parent) : QMXBaseObj(parent) {}

QString BaseAddMyFavoritesRecord::signedInUser()
{
    const auto user = Session::current().user();
    return user ? user->userId : QString();
}

void BaseAddMyFavoritesRecord::canRequest()
{
    if (m_delegate.setCanRequestData)
        m_delegate.setCanRequestData(true);
}

void BaseAddMyFavoritesRecord::hud(bool shown)
{
    // Both arms are lvalues of one type, so this binds to the delegate's own member and copies no
    // callable.
    const auto &call = shown ? m_delegate.showHUDProgress : m_delegate.dismissHUDProgress;
    if (call)
        call();
}

void BaseAddMyFavoritesRecord::toast(const QString &text)
{
    if (m_delegate.showToastCenterString)
        m_delegate.showToastCenterString(text);
}

void BaseAddMyFavoritesRecord::reqIsAlreadyFavorites(const QString &userId, const QString &fkey)
{
    m_userId = userId;
    m_fkey = fkey;
    // Shared by the error reply and the case where no request was created. The error handler holds
    // its own copy, because it can run after this function has returned.
    const auto failed = [this] {
        canRequest();
        toast(kNetworkFailed);
    };
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqIsAlreadyFavorites(
        this, m_fkey, m_userId,
        [this](const QVariant &reply) {
            canRequest();
            // "success" only tells that the check was answered. The whole reply goes to the
            // delegate, which reads the result from it.
            if (succeeded(reply)) {
                if (m_delegate.isFavorites)
                    m_delegate.isFavorites(reply.toMap());
            } else {
                toast(QStringLiteral("数据异常，请稍后再试"));
            }
        },
        [failed](const QMXHttpError &) { failed(); });
    if (!sent)
        failed();
}

void BaseAddMyFavoritesRecord::reqAddMyFavoritesRecord(const QString &ftype, const QString &params)
{
    // The user signed in now: the one of the last check may have signed out since.
    const QString userId = signedInUser();
    // With nobody signed in the caller is freed without a toast, and the progress display has not
    // been shown yet, so nothing has to be taken down.
    if (userId.isEmpty()) {
        canRequest();
        return;
    }
    hud(true);
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqAddMyFavoritesRecord(
        this, ftype, userId, m_fkey, params, [this](const QVariant &reply) { changeFinished(reply, true); },
        [this](const QMXHttpError &) { changeFailed(); });
    // Without a request no reply will come, so the failure path must run here or the progress
    // display would stay up.
    if (!sent)
        changeFailed();
}

void BaseAddMyFavoritesRecord::reqDeleteMyFavoritesRecord(const QString &ftype, const QString &recordsIds)
{
    const QString userId = signedInUser();
    if (userId.isEmpty()) {
        canRequest();
        return;
    }
    hud(true);
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqDeleteFavoritesRecord(
        this, userId, ftype, recordsIds, [this](const QVariant &reply) { changeFinished(reply, false); },
        [this](const QMXHttpError &) { changeFailed(); });
    if (!sent)
        changeFailed();
}

void BaseAddMyFavoritesRecord::changeFinished(const QVariant &reply, bool add)
{
    canRequest();
    hud(false);
    // A refusal by the server gets its own text for add and for delete, and the success callables
    // are not called.
    if (!succeeded(reply)) {
        toast(add ? QStringLiteral("提交的数据异常或服务器维护,收藏失败,请稍后再试")
                  : QStringLiteral("该记录已不存在或数据发生异常"));
        return;
    }
    toast(add ? QStringLiteral("收藏成功") : QStringLiteral("删除成功"));
    const auto &call = add ? m_delegate.addFavoritesSuccess : m_delegate.deleteFavoritesSuccess;
    if (call)
        call(reply.toMap());
}

void BaseAddMyFavoritesRecord::changeFailed()
{
    canRequest();
    hud(false);
    toast(kNetworkFailed);
}
