/*
 * Makes the own post at most once per share and sends the outward step. postOwn compares the
 * post's key with the kept one and either answers from the kept values or saves the picture,
 * builds the content, sends the request and keeps the id from the reply. The kept values stay
 * until outwardSucceeded, which neither sendWeChat nor sendWeiboStatus calls, so the caller must
 * do so once the outward step has worked.
 */
#include "share/ShareSendChain.h"

#include "core/UIImageSize.h"
#include "net/NetWorkManage.h"
#include "share/ShareToWeiboOrWeixin.h"

#include <QCryptographicHash>

ShareSendChain::ShareSendChain(QObject *parent) : QObject(parent) {}

QString ShareSendChain::postKey(const OwnPost &post) const
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(post.userId.toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(post.text.toUtf8());
    hash.addData(QByteArrayView("\n"));
    if (!post.picture.isNull()) {
        // One fixed format makes equal pixels hash alike however the image was stored. At four
        // bytes a pixel the rows have no padding, so no stray bytes enter the hash.
        const QImage picture = post.picture.convertToFormat(QImage::Format_ARGB32);
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(picture.constBits()), picture.sizeInBytes()));
    }
    if (post.vote)
        hash.addData((QStringLiteral("\nvote\n") + post.vote->title + QLatin1Char('\n') + post.vote->type
                      + QLatin1Char('\n') + post.vote->options)
                         .toUtf8());
    // The content goes in with an empty file name, since the key is needed before the picture is
    // saved. A new post therefore calls content twice, and it must give the same text for the same
    // input or a retry would not match.
    if (post.content)
        hash.addData(post.content(QString()).toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

void ShareSendChain::postOwn(const OwnPost &post, std::function<void(const QString &, const QString &)> done,
                             std::function<void(Failure)> failed)
{
    const QString key = postKey(post);
    // A match calls done before postOwn returns, with no picture saved and no request made.
    if (!m_keptId.isEmpty() && key == m_keptKey) {
        done(m_keptId, m_keptFileName);
        return;
    }
    QString fileName;
    if (!post.picture.isNull()) {
        fileName = UIImageSize::createThumbImage(post.picture, post.userId, post.pictureSize);
        if (fileName.isEmpty()) {
            failed(Failure::Picture);
            return;
        }
    }
    const QString content = post.content ? post.content(fileName) : QString();
    auto finish = [this, key, fileName, done, failed](const QVariant &reply) {
        const std::optional<QString> id = postIdOf(reply);
        if (!id) {
            failed(Failure::Refused);
            return;
        }
        // Kept before done runs: if done leads straight to outwardSucceeded, the values are there
        // to be cleared. Stored afterwards, a finished post would be reused by the next identical
        // send.
        m_keptKey = key;
        m_keptId = *id;
        m_keptFileName = fileName;
        done(*id, fileName);
    };
    auto fail = [failed](const QMXHttpError &) { failed(Failure::Network); };
    NetWorkManage *net = NetWorkManage::shareSingleNetWork();
    // The vote is tested first, so a vote with empty content still goes out as a vote. Without
    // one, empty content takes the text-only call, which gets no file name.
    if (post.vote)
        net->addWeibo(this, post.userId, post.text, content, post.vote->title, post.vote->type, post.vote->options,
                      fileName, finish, fail);
    else if (content.isEmpty())
        net->addWeibo(this, post.userId, post.text, finish, fail);
    else
        net->addWeibo(this, post.userId, post.text, content, fileName, finish, fail);
}

std::optional<QString> ShareSendChain::postIdOf(const QVariant &reply)
{
    const QVariant success = reply.toMap().value(QStringLiteral("success"));
    switch (success.typeId()) {
    case QMetaType::QString: {
        const QString text = success.toString().trimmed();
        if (text.isEmpty() || text == QLatin1String("false") || text == QLatin1String("0"))
            return std::nullopt;
        return text;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return success.toLongLong() != 0 ? std::optional<QString>(QString::number(success.toLongLong())) : std::nullopt;
    case QMetaType::Double: {
        // yajl hands large whole numbers over as doubles.
        const double value = success.toDouble();
        // Below 9e15 a double holds whole numbers exactly, and the range is tested before the
        // cast, which is undefined for values too large for qint64. So 1712.0 gives "1712", while
        // 12.5 and 0 are refused.
        if (value >= 1 && value < 9e15 && value == double(qint64(value)))
            return QString::number(qint64(value));
        return std::nullopt;
    }
    default:
        // true is no id: a server that says only "done" gives nothing to link to.
        return std::nullopt;
    }
}

QString ShareSendChain::linkForPost(const QString &id)
{
    // Both values go into one arg call, so a percent sign in the base address is not taken for the
    // second marker.
    return QStringLiteral("%1weibo/weibo-detail.jsp?id=%2").arg(NetWorkManage::getApiBaseUrl(), id);
}

bool ShareSendChain::sendWeChat(const QString &title, const QString &description, const QString &thumbName,
                                const QString &link, bool isSession)
{
    return ShareToWeiboOrWeixin::sendNewsContentWithTitle(title, description, thumbName, link, isSession);
}

bool ShareSendChain::isStatusCreated(const QVariant &reply)
{
    const QVariant created = reply.toMap().value(QStringLiteral("created_at"));
    return created.typeId() == QMetaType::QString && !created.toString().isEmpty();
}

void ShareSendChain::sendWeiboStatus(const QString &token, const QString &status, const QString &fileName,
                                     std::function<void(bool)> done, std::function<void()> failed)
{
    // A reply that lacks a usable "created_at" still ends in done, with false; failed is only for
    // a request that brought no reply.
    NetWorkManage::shareSingleNetWork()->issueSinaWeiBo(
        this, token, status, fileName, [done](const QVariant &reply) { done(isStatusCreated(reply)); },
        [failed](const QMXHttpError &) { failed(); });
}

void ShareSendChain::outwardSucceeded()
{
    m_keptKey.clear();
    m_keptId.clear();
    m_keptFileName.clear();
}
