#include "RestartedStandin.h"

#include "AccountStore.h"
#include "StandinClient.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImage>
#include <QJsonDocument>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

namespace standintest {

RestartedStandinRun::RestartedStandinRun(const QString &folder, const QDateTime &now, bool livingFeed)
    : push(std::make_shared<PushStandin>())
{
    ProgramStandinOptions options;
    options.dataFolder = folder;
    options.livingFeed = livingFeed;
    // Without a valid time the market keeps the clock its options come with.
    if (now.isValid())
        options.market.clock = [now] { return now; };
    start(options);
}

RestartedStandinRun::RestartedStandinRun(const QString &folder, std::function<QDateTime()> clock)
    : push(std::make_shared<PushStandin>())
{
    ProgramStandinOptions options;
    options.dataFolder = folder;
    options.livingFeed = false;
    options.market.clock = std::move(clock);
    options.market.alwaysOpen = false;
    start(options);
}

void RestartedStandinRun::start(ProgramStandinOptions &options)
{
    // Without a listening push line the server is not started and `started` stays false, so a test
    // should assert it before asking anything.
    if (push->listen())
        options.push = push;
    filled = installProgramStandin(server, options);
    started = options.push && server.start();
}

::testing::AssertionResult keepTaken(QTcpServer &blocker, quint16 port)
{
    if (blocker.listen(QHostAddress::LocalHost, port) || blocker.serverError() == QAbstractSocket::AddressInUseError)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "port " << port << ": " << blocker.errorString().toStdString();
}

QVariantMap ask(RestartedStandinRun &run, const QString &userId, const char *path, const Fields &fields, const QString &session)
{
    RawHttp http(run.server.httpPort());
    if (!http.connectToServer())
        return {};
    QUrlQuery query;
    for (const auto &[key, value] : fields)
        query.addQueryItem(key, value);
    if (!userId.isEmpty()) {
        query.addQueryItem(QStringLiteral("userId"), userId);
        query.addQueryItem(QStringLiteral("sessionid"), session.isEmpty() ? run.filled.accounts->openSession(userId) : session);
    }
    return QJsonDocument::fromJson(http.get(QByteArray(path) + '?' + query.toString(QUrl::FullyEncoded).toUtf8()).body)
        .toVariant()
        .toMap();
}

bool isReading(const QString &operation)
{
    static const char *const verbs[] = {"get", "find", "view", "query", "search", "list", "is", "show", "check", "count",
                                        "load", "into", "scan", "last", "home", "auto", "did"};
    for (const char *verb : verbs) {
        const QString v = QLatin1String(verb);
        // "getStock" and a bare "get" count, but "issue" does not: after "is" comes a small
        // letter, so the verb is only part of a longer word.
        if (operation.startsWith(v) && (operation.size() == v.size() || !operation.at(v.size()).isLower()))
            return true;
    }
    return operation.endsWith(QLatin1String("List")) || operation.endsWith(QLatin1String("Info"));
}

QString firstOf(const QVariantMap &answer, const char *list, const char *key)
{
    // A missing or empty list yields a null element, which the rest of the chain turns into an
    // empty string.
    return answer.value(QLatin1String(list)).toList().value(0).toMap().value(QLatin1String(key)).toString();
}

QByteArray jpegOf(const QColor &colour)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 90);
    return jpeg;
}

} // namespace standintest
