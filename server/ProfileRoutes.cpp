/*
 * Two save routes and one picture route share an account store and a picture desk. A save takes
 * the session user's account out of the store, fills in the request's fields and writes the
 * account back only once every check has passed. An upload also hands its picture to the desk and
 * points the account at the picture route, which later reads the bytes back from the desk by user
 * id. The route handlers hold the store and the desk by shared pointer, so both live as long as
 * the routes do.
 */
#include "ProfileRoutes.h"

#include "AccountStore.h"
#include "StandinRequest.h"
#include "StandinServer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

const QString kProfileMainBase = QStringLiteral("/qmx/");
const QString kProfileServlet = QStringLiteral("user");
const QString kProfileAvatarServlet = QStringLiteral("user/avatar");

StandinReply profileRefusal(const QString &message)
{
    return StandinReply::json(QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("message"), message}});
}

bool profileNameAccepted(const QString &name)
{
    // The pattern is anchored because a plain match would accept a valid run inside a longer text.
    // Six characters, or two with a space between them, therefore fail.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[\\x{4e00}-\\x{9fa5}]{2,5}")));
    return re.match(name).hasMatch();
}

// A user id names a file: digits only.
bool profileSafeId(const QString &userId)
{
    // The id becomes part of a path, so separators and dots must not get through: "1024" gives
    // "1024.picture", while "../x" is refused.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,18}")));
    return re.match(userId).hasMatch();
}

// The profile fields of the request into the account, as sent; a refusal text, or empty.
QString profileApply(const StandinRequest &r, StandinAccount &account)
{
    // The name is checked before anything is assigned, so a refusal leaves the account as it was.
    const QString name = r.field(QStringLiteral("name"));
    if (!profileNameAccepted(name))
        return QStringLiteral("请使用2-5个中文字符且不能带空格作为姓名");
    account.name = name;
    account.sex = r.field(QStringLiteral("sex"));
    account.selfDescription = r.field(QStringLiteral("selfDescription"));
    account.purview = r.field(QStringLiteral("purview"));
    account.birthday = r.field(QStringLiteral("birthday"));
    account.profession = r.field(QStringLiteral("profession"));
    account.address = r.field(QStringLiteral("address"));
    // Text that is not a whole number, or is empty, becomes 0.
    account.stockAge = r.field(QStringLiteral("stockAge")).toLongLong();
    account.investmentStyle = r.field(QStringLiteral("investmentStyle"));
    return {};
}

} // namespace

// Memory is asked first, then the folder. A picture read from disk is not put into memory, so
// after a restart each request reads the file until a new upload.
QByteArray ProfileDesk::avatar(const QString &userId) const
{
    const auto it = m_avatars.constFind(userId);
    if (it != m_avatars.constEnd())
        return *it;
    if (m_folder.isEmpty() || !profileSafeId(userId))
        return {};
    QFile file(m_folder + QLatin1Char('/') + userId + QStringLiteral(".picture"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ProfileDesk::setAvatar(const QString &userId, const QByteArray &picture)
{
    // Memory is filled first, so the picture is served even when there is no folder or the id
    // cannot name a file.
    m_avatars.insert(userId, picture);
    if (m_folder.isEmpty() || !profileSafeId(userId))
        return;
    QDir().mkpath(m_folder);
    // QSaveFile replaces the old picture only at commit, so an interrupted write leaves the
    // previous one whole.
    QSaveFile file(m_folder + QLatin1Char('/') + userId + QStringLiteral(".picture"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(picture);
        file.commit();
    }
}

std::shared_ptr<ProfileDesk> installProfileRoutes(StandinServer &server, std::shared_ptr<AccountStore> store,
                                                  const QString &avatarFolder)
{
    // With no folder named, accounts in "/data/accounts.json" give "/data/avatars". If the store
    // has no file either, the folder stays empty and the desk writes nothing to disk.
    const QString folder = !avatarFolder.isEmpty() || store->filePath().isEmpty()
                               ? avatarFolder
                               : QFileInfo(store->filePath()).absolutePath() + QStringLiteral("/avatars");
    auto desk = std::make_shared<ProfileDesk>(folder);

    server.addRoute(kProfileMainBase, kProfileServlet, QStringLiteral("updateUserInfo"), [store](const StandinRequest &r) {
        std::optional<StandinAccount> me = store->account(r.sessionUserId);
        if (!me)
            return profileRefusal(QStringLiteral("请先登录"));
        const QString refusal = profileApply(r, *me);
        if (!refusal.isEmpty())
            return profileRefusal(refusal);
        // Until this call the changes exist only in the local copy.
        store->updateAccount(*me);
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("user"), me->userRecord(r.port)}});
    });

    server.addRoute(kProfileMainBase, kProfileServlet, QStringLiteral("update"), [store, desk](const StandinRequest &r) {
        std::optional<StandinAccount> me = store->account(r.sessionUserId);
        if (!me)
            return profileRefusal(QStringLiteral("请先登录"));
        QByteArray picture;
        // If several parts qualify, the last non-empty one wins.
        for (const StandinPart &part : r.parts)
            if (part.name.endsWith(QLatin1String(".bm")) && !part.data.isEmpty())
                picture = part.data;
        if (picture.isEmpty())
            return profileRefusal(QStringLiteral("头像上传失败"));
        const QString refusal = profileApply(r, *me);
        if (!refusal.isEmpty())
            return profileRefusal(refusal);
        // The picture is stored before the account names its address, and only after both checks.
        desk->setAvatar(me->userId, picture);
        // Kept as a path: the address a client gets is made on the port that serves it then.
        const QString path = QStringLiteral("%1%2.do?id=%3&v=%4")
                                 .arg(kProfileMainBase, kProfileAvatarServlet, me->userId)
                                 .arg(QDateTime::currentMSecsSinceEpoch());
        // The upload time in "v" makes the address new, and the picture route does not read it.
        me->headurl = path;
        me->headurlLarge = path + QStringLiteral("&size=large");
        store->updateAccount(*me);
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("user"), me->userRecord(r.port)}});
    });

    server.addRoute(kProfileMainBase, kProfileAvatarServlet, [desk](const StandinRequest &r) {
        // Only "id" is read, so the plain and the large address return the same bytes.
        const QByteArray picture = desk->avatar(r.field(QStringLiteral("id")));
        if (picture.isEmpty())
            return StandinReply::raw("not found", "text/plain", 404);
        // The desk keeps no content type, so it is told from the PNG signature, and everything
        // else is sent as JPEG.
        return StandinReply::raw(picture, picture.startsWith("\x89PNG") ? "image/png" : "image/jpeg");
    });
    return desk;
}
