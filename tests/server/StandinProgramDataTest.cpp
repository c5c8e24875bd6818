// The qmx-standin program keeps what its users do in its data folder and serves a push line: stopped
// and started again on the same folder and ports, a client signed in before goes on with its session,
// its data and its push device as if nothing had happened.
#include "AccountStore.h"
#include "PushStandin.h"
#include "StandinClient.h"
#include "core/Encryption.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

using namespace standintest;

namespace {

using KeptFields = QList<QPair<QString, QString>>;

// Each port starts at 0, which on the command line asks for a free port. After a good start() the
// fields hold the ports the program printed, so they can be handed to a later run to get the same
// ones.
struct KeptPorts {
    quint16 http = 0, quote = 0, game = 0, push = 0;
};

// One run of the program with `arguments`: the ports it prints, and what it said on its error stream
// up to the line that names its data folder.
struct KeptProgramRun {
    QProcess process;
    KeptPorts ports;
    // Holds the error stream read while start() waits. What the program writes later stays in the
    // process, which is why a failed stop() prints readAllStandardError() and not this.
    QByteArray said;

    // Starts the program and polls both of its streams until the ports and the folder are known,
    // the program has ended, or 60 s have passed. On a failure after the wait, what came on
    // standard output is added to `said`, so one message shows both streams.
    bool start(const QStringList &arguments)
    {
        process.start(standinProgram(), arguments);
        if (!process.waitForStarted(10000))
            return false;
        QByteArray out;
        // The two streams come in pieces and in no fixed order between them, so each round appends
        // to both and the wait asks for four port lines and the folder line together. Looking at
        // the process state ends the wait early when the program gives up at once.
        const bool ready = spinUntil(
            [&] {
                out += process.readAllStandardOutput();
                said += process.readAllStandardError();
                return (out.count('\n') >= 4 && said.contains("data folder ")) || process.state() == QProcess::NotRunning;
            },
            60000);
        // The line end after the last number is part of the pattern, so a port that is half read
        // cannot match. "http 8001\nquote 8002\ngame 8003\npush 8004\n" gives the captures 8001 to
        // 8004 in that order.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^http (\\d+)\nquote (\\d+)\ngame (\\d+)\npush (\\d+)\n"))
                                              .match(QString::fromLatin1(out));
        // The wait also counts as ready when the program has ended, so the match is what tells a
        // serving program from one that stopped before printing its ports.
        if (!ready || !m.hasMatch()) {
            said += "\nstandard output: " + out;
            return false;
        }
        ports = {quint16(m.captured(1).toUInt()), quint16(m.captured(2).toUInt()), quint16(m.captured(3).toUInt()),
                 quint16(m.captured(4).toUInt())};
        return true;
    }

    // SIGTERM, as a user stops it; whether it ended cleanly.
    bool stop()
    {
        // A false here leaves the process as it is. If it still runs, the destructor kills it.
        if (::kill(pid_t(process.processId()), SIGTERM) != 0 || !process.waitForFinished(30000))
            return false;
        // A program ended by the signal itself reports CrashExit, so this holds just when the
        // program took SIGTERM and came to its own end with status 0.
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // A failed ASSERT leaves the test in the middle, with the program still running. The run is
    // declared after the temporary folder, so it is destroyed first and the program is gone before
    // its folder is removed.
    ~KeptProgramRun()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
};

// The folder the program names as its data folder.
QString keptFolderNamed(const QByteArray &said)
{
    // The dot does not match a line end, so the capture stops with the line and a path with spaces
    // comes out whole. The first such line counts.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("data folder (.+)\n")).match(QString::fromUtf8(said));
    return m.hasMatch() ? m.captured(1) : QString();
}

// Turns the ports of an earlier run into options, so that the next run must take those very ports
// and not free ones.
QStringList keptPortArguments(const KeptPorts &ports)
{
    return {"--http-port", QString::number(ports.http), "--quote-port", QString::number(ports.quote),
            "--game-port", QString::number(ports.game), "--push-port", QString::number(ports.push)};
}

// A POST of `fields` to "/qmx/<servlet>.do" as the program sends it; the answer as JSON.
QVariantMap keptPost(quint16 port, const QString &servlet, const KeptFields &fields, int *status = nullptr)
{
    // Each call has a connection of its own that ends with the call. What ties two calls to one
    // user is therefore the "sessionid" field alone.
    RawHttp http(port);
    // Without a connection the answer is an empty map and `status` is left untouched, so a caller
    // that set it to 0 still sees 0.
    if (!http.connectToServer())
        return {};
    QByteArray body;
    // Names and values are percent-encoded one by one, so a '&' or '=' inside a value cannot split
    // it. The fields method=add and content="a&b" become "method=add&content=a%26b".
    for (const auto &[name, value] : fields)
        body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    const HttpAnswer answer = http.request("POST", "/qmx/" + servlet.toUtf8() + ".do", body);
    if (status)
        *status = answer.status;
    // A body that is no JSON object gives an empty map. A value looked up in it is then invalid,
    // so it compares unequal to true and the caller's expectation fails.
    return QJsonDocument::fromJson(answer.body).toVariant().toMap();
}

// Signs a demo account in with its password: its session and user record.
QVariantMap keptSignIn(quint16 port, const QString &account)
{
    // The password goes out as its MD5 text, not in the clear. Callers take "sessionid" and the
    // "user" map from the answer.
    return keptPost(port, "user/mobilelogin",
                {{"method", "login"}, {"type", "mb"}, {"userAccount", account},
                 {"password", Encryption::toMd5Str(AccountStore::DemoPassword)}, {"sessionGet", "1"}});
}

// A device on the push line, registered with its token.
class KeptPushDevice {
public:
    // 64 hex digits. The device sends this token on the push line and the account sends the same
    // one over HTTP, and that shared value is what joins the two.
    static inline const QByteArray Token = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

