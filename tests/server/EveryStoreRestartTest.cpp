// Every store of the program's stand-in keeps what a user made in it across a restart: one run on
// a data folder makes a record in each store, as a signed-in user over HTTP (the arena's matches
// over the game socket, a device's binding on the push line), the stand-in stops, starts again on
// the same folder on another port, and finds each record where the first run showed it.
//
// The table is held against the stand-in itself, so that a store added later cannot slip past it:
// - every file the program's stand-in hands out in its data folder (ProgramStandin::keptFiles) has
//   a case, each case's file is handed out and written by the case's record, and the first run
//   leaves nothing else in the folder (a store that writes beside the others on its own);
// - a store kept only in memory hands out no file, so the operation catalogue is the check for it:
//   every operation a feature of the stand-in answers that makes, changes or removes something (any
//   operation whose name is not one of reading, see isReading()) is sent by a case, or is named in
//   kWritesKeptWith with the case's file its writes go to, in kOnlyReads, or in kWritesNothingKept
//   with why nothing of it needs keeping. One operation at a time: a servlet where one operation is
//   kept may hold another that is not. A new operation fails the test until it has a case or a
//   line, and a case fails until the store keeps it. (The catalogue leaves out the bare base "/"
//   and the open platforms; their stores are in the table by hand.)
// Seeded records keep their times: two starts with market clocks a minute apart show the same
// seeded games and rumours at the same times.
#include "AccountStore.h"
#include "ArenaMatchServer.h"
#include "OperationCatalog.h"
#include "RestartedStandin.h"
#include "StandinClient.h"
#include "StockForumStandin.h"
#include "bundle/BundleData.h"
#include "core/ChinaTime.h"

#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>

