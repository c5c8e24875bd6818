/*
 * Runs the HTTP request layer against a loopback server and checks what goes over the wire and
 * what comes back to the caller. A send returns a request that waits its turn in the shared
 * HttpQueue, loads, and then reports to its owner through a finish or a fail callback. Owners that
 * keep records hold an entry for the request under its key, and many tests check when that entry
 * goes away. Callbacks arrive later on the main thread, so the tests wait for them with waitFor
 * and hold requests in a QPointer, because a request frees itself when it is done. The queue is
 * shared by the whole process, so its time-out and send delay must be set before the send they are
 * meant for.
 */
#include "HttpTestSupport.h"

#include "core/CommonUtil.h"
#include "net/QMXBaseManager.h"
#include "support/Files.h"
#include "support/WidgetHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <thread>

using namespace qmxtest;

namespace {

// Creates missing parent folders first, so a path such as "sub/pic.jpg" works. A failed write ends
// only this helper, not the calling test.
void writeProgramFile(const QString &relativePath, const QByteArray &data)
{
    const QString path = CommonUtil::TTPathForDocumentsResourceEtag(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(qmxtest::writeFile(path, data));
}

// Byte i is i * 7 + 3 cut to eight bits: 3, 10, 17 and so on. As 7 is odd, each run of 256 bytes
// holds every byte value once, so line breaks and zero bytes are included and a lost or shifted
// byte shows up in a comparison.
QByteArray pattern(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(i * 7 + 3);
    return b;
}

} // namespace

TEST_F(HttpLoopback, GetSendsTheQueryTextAsItIsAndFinishesOnce)
{
    QMXBaseManager manager;
    // The returned text is already percent-encoded and also carries a uniqkeyid field that is not
    // in this map; both are checked on the server side below.
    const QString params = manager.fetchUrlParam({{QStringLiteral("method"), QStringLiteral("findHomeStock")},
                                                  {QStringLiteral("fdms"), QStringLiteral("sh600000,sz000001")},
                                                  {QStringLiteral("name"), QString::fromUtf8("中 ~.,")}});
    Owner owner;
    const QPointer<QMXHttpRequest> request =
        m_http.doHttpGETForJson(url("/"), params, &owner, &Owner::onDone, &Owner::onFail);
    ASSERT_TRUE(request);
    // Comparing the fully encoded form shows that the query was not encoded a second time.
    EXPECT_EQ(request->url().toString(QUrl::FullyEncoded), url("/?") + params);
    // Recorded on its owner under its address, until it has called back.
    EXPECT_TRUE(request->key().startsWith("0x"));
    EXPECT_EQ(request->key(), QString::asprintf("%p", static_cast<void *>(request.data())));
    EXPECT_TRUE(owner.hasQmxRequest(request->key()));

    ASSERT_TRUE(waitFor([&] { return owner.calls() == 1; }));
    EXPECT_EQ(owner.qmxRequestCount(), 0);
    ASSERT_EQ(owner.finishes.size(), 1);
    // The quote GET is answered like the quote socket would answer it.
    const QVariantMap reply = owner.finishes.first().toMap();
    EXPECT_TRUE(reply.contains("sh600000"));
    EXPECT_TRUE(reply.contains("isRun"));

    ASSERT_EQ(standin().requestLog().size(), 1);
    const StandinRequest got = standin().requestLog().first();
    EXPECT_EQ(got.httpMethod, "GET");
    // The raw bytes must match the text given to the sender, while field() below checks that they
    // decode back to the original characters.
    EXPECT_EQ(got.rawQuery, params.toLatin1());
    EXPECT_EQ(got.operation, "findHomeStock");
    EXPECT_EQ(got.field("name"), QString::fromUtf8("中 ~.,"));
    EXPECT_EQ(got.field("uniqkeyid"), manager.driverUUID());
    EXPECT_TRUE(got.body.isEmpty());

    EXPECT_TRUE(waitFor([&] { return request.isNull(); })); // freed after its last event
    // Leaves time for a wrong second callback to arrive before the count is checked again.
    wait(50);
    EXPECT_EQ(owner.calls(), 1);
}

TEST_F(HttpLoopback, GetWithoutQueryRequestsTheBareUrl)
{
    Owner owner;
    const QPointer<QMXHttpRequest> request =
        m_http.doHttpGETForJson(url("/qmx/user/friend.do"), QString(), &owner, &Owner::onDone, &Owner::onFail);
    ASSERT_TRUE(request);
    // An empty query must not leave a trailing "?" on the URL.
    EXPECT_EQ(request->url().toString(), url("/qmx/user/friend.do"));
    ASSERT_TRUE(waitFor([&] { return owner.calls() == 1; }));
    ASSERT_EQ(owner.finishes.size(), 1);
    EXPECT_EQ(owner.finishes.first().toMap().value("success"), true);
    ASSERT_EQ(standin().requestLog().size(), 1);
    EXPECT_TRUE(standin().requestLog().first().rawQuery.isEmpty());
    // There is no method field in this request, so the operation name comes from the path:
    // /qmx/user/friend.do gives "user/friend".
    EXPECT_EQ(standin().requestLog().first().operation, "user/friend");
}

TEST_F(HttpLoopback, PostSendsTheQueryInTheUrlAndAsFormBody)
{
    QMXBaseManager manager;
    const QString params = manager.fetchUrlParam({{QStringLiteral("method"), QStringLiteral("addComment")},
                                                  {QStringLiteral("text"), QString::fromUtf8("好 a+b")},
                                                  {QStringLiteral("price"), 12.35}});
    // The second round posts an empty query: the body is then empty too, but the form content type
    // must still be sent.
    for (const QString &query : {params, QString()}) {
        // Both rounds expect exactly one logged request, so the first one's entry has to go.
        standin().clearRequestLog();
        Owner owner;
        m_http.doHttpPOSTForJson(url("/test/echo.do"), query, &owner, &Owner::onDone, &Owner::onFail);
        ASSERT_TRUE(waitFor([&] { return owner.calls() == 1; }));
        ASSERT_EQ(owner.finishes.size(), 1);
        const QVariantMap echo = owner.finishes.first().toMap();
        EXPECT_EQ(echo.value("method"), "POST");
        EXPECT_EQ(echo.value("rawQuery"), query);
        EXPECT_EQ(echo.value("body"), query);
        EXPECT_EQ(echo.value("contentType"), "application/x-www-form-urlencoded");
        ASSERT_EQ(standin().requestLog().size(), 1);
        if (!query.isEmpty()) {
            const StandinRequest got = standin().requestLog().first();
            EXPECT_EQ(got.formFields, got.queryFields);
            EXPECT_EQ(got.field("text"), QString::fromUtf8("好 a+b"));
            // The double must travel in its short form, not with the digits of its inexact binary
            // value.
            EXPECT_EQ(got.field("price"), "12.35");
        }
    }
}

TEST_F(HttpLoopback, UploadSendsOneFilePart)
{
    writeProgramFile("voice.amr", pattern(3001));
    writeProgramFile("sub/pic.jpg", pattern(70000));
    // The first sender adds ".bm" to the name on the wire, although the file on disk is plain
    // voice.amr. The second sends the name unchanged. In neither case does the root folder become
    // part of the name: "sub/" is used only to find the file.
    const struct {
        bool bm;
        const char *root;
        const char *name;
        const char *partName;
        int bytes;
    } cases[] = {
        {true, "", "voice.amr", "voice.amr.bm", 3001},
        {false, "sub/", "pic.jpg", "pic.jpg", 70000},
    };
    for (const auto &c : cases) {
        standin().clearRequestLog();
        Owner owner;
        const QString params = QStringLiteral("method=upload&fileType=1");
        if (c.bm)
            m_http.uploadFileToServer(url("/test/upload.do"), params, c.root, c.name, &owner, &Owner::onDone,
                                      &Owner::onFail);
        else
            m_http.uploadFileToServerAndFileNameNotBm(url("/test/upload.do"), params, c.root, c.name, &owner,
                                                      &Owner::onDone, &Owner::onFail);
        ASSERT_TRUE(waitFor([&] { return owner.calls() == 1; })) << c.name;
        ASSERT_EQ(owner.finishes.size(), 1);
        const QVariantList parts = owner.finishes.first().toMap().value("parts").toList();
        ASSERT_EQ(parts.size(), 1);
        const QVariantMap part = parts.first().toMap();
        EXPECT_EQ(part.value("name"), c.partName);
        EXPECT_EQ(part.value("fileName"), c.partName);
        EXPECT_EQ(part.value("bytes").toInt(), c.bytes);
        EXPECT_EQ(part.value("contentType"), "application/octet-stream");

        ASSERT_EQ(standin().requestLog().size(), 1);
        const StandinRequest got = standin().requestLog().first();
        EXPECT_EQ(got.httpMethod, "POST");
        EXPECT_EQ(got.rawQuery, params.toLatin1()); // the query stays in the URL only
        EXPECT_TRUE(got.formFields.isEmpty());
        // Only the start is compared, because the boundary text that follows is not fixed by the
        // test.
        EXPECT_TRUE(got.contentType.startsWith("multipart/form-data; boundary="));
        EXPECT_EQ(got.parts.first().data, pattern(c.bytes));
        // Looked for in the body, so this is the header of the part itself, for example
        // "Content-Length: 3001", and not the length of the whole request.
        EXPECT_TRUE(got.body.contains("Content-Length: " + QByteArray::number(c.bytes) + "\r\n"));
    }
}

TEST_F(HttpLoopback, UploadWithoutAFileFailsWithoutSending)
{
    writeProgramFile("empty.amr", QByteArray());
    // A file of the documents folder, but outside the program's own folder.
    ASSERT_TRUE(qmxtest::writeFile(CommonUtil::TTPathForDocumentsResource("outside.amr"), "data"));

    // In order: no name, a file that does not exist, a file of zero bytes, a path that climbs out
    // of the program's folder, and a folder instead of a file. All five must end in the same
    // FileMissing error.
    const struct {
        const char *root;
        const char *name;
    } cases[] = {{"", ""}, {"", "missing.amr"}, {"", "empty.amr"}, {"../", "outside.amr"}, {"", "."}};
    for (const auto &c : cases) {
        Owner owner;
        const QPointer<QMXHttpRequest> request = m_http.uploadFileToServer(
            url("/test/upload.do"), QStringLiteral("method=upload"), c.root, c.name, &owner, &Owner::onDone,
            &Owner::onFail);
        // Even a send that cannot succeed returns a request; its failure is delivered later from
        // the event loop, so a caller sees one order of events for every outcome.
        ASSERT_TRUE(request);
        EXPECT_EQ(owner.calls(), 0) << "never called back from inside the sender";
        ASSERT_TRUE(waitFor([&] { return owner.calls() == 1; })) << c.name;
        ASSERT_EQ(owner.fails.size(), 1);
        EXPECT_EQ(owner.fails.first().kind, QMXHttpError::FileMissing);
        EXPECT_EQ(owner.qmxRequestCount(), 0);
    }
    // An upload sent by mistake would need a moment to reach the server, so the log is checked
    // only after a short wait.
    wait(50);
    EXPECT_TRUE(standin().requestLog().isEmpty());
}

// Five owners get their answers from three requests: the three GETs share one load and each POST
// makes its own.
TEST_F(HttpLoopback, IdenticalGetsShareOneLoadPostsNever)
{
    const QString slow = url("/test/slow.do");
    const QString query = QStringLiteral("ms=400");
    Owner a, b, c, p1, p2;
    m_http.doHttpGETForJson(slow, query, &a, &Owner::onDone, &Owner::onFail);
    // The first GET must already be on the server, so that the next ones join a load in progress
    // and not one that is still queued.
    ASSERT_TRUE(waitFor([&] { return standin().requestLog().size() == 1; }));
    // While it loads: two more identical GETs, and two POSTs of the same URL.
    m_http.doHttpGETForJson(slow, query, &b, &Owner::onDone, &Owner::onFail);
    m_http.doHttpGETForJson(slow, query, &c, &Owner::onDone, &Owner::onFail);
    m_http.doHttpPOSTForJson(slow, query, &p1, &Owner::onDone, &Owner::onFail);
    m_http.doHttpPOSTForJson(slow, query, &p2, &Owner::onDone, &Owner::onFail);

    ASSERT_TRUE(waitFor([&] { return a.calls() && b.calls() && c.calls() && p1.calls() && p2.calls(); }, 5000));
    for (Owner *o : {&a, &b, &c, &p1, &p2}) {
        ASSERT_EQ(o->finishes.size(), 1);
        EXPECT_TRUE(o->fails.isEmpty());
        EXPECT_EQ(o->finishes.first().toMap().value("slept").toInt(), 400);
        EXPECT_EQ(o->qmxRequestCount(), 0);
    }
    int gets = 0, posts = 0;
    // The conditional yields the counter variable itself, so the increment goes to gets or to
    // posts.
    for (const StandinRequest &r : standin().requestLog())
        (r.httpMethod == "GET" ? gets : posts)++;
    EXPECT_EQ(gets, 1);
    EXPECT_EQ(posts, 2);
}

// 512000 bytes still pass and 512001 fail when the length is announced. Without a Content-Length
// the limit has to work on the bytes received so far.
TEST_F(HttpLoopback, SizeLimitIsInclusive)
{
    const struct {
        const char *path;
        int bytes;
        bool finishes;
    } cases[] = {
        {"/test/large.do", 512000, true},
        {"/test/large.do", 512001, false},
        {"/test/stream.do", 512000, true}, // no Content-Length: counted as it arrives
        {"/test/stream.do", 600000, false},
    };
    for (const auto &c : cases) {
        Owner owner;
        m_http.doHttpGETForJson(url(c.path), QStringLiteral("bytes=%1").arg(c.bytes), &owner, &Owner::onDone,
                                &Owner::onFail);
        ASSERT_TRUE(waitFor([&] { return owner.calls() == 1; }, 5000)) << c.path << c.bytes;
        if (c.finishes) {
            ASSERT_EQ(owner.finishes.size(), 1);
            // The JSON around the pad text takes 25 bytes, so a body of 512000 bytes carries a pad
            // of 511975. Checking it shows that an accepted reply arrived whole.
            EXPECT_EQ(owner.finishes.first().toMap().value("pad").toString().size(), c.bytes - 25);
        } else {
            ASSERT_EQ(owner.fails.size(), 1);
            EXPECT_EQ(owner.fails.first().kind, QMXHttpError::ReplyTooLarge);
        }
        EXPECT_EQ(owner.qmxRequestCount(), 0);
    }
}

TEST_F(HttpLoopback, RepliesAreDecodedWhateverTheirStatus)
{
    // Null means that the finish callback runs with an invalid QVariant, which is what a bare
    // scalar or an empty body gives. FailJson is the only outcome that uses the fail callback.
    enum Outcome { List, Null, Map, FailJson };
    const struct {
        const char *path;
        const char *query;
        Outcome outcome;
    } cases[] = {
        {"/test/array.do", "", List},
        {"/test/scalar.do", "", Null},       // "text"
        {"/test/scalar.do", "value=5", Null},
        {"/test/scalar.do", "value=", Null}, // empty body
        {"/test/json500.do", "", Map},
        {"/test/html500.do", "", FailJson},
        {"/favicon.ico", "", Map},           // a JSON 404
    };
    for (const auto &c : cases) {
        PlainOwner owner;
        m_http.doHttpGETForJson(url(c.path), QString::fromLatin1(c.query), &owner, &PlainOwner::onDone,
                                &PlainOwner::onFail);
        ASSERT_TRUE(waitFor([&] { return owner.calls() == 1; })) << c.path;
        // A reply reported twice, for instance as finish and then as fail, would show up in this
        // short wait.
        wait(20);
        ASSERT_EQ(owner.calls(), 1) << c.path;
        switch (c.outcome) {
        case List:
            ASSERT_EQ(owner.finishes.size(), 1);
            EXPECT_EQ(owner.finishes.first().toList().size(), 2);
            break;
        case Null:
            ASSERT_EQ(owner.finishes.size(), 1) << c.path << c.query;
            EXPECT_FALSE(owner.finishes.first().isValid()) << c.path << c.query;
            break;
        case Map:
            ASSERT_EQ(owner.finishes.size(), 1);
            // The HTTP status alone does not make a request fail: the JSON bodies sent with 500
            // and 404 still reach the finish callback, and the caller must look at "success".
            EXPECT_EQ(owner.finishes.first().toMap().value("success"), false);
            break;
        case FailJson:
            ASSERT_EQ(owner.fails.size(), 1);
            EXPECT_EQ(owner.fails.first().kind, QMXHttpError::InvalidJson);
            // The error is about the body, which is HTML, but it keeps the status so the caller
            // can still tell a server error.
            EXPECT_EQ(owner.fails.first().httpStatus, 500);
            break;
        }
    }
}

TEST_F(HttpLoopback, FreedOwnersAreNeverCalled)
{
    int calls = 0;
    // A generic lambda, so that the same counter can serve as finish and as fail callback although
    // their argument types differ.
    auto count = [&calls](const auto &) { ++calls; };
    auto *bookkeeper = new Owner;
    auto *plain = new PlainOwner;
    // The values n=1 and n=2 make the two URLs differ. Identical GETs would share one load, and
    // the load count below would then say nothing about each owner.
    const QPointer<QMXHttpRequest> first =
        m_http.doHttpGETForJson(url("/test/slow.do"), QStringLiteral("ms=300&n=1"), bookkeeper, count, count);
    const QPointer<QMXHttpRequest> second =
        m_http.doHttpGETForJson(url("/test/slow.do"), QStringLiteral("ms=300&n=2"), plain, count, count);
    // Both loads must be running on the server before the owners go; otherwise this would only
    // test requests that were still queued.
    ASSERT_TRUE(waitFor([&] { return standin().requestLog().size() == 2; }));

    delete bookkeeper; // cancels what it recorded
    delete plain;      // keeps no record: its load goes on, but nobody is called
    // Checked with no wait in between: deleting the recording owner has to drop its load at once,
    // which leaves only the other one.
    EXPECT_EQ(HttpQueue::shared().loadCount(), 1);
    ASSERT_TRUE(waitFor([&] { return first.isNull(); }));
    ASSERT_TRUE(waitFor([&] { return HttpQueue::shared().loadCount() == 0; }));
    EXPECT_TRUE(waitFor([&] { return second.isNull(); }));
    // Longer than the 300 ms the server takes, so a late reply to either request would have been
    // counted by now.
    wait(400);
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpLoopback, DetachedRecordsDeliverNothing)
{
    // Finished record, request still loading: no callback, and the entry is left to the owner.
    Owner finished;
    QPointer<QMXHttpRequest> r1 = m_http.doHttpGETForJson(url("/test/slow.do"), QStringLiteral("ms=100&n=1"),
                                                          &finished, &Owner::onDone, &Owner::onFail);
    // The record must exist before it can be marked as finished below.
    ASSERT_TRUE(r1 && r1->qmxDelegate());
    // Copied now, because the request frees itself before the key is looked up again.
    const QString key = r1->key();
    r1->qmxDelegate()->setFinish(true);

    // Cleared by its owner: cancelled at once, the entry stays until the owner forgets it.
    Owner cleared;
    QPointer<QMXHttpRequest> r2 = m_http.doHttpGETForJson(url("/test/slow.do"), QStringLiteral("ms=100&n=2"),
                                                          &cleared, &Owner::onDone, &Owner::onFail);
    // No event loop has run since the send, so the request is cancelled before it could start
    // loading.
    cleared.clearQMXHttpRequest();

    ASSERT_TRUE(waitFor([&] { return r1.isNull() && r2.isNull(); }));
    // Outlasts the 100 ms reply of the second request, had it been sent after all.
    wait(150);
    EXPECT_EQ(finished.calls() + cleared.calls(), 0);
    EXPECT_TRUE(finished.hasQmxRequest(key));
    EXPECT_EQ(cleared.qmxRequestCount(), 1);
    // Cancelled while still waiting for its turn: it never went out.
    EXPECT_EQ(standin().requestCount("slow"), 1);
    EXPECT_EQ(HttpQueue::shared().loadCount(), 0);
}

TEST_F(HttpLoopback, MissingCallbacksFollowTheRegistrationRules)
{
    // The last column tells whether the owner still holds the entry once the request is gone. Only
    // a failure without a fail callback leaves it there; a finish removes it with or without a
    // callback.
    const struct {
        bool withFinish;
        bool withFail;
        const char *path;
        bool stillRecorded;
    } cases[] = {
        {false, true, "/test/array.do", false},   // unregistered even without a finish callback
        {true, false, "/test/html500.do", true},  // a fail nobody answers leaves the record
        {true, true, "/test/html500.do", false},
        {false, false, "/test/array.do", false},
    };
    for (const auto &c : cases) {
        Owner owner;
        QPointer<QMXHttpRequest> r;
        if (c.withFinish && c.withFail)
            r = m_http.doHttpGETForJson(url(c.path), {}, &owner, &Owner::onDone, &Owner::onFail);
        else if (c.withFinish)
            r = m_http.doHttpGETForJson(url(c.path), {}, &owner, &Owner::onDone, nullptr);
        else if (c.withFail)
            r = m_http.doHttpGETForJson(url(c.path), {}, &owner, nullptr, &Owner::onFail);
        else
            r = m_http.doHttpGETForJson(url(c.path), {}, &owner, nullptr, nullptr);
        ASSERT_TRUE(r);
        // Taken while the request is alive; the lookup below happens after it has freed itself.
        const QString key = r->key();
        ASSERT_TRUE(waitFor([&] { return r.isNull(); })) << c.path;
        EXPECT_EQ(owner.hasQmxRequest(key), c.stillRecorded) << c.path << c.withFinish << c.withFail;
        // Compares the text, not the pointers. Of the paths in the table only html500 ends in a
        // fail, since its body is not JSON.
        const bool fails = std::string(c.path) == "/test/html500.do";
        // One call is expected only if the callback for the actual outcome was given. In the
        // second case the request fails and only a finish callback exists, so the count is 0.
        EXPECT_EQ(owner.calls(), (fails ? c.withFail : c.withFinish) ? 1 : 0);
        owner.clearQMXHttpRequest(); // finds the request gone: nothing happens
    }
}

TEST_F(HttpLoopback, AtMostFiveLoadsAtOnceInOrder)
{
    // The requests refer to their owners by address, so each owner is allocated on its own;
    // growing the vector moves only the pointers.
    std::vector<std::unique_ptr<Owner>> owners;
    for (int i = 0; i < 7; ++i) {
        owners.push_back(std::make_unique<Owner>());
        // A different n for each request keeps the GETs from sharing a load and lets the log show
        // their order.
        m_http.doHttpGETForJson(url("/test/slow.do"), QStringLiteral("ms=400&n=%1").arg(i), owners.back().get(),
                                &Owner::onDone, &Owner::onFail);
    }
    // Five go at once and two wait; however the loads and the event loop interleave, no more than
    // five are ever loading.
    int mostLoading = 0;
    // The load count is sampled on each check in both waits, since a single reading could miss the
    // moment when too many are running.
    ASSERT_TRUE(waitFor([&] {
        mostLoading = std::max(mostLoading, HttpQueue::shared().loadCount());
        return standin().requestLog().size() >= 5;
    }));
    ASSERT_TRUE(waitFor([&] {
        mostLoading = std::max(mostLoading, HttpQueue::shared().loadCount());
        return std::all_of(owners.begin(), owners.end(), [](const auto &o) { return o->finishes.size() == 1; });
    }, 30000));
    // Equality checks both sides: never more than five at once, and five really did run side by
    // side.
    EXPECT_EQ(mostLoading, 5);
    const QList<StandinRequest> log = standin().requestLog();
    ASSERT_EQ(log.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(log.at(i).field("n").toInt(), i);
}

TEST_F(HttpLoopback, OnlyUnresolvedHostsAreRetried)
{
    // Listening without a port number lets the system pick a free one. After close() nothing
    // listens there, so a connection to it is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();

    // The reserved .invalid domain does not resolve, so that request is tried three times. The
    // refused connection has a resolved address and must fail after one attempt.
    const struct {
        QString url;
        int attempts;
        QMXHttpError::Kind kind;
    } cases[] = {
        {QStringLiteral("http://qmx-no-such-host.invalid/qmx/"), 3, QMXHttpError::HostNotFound},
        {QStringLiteral("http://127.0.0.1:%1/qmx/").arg(closedPort), 1, QMXHttpError::NetworkError},
    };
    for (const auto &c : cases) {
        // The spy has to exist before the send, or it would miss the first attempt.
        QSignalSpy started(&HttpQueue::shared(), &HttpQueue::loadStarted);
        Owner owner;
        m_http.doHttpGETForJson(c.url, QStringLiteral("method=x"), &owner, &Owner::onDone, &Owner::onFail);
        ASSERT_TRUE(waitFor([&] { return owner.calls() == 1; }, 20000)) << c.url.toStdString();
        ASSERT_EQ(owner.fails.size(), 1);
        EXPECT_EQ(owner.fails.first().kind, c.kind);
        EXPECT_EQ(started.size(), c.attempts) << c.url.toStdString();
        // The second signal argument is the attempt number, counted from 1: three attempts must
        // report 1, 2 and 3.
        for (int i = 0; i < started.size(); ++i)
            EXPECT_EQ(started.at(i).at(1).toInt(), i + 1);
    }
}

TEST_F(HttpLoopback, QuietLoadTimesOut)
{
    // The server stays silent for 3 s, far beyond this limit, so the time-out always comes first.
    HttpQueue::shared().setTimeout(200);
    Owner owner;
    QElapsedTimer clock;
    clock.start();
    m_http.doHttpGETForJson(url("/test/slow.do"), QStringLiteral("ms=3000"), &owner, &Owner::onDone, &Owner::onFail);
    ASSERT_TRUE(waitFor([&] { return owner.calls() == 1; }, 30000));
    // A time-out, not the reply that comes after 3 s: the kind tells them apart, however late.
    ASSERT_EQ(owner.fails.size(), 1);
    EXPECT_EQ(owner.fails.first().kind, QMXHttpError::Timeout);
    // Slightly below the 200 ms limit, to allow for a timer that fires a little early.
    EXPECT_GE(clock.elapsed(), 190);
    // Let the network thread finish the abort of the open connection before the process ends:
    // Qt leaks its connection objects when it is torn down in the middle of that.
    wait(300);
}

// A reply that keeps coming, a little at a time, never times out however long it takes in all:
// the idle time counts from the last bytes that arrived. The peer answers one request with a
// JSON body written a few bytes at a time, each pause well inside the time-out.
TEST_F(HttpLoopback, TricklingReplyDoesNotTimeOut)
{
    // Pauses far shorter than the time-out (a loaded machine may stretch them several times over),
    // and a whole reply far longer than it.
    const int timeoutMs = 800;
    const int pauseMs = 100;
    // The body has 47 bytes, so it takes 24 writes of two bytes, the last carrying a single one.
    // At 100 ms each that is about 2.4 s, three times the time-out.
    const QByteArray body = R"({"success":true,"trickled":"slowly but surely"})";
    constexpr int piece = 2; // bytes per write: about 24 writes, two and a half seconds in all
    HttpQueue::shared().setTimeout(timeoutMs);

    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
    // Collects the request over several reads, since its header may arrive in pieces.
    QByteArray request;
    QObject::connect(&peer, &QTcpServer::newConnection, &peer, [&] {
        QTcpSocket *socket = peer.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
            request += socket->readAll();
            // Nothing is answered until the blank line that ends the header is in. The property on
            // the socket keeps a later read from starting a second reply.
            if (!request.contains("\r\n\r\n") || socket->property("answering").toBool())
                return;
            socket->setProperty("answering", true);
            // The full length is announced at the start, so the client knows that the reply is
            // incomplete until the last piece arrives.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
            // Owned by the socket, so the timer cannot fire after the socket is gone.
            auto *drip = new QTimer(socket);
            // The position lives inside the lambda and advances between calls, which is why it is
            // mutable. The body is held by reference and must outlive the peer, as it does by
            // being declared first.
            QObject::connect(drip, &QTimer::timeout, socket, [socket, drip, &body, sent = qsizetype(0)]() mutable {
                socket->write(body.mid(sent, piece));
                sent += piece;
                // Disconnecting still writes out what is buffered before it closes, so the last
                // piece is not lost.
                if (sent >= body.size()) {
                    drip->stop();
                    socket->disconnectFromHost();
                }
            });
            drip->start(pauseMs);
        });
    });