    bool connectAndRegister(quint16 port)
    {
        // One device object is used for both runs of the program. Bytes left over from the first
        // connection would otherwise be read as the answer to the new registration.
        m_socket.abort();
        m_buffer.clear();
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!spinUntil([&] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 10000))
            return false;
        m_socket.write("REG " + Token + "\r\n");
        // The answer is taken off the buffer here, so the next call of nextLine() returns the
        // first line pushed after the registration.
        return nextLine() == "OK";
    }
    // The next line the server writes (empty when none comes).
    QByteArray nextLine(int timeoutMs = 10000)
    {
        // The result of the wait is not looked at, since the buffer decides below. A line that
        // came just before the connection was dropped is still returned.
        spinUntil(
            [&] {
                m_buffer += m_socket.readAll();
                return m_buffer.contains('\n') || m_socket.state() != QAbstractSocket::ConnectedState;
            },
            timeoutMs);
        const qsizetype end = m_buffer.indexOf('\n');
        if (end < 0)
            return {};
        // With "OK\r\n{" in the buffer the end is at 3: the first three bytes are "OK\r", trimmed
        // to "OK", and removing four bytes leaves "{" for the next call.
        const QByteArray line = m_buffer.left(end).trimmed();
        m_buffer.remove(0, end + 1);
        return line;
    }
    bool waitForDropped() { return waitForClosed(m_socket, 30000); }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
};

} // namespace

