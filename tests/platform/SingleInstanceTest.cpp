/*
 * Checks that one process per socket name becomes the primary and that others can hand it a URL
 * through that socket. Most tests make a name in a temporary directory, let an instance claim it
 * with tryBecomePrimary(), send with the static sendToPrimary() and wait on signal spies for the
 * delivery. They also cover a socket file left behind by a dead owner and the release of the name
 * when the primary is destroyed. The last two tests need no socket: they check how a URL is picked
 * from the program arguments and what the desktop entry declares.
 */
#include "platform/SingleInstance.h"

#include "support/TestEnvironment.h"
#include "support/WidgetHelpers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using platform::SingleInstance;

namespace {

// A socket file whose owner died: bound, never listening, closed.
bool makeStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = path.toLocal8Bit();
    // The address was zeroed and one byte is held back, so the path stays terminated. A path too
    // long for sun_path would be cut, and the check for the full path below would then return
    // false.
    std::strncpy(addr.sun_path, p.constData(), sizeof(addr.sun_path) - 1);
    // Closing a bound Unix socket does not remove its file, so the name stays on disk with nobody
    // listening behind it.
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return ok && QFileInfo::exists(path);
}

} // namespace

TEST(SingleInstance, SecondInstanceHandsItsUrlToThePrimary)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("qmx.socket");
    SingleInstance primary(name);
    ASSERT_TRUE(primary.tryBecomePrimary());
    EXPECT_TRUE(primary.isPrimary());
    EXPECT_TRUE(primary.tryBecomePrimary()); // asking again keeps it

    SingleInstance second(name);
    EXPECT_FALSE(second.tryBecomePrimary());
    EXPECT_FALSE(second.isPrimary());

    // The spies are connected before anything is sent, so no delivery can slip past the counts.
    QSignalSpy urls(&primary, &SingleInstance::urlReceived);
    QSignalSpy activations(&primary, &SingleInstance::activationRequested);
    // Delivered exactly as sent: letter case kept, nothing percent-decoded.
    const QString sent[] = {
        "QMXquillmarsh://WidgetPageToType=1&fdm=sh600000",
        "QMXquillmarsh://WidgetPageToType=2",
        "qmxquillmarsh://a=%41&b==c&中文=值",
    };
    for (const QString &url : sent)
        ASSERT_TRUE(SingleInstance::sendToPrimary(name, url, 2000));
    ASSERT_TRUE(SingleInstance::sendToPrimary(name, QString(), 2000));

    ASSERT_TRUE(qmxtest::waitFor([&] { return urls.count() == 3 && activations.count() == 1; }, 5000));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(urls.at(i).at(0).toString(), sent[i]);
}

TEST(SingleInstance, StaleSocketIsTakenOver)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("stale.socket");
    ASSERT_TRUE(makeStaleSocket(name));
    // The file exists, but nobody accepts connections on it, so sending has to report failure.
    EXPECT_FALSE(SingleInstance::sendToPrimary(name, "QMXquillmarsh://x=1", 500));

    SingleInstance instance(name);
    ASSERT_TRUE(instance.tryBecomePrimary());
    QSignalSpy urls(&instance, &SingleInstance::urlReceived);
    ASSERT_TRUE(SingleInstance::sendToPrimary(name, "QMXquillmarsh://x=1", 2000));
    ASSERT_TRUE(qmxtest::waitFor([&] { return urls.count() == 1; }, 5000));
    EXPECT_EQ(urls.at(0).at(0).toString(), "QMXquillmarsh://x=1");
}

TEST(SingleInstance, NameIsFreeAgainAfterThePrimaryEnds)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("qmx.socket");
    {
        // The inner block destroys the primary at its end, which is what frees the name for the
        // next instance.
        SingleInstance first(name);
        ASSERT_TRUE(first.tryBecomePrimary());
    }
    EXPECT_FALSE(SingleInstance::sendToPrimary(name, "QMXquillmarsh://x", 1000));
    SingleInstance next(name);
    EXPECT_TRUE(next.tryBecomePrimary());
}

TEST(SingleInstance, DefaultNameIsPerUser)
{
    // The tests give every process its own XDG_RUNTIME_DIR.
    EXPECT_EQ(SingleInstance::defaultServerName(), qmxtest::homePath() + "/.runtime/QMXquillmarsh.socket");
}

TEST(SingleInstance, UrlFromArguments)
{
    struct Case {
        QStringList args;
        QString url;
    } cases[] = {
        {{"QMXquillmarsh"}, ""},
        {{"QMXquillmarsh", "--standin"}, ""},
        {{"QMXquillmarsh", "QMXquillmarsh://WidgetPageToType=2"}, "QMXquillmarsh://WidgetPageToType=2"},
        {{"QMXquillmarsh", "--standin", "wx0123456789abcdef://oauth?code=1"}, "wx0123456789abcdef://oauth?code=1"},
        {{"QMXquillmarsh://ignored-program-name"}, ""},
        {{"QMXquillmarsh", "plain-word", "tencent100://x"}, "tencent100://x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(SingleInstance::urlFromArguments(c.args), c.url);
    }
}

// The desktop entry makes the program the handler of its URL scheme and passes the URL on.
TEST(SingleInstance, DesktopEntryRegistersTheScheme)
{
    QFile f(":/testdata/QMXquillmarsh.desktop");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "[Desktop Entry]");
    QHash<QString, QString> entry;
    for (const QString &line : lines) {
        // Only the first equals sign splits a line, so a value may contain more of them. The index
        // is -1 for a line without one, such as the group header, and 0 for an empty key; both are
        // left out.
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            entry.insert(line.left(eq), line.mid(eq + 1));
    }
    EXPECT_EQ(entry.value("Type"), "Application");
    // In a desktop entry %u stands for a single URL, which reaches the program as an argument.
    EXPECT_EQ(entry.value("Exec"), "QMXquillmarsh %u");
    EXPECT_TRUE(entry.value("MimeType").split(';').contains("x-scheme-handler/qmxquillmarsh"));
}