    Owner owner;
    QElapsedTimer clock;
    clock.start();
    m_http.doHttpGETForJson(QStringLiteral("http://127.0.0.1:%1/test/trickle.do").arg(peer.serverPort()),
                            QStringLiteral("method=x"), &owner, &Owner::onDone, &Owner::onFail);
    ASSERT_TRUE(waitFor([&] { return owner.calls() == 1; }, 5000));
    // The message after the check is evaluated only if the check fails, so first() is not called
    // on an empty list.
    ASSERT_EQ(owner.fails.size(), 0) << owner.fails.first().message.toStdString();
    EXPECT_EQ(owner.finishes.first().toMap().value("trickled"), "slowly but surely");
    // More than 1600 ms in all with a limit of 800 ms: a time-out counted from the start of the
    // request would have ended it.
    EXPECT_GT(clock.elapsed(), 2 * timeoutMs) << "the whole reply took longer than the time-out";
}

TEST_F(HttpLoopback, EachSendWaitsWithoutBlocking)
{
    // Must be set before the send, as the test measures the wait between the call and the start of
    // its load.
    HttpQueue::shared().setSendDelay(HttpQueue::kSendDelayMs);
    Owner owner;
    QElapsedTimer clock;
    clock.start();
    // -1 means that no load has started. The slot below fills it once, so later starts would not
    // overwrite the first time.
    qint64 startedAt = -1;
    // The queue outlives this test, and the slot refers to local variables. The connection ends
    // with this object, which is declared last and so destroyed before them.
    QObject context;
    QObject::connect(&HttpQueue::shared(), &HttpQueue::loadStarted, &context, [&] {
        if (startedAt < 0)
            startedAt = clock.elapsed();
    });
    m_http.doHttpGETForJson(url("/qmx/a.do"), QStringLiteral("method=x"), &owner, &Owner::onDone, &Owner::onFail);
    // A sender that slept through the delay would have started the load before the call returned.
    EXPECT_EQ(startedAt, -1) << "the sender must not sleep";
    EXPECT_TRUE(standin().requestLog().isEmpty());
    ASSERT_TRUE(waitFor([&] { return owner.calls() == 1; }));
    // Two milliseconds of slack for timer rounding.
    EXPECT_GE(startedAt, HttpQueue::kSendDelayMs - 2) << "sent before its delay";
    EXPECT_GE(clock.elapsed(), HttpQueue::kSendDelayMs - 2);
}