// The first run lives in a block of its own, so it has ended before the second one starts. The
// ids, sessions, topic and device are declared outside the block because the second half uses them
// without signing in or binding again.
TEST(StandinProgramData, ARestartOnTheSameFolderAndPortsLosesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList freePorts{"--http-port", "0", "--quote-port", "0", "--game-port", "0", "--push-port", "0"};
    KeptPorts ports;
    QString firstId, secondId, firstSession, secondSession, topicId;
    KeptPushDevice device;
    {
        KeptProgramRun run;
        ASSERT_TRUE(run.start(QStringList{"--data-folder", folder.path()} + freePorts)) << run.said.constData();
        ports = run.ports;
        EXPECT_NE(ports.push, 0);
        // Compared as files and not as text, so another spelling of the same path would still
        // pass.
        EXPECT_EQ(QFileInfo(keptFolderNamed(run.said)), QFileInfo(folder.path())) << run.said.constData();

        // The second demo account's first visit: its first stocks chosen, the first account's
        // friend, a chat between the two.
        const QVariantMap first = keptSignIn(ports.http, AccountStore::DemoAccount);
        const QVariantMap second = keptSignIn(ports.http, AccountStore::NewDemoAccount);
        firstSession = first.value("sessionid").toString();
        secondSession = second.value("sessionid").toString();
        firstId = first.value("user").toMap().value("userId").toString();
        secondId = second.value("user").toMap().value("userId").toString();
        ASSERT_FALSE(firstSession.isEmpty());
        ASSERT_FALSE(secondSession.isEmpty());
        // The flag is 0 before updateUserFirstLogin is called. After the restart it is expected to
        // be 1, so the two values tell a kept account from one made anew.
        ASSERT_EQ(second.value("user").toMap().value("isFirstLogin").toInt(), 0) << "a new account at the first start";
        EXPECT_EQ(keptPost(ports.http, "stock/mystock", {{"method", "add"}, {"fullcode", "sh600036"}, {"sessionid", secondSession}})
                      .value("success"),
                  true);
        EXPECT_EQ(keptPost(ports.http, "user", {{"method", "updateUserFirstLogin"}, {"sessionid", secondSession}}).value("success"),
                  true);
        // The request goes from the second account to the first, so "ufId" names the first here
        // and the second in the acceptance that follows.
        EXPECT_EQ(keptPost(ports.http, "user/addfriend", {{"ufId", firstId}, {"content", "加个好友"}, {"sessionid", secondSession}})
                      .value("success"),
                  true);
        EXPECT_EQ(keptPost(ports.http, "user/friend", {{"method", "acceptFriend"}, {"ufId", secondId}, {"sessionid", firstSession}})
                      .value("success"),
                  true);
        topicId = keptPost(ports.http, "chat/mychat", {{"method", "add"}, {"userIds", firstId}, {"sessionid", secondSession}})
                      .value("ChatMytopic")
                      .toMap()
                      .value("chatTopicId")
                      .toString();
        ASSERT_FALSE(topicId.isEmpty());
        // Sent before the device is on the push line, so this text cannot be the line the device
        // reads further down.
        EXPECT_EQ(keptPost(ports.http, "chat/chatsend",
                       {{"chatTopicId", topicId}, {"content", "重启之前的话"}, {"sessionid", secondSession}})
                      .value("success"),
                  true);

        // The second account's device on the push line gets the first account's line at once.
        ASSERT_TRUE(device.connectAndRegister(ports.push));
        // Binds the registered token to the second account's session. A message from the first
        // account then has a device to reach.
        EXPECT_EQ(keptPost(ports.http, "user/push",
                       {{"method", "loginAndReg"}, {"token", QString::fromLatin1(KeptPushDevice::Token)}, {"sessionid", secondSession}})
                      .value("success"),
                  true);
        EXPECT_EQ(keptPost(ports.http, "chat/chatsend", {{"chatTopicId", topicId}, {"content", "推给新股民"}, {"sessionid", firstSession}})
                      .value("success"),
                  true);
        const QVariantMap pushed = QJsonDocument::fromJson(device.nextLine()).toVariant().toMap();
        EXPECT_EQ(pushed.value("msgType"), "ch");
        EXPECT_EQ(pushed.value("params").toMap().value("chatTopicId").toString(), topicId);

        // The first program must be gone before the second can take the same ports and folder, so
        // a failed stop ends the test here.
        ASSERT_TRUE(run.stop()) << run.process.readAllStandardError().constData();
        EXPECT_TRUE(device.waitForDropped()) << "the push line went with the server";
    }

    // Started again on the same folder and ports: the sessions of before still sign their users in.
    KeptProgramRun again;
    ASSERT_TRUE(again.start(QStringList{"--data-folder", folder.path()} + keptPortArguments(ports))) << again.said.constData();
    ASSERT_EQ(again.ports.http, ports.http);
    ASSERT_EQ(again.ports.push, ports.push);
    int status = 0;
    // Uses the session text of the first run with no new sign-in. The status starts at 0 and stays
    // so if no connection is made.
    const QVariantMap me = keptPost(ports.http, "user", {{"method", "getMyUserInfo"}, {"sessionid", secondSession}}, &status);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(me.value("user").toMap().value("userId").toString(), secondId) << "the session of before is gone";
    EXPECT_EQ(me.value("user").toMap().value("isFirstLogin").toInt(), 1) << "asked for its first stocks again";
    QStringList codes;
    // The two fields are joined because the code may be split between them: "sh" with "600036" and
    // an empty field with "sh600036" both give "sh600036".
    for (const QVariant &stock : keptPost(ports.http, "stock/mystock", {{"method", "view"}, {"sessionid", secondSession}})
                                     .value("mystocks")
                                     .toList())
        codes << stock.toMap().value("fdm").toString() + stock.toMap().value("fullcode").toString();
    EXPECT_TRUE(codes.join(',').contains("sh600036")) << codes.join(',').toStdString();
    EXPECT_EQ(keptPost(ports.http, "user/friend", {{"method", "isFriend"}, {"otherUserId", firstId}, {"sessionid", secondSession}})
                  .value("success"),
              true);
    QStringList texts;
    for (const QVariant &message : keptPost(ports.http, "chat/mychat",
                                        {{"method", "viewchat"}, {"chatTopicId", topicId}, {"sessionid", secondSession}})
                                       .value("chatList")
                                       .toList())
        texts << message.toMap().value("content").toString();
    EXPECT_TRUE(texts.contains("重启之前的话")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("推给新股民")) << texts.join('|').toStdString();

    // The device connects again and, bound before, gets the next line without binding anew.
    ASSERT_TRUE(device.connectAndRegister(ports.push));
    // The first account sends with its old session too, so this line shows that its session was
    // kept along with the binding of the device.
    EXPECT_EQ(keptPost(ports.http, "chat/chatsend", {{"chatTopicId", topicId}, {"content", "重启之后的话"}, {"sessionid", firstSession}})
                  .value("success"),
              true);
    const QVariantMap pushed = QJsonDocument::fromJson(device.nextLine()).toVariant().toMap();
    EXPECT_EQ(pushed.value("params").toMap().value("chatTopicId").toString(), topicId);
    EXPECT_TRUE(again.stop()) << again.process.readAllStandardError().constData();
}

