/*
 * Turns the edited JPEG into a file, puts that file in the chat cache and starts its upload, then
 * reports the outcome through `done`. Failures found before a request is running are answered
 * through the event loop, later ones from the request's callbacks.
 */
#include "chat/ChatPictureUpload.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCacheManager.h"
#include "core/Session.h"
#include "core/UIImageSize.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"

#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTimer>

namespace chatpicture {

void upload(QObject *owner, const QByteArray &jpeg, const QSizeF &size, const QString &chatTopicId,
            std::function<void(bool sent)> done)
{
    // Shared because the deferred answer and both request callbacks each hold it.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
    const QPointer<QObject> alive(owner);
    const auto later = [owner, answer](bool sent) {
        // With `owner` as the timer's context, the call is dropped if the owner is destroyed
        // first.
        QTimer::singleShot(0, owner, [answer, sent] { (*answer)(sent); });
    };

    const QString userId = Session::current().userId();
    const QImage picture = QImage::fromData(jpeg, "JPEG");
    // Data that does not decode yields an empty name and takes the same failure path as a file
    // that was not written.
    const QString fileName =
        picture.isNull() ? QString() : UIImageSize::createThumbImage(picture, userId, size, false);
    if (fileName.isEmpty()) {
        later(false);
        return;
    }
    QFile file(CommonUtil::programPath() + QLatin1Char('/') + fileName);
    if (file.open(QIODevice::ReadOnly))
        QMXCacheManager::storeDataForChat(file.readAll(), fileName);
    // "1700000000000_42.jpg" gives "1700000000000".
    const QString dateTime = fileName.section(QLatin1Char('_'), 0, 0);
    const auto finished = [alive, answer](const QVariant &reply) {
        if (alive)
            (*answer)(QMXBaseParserJson::boolParser(reply.toMap(), QStringLiteral("success")));
    };
    const auto failed = [alive, answer](const QMXHttpError &) {
        if (alive)
            (*answer)(false);
    };
    if (!NetWorkManage::shareSingleNetWork()->reqChatUploadFile(owner, userId, QStringLiteral("img"), chatTopicId,
                                                                 dateTime, fileName, finished, failed))
        later(false);
}

} // namespace chatpicture