// Named, not anonymous: the test programs are built in batches of files.
namespace everystore {

using standintest::ask;
using standintest::Demo;
using standintest::DemoFriend;
using standintest::firstOf;
using standintest::Fields;
using standintest::jpegOf;
using standintest::keepTaken;
using standintest::RestartedStandinRun;

// The market's clock of both runs: the same instant, so that what depends on the day is the same.
const QDateTime kToday = ChinaTime::at(QDate(2026, 3, 10), QTime(10, 30));

// How long a line of the push line or the game socket is waited for at most: only a hung stand-in
// takes that long, however busy the machine.
constexpr int kHangMs = 60000;

// The answer as JSON text, nothing escaped, to look for a record's words in.
QString textOf(const QVariantMap &answer)
{
    // Compact output puts no blanks between key, colon and value, so a caller can also search for
    // a piece of JSON such as "issueId":"5" and not just for bare words. The keys come out in
    // sorted order, which makes the texts of two equal answers equal as well; the seeded lists at
    // the end are compared that way.
    return QString::fromUtf8(QJsonDocument::fromVariant(answer).toJson(QJsonDocument::Compact));
}

// Whether `answer` holds `words`; the answer is shown when it does not.
::testing::AssertionResult holds(const QVariantMap &answer, const QString &words)
{
    // An AssertionResult, not a bool, so that EXPECT_TRUE prints the answer by itself and the
    // callers need no message of their own. The answer is cut to its first 600 characters to keep
    // a long list from flooding the log; the search itself runs over the whole text.
    const QString text = textOf(answer);
    if (text.contains(words))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << words.toStdString() << "\" is not in " << text.left(600).toStdString();
}

// An answer without the key gives an invalid variant, which reads as false. So the empty map that
// upload() returns for a lost connection, or for a body that is no JSON, counts as a failure here
// and needs no check of its own.
bool succeeded(const QVariantMap &answer)
{
    // A text converts too: QVariant takes a string for true unless it is empty, "0" or "false". An
    // operation that puts an id into "success" therefore passes here as well, but has to be read
    // as a string to get at the id, as the microblog case does.
    return answer.value(QStringLiteral("success")).toBool();
}

// The account that the cases for notices.json and social.json use as the third person beside the
// demo account and its friend. It is looked up in the account store directly, not over HTTP, and
// the id is empty when the store has no such account.
QString secondDemoAccount(RestartedStandinRun &run)
{
    // The lookup takes two keys, the login type and the account, and gives an optional; it is
    // tested before it is read, so a data folder without the account leads to failed expectations
    // in the cases and not to a crash.
    const auto second = run.filled.accounts->accountByLogin(QStringLiteral("mb"), AccountStore::NewDemoAccount);
    return second ? second->userId : QString();
}

// A chat topic of the demo account and its friend.
QString chatTopic(RestartedStandinRun &run, const QString &from)
{
    // The request goes out as `from`, with both members named in the form whoever asks. The id
    // sits one level down, in ChatMytopic; if that map or the id is missing, the chain of lookups
    // ends in an empty string and the send that follows is what reports it.
    return ask(run, from, "/qmx/chat/mychat.do", {{"method", "add"}, {"userIds", Demo + "," + DemoFriend}})
        .value(QStringLiteral("ChatMytopic"))
        .toMap()
        .value(QStringLiteral("chatTopicId"))
        .toString();
}

// One upload as the program sends it: `fields` in the address, `data` as the multipart part
// `partName`; the answer's JSON. With `userId` the request is that user's, with a session of its own.
QVariantMap upload(RestartedStandinRun &run, const char *path, Fields fields, const QString &partName, const QByteArray &data,
                   const QString &userId = QString())
{
    // The session is opened in the account store directly, without a login over HTTP, and both
    // values join the address fields. `fields` is the function's own copy, so the caller's list
    // stays as it was. An empty userId skips this and sends the request unsigned, which the
    // registration case needs: its account does not exist yet.
    if (!userId.isEmpty())
        fields << QPair<QString, QString>{QStringLiteral("userId"), userId}
               << QPair<QString, QString>{QStringLiteral("sessionid"), run.filled.accounts->openSession(userId)};
    // The fields go into the address and not into the multipart body, which carries just the one
    // part. They are kept as plain text here and percent-encoded when the address is put together
    // below, so Chinese words in them are no trouble.
    QUrlQuery query;
    for (const auto &[key, value] : fields)
        query.addQueryItem(key, value);
    // One fixed boundary serves for the uploads of these cases. Multipart bodies require that it
    // does not occur inside the data; the small pictures and the short sound texts sent here do
    // not contain it. A new case with other data has to keep to that.
    const QByteArray boundary = "everystoreboundary";
    // The part's name serves as form name and as file name; the chat picture is fetched back by it
    // later. The blank line ends the part's headers. The CRLF after `data` belongs to the closing
    // boundary and not to the data, so a picture can be compared byte for byte with what was sent.
    const QByteArray body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + partName.toUtf8() + "\"; filename=\""
                            + partName.toUtf8() + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + data + "\r\n--" + boundary
                            + "--\r\n";
    // A connection of its own for this one request. When it cannot be made the answer is an empty
    // map, which succeeded() takes for a failure, so the calling case reports it.
    standintest::RawHttp http(run.server.httpPort());
    if (!http.connectToServer())
        return {};
    // The content type has to name the same boundary as the body, or the part cannot be found in
    // it. A body that does not parse as JSON gives a null document and, through the conversions,
    // an empty map.
    return QJsonDocument::fromJson(http.request("POST", QByteArray(path) + '?' + query.toString(QUrl::FullyEncoded).toUtf8(), body,
                                                10000, "multipart/form-data; boundary=" + boundary)
                                       .body)
        .toVariant()
        .toMap();
}

// The body of a GET of `target` on the run's port.
QByteArray fetched(RestartedStandinRun &run, const QByteArray &target)
{
    // Gives just the body, so a missing picture shows up as bytes that differ from the ones sent,
    // not as a status. The open platforms' case needs the status and the headers of a redirect and
    // so makes its own RawHttp for that.
    standintest::RawHttp http(run.server.httpPort());
    return http.connectToServer() ? http.get(target).body : QByteArray();
}

// A connection to one of the stand-in's line servers (the push line, the game socket).
class LineClient {
public:
    bool connectTo(quint16 port)
    {
        // connectToHost() returns at once and the connection comes about while the event loop
        // turns, so the state is polled from within spinUntil(). The result tells whether it was
        // connected in time; nothing may be sent or awaited on the strength of this call before it
        // has said so.
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        return standintest::spinUntil([&] { return m_socket.state() == QAbstractSocket::ConnectedState; }, kHangMs);
    }
    // write() just queues the bytes; they leave while a later wait turns the event loop, in
    // practice the next() that follows. The CR and LF end the line for the server, so `line` must
    // bring no line end of its own.
    void send(const QString &line) { m_socket.write(line.toUtf8() + "\r\n"); }
    // Waits for the next line that starts with `start` and holds `words` (when given); empty when
    // none came. The lines it passes by on the way are added to `passed`. The wait bounds a hang
    // only: a loaded machine answers late, never not at all.
    QByteArray next(const QByteArray &start, const QByteArray &words = {}, QByteArrayList *passed = nullptr)
    {
        // Filled from inside the lambda, since spinUntil() reports no more than whether the
        // condition came true. It stays empty when the wait runs out, and that is the failure the
        // callers test for with isEmpty().
        QByteArray found;
        standintest::spinUntil(
            [&] {
                // New bytes are added to what earlier calls left over. A line may come in pieces
                // and one read may bring several lines, so the bytes are cut into lines here and
                // not taken as they arrive.
                m_buffer += m_socket.readAll();
                qsizetype end;
                // Goes through the complete lines that have come so far before it waits again.
                // With "8${}\r\n13${}\r\n18$" in the buffer, next("8$") returns "8${}" and leaves
                // "13${}\r\n18$"; a following next("13$") finds its line without reading more, and
                // the unfinished "18$" stays until its line feed comes.
                while ((end = m_buffer.indexOf('\n')) >= 0) {
                    // The cut is made at the line feed; trimmed() takes off the CR before it,
                    // along with blanks at either end, so callers compare and parse a bare line.
                    const QByteArray line = m_buffer.left(end).trimmed();
                    // Taken out of the buffer before it is looked at, so a line is judged once,
                    // whether it fits or not. After a hit the lines behind it remain for the next
                    // call.
                    m_buffer.remove(0, end + 1);
                    // An empty `words` is contained in whatever line there is, so leaving it out
                    // means that the start alone decides.
                    if (line.startsWith(start) && line.contains(words)) {
                        found = line;
                        return true;
                    }
                    // A line passed by without `passed` is gone for good. Callers therefore have
                    // to wait for lines in the order the server sends them: waiting for "18$"
                    // first would throw away a "13$" that came before it.
                    if (passed)
                        passed->append(line);
                }
                return false;
            },
            kHangMs);
        return found;
    }

private:
    QTcpSocket m_socket;
    // Bytes received but not yet handed out. They live as long as the connection, because one read
    // can bring more than the line a call to next() was waiting for.
    QByteArray m_buffer;
};

// The JSON after "<event>$" of a game socket line.
QVariantMap gameAnswer(const QByteArray &line)
{
    // Cuts behind the first dollar sign: 8${"ses":"x"} gives the map with "ses". An empty line,
    // which is what next() returns after a time-out, parses to nothing and gives an empty map, so
    // the fields read from it are empty and the expectations on them fail.
    return QJsonDocument::fromJson(line.mid(line.indexOf('$') + 1)).toVariant().toMap();
}

// One match of the demo account against the public arena's robot, over the game socket, to its
// result; the match's record id.
qint64 playAgainstTheRobot(RestartedStandinRun &run)
{
    ArenaMatchServer::Options quick = run.filled.arenaMatches->options();
    quick.matchWaitMs = 1; // the robot comes at once
    quick.barIntervalMs = 1;
    run.filled.arenaMatches->setOptions(quick);
    // The id of this session is not used: the lines below name the player by userId alone. The
    // "ses" that the result has to carry is another value, handed out on the socket in the answer
    // to event 8.
    run.filled.accounts->openSession(Demo);
    LineClient player;
    EXPECT_TRUE(player.connectTo(run.server.gamePort()));
    // The exchange has a fixed order, as one step needs what the step before it answered: event 8
    // gives "ses", event 11 gives the room, event 14 takes the player into the match in that room,
    // and event 19 reports the result with both.
    player.send(QStringLiteral("/?event=8&userId=%1&t=i&v=21").arg(Demo));
    const QString ses = gameAnswer(player.next("8$")).value(QStringLiteral("ses")).toString();
    EXPECT_FALSE(ses.isEmpty());
    // The answer to look for is not always numbered like the request: event 11 is answered with a
    // 13$ line, which holds the room, and after event 14 it is the 18$ line that ends the match.
    player.send(QStringLiteral("/?event=11&userId=%1").arg(Demo));
    const QString room = gameAnswer(player.next("13$")).value(QStringLiteral("gameRoomId")).toString();
    EXPECT_FALSE(room.isEmpty());
    player.send(QStringLiteral("/?event=14&userId=%1&gameRoomId=%2").arg(Demo, room));
    EXPECT_FALSE(player.next("18$").isEmpty()) << "the match never ended";
    // Counted after the match and before the first result is sent, so that the loop can tell the
    // new record by the growing number, however many matches the data folder held already.
    const qsizetype before = run.filled.arenaMatches->records().size();
    // The result comes once the robot has scored too; until then the answer is "not ready".
    for (int asked = 0; asked < 20 && run.filled.arenaMatches->records().size() == before; ++asked) {
        // The same result is sent again until the store shows one more record, at most 20 times.
        // The server's own list is the test, because a 19$ line comes for "not ready" as well as
        // for a result that was taken.
        player.send(QStringLiteral("/?event=19&userId=%1&gameRoomId=%2&ses=%3&oppDesc={}&score=3.50&jc=jc&fdm=fdm&startTime=1&endTime=2")
                        .arg(Demo, room, ses));
        // Paces the loop: the next result goes out after this one has been answered, and the event
        // loop turns meanwhile, which gives the robot the time to finish. The answer's contents
        // are not looked at.
        player.next("19$");
    }
    // Fetched again after the loop. EXPECT_EQ does not end the function, so the list may still be
    // empty below; the check there keeps last() from being called on an empty list, and the caller
    // then gets 0 for a record id.
    const QList<ArenaMatchServer::MatchRecord> records = run.filled.arenaMatches->records();
    EXPECT_EQ(records.size(), before + 1);
    return records.isEmpty() ? 0 : records.last().recordId;
}

// One record a user makes in one store. `make` makes it in the first run and answers what `find`
// needs to find it; `find` looks for it, in the first run (so a find that cannot see it fails
// there) and after the restart.
struct StoreCase {
    const char *file;   // the file (or folder) of the data folder the store keeps it in
    const char *record; // what the user made
    // What it returns has to be plain values such as ids, texts or picture bytes. The run it
    // worked on is destroyed before `find` gets the map for the second time, so nothing in the map
    // may point into that run.
    std::function<QVariantMap(RestartedStandinRun &)> make;
    // Runs twice on the same data, so it has to leave things so that it succeeds again. Some do
    // write: the device's case sends chat lines, and two others repeat an operation that is
    // expected to be refused.
    std::function<void(RestartedStandinRun &, const QVariantMap &)> find;
};

QList<StoreCase> storeCases()
{
    return {
        {"accounts.json", "the profile's own words",
         [](RestartedStandinRun &run) {
             // The update carries name and sex along with the description, so the present ones are
             // read first and sent back unchanged. The self-description is what this case changes
             // and looks for.
             const QVariantMap me = ask(run, Demo, "/qmx/user.do", {{"method", "getMyUserInfo"}}).value(QStringLiteral("user")).toMap();
             const QVariantMap saved = ask(run, Demo, "/qmx/user.do",
                                           {{"method", "updateUserInfo"}, {"name", me.value(QStringLiteral("name")).toString()},
                                            {"sex", me.value(QStringLiteral("sex")).toString()}, {"purview", "0"},
                                            {"selfDescription", "重启前写的自我介绍"}});
             EXPECT_TRUE(succeeded(saved)) << textOf(saved).toStdString();
             return QVariantMap();
         },
         [](RestartedStandinRun &run, const QVariantMap &) {
             EXPECT_TRUE(holds(ask(run, Demo, "/qmx/user.do", {{"method", "getMyUserInfo"}}), QStringLiteral("重启前写的自我介绍")));
         }},
        {"components.json", "a component removed from the list",
         [](RestartedStandinRun &run) {
             // The loop does not stop at a hit, so the last component with an id above 100 is
             // taken: from 3, 101 and 105 it is 105. The whole record is kept, because it is
             // deleted by one of its ids and looked for by the other.
             QVariantMap removed;
             for (const QVariant &c : ask(run, Demo, "/qmx/components.do", {{"method", "viewMy"}}).value(QStringLiteral("cList")).toList())
                 if (c.toMap().value(QStringLiteral("componentId")).toInt() > 100)
                     removed = c.toMap();
             // Deletion goes by mycomponentsId, the id of the entry in the user's own list. The
             // `find` compares componentId instead, so it would also notice the same component
             // coming back as a new entry with another mycomponentsId.
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmx/components.do",
                                       {{"method", "deleteMyComponents"}, {"mycomponentsId", removed.value(QStringLiteral("mycomponentsId")).toString()}})));
             return removed;
         },
         [](RestartedStandinRun &run, const QVariantMap &removed) {
             const QVariantList mine = ask(run, Demo, "/qmx/components.do", {{"method", "viewMy"}}).value(QStringLiteral("cList")).toList();
             EXPECT_FALSE(mine.isEmpty());
             for (const QVariant &c : mine)
                 EXPECT_NE(c.toMap().value(QStringLiteral("componentId")), removed.value(QStringLiteral("componentId")));
         }},
        {"favorites.json", "a headline kept",
         [](RestartedStandinRun &run) {
             // The record is found again by "fkey" alone, so the key here and the one in `find`
             // have to stay the same.
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmx/favorites.do",
                                       {{"method", "addMyFavoritesRecord"}, {"ftype", "3"}, {"fkey", "39101"}, {"params", R"({"articleId":"9101"})"}})));
             return QVariantMap();
         },
         [](RestartedStandinRun &run, const QVariantMap &) {
             EXPECT_TRUE(ask(run, Demo, "/qmx/favorites.do", {{"method", "isFavor"}, {"fkey", "39101"}}).value(QStringLiteral("isFavor")).toBool());
         }},
        {"community.json", "a post on the community board",
         [](RestartedStandinRun &run) {
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmx/squareEdit.do", {{"method", "addSquare"}, {"type", "text"}, {"say", "重启前的社区帖子"}})));
             return QVariantMap();
         },
         [](RestartedStandinRun &run, const QVariantMap &) {
             EXPECT_TRUE(holds(ask(run, Demo, "/qmx/squareSearch.do", {{"method", "getUserSquare"}, {"num", "20"}, {"createTime", ""}}),
                               QStringLiteral("重启前的社区帖子")));
         }},
        {"chats.json", "a line sent in a chat",
         [](RestartedStandinRun &run) {
             // The topic's id travels to `find`, which opens the chat by it after the restart too.
             // So the topic itself has to be kept under its old id, not just the line that was
             // sent in it.
             const QString topic = chatTopic(run, Demo);
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmx/chat/chatsend.do", {{"chatTopicId", topic}, {"isFile", "0"}, {"content", "重启前的聊天"}})));
             return QVariantMap{{"topic", topic}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             EXPECT_TRUE(holds(ask(run, Demo, "/qmx/chat/mychat.do",
                                   {{"method", "viewchat"}, {"chatTopicId", made.value("topic").toString()}, {"dateTime", ""}}),
                               QStringLiteral("重启前的聊天")));
         }},
        {"files", "a picture sent in a chat",
         [](RestartedStandinRun &run) {
             // The picture cases use a different colour each, so that a picture served from the
             // wrong place does not equal the one expected. `find` compares the bytes, not the
             // look: the picture has to come back without being packed anew.
             const QByteArray jpeg = jpegOf(QColor(30, 160, 90));
             // The part's name is the name under which the picture is fetched later, so the two
             // texts must match. The topic is asked for inside the field list, which means that
             // request is complete before the upload starts.
             EXPECT_TRUE(succeeded(upload(run, "/qmx/chat/chatsend.do", {{"isFile", "1"}, {"type", "img"}, {"chatTopicId", chatTopic(run, Demo)}},
                                          QStringLiteral("every_store.jpg.bm"), jpeg, Demo)));
             return QVariantMap{{"jpeg", jpeg}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             EXPECT_EQ(fetched(run, "/?getChatFile=every_store.jpg.bm"), made.value("jpeg").toByteArray());
         }},
        {"avatars", "the profile's own head picture",
         [](RestartedStandinRun &run) {
             const QByteArray jpeg = jpegOf(QColor(200, 120, 20));
             // The name is read from the store and sent back as it is, since this form carries the
             // whole profile and not just the picture. The account is used without a test, so the
             // demo account has to exist in the data folder.
             const QString name = run.filled.accounts->account(Demo)->name;
             // The self-description repeats the words of the accounts.json case on purpose. This
             // update comes after that case, and its `find` looks for those words again after the
             // restart; other words here would make it fail there.
             const QVariantMap saved = upload(run, "/qmx/user.do", {{"method", "update"}, {"name", name}, {"sex", "1"}, {"purview", "0"}, {"selfDescription", "重启前写的自我介绍"}},
                                              QStringLiteral("head.jpg.bm"), jpeg, Demo);
             EXPECT_TRUE(succeeded(saved)) << textOf(saved).toStdString();
             return QVariantMap{{"jpeg", jpeg}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             EXPECT_EQ(fetched(run, "/qmx/user/avatar.do?id=" + Demo.toLatin1()), made.value("jpeg").toByteArray());
         }},
        {"registration.json", "a new account's head picture",
         [](RestartedStandinRun &run) {
             const QString number = QStringLiteral("13700137099");
             // Asked with an empty user id, as are the next two requests: there is no account to
             // sign in with yet. The telephone number ties the three steps together, so it must be
             // the same in asking for the code, verifying it and registering.
             const QString sent = ask(run, QString(), "/qmx/user/mbregist.do", {{"method", "getCode"}, {"userAccount", number}})
                                      .value(QStringLiteral("message"))
                                      .toString();
             // The code is read out of the answer's message: section() gives what follows the
             // marker, and left(4) its first four characters, so a message ending in the marker
             // and "1234。" gives "1234". Without the marker the code is empty, and the check below
             // fails and shows the message.
             const QString code = sent.section(QStringLiteral("演示验证码："), 1).left(4);
             EXPECT_TRUE(succeeded(ask(run, QString(), "/qmx/user/mbregist.do", {{"method", "codeVerify"}, {"code", code}, {"userAccount", number}})))
                 << sent.toStdString();
             const QByteArray jpeg = jpegOf(QColor(90, 20, 200));
             // No user id is passed to upload(), so the request carries no session. The account's
             // other data goes in the address and the head picture is the single part of the body.
             const QVariantMap made = upload(run, "/qmx/user/mbregist.do",
                                             {{"method", "registerUser"}, {"userAccount", number}, {"sex", "1"}, {"name", "新来的"},
                                              {"accountName", "新来的"}, {"password", "0123456789abcdef"}, {"hasFile", "1"}, {"type", "mb"}},
                                             QStringLiteral("head.jpg.bm"), jpeg);
             EXPECT_TRUE(succeeded(made)) << textOf(made).toStdString();
             return QVariantMap{{"user", made.value(QStringLiteral("user")).toMap().value(QStringLiteral("userId"))}, {"jpeg", jpeg}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             EXPECT_EQ(fetched(run, "/qmx/user/regavatar.do?id=" + made.value("user").toString().toLatin1()), made.value("jpeg").toByteArray());
         }},
        {"pushdevices.json", "a phone bound to the account for pushes, by the session of the program on it",
         [](RestartedStandinRun &run) {
             // One session is opened here and given to ask() explicitly, so that the device is
             // bound to a session that is known. `find` sends a chat line with this same session,
             // which is what makes it a line of the program on this phone.
             const QString session = run.filled.accounts->openSession(Demo);
             // The token is sent with angle brackets and a blank in the middle, while the phone
             // signs on to the push line with the same digits and nothing between them. The push
             // can reach it only if both spellings are taken for one device.
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmxserverpn/user/push.do", {{"method", "loginAndReg"}, {"token", "<0a1b2c3d 4e5f6071>"}}, session)));
             return QVariantMap{{"topic", chatTopic(run, Demo)}, {"session", session}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             // The phone connects again without binding anew: a line its own program sends does
             // not come back to it, a friend's line does.
             LineClient phone;
             // An ASSERT leaves just this lambda, so when the push line cannot be reached the rest
             // of this case is skipped and the other cases still run.
             ASSERT_TRUE(phone.connectTo(run.push->port()));
             phone.send(QStringLiteral("REG 0a1b2c3d4e5f6071"));
             // The confirmation is awaited before a chat line is sent. The phone is then known to
             // the push line, and a push that does not come cannot be put down to the phone having
             // signed on too late.
             ASSERT_FALSE(phone.next("OK").isEmpty());
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmx/chat/chatsend.do",
                                       {{"chatTopicId", made.value("topic").toString()}, {"isFile", "0"}, {"content", "手机上自己发的"}},
                                       made.value("session").toString())));
             EXPECT_TRUE(succeeded(ask(run, DemoFriend, "/qmx/chat/chatsend.do",
                                       {{"chatTopicId", made.value("topic").toString()}, {"isFile", "0"}, {"content", "推送到手机"}})));
             // The friend answers the phone's own line by itself a few seconds after it came (by
             // the clock): on a busy machine that answer may be pushed before the friend's line
             // is, and it is a friend's line too. The phone's own line, sent before the friend's,
             // would come before it: it never does.
             QByteArrayList before;
             // Pushes are lines of JSON, hence the start with a brace. The lines passed over are
             // collected in `before`, which serves twice: to show what came if the awaited line
             // did not, and to be searched for the phone's own line.
             const QByteArray pushed = phone.next("{", QStringLiteral("推送到手机").toUtf8(), &before);
             EXPECT_FALSE(pushed.isEmpty()) << "the friend's line never came; came: " << before.join(" | ").toStdString();
             for (const QByteArray &line : std::as_const(before))
                 EXPECT_FALSE(line.contains(QStringLiteral("手机上自己发的").toUtf8())) << line.toStdString();
         }},
        {"hotspot.json", "a comment on a hot-spot article",
         [](RestartedStandinRun &run) {
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmx/newsEdit.do",
                                       {{"method", "addComment"}, {"articleId", "9001"}, {"type", "text"}, {"content", "重启前的热点评论"}})));
             return QVariantMap();
         },
         [](RestartedStandinRun &run, const QVariantMap &) {
             EXPECT_TRUE(holds(ask(run, Demo, "/qmx/newsSearch.do", {{"method", "getArticle"}, {"articleId", "9001"}}), QStringLiteral("重启前的热点评论")));
         }},
        {"schedule.json", "a discussion on the market calendar",
         [](RestartedStandinRun &run) {
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmx/component/timeline.do",
                                       {{"method", "addComment"}, {"articleId", "50000"}, {"content", "重启前的日历讨论"},
                                        {"updateTime", "99999999999999"}, {"commentId", "0"}})));
             return QVariantMap();
         },
         [](RestartedStandinRun &run, const QVariantMap &) {
             EXPECT_TRUE(holds(ask(run, Demo, "/qmx/component/timeline.do",
                                   {{"method", "getComment"}, {"articleId", "50000"}, {"updateTime", "99999999999999"}, {"commentId", "0"}}),
                               QStringLiteral("重启前的日历讨论")));
         }},
        {"rumours.json", "a rumour posted",
         [](RestartedStandinRun &run) {
             const QString id = ask(run, Demo, "/qmxcptv1/grapevine.do",
                                    {{"method", "addGrapeVine"}, {"type", "3"}, {"isNamed", "0"}, {"stock", "浦发银行"},
                                     {"fullcode", "sh600000"}, {"content", "重启前的小道消息"}})
                                    .value(QStringLiteral("gvId"))
                                    .toString();
             EXPECT_FALSE(id.isEmpty());
             return QVariantMap{{"id", id}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             EXPECT_TRUE(holds(ask(run, Demo, "/qmxcptv1/grapevine.do", {{"method", "findGrapeVineInfo"}, {"gvId", made.value("id").toString()}, {"page", "1"}}),
                               QStringLiteral("重启前的小道消息")));
         }},
        {"feedback.json", "feedback sent",
         [](RestartedStandinRun &run) {
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmx/news/newsRecord.do", {{"method", "addFeedBack"}, {"content", "重启前的反馈"}, {"fbType", "【test】"}})));
             return QVariantMap();
         },
         [](RestartedStandinRun &run, const QVariantMap &) {
             EXPECT_TRUE(holds(ask(run, Demo, "/qmx/news/newsRecord.do", {{"method", "findFeedBackList"}, {"time", "0"}}), QStringLiteral("重启前的反馈")));
         }},
        {"notices.json", "a friend request's notice",
         [](RestartedStandinRun &run) {
             const QString second = secondDemoAccount(run);
             // The answer is not looked at here. It is the same request that `find` sends to look
             // for the notice, made once as this user before the friend request comes in.
             ask(run, second, "/", {{"method", "findMyMsgAllList"}, {"msgTime", "20110808080808"}});
             // Sent by the demo's friend and not by the demo account, whose own friendship with
             // this third account is made in the next case. The answer is not checked either:
             // `find` runs right afterwards in the first run and fails if no notice came of it.
             ask(run, DemoFriend, "/qmx/user/addfriend.do", {{"ufId", second}, {"content", "重启前的好友请求"}});
             return QVariantMap{{"second", second}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             EXPECT_TRUE(holds(ask(run, made.value("second").toString(), "/", {{"method", "findMyMsgAllList"}, {"msgTime", "20110808080808"}}),
                               QStringLiteral("重启前的好友请求")));
         }},
        {"social.json", "a friend request accepted",
         [](RestartedStandinRun &run) {
             const QString second = secondDemoAccount(run);
             // The two sides take turns: the second account asks, naming the demo account, and
             // then the demo account accepts, naming the second one. "ufId" is thus the other
             // person in both requests. There has to be a request before it can be accepted, so a
             // failed request shows in the check of the acceptance.
             ask(run, second, "/qmx/user/addfriend.do", {{"ufId", Demo}, {"content", "加个好友"}});
             const QVariantMap accepted = ask(run, Demo, "/qmx/user/friend.do", {{"method", "acceptFriend"}, {"ufId", second}});
             EXPECT_TRUE(succeeded(accepted)) << textOf(accepted).toStdString();
             return QVariantMap{{"second", second}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmx/user/friend.do", {{"method", "isFriend"}, {"otherUserId", made.value("second").toString()}})));
         }},
        {"stockforum.json", "a comment in a stock's forum",
         [](RestartedStandinRun &run) {
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmx/component/stockbar.do",
                                       {{"method", "addComment"}, {"fullCode", "sh600000"}, {"content", "重启前的股吧评论"}, {"ruserId", "0"}})));
             return QVariantMap();
         },
         [](RestartedStandinRun &run, const QVariantMap &) {
             EXPECT_TRUE(holds(ask(run, Demo, "/qmx/component/stockbar.do", {{"method", "stockBarInfo"}, {"fullCode", "sh600000"}, {"page", "1"}}),
                               QStringLiteral("重启前的股吧评论")));
         }},
        {"commentary.json", "the market commentary's articles written by the time a reader looked",
         [](RestartedStandinRun &run) {
             // Here the reading itself makes the record: nobody posts anything, and the list asked
             // for holds the articles written up to the market clock's time. It must not be empty,
             // or two empty lists would count as equal after the restart.
             const QVariantMap list = ask(run, Demo, "/qmx/component/newsPaperOpp.do",
                                          {{"method", "getArticleListByPaperId"}, {"paperId", "206"}, {"page", "1"}});
             EXPECT_FALSE(list.value(QStringLiteral("pList")).toList().isEmpty()) << textOf(list).toStdString();
             return QVariantMap{{"pList", list.value(QStringLiteral("pList"))}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             // The whole list is compared, with its texts, ids and times. That is fair because
             // both runs have the same market clock, so no further article falls due in between.
             EXPECT_EQ(ask(run, Demo, "/qmx/component/newsPaperOpp.do",
                           {{"method", "getArticleListByPaperId"}, {"paperId", "206"}, {"page", "1"}})
                           .value(QStringLiteral("pList")),
                       made.value("pList"));
         }},
        {"newspapers.json", "an article written in one's newspaper, with a friend's comment",
         [](RestartedStandinRun &run) {
             const QVariantMap written = ask(run, Demo, "/qmx/component/newsPaper.do",
                                             {{"method", "publishArticle"}, {"paperId", "141"}, {"articleTitle", "重启前的文章"},
                                              {"articleContent", "重启前写好的内容"}, {"isTop", "0"}});
             EXPECT_TRUE(succeeded(written)) << textOf(written).toStdString();
             // The id of the article's place in the paper, which the answer brings. The comment,
             // the text and the list of comments are all asked for by this id, so `find` needs
             // nothing else.
             const QString placement = written.value(QStringLiteral("paperRelArticleId")).toString();
             EXPECT_TRUE(succeeded(ask(run, DemoFriend, "/qmx/component/newsPaperOpp.do",
                                       {{"method", "addReview"}, {"paperRelArticleId", placement}, {"reviewContent", "重启前的文章评论"}})));
             return QVariantMap{{"placement", placement}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             // The text is read as the friend and the comments are read as the author, so both
             // records are seen by the one who did not write them.
             EXPECT_TRUE(holds(ask(run, DemoFriend, "/qmx/component/newsPaperOpp.do",
                                   {{"method", "getContent"}, {"paperRelArticleId", made.value("placement").toString()}}),
                               QStringLiteral("重启前写好的内容")));
             EXPECT_TRUE(holds(ask(run, Demo, "/qmx/component/newsPaperOpp.do",
                                   {{"method", "getReplyList"}, {"paperRelArticleId", made.value("placement").toString()}, {"page", "1"}}),
                               QStringLiteral("重启前的文章评论")));
         }},
        {"talkshows.json", "a talk show's column subscribed",
         [](RestartedStandinRun &run) {
             // The columns the demo account subscribes to already are gathered first, because
             // subscribing to one of those would leave nothing new to look for.
             QStringList subscribed;
             for (const QVariant &c : ask(run, Demo, "/qmxcptv1/talk.do", {{"method", "getOrderTalk"}, {"page", "1"}}).value(QStringLiteral("myOrderList")).toList())
                 subscribed << c.toMap().value(QStringLiteral("talkId")).toString();
             QString column;
             // Takes the first free id from 301 to 313: with 301 and 302 subscribed it is 303. The
             // loop ends as soon as one is found. 314 is left out, being the demo account's own
             // column. If none of the thirteen is free, `column` stays empty.
             for (int id = 301; id < 314 && column.isEmpty(); ++id)
                 if (!subscribed.contains(QString::number(id)))
                     column = QString::number(id);
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmxcptv1/talkOpp.do", {{"method", "orderTalk"}, {"talkId", column}})));
             return QVariantMap{{"column", column}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             QStringList subscribed;
             for (const QVariant &c : ask(run, Demo, "/qmxcptv1/talk.do", {{"method", "getOrderTalk"}, {"page", "1"}}).value(QStringLiteral("myOrderList")).toList())
                 subscribed << c.toMap().value(QStringLiteral("talkId")).toString();
             EXPECT_TRUE(subscribed.contains(made.value("column").toString())) << subscribed.join(',').toStdString();
         }},
        {"talkshows.json", "a comment on a talk show's issue",
         [](RestartedStandinRun &run) {
             // The comment goes on the first issue listed for column 314. A later case deletes the
             // last issue of that same list, so the comment is still there after the restart as
             // long as the column lists at least two issues.
             const QString issue = firstOf(ask(run, Demo, "/qmxcptv1/talkOpp.do", {{"method", "getTalkIssue"}, {"talkId", "314"}, {"page", "1"}}), "issueList", "issueId");
             EXPECT_FALSE(issue.isEmpty());
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmxcptv1/talkSend.do",
                                       {{"method", "addComment"}, {"issueId", issue}, {"type", "text"}, {"content", "重启前的节目评论"}})));
             return QVariantMap{{"issue", issue}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             EXPECT_TRUE(holds(ask(run, Demo, "/qmxcptv1/talkContent.do",
                                   {{"method", "getComment"}, {"issueId", made.value("issue").toString()}, {"updateTime", ""}, {"commentId", "0"}}),
                               QStringLiteral("重启前的节目评论")));
         }},
        {"arenamatches.json", "a match against the public arena's robot",
         [](RestartedStandinRun &run) { return QVariantMap{{"record", playAgainstTheRobot(run)}}; },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             // The record id is the number that playAgainstTheRobot() returned, and it becomes
             // text for the form. A filled roomList means that the match can be replayed; the
             // answer is shown when it is empty.
             const QVariantMap replay = ask(run, Demo, "/qmxklinegame/klineGameVS.do",
                                            {{"method", "viewHisOppResult"}, {"recordId", made.value("record").toString()}});
             EXPECT_FALSE(replay.value(QStringLiteral("roomList")).toMap().isEmpty()) << textOf(replay).toStdString();
         }},
        {"arenaboard.json", "a post on the public arena's discussion board",
         [](RestartedStandinRun &run) {
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmxklinegame/gameDiscuss.do", {{"method", "send"}, {"say", "重启前的擂台讨论"}})));
             return QVariantMap();
         },
         [](RestartedStandinRun &run, const QVariantMap &) {
             EXPECT_TRUE(holds(ask(run, Demo, "/qmxklinegame/gameDiscuss.do", {{"method", "last"}}), QStringLiteral("重启前的擂台讨论")));
         }},
        {"investor.json", "units bought in a friend's fund",
         [](RestartedStandinRun &run) {
             // An odd amount, so that it can be recognised in the list of orders by its digits
             // alone; `find` knows no id of the order. A second purchase at this price in another
             // case would make this one pass without its own record.
             const QVariantMap bought = ask(run, Demo, "/qmxfund/fund.do", {{"method", "buyFund"}, {"frId", DemoFriend}, {"price", "1234.56"}});
             EXPECT_TRUE(succeeded(bought)) << textOf(bought).toStdString();
             return QVariantMap();
         },
         [](RestartedStandinRun &run, const QVariantMap &) {
             EXPECT_TRUE(holds(ask(run, Demo, "/qmxfund/oppOrderRecord.do", {{"method", "viewOppRecord"}, {"time", ""}}), QStringLiteral("1234.56")));
         }},
        {"investorboards.json", "a post on the investor game's discussion board",
         [](RestartedStandinRun &run) {
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmxfund/comment.do", {{"method", "addDiscuss"}, {"content", "重启前的基金讨论"}, {"time", "0"}, {"discussId", "0"}})));
             return QVariantMap();
         },
         [](RestartedStandinRun &run, const QVariantMap &) {
             EXPECT_TRUE(holds(ask(run, Demo, "/qmxfund/comment.do", {{"method", "getDiscussList"}, {"time", "99999999999999"}, {"discussId", "0"}}),
                               QStringLiteral("重启前的基金讨论")));
         }},
        {"quiz.json", "a question submitted to the quiz and a comment on a game",
         [](RestartedStandinRun &run) {
             // Two records go into one store: the question, found in the user's list of questions
             // by its words, and the comment, found through the game it was made on. Only the
             // game's id has to be carried over.
             const QVariantMap sent = ask(run, Demo, "/qmxcptv1/ruzevodovir.do",
                                          {{"method", "addQuestion"}, {"question", "重启前出的题"}, {"answer", "甲:1,乙:0,丙:0,丁:0"}});
             EXPECT_TRUE(succeeded(sent)) << textOf(sent).toStdString();
             const QString game = firstOf(ask(run, Demo, "/qmxcptv1/ruzevodovir.do", {{"method", "gameList"}, {"type", "1"}, {"page", "1"}}), "glist", "gameId");
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmxcptv1/ruzevodovirOpp.do",
                                       {{"method", "addComment"}, {"gameId", game}, {"comment", "重启前的答题评论"}, {"cuserId", ""}})));
             return QVariantMap{{"game", game}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             EXPECT_TRUE(holds(ask(run, Demo, "/qmxcptv1/ruzevodovirOpp.do", {{"method", "playerQuestionList"}, {"type", "1"}, {"page", "1"}}),
                               QStringLiteral("重启前出的题")));
             EXPECT_TRUE(holds(ask(run, Demo, "/qmxcptv1/ruzevodovirOpp.do", {{"method", "commentList"}, {"gameId", made.value("game").toString()}, {"page", "1"}}),
                               QStringLiteral("重启前的答题评论")));
         }},
        {"marketvotes.json", "a vote on the market's direction, with a comment on it",
         [](RestartedStandinRun &run) {
             const QVariantMap voted = ask(run, Demo, "/qmxcptv1/divarazu.do", {{"method", "addDapanView"}, {"viewType", "1"}, {"viewMessage", "重启前看涨"}});
             EXPECT_TRUE(succeeded(voted)) << textOf(voted).toStdString();
             // Three later requests depend on this id: the friend's comment, the view itself and
             // the list of its comments. It is checked before it is used, so that a vote taken
             // without an id fails here.
             const QString view = voted.value(QStringLiteral("viewId")).toString();
             EXPECT_FALSE(view.isEmpty());
             EXPECT_TRUE(succeeded(ask(run, DemoFriend, "/qmxcptv1/divarazu.do", {{"method", "reply"}, {"viewId", view}, {"desc", "重启前的看法评论"}, {"reuid", ""}})));
             return QVariantMap{{"view", view}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             const QVariantMap view = ask(run, Demo, "/qmxcptv1/divarazu.do", {{"method", "findByViewId"}, {"viewId", made.value("view").toString()}});
             EXPECT_TRUE(holds(view, QStringLiteral("重启前看涨")));
             // Exactly one, since one comment was made and `find` adds none. After the restart
             // this also shows that loading the store does not count the comment a second time. A
             // further comment on this view in another case would break the check.
             EXPECT_EQ(view.value(QStringLiteral("view")).toMap().value(QStringLiteral("count")).toInt(), 1) << "the view's count of comments";
             EXPECT_TRUE(holds(ask(run, Demo, "/qmxcptv1/divarazu.do", {{"method", "queryByViewId"}, {"viewId", made.value("view").toString()}, {"page", "1"}}),
                               QStringLiteral("重启前的看法评论")));
         }},
        {"marketvotes.json", "顶 on a friend's view and 踩 on a seeded one",
         [](RestartedStandinRun &run) {
             // The view is the friend's, as the demo account is to mark it. Being new it has no
             // other marks, so its count of supporters can be expected to be exactly 1 later.
             const QVariantMap voted = ask(run, DemoFriend, "/qmxcptv1/divarazu.do", {{"method", "addDapanView"}, {"viewType", "0"}, {"viewMessage", "重启前看跌"}});
             EXPECT_TRUE(succeeded(voted)) << textOf(voted).toStdString();
             const QString own = voted.value(QStringLiteral("viewId")).toString();
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmxcptv1/divarazu.do", {{"method", "addSupport"}, {"viewId", own}, {"viewType", "1"}})));
             // The previous trading day's first seeded view the demo account has not marked yet.
             const qint64 dayBase = (kToday.date().addDays(-1).toJulianDay() - 2450000) * 100;
             // The ids of a day's views start at a number made from its date, with room for a
             // hundred. For 2026-03-09 the Julian day is 2461109, so dayBase is (2461109 -
             // 2450000) * 100 = 1110900 and the ids 1110900 to 1110929 are tried. One day back is
             // a trading day because kToday is a Tuesday; with a Monday it would be a Sunday.
             QString seeded;
             for (qint64 i = 0; i < 30 && seeded.isEmpty(); ++i) {
                 const QString id = QString::number(dayBase + i);
                 if (ask(run, Demo, "/qmxcptv1/divarazu.do", {{"method", "queryByViewId"}, {"viewId", id}, {"page", "1"}})
                         .value(QStringLiteral("state")) == QStringLiteral("2"))
                     seeded = id;
             }
             EXPECT_FALSE(seeded.isEmpty());
             // A seeded view has marks of others too, so no fixed number can be expected of it.
             // The count is taken from this answer, after the mark was made, and `find` compares
             // with that.
             const QVariantMap marked = ask(run, Demo, "/qmxcptv1/divarazu.do", {{"method", "addSupport"}, {"viewId", seeded}, {"viewType", "0"}});
             EXPECT_TRUE(succeeded(marked)) << textOf(marked).toStdString();
             return QVariantMap{{"own", own}, {"seeded", seeded}, {"down", marked.value(QStringLiteral("downNumber"))}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             // Two ways of asking about the same view: this one gives the view with its two
             // counts, the one below gives the mark that a certain user put on it. Both are
             // needed, as a count can survive a restart while the knowledge of who made the mark
             // is lost.
             const auto viewOf = [&](const QString &id) {
                 return ask(run, Demo, "/qmxcptv1/divarazu.do", {{"method", "findByViewId"}, {"viewId", id}}).value(QStringLiteral("view")).toMap();
             };
             const auto markBy = [&](const QString &user, const QString &id) {
                 return ask(run, user, "/qmxcptv1/divarazu.do", {{"method", "queryByViewId"}, {"viewId", id}, {"page", "1"}}).value(QStringLiteral("state")).toString();
             };
             // "1" stands for 顶 and "0" for 踩, in the mark sent as in the state read back. The
             // last check below tries to turn the 踩 round and must be refused; that refusal is
             // also what lets this `find` run a second time and still read "0".
             EXPECT_EQ(viewOf(made.value("own").toString()).value(QStringLiteral("upNumber")).toInt(), 1);
             EXPECT_EQ(markBy(Demo, made.value("own").toString()), QStringLiteral("1"));
             EXPECT_EQ(viewOf(made.value("seeded").toString()).value(QStringLiteral("downNumber")).toInt(), made.value("down").toInt());
             EXPECT_EQ(markBy(Demo, made.value("seeded").toString()), QStringLiteral("0"));
             // A mark stays the only one of its user.
             EXPECT_FALSE(succeeded(ask(run, Demo, "/qmxcptv1/divarazu.do", {{"method", "addSupport"}, {"viewId", made.value("seeded").toString()}, {"viewType", "1"}})));
         }},
        {"talkshows.json", "a column made, with an issue, a guest invited, a floor, a picture and a reply to the guest; a seeded column changed and one of its issues deleted",
         [](RestartedStandinRun &run) {
             // Sends as the user given, checks the success and hands the answer on, so the steps
             // below can read ids out of it. The path is in the message because this case sends
             // many requests, and a failure is reported from this one place.
             const auto talk = [&](const QString &user, const char *path, const Fields &fields) {
                 const QVariantMap answer = ask(run, user, path, fields);
                 EXPECT_TRUE(succeeded(answer)) << path << " " << textOf(answer).toStdString();
                 return answer;
             };
             // The same for requests with a file. They go out as the demo account, the host of the
             // column; what the guest does in this case needs no file.
             const auto sent = [&](const char *path, const Fields &fields, const QString &part, const QByteArray &data) {
                 const QVariantMap answer = upload(run, path, fields, part, data, Demo);
                 EXPECT_TRUE(succeeded(answer)) << path << " " << textOf(answer).toStdString();
                 return answer;
             };
             // The steps build on each other: the column's id is needed for the issue, and the
             // issue's id for the floors, the picture and the comments. If one is refused, its id
             // is empty and the following ones fail with it.
             const QString column = sent("/qmxcptv1/talk.do", {{"method", "createTalk"}, {"talkName", "重启前的栏目"}, {"talkDesc", "重启前开的栏目"}},
                                         QStringLiteral("every_store_logo.jpg"), jpegOf(QColor(10, 80, 160)))
                                        .value(QStringLiteral("talkId"))
                                        .toString();
             // The sound uploaded with the new issue becomes its first floor, and the friend named
             // in guestIds gets an invitation. Both are looked for in `find`, although no request
             // here is made for either of them alone.
             const QString issue = sent("/qmxcptv1/talkOpp.do",
                                        {{"method", "createIssue"}, {"talkId", column}, {"issueTitle", "重启前的一期"}, {"guestIds", DemoFriend},
                                         {"bgMusic", ""}, {"second", "5"}},
                                        QStringLiteral("every_store_first.mp3"), QByteArray("ID3 first floor"))
                                       .value(QStringLiteral("issueId"))
                                       .toString();
             sent("/qmxcptv1/talkSend.do", {{"method", "sendContent"}, {"issueId", issue}, {"type", "voice"}, {"second", "7"}, {"isGuest", "1"}},
                  QStringLiteral("every_store_second.mp3"), QByteArray("ID3 second floor"));
             sent("/qmxcptv1/talkSend.do", {{"method", "sendContent"}, {"issueId", issue}, {"type", "img"}, {"second", "0"}, {"isGuest", "1"}},
                  QStringLiteral("every_store_floor.jpg"), jpegOf(QColor(160, 80, 10)));
             const QVariantList comments = talk(DemoFriend, "/qmxcptv1/talkSend.do",
                                                {{"method", "addComment"}, {"issueId", issue}, {"type", "text"}, {"content", "嘉宾先说一句"}})
                                               .value(QStringLiteral("commentList"))
                                               .toList();
             // The comment was the first on this new issue, so it is the first of the list in the
             // answer. The reply below needs its id; an empty list gives an empty id rather than a
             // read past the end.
             const QString guestComment = comments.isEmpty() ? QString() : comments.first().toMap().value(QStringLiteral("commentId")).toString();
             talk(Demo, "/qmxcptv1/talkSend.do",
                  {{"method", "addComment"}, {"issueId", issue}, {"type", "text"}, {"content", "主持人回一句"}, {"replyId", guestComment}});
             // The demo account's seeded column: new words, and its oldest issue gone.
             const QStringList seededIssues = [&] {
                 // The ids in the order of the page, the last one being the oldest. They are
                 // collected before the deletion, since afterwards the deleted issue can no longer
                 // be asked for. value() with size() - 1 gives an empty string for an empty list,
                 // where last() would not be allowed.
                 QStringList ids;
                 for (const QVariant &i : talk(Demo, "/qmxcptv1/talkOpp.do", {{"method", "getTalkIssue"}, {"talkId", "314"}, {"page", "1"}})
                                              .value(QStringLiteral("issueList"))
                                              .toList())
                     ids << i.toMap().value(QStringLiteral("issueId")).toString();
                 return ids;
             }();
             talk(Demo, "/qmxcptv1/talkOpp.do", {{"method", "updateTalk"}, {"talkId", "314"}, {"talkName", "溪石聊股"}, {"talkDesc", "重启前改的介绍"}});
             talk(Demo, "/qmxcptv1/talkOpp.do", {{"method", "delIssue"}, {"issueId", seededIssues.value(seededIssues.size() - 1)}});
             return QVariantMap{{"column", column}, {"issue", issue}, {"gone", seededIssues.value(seededIssues.size() - 1)}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             const QString column = made.value("column").toString(), issue = made.value("issue").toString();
             EXPECT_TRUE(holds(ask(run, Demo, "/qmxcptv1/talk.do", {{"method", "getCreateTalk"}, {"page", "1"}}), QStringLiteral("重启前开的栏目")));
             // The list of issues brings the column's own data along, so this one answer shows
             // both the issue's title and the name of the logo file uploaded with the column.
             const QVariantMap issues = ask(run, Demo, "/qmxcptv1/talkOpp.do", {{"method", "getTalkIssue"}, {"talkId", column}, {"page", "1"}});
             EXPECT_TRUE(holds(issues, QStringLiteral("重启前的一期")));
             EXPECT_TRUE(holds(issues, QStringLiteral("every_store_logo.jpg")));
             const QVariantMap floors = ask(run, Demo, "/qmxcptv1/talkContent.do", {{"method", "getSpeak"}, {"issueId", issue}, {"floor", "1"}, {"count", "5"}});
             // Two floors: the sound sent with the new issue and the voice sent after it. The
             // picture does not count as a floor; it is looked for among the attachments, by
             // another operation.
             EXPECT_EQ(floors.value(QStringLiteral("totalNum")).toInt(), 2) << textOf(floors).toStdString();
             EXPECT_TRUE(holds(floors, QStringLiteral("[qmx_voice]=every_store_first.mp3")));
             EXPECT_TRUE(holds(floors, QStringLiteral("[qmx_voice]=every_store_second.mp3")));
             EXPECT_TRUE(holds(ask(run, Demo, "/qmxcptv1/talkContent.do", {{"method", "getAttach"}, {"issueId", issue}, {"updateTime", ""}, {"attachId", ""}}),
                               QStringLiteral("[qmx_img]=every_store_floor.jpg")));
             // Asked as the guest, since the invitation and the notice of the reply are messages
             // to the guest and not to the host. The first names the column, so it can be told
             // from invitations to others.
             const QVariantMap guestMessages = ask(run, DemoFriend, "/qmx/user/msgOpp.do", {{"method", "getMyMsg"}, {"msgId", ""}, {"msgTime", ""}});
             EXPECT_TRUE(holds(guestMessages, QStringLiteral("邀请您做客“重启前的栏目”")));
             EXPECT_TRUE(holds(guestMessages, QStringLiteral("回复了您的评论")));
             const QVariantMap seeded = ask(run, Demo, "/qmxcptv1/talkOpp.do", {{"method", "getTalkIssue"}, {"talkId", "314"}, {"page", "1"}});
             EXPECT_TRUE(holds(seeded, QStringLiteral("重启前改的介绍")));
             // The quotation marks around the id make it a whole value, so a deleted issue 12 is
             // not mistaken for a remaining 123. It relies on textOf() writing no blank after the
             // colon.
             EXPECT_FALSE(textOf(seeded).contains(QStringLiteral("\"issueId\":\"%1\"").arg(made.value("gone").toString())));
         }},
        {"stockpicks.json", "a stock-pick vote raised, a friend's vote in it and a comment on one of its stocks",
         [](RestartedStandinRun &run) {
             // Two stocks are put to the vote so that the records can be told apart: the friend
             // votes for sz000002, and the demo account comments on sh600000. `find` asks for the
             // comment under the stock it was made on.
             const QVariantMap raised = ask(run, Demo, "/qmx/component/roraDuroOpp.do",
                                            {{"method", "addRoraDuro"}, {"fullcodes", "sh600000,sz000002"}, {"partUids", DemoFriend},
                                             {"purview", "0"}, {"pickTitle", "重启前的投票"}});
             EXPECT_TRUE(succeeded(raised)) << textOf(raised).toStdString();
             const QString pick = raised.value(QStringLiteral("pickId")).toString();
             EXPECT_TRUE(succeeded(ask(run, DemoFriend, "/qmx/component/roraDuro.do",
                                       {{"method", "send"}, {"pickId", pick}, {"fullcode", "sz000002"}, {"viewMsg", "重启前投的票"}})));
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmx/component/roraDuroOpp.do",
                                       {{"method", "sendMsg"}, {"pickId", pick}, {"fullcode", "sh600000"}, {"msg", "重启前的选股评论"}, {"replyUid", ""}})));
             return QVariantMap{{"pick", pick}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             EXPECT_TRUE(holds(ask(run, Demo, "/qmx/component/roraDuro.do", {{"method", "viewAll"}, {"type", "my"}, {"page", "1"}}),
                               QStringLiteral("重启前的投票")));
             // One vote was cast, the friend's; the demo account raised the vote and commented but
             // did not vote itself, so the count has to be 1 in both runs.
             EXPECT_EQ(ask(run, Demo, "/qmx/component/roraDuro.do", {{"method", "didVote"}, {"pickId", made.value("pick").toString()}})
                           .value(QStringLiteral("pcount"))
                           .toInt(),
                       1);
             EXPECT_TRUE(holds(ask(run, Demo, "/qmx/component/roraDuroOpp.do",
                                   {{"method", "getVoteStockView"}, {"pickId", made.value("pick").toString()}, {"fullcode", "sh600000"}, {"page", "1"}}),
                               QStringLiteral("重启前的选股评论")));
         }},
        {"teampk.json", "a comment in a team PK room",
         [](RestartedStandinRun &run) {
             // The room is not made here: it is taken from the games the demo account has already.
             // Its id is kept for `find`, because after the restart the list could begin with
             // another room.
             const QString room = firstOf(ask(run, Demo, "/qmxvsgame/vsGameHome.do", {{"method", "getMyGame"}, {"time", "99999999999999"}}), "list", "roomId");
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmxvsgame/vsGameReView.do", {{"method", "addComment"}, {"roomId", room}, {"content", "重启前的战队评论"}})));
             return QVariantMap{{"room", room}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             EXPECT_TRUE(holds(ask(run, Demo, "/qmxvsgame/vsGameReView.do",
                                   {{"method", "getCommentLast"}, {"roomId", made.value("room").toString()}, {"createTime", ""}}),
                               QStringLiteral("重启前的战队评论")));
         }},
        {"weiboposts.json", "a microblog post a share made",
         [](RestartedStandinRun &run) {
             // This operation answers with the new post's id in "success" where others give true
             // or false, so it is read as a string.
             const QString id = ask(run, Demo, "/qmx/weibo.do", {{"method", "addWeibo"}, {"weiboType", "1"}, {"weiboTitle", "重启前的分享"}})
                                    .value(QStringLiteral("success"))
                                    .toString();
             EXPECT_FALSE(id.isEmpty());
             return QVariantMap{{"id", id}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             // The post is shown as a web page and not as JSON, so the page is fetched raw and its
             // text searched. The request carries no user: the page of a shared post is opened by
             // its id alone.
             const QByteArray page = fetched(run, "/qmx/weibo/weibo-detail.jsp?id=" + made.value("id").toString().toLatin1());
             EXPECT_TRUE(QString::fromUtf8(page).contains(QStringLiteral("重启前的分享"))) << page.left(300).toStdString();
         }},
        {"arena.json", "a friends' K-line arena game, with a friend's comment",
         [](RestartedStandinRun &run) {
             // The friend has to be named among the players, for `find` opens the game as the
             // friend and expects to be a member of it.
             const QVariantMap made = ask(run, Demo, "/qmxcptv1/kline/arena.do", {{"method", "createKlineArena"}, {"partUserIds", Demo + "," + DemoFriend}});
             EXPECT_TRUE(succeeded(made)) << textOf(made).toStdString();
             const QString game = made.value(QStringLiteral("KlineArena")).toMap().value(QStringLiteral("klineArenaId")).toString();
             EXPECT_TRUE(succeeded(ask(run, DemoFriend, "/qmxcptv1/kline/arenaResult.do",
                                       {{"method", "sendComment"}, {"klineArenaId", game}, {"content", "重启前的擂台评论"}})));
             return QVariantMap{{"game", game}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             // The friend's notice of it finds it, to be played.
             const QVariantMap opened = ask(run, DemoFriend, "/qmxcptv1/kline/arena.do", {{"method", "isPart"}, {"klineArenaId", made.value("game").toString()}});
             // Membership alone would not tell which game was opened, so the id in the answer is
             // compared with the one asked for as well.
             EXPECT_EQ(opened.value(QStringLiteral("isMember")).toInt(), 1) << textOf(opened).toStdString();
             EXPECT_EQ(opened.value(QStringLiteral("KlineArena")).toMap().value(QStringLiteral("klineArenaId")).toString(),
                       made.value("game").toString());
             EXPECT_TRUE(holds(ask(run, Demo, "/qmxcptv1/kline/arenaResult.do",
                                   {{"method", "findResultKlineArena"}, {"klineArenaId", made.value("game").toString()}}),
                               QStringLiteral("重启前的擂台评论")));
         }},
        {"stockpk.json", "a stock PK contest",
         [](RestartedStandinRun &run) {
             // The contest has to lie ahead of the market clock in both runs, because `find` opens
             // it with the operation for contests that have not begun. From 2026-03-10 it begins
             // on 2026-03-20 and ends twenty days later, on 2026-04-09.
             const QDate begin = kToday.date().addDays(10);
             const QVariantMap made = ask(run, Demo, "/qmxcptv1/component/stockPK.do",
                                          {{"method", "addKartell"}, {"userIds", Demo + "," + DemoFriend}, {"fullcode", "sz000002"},
                                           {"beginTime", begin.toString("yyyy-MM-dd")}, {"endTime", begin.addDays(20).toString("yyyy-MM-dd")},
                                           {"awardId", "1"}});
             EXPECT_TRUE(succeeded(made)) << textOf(made).toStdString();
             return QVariantMap{{"contest", made.value(QStringLiteral("kartellId")).toString()}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             // Opened as the friend who was invited, not as the one who made the contest, so the
             // list of its members has to come back as well.
             const QVariantMap opened = ask(run, DemoFriend, "/qmxcptv1/component/stockPK.do",
                                            {{"method", "intoNoBegin"}, {"kartellId", made.value("contest").toString()}});
             EXPECT_TRUE(succeeded(opened)) << textOf(opened).toStdString();
         }},
        {"friendscircle.json", "a post in the friends' feed, with a friend's comment and like",
         [](RestartedStandinRun &run) {
             const QString post = ask(run, Demo, "/qmx/friendsSay.do", {{"method", "addFriendsCircle"}, {"type", "text"}, {"say", "重启前的动态"}})
                                      .value(QStringLiteral("msgId"))
                                      .toString();
             EXPECT_FALSE(post.isEmpty());
             EXPECT_TRUE(succeeded(ask(run, DemoFriend, "/qmx/friendsReview.do", {{"method", "addReview"}, {"msgId", post}, {"content", "重启前的动态评论"}})));
             EXPECT_TRUE(succeeded(ask(run, DemoFriend, "/qmx/friendsGood.do", {{"method", "addGood"}, {"msgId", post}})));
             return QVariantMap{{"post", post}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             // One answer holds the post, its comments and its likes, so a single request shows
             // all three records. The like has no words to search for; a filled goodList stands
             // for it.
             const QVariantMap post = ask(run, Demo, "/qmx/friendsSay.do", {{"method", "findFriendsCircleByMsgId"}, {"msgId", made.value("post").toString()}});
             EXPECT_TRUE(holds(post, QStringLiteral("重启前的动态")));
             EXPECT_TRUE(holds(post, QStringLiteral("重启前的动态评论")));
             EXPECT_FALSE(post.value(QStringLiteral("goodList")).toList().isEmpty()) << textOf(post).toStdString();
         }},
        {"discovery.json", "impression tags chosen",
         [](RestartedStandinRun &run) {
             const QVariantList tags = ask(run, Demo, "/qmx/tagUser.do", {{"method", "findSelectMyTag"}}).value(QStringLiteral("tagList")).toList();
             QStringList chosen;
             // The second, third and fourth of the tags on offer, so at least four have to be
             // offered; mid() gives fewer if there are not, and the check of the size below says
             // so.
             for (const QVariant &t : tags.mid(1, 3))
                 chosen << t.toMap().value(QStringLiteral("tagId")).toString();
             EXPECT_EQ(chosen.size(), 3);
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmx/tagUser.do", {{"method", "submitFriendByTag"}, {"tagIds", chosen.join(',')}})));
             return QVariantMap{{"tags", chosen}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             QStringList mine;
             for (const QVariant &t : ask(run, Demo, "/qmx/tagUser.do", {{"method", "findSelectMyTag"}}).value(QStringLiteral("myTagList")).toList())
                 mine << t.toMap().value(QStringLiteral("tagId")).toString();
             // Equal lists mean the same tags in the same order and no others, so a tag left over
             // from an earlier choice fails this too, as does one that was doubled.
             EXPECT_EQ(mine, made.value("tags").toStringList());
         }},
        {"discovery.json", "the address book uploaded",
         [](RestartedStandinRun &run) {
             // Somebody the stand-in suggests, who is not in the demo's address book yet.
             QString number;
             // There are two types here. The suggestion's own "type" says how the person came to
             // be suggested, and those with "mb" are passed over; the account's type has to be
             // "mb", since its userAccount is used as the number. A person without such an account
             // leaves `number` empty and the search goes on.
             for (const QVariant &u : ask(run, Demo, "/qmx/user/findknowfriends.do", {{"method", "getKnow"}}).value(QStringLiteral("fList")).toList())
                 if (u.toMap().value(QStringLiteral("type")).toString() != QLatin1String("mb") && number.isEmpty())
                     if (const auto a = run.filled.accounts->account(u.toMap().value(QStringLiteral("userId")).toString()))
                         number = a->type == QLatin1String("mb") ? a->userAccount : QString();
             EXPECT_FALSE(number.isEmpty());
             // The address book is sent as a JSON text inside one form field:
             // {"cList":[{"contactName":...,"userNumber":...}]}. The contact's name is free text
             // and is what `find` looks for in the suggestions, where it can only have come from
             // this book.
             const QString book = QJsonDocument::fromVariant(QVariantMap{
                                      {"cList", QVariantList{QVariantMap{{"contactName", "重启前的通讯录"}, {"userNumber", number}}}}})
                                      .toJson(QJsonDocument::Compact);
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmx/user/addcontact.do", {{"method", "addcontact"}, {"clist", book}})));
             return QVariantMap();
         },
         [](RestartedStandinRun &run, const QVariantMap &) {
             EXPECT_TRUE(holds(ask(run, Demo, "/qmx/user/findknowfriends.do", {{"method", "getKnow"}}), QStringLiteral("重启前的通讯录")));
         }},
        {"stockqueries.json", "a stock looked up",
         [](RestartedStandinRun &run) {
             // Reads the list as it stands now. It is called before and after the lookup, and the
             // difference shows which record the lookup made, as its answer does not say so.
             const auto mine = [&run] {
                 QVariantList out;
                 for (const QVariant &r : ask(run, Demo, "/", {{"getQueryStockByUserId", Demo + "~99999999999999"}}).value(QStringLiteral("msgDyList")).toList())
                     out << r;
                 return out;
             };
             const QVariantList before = mine();
             EXPECT_TRUE(succeeded(ask(run, Demo, "/", {{"addSearchStock", "sh601318:" + Demo}})));
             QVariantList added;
             for (const QVariant &r : mine())
                 if (!before.contains(r))
                     added << r;
             // Exactly one new record for one lookup. The whole record is kept and must be found
             // unchanged after the restart, so its time and its other fields are checked along
             // with the stock.
             EXPECT_EQ(added.size(), 1);
             return QVariantMap{{"added", added.value(0)}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             const QVariantList listed = ask(run, Demo, "/", {{"getQueryStockByUserId", Demo + "~99999999999999"}}).value(QStringLiteral("msgDyList")).toList();
             EXPECT_TRUE(listed.contains(made.value("added"))) << textOf(made).toStdString();
         }},
        {"openplatforms.json", "a short link made at Sina Weibo for a share",
         [](RestartedStandinRun &run) {
             QString token;
             for (const auto &choice : run.filled.openPlatforms->appChoices(QStringLiteral("sinawb")))
                 token = choice.fields.value(QStringLiteral("access_token")).toString();
             QUrlQuery query;
             query.addQueryItem(QStringLiteral("access_token"), token);
             query.addQueryItem(QStringLiteral("url_long"), QStringLiteral("http://example.com/every-store"));
             const QString shortLink = QJsonDocument::fromJson(fetched(run, "/weibo/2/short_url/shorten.json?" + query.toString(QUrl::FullyEncoded).toLatin1()))
                                           .toVariant()
                                           .toMap()
                                           .value(QStringLiteral("urls"))
                                           .toList()
                                           .value(0)
                                           .toMap()
                                           .value(QStringLiteral("url_short"))
                                           .toString();
             EXPECT_FALSE(shortLink.isEmpty());
             return QVariantMap{{"path", QUrl(shortLink).path()}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             // Following the short link has to give a redirect to the long address. That is seen
             // in the status and the headers, which fetched() does not return.
             standintest::RawHttp http(run.server.httpPort());
             ASSERT_TRUE(http.connectToServer());
             const standintest::HttpAnswer followed = http.get(made.value("path").toString().toLatin1());
             EXPECT_EQ(followed.status, 302);
             EXPECT_TRUE(followed.headers.contains("http://example.com/every-store")) << followed.headers.toStdString();
         }},
        {"community.json", "a post reported",
         [](RestartedStandinRun &run) {
             // The post is picked from the public list and its id kept, so that after the restart
             // the same post is reported, even if the list has another order then.
             const QString post = firstOf(ask(run, Demo, "/qmx/squareSearch.do", {{"method", "getSquare"}, {"num", "20"}, {"updateTime", ""}}),
                                          "squareList", "squareId");
             EXPECT_FALSE(post.isEmpty());
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmx/squareFavor.do", {{"method", "addInform"}, {"squareId", post}})));
             return QVariantMap{{"post", post}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             // The same report again is taken for the one made already.
             const QVariantMap again = ask(run, Demo, "/qmx/squareFavor.do", {{"method", "addInform"}, {"squareId", made.value("post").toString()}});
             EXPECT_FALSE(succeeded(again));
             EXPECT_TRUE(holds(again, QStringLiteral("您已经举报过该帖子")));
         }},
        {"stockforum.json", "a notice to the friends of an announcement read",
         [](RestartedStandinRun &run) {
             EXPECT_TRUE(succeeded(ask(run, Demo, "/qmx/user/msgOpp.do",
                                       {{"method", "sendMsgInfoFr"}, {"msgType", "ggd"}, {"msgLevel", "1"}, {"title", "重启前看过的公告"},
                                        {"content", "重启前的公告标题"}, {"pview", "F10DetailsViewController"}})));
             return QVariantMap();
         },
         [](RestartedStandinRun &run, const QVariantMap &) {
             // The titles are read from the store itself and not over HTTP. Only notices of the
             // demo account are taken, and the list must equal the single title sent: a notice
             // that is lost and one that is loaded twice both fail.
             QStringList titles;
             for (const QVariantMap &notice : run.filled.stockForum->notices())
                 if (notice.value(QStringLiteral("userId")).toString() == Demo)
                     titles << notice.value(QStringLiteral("title")).toString();
             EXPECT_EQ(titles, QStringList{QStringLiteral("重启前看过的公告")}) << titles.join(QLatin1String(" | ")).toStdString();
         }},
    };
}

// Operations that write into a store whose file a case above covers: the file (the store saves it
// as the operation ends). Listed rather than given a record each; the file must be one of the cases'.
const QHash<QString, QString> kWritesKeptWith = {
    {QStringLiteral("/qmx/chat/chatopp add"), QStringLiteral("chats.json")}, // members joining a chat
    {QStringLiteral("/qmx/chat/chatopp delete"), QStringLiteral("chats.json")}, // a member leaving
    {QStringLiteral("/qmx/chat/mychat addVipChat"), QStringLiteral("feedback.json")}, // when a verification chat was opened
    {QStringLiteral("/qmx/chat/mychat addWithChat"), QStringLiteral("chats.json")}, // a chat begun with its first line
    {QStringLiteral("/qmx/chat/mychat addwithchatTopicId"), QStringLiteral("chats.json")}, // a line sent
    {QStringLiteral("/qmx/chat/mychat viewchat"), QStringLiteral("chats.json")}, // what the reader has read
    {QStringLiteral("/qmx/component/newsPaper createPaper"), QStringLiteral("newspapers.json")},
    {QStringLiteral("/qmx/component/newsPaper definePaperCategory"), QStringLiteral("newspapers.json")},
    {QStringLiteral("/qmx/component/newsPaper deleteArticle"), QStringLiteral("newspapers.json")},
    {QStringLiteral("/qmx/component/newsPaper subscribePaper"), QStringLiteral("newspapers.json")},
    {QStringLiteral("/qmx/component/newsPaper unSubscribePaper"), QStringLiteral("newspapers.json")},
    {QStringLiteral("/qmx/component/newsPaper updateIsTop"), QStringLiteral("newspapers.json")},
    {QStringLiteral("/qmx/component/newsPaper updatePaper"), QStringLiteral("newspapers.json")},
    {QStringLiteral("/qmx/component/newsPaper updateSort"), QStringLiteral("newspapers.json")},
    {QStringLiteral("/qmx/component/newsPaperOpp deletePaper"), QStringLiteral("newspapers.json")},
    {QStringLiteral("/qmx/component/newsPaperOpp deleteReview"), QStringLiteral("newspapers.json")},
    {QStringLiteral("/qmx/component/newsPaperOpp favolitenMyPaper"), QStringLiteral("newspapers.json")},
    {QStringLiteral("/qmx/component/newsPaperOpp reply"), QStringLiteral("newspapers.json")}, // with its notice in notices.json
    {QStringLiteral("/qmx/component/roraDuroOpp deleteVoteStockView"), QStringLiteral("stockpicks.json")},
    {QStringLiteral("/qmx/component/stockbar addOrUpdateStockBar"), QStringLiteral("stockforum.json")},
    {QStringLiteral("/qmx/component/stockbar deleteComment"), QStringLiteral("stockforum.json")},
    {QStringLiteral("/qmx/component/timeline delComment"), QStringLiteral("schedule.json")},
    {QStringLiteral("/qmx/components addMyComponents"), QStringLiteral("components.json")},
    {QStringLiteral("/qmx/components sortMyComponents"), QStringLiteral("components.json")},
    {QStringLiteral("/qmx/favorites deleteRecords"), QStringLiteral("favorites.json")}, // the community's own in community.json
    {QStringLiteral("/qmx/friendsGood delGood"), QStringLiteral("friendscircle.json")},
    {QStringLiteral("/qmx/friendsReview delReview"), QStringLiteral("friendscircle.json")},
    {QStringLiteral("/qmx/friendsSay delFriendsCircle"), QStringLiteral("friendscircle.json")},
    {QStringLiteral("/qmx/invite/sendinvite sendMass"), QStringLiteral("discovery.json")},
    {QStringLiteral("/qmx/newsEdit delComment"), QStringLiteral("hotspot.json")},
    {QStringLiteral("/qmx/squareEdit addComment"), QStringLiteral("community.json")},
    {QStringLiteral("/qmx/squareEdit addFollow"), QStringLiteral("community.json")},
    {QStringLiteral("/qmx/squareEdit delComment"), QStringLiteral("community.json")},
    {QStringLiteral("/qmx/squareEdit delFollow"), QStringLiteral("community.json")},
    {QStringLiteral("/qmx/squareEdit delSquare"), QStringLiteral("community.json")},
    {QStringLiteral("/qmx/squareEdit updateGood"), QStringLiteral("community.json")},
    {QStringLiteral("/qmx/stock/mystock add"), QStringLiteral("accounts.json")}, // the watch list
    {QStringLiteral("/qmx/stock/mystock deleteByFdms"), QStringLiteral("accounts.json")},
    {QStringLiteral("/qmx/stock/mystock updateSort"), QStringLiteral("accounts.json")},
    {QStringLiteral("/qmx/user becomeFriend"), QStringLiteral("social.json")}, // with its notices in notices.json
    {QStringLiteral("/qmx/user forget"), QStringLiteral("social.json")}, // with its notices in notices.json
    {QStringLiteral("/qmx/user updatePassword"), QStringLiteral("accounts.json")},
    {QStringLiteral("/qmx/user updateUserFirstLogin"), QStringLiteral("accounts.json")},
    {QStringLiteral("/qmx/user/friend delFrAction"), QStringLiteral("social.json")},
    {QStringLiteral("/qmx/user/friend delFrRecord"), QStringLiteral("social.json")},
    {QStringLiteral("/qmx/user/friend deleteById"), QStringLiteral("social.json")},
    {QStringLiteral("/qmx/user/mbregist updateChangPass"), QStringLiteral("accounts.json")},
    {QStringLiteral("/qmx/user/mobilelogin login"), QStringLiteral("accounts.json")}, // the sessions
    {QStringLiteral("/qmx/user/msgOpp deleteMsgInfoMy"), QStringLiteral("notices.json")},
    {QStringLiteral("/qmx/user/msgOpp sendMsgInfoMy"), QStringLiteral("notices.json")},
    {QStringLiteral("/qmx/user/otherAccount bindAccount"), QStringLiteral("accounts.json")}, // bound identities
    {QStringLiteral("/qmx/user/otherAccount bindAccountLogin"), QStringLiteral("accounts.json")},
    {QStringLiteral("/qmx/user/otherAccount relAccount"), QStringLiteral("accounts.json")},
    {QStringLiteral("/qmx/user/otherAccount updateAccount"), QStringLiteral("accounts.json")},
    {QStringLiteral("/qmxserverpn/user/push user/push"), QStringLiteral("pushdevices.json")}, // devices bound and let go
    {QStringLiteral("/qmxsquare/squareAt addSquareAt"), QStringLiteral("community.json")}, // who follows whom
    {QStringLiteral("/qmxsquare/squareAt delSquareAt"), QStringLiteral("community.json")},
    {QStringLiteral("/qmxcptv1/component/stockPK acceptFight"), QStringLiteral("stockpk.json")},
    {QStringLiteral("/qmxcptv1/component/stockPK addAward"), QStringLiteral("stockpk.json")},
    {QStringLiteral("/qmxcptv1/component/stockPK addReview"), QStringLiteral("stockpk.json")}, // a voice's sound in files
    {QStringLiteral("/qmxcptv1/divarazu deleteDapanReview"), QStringLiteral("marketvotes.json")},
    {QStringLiteral("/qmxcptv1/divarazu inviteFriendsToVote"), QStringLiteral("marketvotes.json")},
    {QStringLiteral("/qmxcptv1/grapevine addComment"), QStringLiteral("rumours.json")},
    {QStringLiteral("/qmxcptv1/grapevine addGrapeVineByfrd"), QStringLiteral("rumours.json")},
    {QStringLiteral("/qmxcptv1/grapevine addSupport"), QStringLiteral("rumours.json")},
    {QStringLiteral("/qmxcptv1/grapevine deleteCommentByCId"), QStringLiteral("rumours.json")},
    {QStringLiteral("/qmxcptv1/grapevine deleteGrapeVineByGvId"), QStringLiteral("rumours.json")},
    {QStringLiteral("/qmxcptv1/grapevine transmitGrapeVine"), QStringLiteral("rumours.json")},
    {QStringLiteral("/qmxcptv1/kline/arenaOpp finishKlineArena"), QStringLiteral("arena.json")},
    {QStringLiteral("/qmxcptv1/kline/arenaOpp training"), QStringLiteral("arena.json")}, // the practice game
    {QStringLiteral("/qmxcptv1/kline/arenaOpp trainingScore"), QStringLiteral("arena.json")},
    {QStringLiteral("/qmxcptv1/kline/arenaResult deleteComment"), QStringLiteral("arena.json")},
    {QStringLiteral("/qmxcptv1/ruzevodovir resetStartTime"), QStringLiteral("quiz.json")},
    {QStringLiteral("/qmxcptv1/ruzevodovirOpp deleteCommentByCId"), QStringLiteral("quiz.json")},
    {QStringLiteral("/qmxcptv1/ruzevodovirOpp submitAnswers"), QStringLiteral("quiz.json")},
    {QStringLiteral("/qmxcptv1/talk delTalk"), QStringLiteral("talkshows.json")},
    {QStringLiteral("/qmxcptv1/talkContent addListen"), QStringLiteral("talkshows.json")},
    {QStringLiteral("/qmxcptv1/talkContent delComment"), QStringLiteral("talkshows.json")},
    {QStringLiteral("/qmxcptv1/talkOpp quitTalk"), QStringLiteral("talkshows.json")},
    {QStringLiteral("/qmxfund/comment addComment"), QStringLiteral("investorboards.json")},
    {QStringLiteral("/qmxfund/comment addDiscussComment"), QStringLiteral("investorboards.json")},
    {QStringLiteral("/qmxfund/comment deleteComment"), QStringLiteral("investorboards.json")},
    {QStringLiteral("/qmxfund/comment deleteDiscussComment"), QStringLiteral("investorboards.json")},
    {QStringLiteral("/qmxfund/fund sellFund"), QStringLiteral("investor.json")},
    {QStringLiteral("/qmxfund/myOrder buyStock"), QStringLiteral("investor.json")},
    {QStringLiteral("/qmxfund/myOrder sellStock"), QStringLiteral("investor.json")},
    {QStringLiteral("/qmxfund/oppOrderRecord undoPendOrder"), QStringLiteral("investor.json")},
    {QStringLiteral("/qmxvsgame/vsGameAtt addAtt"), QStringLiteral("teampk.json")}, // rooms followed
    {QStringLiteral("/qmxvsgame/vsGameAtt delAtt"), QStringLiteral("teampk.json")},
    {QStringLiteral("/qmxvsgame/vsGameIntoRoom friendJoinRandRoom"), QStringLiteral("teampk.json")}, // rooms joined
    {QStringLiteral("/qmxvsgame/vsGameIntoRoom goToRandRoom"), QStringLiteral("teampk.json")},
    {QStringLiteral("/qmxvsgame/vsGameReView delComment"), QStringLiteral("teampk.json")},
    {QStringLiteral("/qmxvsgame/vsGameTeam createTeam"), QStringLiteral("teampk.json")}, // teams
    {QStringLiteral("/qmxvsgame/vsGameTeam updateTeam"), QStringLiteral("teampk.json")},
    {QStringLiteral("/qmxvsgame/vsGameWithFriendRoom goToFrRoom"), QStringLiteral("teampk.json")},
};

// Operations whose names read as writes, but that only read, and what they read.
const QHash<QString, QString> kOnlyReads = {
    {QStringLiteral("/qmx/chat/mychat getmorename"), QStringLiteral("the names of a chat's members")},
    {QStringLiteral("/qmx/chat/mychat viewallByPage"), QStringLiteral("a page of the chats")},
    {QStringLiteral("/qmx/component/newsPaper MyPaperIntroduction"), QStringLiteral("a paper's introduction")},
    {QStringLiteral("/qmx/component/newsPaper myPaper"), QStringLiteral("the user's papers")},
    {QStringLiteral("/qmx/component/newsPaper mySubscriptions"), QStringLiteral("the papers subscribed to")},
    {QStringLiteral("/qmxcptv1/kline/arenaOpp startKlineArena"), QStringLiteral("checks that the player is in the game")},
    {QStringLiteral("/qmxcptv1/ruzevodovir friendRanking"), QStringLiteral("the friends' ranking")},
    {QStringLiteral("/qmxklinegame/gameDiscuss next"), QStringLiteral("the page of older posts")},
    {QStringLiteral("/qmxvsgame/vsGameWithFriendRoom remindTa"), QStringLiteral("checks the teammate; the program counts its reminders")},
};

// Operations whose writes leave nothing of a user's to keep, and why.
const QHash<QString, QString> kWritesNothingKept = {
    {QStringLiteral("/qmxqa/QAJsonServlet QAJsonServlet"),
     QStringLiteral("the voice assistant answers a question from the market and stores nothing")},
    {QStringLiteral("/qmx/component/qunPaper addReview"),
     QStringLiteral("no screen sends it: the stand-in has no group papers, and keeps only an uploaded part in files")},
};

// Whether an operation only reads, by its name: a reading verb before the rest of the name, or a
// list or an info page. Anything else counts as a write.
using standintest::isReading;

// The first half of an operation's key: "/qmx/chat/" and "chatopp" give "/qmx/chat/chatopp", and
// with a blank and "add" that is the key used in the tables above. No slash is put in, so one of
// the two has to bring it. The request log and the catalogue both go through here, so their keys
// can be compared as text.
QString servletOf(const QString &basePath, const QString &servlet)
{
    return basePath + servlet;
}

// The file's bytes, or for a folder every file's name and digest; what a write changes.
QByteArray stateOf(const QString &path)
{
    const QFileInfo info(path);
    // A path that does not exist lands here too: it is no folder, cannot be opened, and gives an
    // empty state. So a file that first appears during a case counts as changed once something is
    // in it.
    if (!info.isDir()) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // For a folder the state has one line per file, with its path and a digest of its contents. A
    // new file, a removed one and one changed in place therefore all alter it, without the
    // pictures themselves being held in memory.
    QStringList entries;
    QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        QFile file(name);
        file.open(QIODevice::ReadOnly);
        // The digest only serves to notice a change between two looks at the same folder, so a
        // quick one will do.
        entries << name + QLatin1Char(' ') + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
    }
    // The iterator promises no order. Unsorted, the same folder could give two different states,
    // and a case would pass that wrote nothing.
    entries.sort();
    return entries.join(QLatin1Char('\n')).toUtf8();
}

TEST(EveryStoreRestart, EveryStoreFindsWhatAUserMadeInItAfterARestartOnAnotherPort)
{
    qmxInitBundleData();
    // Made once and used for both runs, so that the number of a case is the same in `cases` and in
    // `made`.
    const QList<StoreCase> cases = storeCases();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Filled with one entry per case, in their order. The checks inside `make` are EXPECTs, so a
    // failing case still returns its map and the numbering stays right for the second round.
    QList<QVariantMap> made;
    QSet<QString> written; // operations the cases wrote with ("<servlet> <operation>")
    quint16 firstPort = 0;
    {
        RestartedStandinRun run(folder.path(), kToday);
        ASSERT_TRUE(run.started) << run.server.errorString().toStdString();
        firstPort = run.server.httpPort();

        QSet<QString> covered;
        for (const StoreCase &c : cases) {
            covered.insert(QLatin1String(c.file));
            EXPECT_TRUE(run.filled.keptFiles.contains(QLatin1String(c.file)))
                << c.file << " (" << c.record << ") is not a file the stand-in hands out";
        }
        for (const QString &file : run.filled.keptFiles)
            EXPECT_TRUE(covered.contains(file)) << file.toStdString() << " is kept, but no case makes a record in it";
        // The second half of a line in this table is a promise that another case watches the file.
        // Without this check a misspelt file name would excuse an operation that no one looks at.
        for (auto it = kWritesKeptWith.cbegin(); it != kWritesKeptWith.cend(); ++it)
            EXPECT_TRUE(covered.contains(it.value())) << it.key().toStdString() << " is said to be kept with " << it.value().toStdString()
                                                      << ", which no case covers";

        for (const StoreCase &c : cases) {
            // The cases share their helpers and much of their wording, so a failure would not say
            // which one it belongs to. The trace adds the file and the record to every message
            // until the end of this round.
            SCOPED_TRACE(std::string(c.file) + ": " + c.record);
            const QString path = folder.path() + QLatin1Char('/') + QLatin1String(c.file);
            // Taken before `make`, as a file may already hold seeded records or those of an
            // earlier case. What counts is the change, not that the file is there.
            const QByteArray before = stateOf(path);
            // Drops what the `find` of the previous case sent. The log is read again right after
            // `make`, before this case's `find`, so an operation counts as covered only if making
            // a record sent it.
            run.server.clearRequestLog();
            made << c.make(run);
            // A request without a servlet is filed under its operation's name twice, as in
            // "/qmxqa/QAJsonServlet QAJsonServlet". The catalogue loop below uses the matching
            // rule for entries without a method, and the two must stay alike, or a covered
            // operation would be reported as having no case.
            for (const StandinRequest &r : run.server.requestLog())
                if (!isReading(r.operation))
                    written.insert(servletOf(r.basePath, r.servlet.isEmpty() ? r.operation : r.servlet) + QLatin1Char(' ') + r.operation);
            // The answer may come before the file is written, so the state is polled until it
            // differs. This shows that something reached the file; that it is the right record is
            // left to `find`.
            EXPECT_TRUE(standintest::spinUntil([&] { return stateOf(path) != before; })) << "the record did not reach " << c.file;
            c.find(run, made.last());
        }

        // Whatever a store writes goes into a file it was handed.
        for (const QString &entry : QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            EXPECT_TRUE(run.filled.keptFiles.contains(entry)) << entry.toStdString() << " was written, but not handed out as a kept file";

        // Every operation that writes has a case, or is listed: kept with a case's file, only
        // reading, or keeping nothing on purpose. A listed operation is one the stand-in answers.
        QSet<QString> checked, answered;
        for (const CatalogEntry &e : OperationCatalog::entries()) {
            StandinRequest request;
            request.basePath = e.basePath;
            request.servlet = e.servlet;
            // An entry without a method is named by its servlet, which gives it the same key as
            // the request log gives such a request.
            request.operation = e.method.isEmpty() ? e.servlet : e.method;
            const QString operation = servletOf(e.basePath, e.servlet) + QLatin1Char(' ') + request.operation;
            if (run.server.answererOf(request) != StandinServer::Answerer::Route)
                continue;
            // Entered before the reading ones are sorted out, because the last check needs every
            // operation that is answered, reading or not.
            answered.insert(operation);
            // One reason is enough to pass an operation: its name is one of reading, a case sent
            // it, or one of the three tables has it. `checked` is no reason but keeps an operation
            // that the catalogue lists more than once from being reported again.
            if (isReading(request.operation) || written.contains(operation) || kWritesKeptWith.contains(operation)
                || kOnlyReads.contains(operation) || kWritesNothingKept.contains(operation) || checked.contains(operation))
                continue;
            checked.insert(operation);
            ADD_FAILURE() << operation.toStdString() << " writes, but no case makes a record with it";
        }
        // The other direction: a line whose operation is misspelt, or no longer answered, fails,
        // so the tables cannot collect dead entries. The three have the same type, which is why
        // one loop over their addresses serves for all.
        for (const auto *listed : {&kWritesKeptWith, &kOnlyReads, &kWritesNothingKept})
            for (auto it = listed->cbegin(); it != listed->cend(); ++it)
                EXPECT_TRUE(answered.contains(it.key())) << it.key().toStdString() << " is listed, but the stand-in answers no such operation";
    }

    QTcpServer blocker;
    ASSERT_TRUE(keepTaken(blocker, firstPort));
    RestartedStandinRun again(folder.path(), kToday);
    ASSERT_TRUE(again.started) << again.server.errorString().toStdString();
    ASSERT_NE(again.server.httpPort(), firstPort);
    // Only the finds run now; nothing is made again, so whatever they see was read from the
    // folder. The order is that of the first run, and each one gets the map its own `make`
    // returned.
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string("after the restart, ") + cases[i].file + ": " + cases[i].record);
        cases[i].find(again, made[i]);
    }
}

// What the first run seeded, as a list shows it: the same records at the same times when the
// stand-in starts again a minute later. (The run's own port, in the picture addresses, aside.)
struct SeededList {
    const char *what;
    const char *path;
    Fields fields;
};

QString seededListOf(RestartedStandinRun &run, const SeededList &list)
{
    return textOf(ask(run, Demo, list.path, list.fields))
        .replace(QStringLiteral("127.0.0.1:%1").arg(run.server.httpPort()), QStringLiteral("127.0.0.1:<port>"));
}

TEST(EveryStoreRestart, SeededRecordsKeepTheirTimesWhenTheStandinStartsAgainLater)
{
    qmxInitBundleData();
    // The lists are asked for as the demo account, one request for each. Where an operation is
    // paged the first page is taken, so a seeded record further back is not compared.
    const SeededList lists[] = {
        {"the market's rumours", "/qmxcptv1/grapevine.do", {{"method", "findGrapeVineByType"}, {"type", "5"}, {"page", "1"}}},
        {"the friends' K-line arena games", "/qmxcptv1/kline/arena.do", {{"method", "viewMainKlineArena"}, {"page", "1"}}},
        {"the stock PK contests", "/qmxcptv1/component/stockPK.do", {{"method", "getKartellByPage"}, {"type", "all"}, {"page", "1"}}},
        {"the stock-pick votes", "/qmx/component/roraDuro.do", {{"method", "viewAll"}, {"type", "new"}, {"page", "1"}}},
        {"the quiz games", "/qmxcptv1/ruzevodovir.do", {{"method", "gameList"}, {"type", "1"}, {"page", "1"}}},
        {"the friends' feed", "/qmx/friendsSay.do", {{"method", "findMyFriendsCircleList"}}},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The texts of the first run, in the order of `lists`; the second loop pairs them by their
    // number.
    QStringList first;
    {
        RestartedStandinRun run(folder.path(), kToday);
        ASSERT_TRUE(run.started) << run.server.errorString().toStdString();
        for (const SeededList &list : lists)
            first << seededListOf(run, list);
    }
    // The clock goes from 10:30 to 10:31 on the same day. A store that made its seeded records
    // anew at a start, counting their times back from now, would show them a minute later and
    // fail; one that read them from the folder shows the old times.
    RestartedStandinRun later(folder.path(), kToday.addSecs(60));
    ASSERT_TRUE(later.started) << later.server.errorString().toStdString();
    for (std::size_t i = 0; i < std::size(lists); ++i) {
        SCOPED_TRACE(lists[i].what);
        // Two empty lists, or twice the same short refusal, would be equal too. A text of more
        // than 100 characters is taken as a sign that there are records in it.
        EXPECT_GT(first.at(qsizetype(i)).size(), 100) << first.at(qsizetype(i)).toStdString();
        const QString before = first.at(qsizetype(i)), after = seededListOf(later, lists[i]);
        // Looks for the first place where the texts part, to keep the message short. If one text
        // is the beginning of the other, it stops at the end of the shorter one.
        qsizetype at = 0;
        while (at < before.size() && at < after.size() && before.at(at) == after.at(at))
            ++at;
        // Shows 160 characters of each text, starting up to 120 before the difference: for one at
        // 500 that is 380 to 539. For one at 50 the start would be -70, so it is held at 0. When
        // the texts are equal none of this is printed.
        EXPECT_TRUE(after == before) << "first differs at " << at << ": " << before.mid(std::max<qsizetype>(0, at - 120), 160).toStdString()
                                 << "\n  later: " << after.mid(std::max<qsizetype>(0, at - 120), 160).toStdString();
    }
}

} // namespace everystore