// Needs XDG_DATA_HOME to name a place with no qmx-standin folder in it. A folder left there by an
// earlier run stops the test at its first assertion.
TEST(StandinProgramData, WithoutAFolderItKeepsItsDataInItsOwnFolderAndSaysWhich)
{
    // The test's home is the user's: the program's own folder in the user's data location.
    const QString expected = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/qmx-standin");
    ASSERT_FALSE(QFileInfo::exists(expected));
    // The push port is left out here, yet start() waits for four port lines, so the program must
    // print a push port without being asked for one.
    const QStringList freePorts{"--http-port", "0", "--quote-port", "0", "--game-port", "0"};
    QString session;
    KeptPorts ports;
    {
        KeptProgramRun run;
        ASSERT_TRUE(run.start(freePorts)) << run.said.constData();
        ports = run.ports;
        EXPECT_EQ(keptFolderNamed(run.said), expected) << run.said.constData();
        session = keptSignIn(ports.http, AccountStore::NewDemoAccount).value("sessionid").toString();
        ASSERT_FALSE(session.isEmpty());
        EXPECT_EQ(keptPost(ports.http, "user", {{"method", "updateUserFirstLogin"}, {"sessionid", session}}).value("success"), true);
        // Looked for while the program still runs, so the file has to be written by then and not
        // just at the end.
        EXPECT_TRUE(QFileInfo::exists(expected + QStringLiteral("/accounts.json")));
        ASSERT_TRUE(run.stop());
    }
    // Again without the option, on other ports: the same folder, the same account and session.
    KeptProgramRun again;
    ASSERT_TRUE(again.start(freePorts)) << again.said.constData();
    EXPECT_EQ(keptFolderNamed(again.said), expected);
    const QVariantMap me = keptPost(again.ports.http, "user", {{"method", "getMyUserInfo"}, {"sessionid", session}});
    EXPECT_EQ(me.value("user").toMap().value("isFirstLogin").toInt(), 1) << QJsonDocument::fromVariant(me).toJson().constData();
    EXPECT_TRUE(again.stop());
}

TEST(StandinProgramData, AFolderThatCannotBeMadeServesNothing)
{
    QTemporaryDir dir;
    // A plain file stands where the folder should be, so no folder can be made under that name.
    QFile file(dir.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QProcess program;
    program.start(standinProgram(), {"--data-folder", file.fileName(), "--http-port", "0", "--quote-port", "0",
                                     "--game-port", "0", "--push-port", "0"});
    ASSERT_TRUE(program.waitForFinished(60000));
    const QByteArray err = program.readAllStandardError();
    // Status 1 is for a program that cannot serve. A wrong command line ends with 2, as the tests
    // of the command line expect.
    EXPECT_EQ(program.exitCode(), 1) << err.constData();
    EXPECT_TRUE(err.contains("cannot make the data folder")) << err.constData();
    EXPECT_FALSE(program.readAllStandardOutput().contains("http ")) << "nothing was served";
}

TEST(StandinProgramData, ASilentDeviceIsNeverHungUpOnThePushLine)
{
    // The push server runs inside the test here and not as a program, so its sockets and timers
    // can be looked at directly.
    PushStandin push;
    ASSERT_TRUE(push.listen(0));
    KeptPushDevice device;
    ASSERT_TRUE(device.connectAndRegister(push.port()));
    // The server's end of the device's connection: nothing waits to close it for its silence.
    const QList<QTcpSocket *> accepted = push.findChildren<QTcpSocket *>();
    // With exactly one socket under the server, the first in the list is known to be the device's
    // connection.
    ASSERT_EQ(accepted.size(), 1);
    // The search goes through children at every depth. A timer that exists but is not running
    // passes, and so does a socket without timers.
    for (const QTimer *timer : accepted.first()->findChildren<QTimer *>())
        EXPECT_FALSE(timer->isActive()) << "a close after " << timer->interval() << " ms of silence";
}
