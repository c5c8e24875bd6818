// The program's stand-in started twice on one data folder, the second time on another port (the
// first run's port taken meanwhile): what the first run made still answers, on the new port.
#include "AccountStore.h"
#include "ProgramStandin.h"
#include "StandinClient.h"
#include "StandinServer.h"
#include "bundle/BundleData.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// One run of the program's stand-in on `folder`, on free ports.
struct RestartedStandinRun {
    explicit RestartedStandinRun(const QString &folder)
    {
        ProgramStandinOptions options;
        options.dataFolder = folder;
        options.livingFeed = false;
        filled = installProgramStandin(server, options);
        started = server.start();
    }

    StandinServer server;
    ProgramStandin filled;
    bool started = false;
};

// The pictures of the posts in the demo account's favourites (社区收藏), each address's path and
// query; every address is on the run's port and answers a PNG picture.
QStringList favouritePicturesOf(RestartedStandinRun &run)
{
    const auto demo = run.filled.accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
    EXPECT_TRUE(demo.has_value());
    if (!demo)
        return {};
    standintest::RawHttp http(run.server.httpPort());
    EXPECT_TRUE(http.connectToServer());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("method"), QStringLiteral("getFavorSquare"));
    query.addQueryItem(QStringLiteral("userId"), demo->userId);
    query.addQueryItem(QStringLiteral("num"), QStringLiteral("50"));
    query.addQueryItem(QStringLiteral("sessionid"), run.filled.accounts->openSession(demo->userId));
    const standintest::HttpAnswer list = http.get("/qmx/squareFavor.do?" + query.toString(QUrl::FullyEncoded).toLatin1());
    EXPECT_EQ(list.status, 200);
    QStringList pictures;
    for (const QVariant &post : QJsonDocument::fromJson(list.body).toVariant().toMap().value("squareList").toList()) {
        if (post.toMap().value("type").toString() != QLatin1String("img"))
            continue;
        const QVariantMap content = QJsonDocument::fromJson(post.toMap().value("content").toString().toUtf8()).toVariant().toMap();
        for (const char *size : {"max", "min"}) {
            for (const QVariant &address : content.value(QLatin1String(size)).toList()) {
                const QUrl url(address.toString());
                EXPECT_EQ(url.port(), run.server.httpPort()) << address.toString().toStdString();
                const QByteArray target = url.path().toLatin1() + "?" + url.query(QUrl::FullyEncoded).toLatin1();
                const standintest::HttpAnswer picture = http.get(target);
                EXPECT_EQ(picture.status, 200) << target.toStdString();
                EXPECT_TRUE(picture.body.startsWith("\x89PNG")) << target.toStdString();
                pictures << QString::fromLatin1(target);
            }
        }
    }
    return pictures;
}

TEST(StandinRestart, TheSeededPostPicturesAnswerAfterARestartOnAnotherPort)
{
    qmxInitBundleData();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    quint16 firstPort = 0;
    QStringList first;
    {
        RestartedStandinRun run(folder.path());
        ASSERT_TRUE(run.started) << run.server.errorString().toStdString();
        firstPort = run.server.httpPort();
        first = favouritePicturesOf(run);
    }
    ASSERT_FALSE(first.isEmpty());
    // The first run's port is taken now: the second run lands elsewhere.
    QTcpServer blocker;
    ASSERT_TRUE(blocker.listen(QHostAddress::LocalHost, firstPort));
    RestartedStandinRun again(folder.path());
    ASSERT_TRUE(again.started) << again.server.errorString().toStdString();
    ASSERT_NE(again.server.httpPort(), firstPort);
    EXPECT_EQ(favouritePicturesOf(again), first);
    // A picture of a post of the plaza that is no favourite, by its file name.
    standintest::RawHttp http(again.server.httpPort());
    ASSERT_TRUE(http.connectToServer());
    const standintest::HttpAnswer plaza = http.get("/?getTalkFile=square_5000000149_0.png");
    EXPECT_EQ(plaza.status, 200);
    EXPECT_TRUE(plaza.body.startsWith("\x89PNG"));
}

} // namespace
