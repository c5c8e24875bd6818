/*
 * Turns stored picture paths into addresses for the current port and back, and draws a face for
 * users without a picture. withAvatarAddresses() walks a reply and passes each user's picture
 * through avatarAddress(), which falls back on facePath() when none is stored. The client then
 * requests that path from the route set up by installFaceRoute(), which draws the PNG anew for
 * each request. Both ends share the two constants below, so the address and the route stay in
 * step.
 */
#include "StandinPictures.h"

#include "AccountStore.h"
#include "StandinRequest.h"
#include "StandinServer.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace standinpictures {

namespace {

const QString kFaceBase = QStringLiteral("/qmx/");
const QString kFaceServlet = QStringLiteral("user/face");

// "http://127.0.0.1:<port>" or "http://localhost:<port>" followed by a path: an address of the
// stand-in of some run.
const QRegularExpression &ownAddress()
{
    static const QRegularExpression re(QStringLiteral("^http://(?:127\\.0\\.0\\.1|localhost):\\d{1,5}(/.*)$"));
    return re;
}

// Accepts 1 to 20 ASCII digits; digits of other scripts are refused.
bool isDigits(const QString &text)
{
    if (text.isEmpty() || text.size() > 20)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QString host(quint16 port)
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

QString storedForm(const QString &address)
{
    const QRegularExpressionMatch m = ownAddress().match(address);
    return m.hasMatch() ? m.captured(1) : address;
}

QString address(const QString &stored, quint16 port)
{
    const QString path = storedForm(stored);
    return path.startsWith(QLatin1Char('/')) ? host(port) + path : path;
}

QString facePath(const QString &userId, const QString &name)
{
    QString path = kFaceBase + kFaceServlet + QStringLiteral(".do?id=") + userId;
    if (!name.isEmpty())
        path += QStringLiteral("&name=") + QString::fromLatin1(QUrl::toPercentEncoding(name.left(1)));
    return path;
}

QString avatarAddress(const QString &stored, const QString &userId, quint16 port, const QString &name)
{
    return address(stored.isEmpty() ? facePath(userId, name) : stored, port);
}

QVariant withAvatarAddresses(const QVariant &reply, quint16 port)
{
    if (reply.typeId() == QMetaType::QVariantList) {
        QVariantList list = reply.toList();
        for (QVariant &item : list)
            item = withAvatarAddresses(item, port);
        return list;
    }
    if (reply.typeId() != QMetaType::QVariantMap)
        return reply;
    QVariantMap map = reply.toMap();
    // Children come first, so users nested in an object are handled even when the object itself
    // has no numeric "userId".
    for (auto it = map.begin(); it != map.end(); ++it)
        it.value() = withAvatarAddresses(it.value(), port);
    const QString userId = map.value(QStringLiteral("userId")).toString();
    if (!isDigits(userId))
        return map;
    // "name" counts only when "userName" is absent; an empty "userName" still wins.
    const QString name = map.value(QStringLiteral("userName"), map.value(QStringLiteral("name"))).toString();
    // Only keys already present are rewritten, so a reply gains no new fields.
    for (const QString &key : {QStringLiteral("headurl"), QStringLiteral("headUrl")})
        if (map.contains(key))
            map.insert(key, avatarAddress(map.value(key).toString(), userId, port, name));
    return map;
}

QByteArray drawAvatarPng(const QString &seed, const QString &name, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The remainder keeps the hue within 0 to 359, the range of the HSV colour circle.
    const int hue = int(qHash(seed) % 360);
    // Two tones from the top left down: a face, not a flat disc.
    QLinearGradient fill(0, 0, size, size);
    fill.setColorAt(0, QColor::fromHsv(hue, 110, 225));
    fill.setColorAt(1, QColor::fromHsv(hue, 150, 175));
    p.setBrush(fill);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(0, 0, size, size));
    if (!name.isEmpty()) {
        QFont font = p.font();
        // The letter takes 9/20 of the size: 81 pixels for 180. At 16 that would be 7, so the
        // lower limit makes it 8.
        font.setPixelSize(std::max(8, size * 9 / 20));
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, name.left(1));
    }
    p.end();
    return pngBytes(image);
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void installFaceRoute(StandinServer &server, std::shared_ptr<AccountStore> store)
{
    server.addRoute(kFaceBase, kFaceServlet, [store](const StandinRequest &r) {
        const QString id = r.field(QStringLiteral("id"));
        if (!isDigits(id))
            return StandinReply::raw("not found", "text/plain", 404);
        QString name = r.field(QStringLiteral("name")).left(1);
        // The account's present name overrides the one in the address, so an address handed out
        // before a renaming shows the new letter.
        if (const std::optional<StandinAccount> account = store->account(id))
            name = account->name.left(1);
        bool ok = false;
        const int asked = r.field(QStringLiteral("size")).toInt(&ok);
        // A missing or unreadable size gives 180; others are held to 16 to 360, so 1000 draws 360.
        const int size = ok ? std::clamp(asked, 16, 360) : 180;
        return StandinReply::raw(drawAvatarPng(id, name, size), "image/png");
    });
}

} // namespace standinpictures