TEST_F(HttpLoopback, SendsFromOtherThreadsCallBackOnTheMainThread)
{
    PlainOwner owner;
    QThread *callbackThread = nullptr;
    QPointer<QMXHttpRequest> fromWorker;
    std::thread worker([&] {
        fromWorker = m_http.doHttpGETForJson(url("/test/array.do"), QString(), &owner,
                                             [&](const QVariant &reply) {
                                                 callbackThread = QThread::currentThread();
                                                 owner.onDone(reply);
                                             },
                                             &PlainOwner::onFail);
    });
    // The main thread is blocked until here, so no callback can have run yet. After the join the
    // values written by the worker can be read without a lock.
    worker.join();
    // A send from another thread returns null, so the caller gets no handle to an object that
    // lives on the main thread; the answer comes through the callback alone.
    EXPECT_TRUE(fromWorker.isNull());
    ASSERT_TRUE(waitFor([&] { return owner.calls() == 1; }));
    EXPECT_EQ(callbackThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(owner.finishes.first().toList().size(), 2);
}

// Needs no server, so it does without the fixture. QVariantMap keeps its keys sorted, which fixes
// the order of the fields.
TEST(HttpRequest, FormTextOfADictionary)
{
    const QVariantMap params{{"a", QStringLiteral("x y")},
                             {"b", QString::fromUtf8("中+")},
                             {"c", 5},
                             {"d", QStringLiteral("&=")}};
    // The integer under "c" is left out, as only the text values are written. The "&" and "="
    // inside a value are escaped, so they cannot be taken for separators.
    EXPECT_EQ(QMXHttpRequest::getParamsHttpBody(params), "a=x+y&b=%E4%B8%AD+&d=%26%3D");
    EXPECT_EQ(QMXHttpRequest::getParamsHttpBody({}), "");
}
