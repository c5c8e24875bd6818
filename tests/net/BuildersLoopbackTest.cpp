/*
 * Sends the requests of both builders over real HTTP to a server on loopback and compares what
 * arrives with what the builder says it builds. The fixture starts the server and points the
 * process-wide base URLs and open-platform settings at its ports. A request is then sent for an
 * owner object, the test waits until one of the owner's callbacks has run, and the server's
 * request log or the recorded reply is examined. Golden rows drive the operations by selector, a
 * shorter table drives typed methods, and the last test scripts replies to see which callback they
 * reach.
 */
#include "BuildersTestSupport.h"
#include "HttpTestSupport.h"

#include "core/CommonUtil.h"
#include "net/BaseUrls.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/NetWorkManage.h"
#include "net/OpenApiSettings.h"
#include "platform/Keychain.h"
#include "server/OperationCatalog.h"
#include "server/StandinServer.h"
#include "support/WidgetHelpers.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using qmxtest::GoldenRow;
using qmxtest::PlainOwner;
using qmxtest::waitFor;

namespace {

class BuildersLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An in-memory keychain keeps the tests away from the real one; the instance it displaces
        // is kept for TearDown.
        m_previousKeychain = platform::Keychain::setInstance(std::make_unique<platform::MemoryKeychain>());
        OperationCatalog::install(standin);
        // The server must be running before its ports are read below. If it fails to start, the
        // ASSERT skips the test body, but TearDown still runs.
        ASSERT_TRUE(standin.start()) << standin.errorString().toStdString();
        BaseUrls::setCurrent(BaseUrls::singleServer(QStringLiteral("127.0.0.1"), standin.httpPort(),
                                                    standin.quotePort(), standin.gamePort()));
        OpenApiSettings open;
        // Each base ends in a slash because paths are appended to it as they are.
        const QString local = QStringLiteral("http://127.0.0.1:%1/").arg(standin.httpPort());
        open.weiboBase = local + QStringLiteral("2/");
        open.qqBase = local;
        open.wechatBase = local;
        OpenApiSettings::setCurrent(open);
        // Zero keeps the queue's usual send delay out of the running time.
        HttpQueue::shared().setSendDelay(0);
    }
    // Addresses, open-platform settings and the send delay go back to their defaults, not to what
    // an earlier caller had set; only the keychain gets its previous instance back.
    void TearDown() override
    {
        HttpQueue::shared().setSendDelay(HttpQueue::kSendDelayMs);
        OpenApiSettings::setCurrent(OpenApiSettings());
        BaseUrls::setCurrent(BaseUrls());
        standin.stop();
        platform::Keychain::setInstance(std::move(m_previousKeychain));
    }

    // Sends one request with `send` and checks that the stand-in received what the builder builds
    // for `selector` and `args`.
    void expectArrivesAsBuilt(const ApiRequestBuilder &builder, const QString &selector, const QVariantList &args,
                              const std::function<QPointer<QMXHttpRequest>(PlainOwner *)> &send)
    {
        // Built apart from the request that is sent, so the comparison also relies on the builder
        // giving the same result twice for the same arguments.
        const auto expected = builder.buildRequest(selector, args);
        ASSERT_TRUE(expected.valid);
        const bool upload = expected.verb == apiop::Verb::UploadBm || expected.verb == apiop::Verb::Upload;
        // An upload reads its file from the program's directory, so the file must exist before the
        // send. Leaving this block closes it, which flushes the bytes the server is to receive.
        if (upload) {
            QFile file(QDir(CommonUtil::programPath()).filePath(expected.fileName));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("recording");
        }
        PlainOwner owner;
        // The log grows through the whole test, as one server takes all the rows; only the
        // increase belongs to this request.
        const qsizetype before = standin.requestLog().size();
        EXPECT_FALSE(send(&owner).isNull());
        // Either callback ends the wait, so a failed request shows at once instead of after ten
        // seconds.
        ASSERT_TRUE(waitFor([&] { return owner.calls() > 0; }, 10000));
        const QList<StandinRequest> log = standin.requestLog();
        // Exactly one new entry: a repeated request would fail here, and a missing one must not
        // let the previous row's entry be checked in its place.
        ASSERT_EQ(log.size(), before + 1);
        const StandinRequest &got = log.last();
        EXPECT_EQ(got.path, QUrl(expected.url).path());
        // The parameters are expected in the query whatever the verb; a POST carries them a second
        // time in its body.
        EXPECT_EQ(QString::fromUtf8(got.rawQuery), expected.params);
        switch (expected.verb) {
        case apiop::Verb::Get:
            EXPECT_EQ(got.httpMethod, "GET");
            break;
        case apiop::Verb::Post:
            EXPECT_EQ(got.httpMethod, "POST");
            EXPECT_EQ(QString::fromUtf8(got.body), expected.params);
            break;
        case apiop::Verb::UploadBm:
        case apiop::Verb::Upload:
            EXPECT_EQ(got.httpMethod, "POST");
            // Fatal, because the part is read by index below.
            ASSERT_EQ(got.parts.size(), 1);
            // The two upload verbs differ in the part's name: a file "a" arrives as "a.bm" with
            // UploadBm and as "a" with Upload. The file on disk has no suffix in either case.
            EXPECT_EQ(got.parts.at(0).name, expected.verb == apiop::Verb::UploadBm
                                                ? expected.fileName + QStringLiteral(".bm")
                                                : expected.fileName);
            EXPECT_EQ(got.parts.at(0).data, "recording");
            break;
        }
        // Every path-form operation is known to the stand-in and succeeds (the bare bases answer
        // with the quote server's own replies).
        if (!got.basePath.isEmpty() && got.basePath != QLatin1String("/")) {
            EXPECT_TRUE(OperationCatalog::knows(got));
            EXPECT_EQ(owner.finishes.size(), 1);
            // `value(0)` yields an empty variant when no reply was recorded, so that case fails
            // the check instead of reading past the end.
            EXPECT_TRUE(owner.finishes.value(0).toMap().value(QStringLiteral("success")).toBool());
        }
    }

    // Sends every golden row (every operation, and each of its forms) through the builder.
    void sendEveryRow(ApiRequestBuilder &builder, const std::vector<GoldenRow> &rows)
    {
        // A set, since an operation with several forms has several rows but counts once.
        QSet<QString> sent;
        // A fatal failure inside the helper returns from the helper only, so the remaining rows
        // are still sent; the trace tells which row failed.
        for (const GoldenRow &row : rows) {
            SCOPED_TRACE(row.selector);
            const QString selector = QString::fromLatin1(row.selector);
            expectArrivesAsBuilt(builder, selector, row.args, [&](PlainOwner *owner) {
                return builder.send(selector, row.args, owner, HttpBase::finishCallback(owner, &PlainOwner::onDone),
                                    HttpBase::failCallback(owner, &PlainOwner::onFail));
            });
            sent.insert(selector);
        }
        // Compared as whole sets, so an operation added to the table without a golden row fails
        // here, as does a row whose selector the table lacks.
        const QStringList selectors = builder.selectors();
        EXPECT_EQ(sent, QSet<QString>(selectors.cbegin(), selectors.cend()));
    }

    StandinServer standin;

private:
    // Owned here while the in-memory keychain is installed, and handed back in TearDown.
    std::unique_ptr<platform::Keychain> m_previousKeychain;
};

TEST_F(BuildersLoopback, EveryMainApiOperationArrivesAsBuilt)
{
    NetWorkManage builder;
    sendEveryRow(builder, qmxtest::mainApiGoldenRows());
}

TEST_F(BuildersLoopback, EveryComponentsOperationArrivesAsBuilt)
{
    ComponentsNetWorkManage builder;
    sendEveryRow(builder, qmxtest::componentsGoldenRows());
}

// The typed methods take the owner first and hand their arguments on in the selector's order,
// whatever the selector's owner piece ("delegate") or extra pieces ("QueueReset").
TEST_F(BuildersLoopback, TypedMethodsSendTheirOperation)
{
    // Space, non-ASCII characters and a comma make the first value depend on correct encoding. All
    // four values differ, so two swapped arguments show up in the query.
    const QVariant a(QStringLiteral("v0 中,")), b(QStringLiteral("v1")), c(QStringLiteral("v2"));
    const QVariant d(QStringLiteral("v3"));
    NetWorkManage main;
    ComponentsNetWorkManage components;
    // `args` holds the values in the selector's order without the owner, and `send` makes the
    // typed call with the same values. The two deleteComment entries share a first piece but go
    // through different methods, so a mix-up between them would show as a wrong request.
    struct Case {
        const ApiRequestBuilder &builder;
        const char *selector;
        QVariantList args;
        std::function<QPointer<QMXHttpRequest>(PlainOwner *)> send;
    } cases[] = {
        {main, "reqLogin:userAccount:password:type:sessionGet:httpFinish:httpFaild:", {a, b, c, d},
         [&](PlainOwner *o) { return main.reqLogin(o, a, b, c, d, &PlainOwner::onDone, &PlainOwner::onFail); }},
        {main, "login:password:type:delegate:httpFinish:httpFaild:", {a, b, c},
         [&](PlainOwner *o) { return main.login(o, a, b, c, &PlainOwner::onDone, &PlainOwner::onFail); }},
        {main, "getPlateDetails:field:sort:startNum:endNum:plateType:delegate:httpFinish:httpFaild:",
         {a, b, c, 3, 4, d},
         [&](PlainOwner *o) { return main.getPlateDetails(o, a, b, c, 3, 4, d, &PlainOwner::onDone, &PlainOwner::onFail); }},
        {main, "addMyStock:userId:stockFullCode:httpFinish:httpFaild:QueueReset:", {a, b},
         [&](PlainOwner *o) { return main.addMyStock(o, a, b, &PlainOwner::onDone, &PlainOwner::onFail); }},
        {main, "reqForgotPasswordGetPhoneNumber:finishedCallback:failedCallback:", {},
         [&](PlainOwner *o) { return main.reqForgotPasswordGetPhoneNumber(o, &PlainOwner::onDone, &PlainOwner::onFail); }},
        {components, "deleteComment:reviewId:finishedCallback:failedCallback:", {a},
         [&](PlainOwner *o) { return components.deleteCommentReviewId(o, a, &PlainOwner::onDone, &PlainOwner::onFail); }},
        {components, "deleteComment:userId:commentId:httpFinish:httpFaild:", {a, b},
         [&](PlainOwner *o) { return components.deleteComment(o, a, b, &PlainOwner::onDone, &PlainOwner::onFail); }},
    };
    for (const Case &call : cases) {
        SCOPED_TRACE(call.selector);
        expectArrivesAsBuilt(call.builder, QString::fromLatin1(call.selector), call.args, call.send);
    }
}

// An operation marked in the table as carrying "success" ends a refusal in the fail callback;
// the others hand every reply to the finish callback, as it came.
TEST_F(BuildersLoopback, RefusalsOfOperationsThatCheckSuccessReachTheFailPath)
{
    NetWorkManage builder;
    // For a checked operation only a map whose "success" is true finishes. False, the text
    // "false", a map without the key and a reply that is a list all count as refusals. For the
    // unchecked one even a false "success" finishes.
    struct Case {
        bool checked;       // reqUploadContact, marked; or reqModifyPassword, not marked
        QVariant reply;
        bool finishes;
    } cases[] = {
        {true, QVariantMap{{QStringLiteral("success"), true}}, true},
        {true, QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("msg"), QStringLiteral("full")}}, false},
        {true, QVariantMap{{QStringLiteral("success"), QStringLiteral("false")}}, false},
        {true, QVariantMap{{QStringLiteral("list"), QVariantList{}}}, false}, // no "success" at all
        {true, QVariantList{QStringLiteral("a")}, false},
        {false, QVariantMap{{QStringLiteral("success"), false}}, true},
        {false, QVariantMap{{QStringLiteral("success"), true}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf8(QJsonDocument::fromVariant(c.reply).toJson(QJsonDocument::Compact)).toStdString()
                     + (c.checked ? " checked" : " unchecked"));
        // Set before the send, and set anew for each case because the server outlives the loop.
        // The key is the operation's name on the server, not the method's name.
        standin.setReply(c.checked ? QStringLiteral("addcontact") : QStringLiteral("updatePassword"), c.reply);
        // A fresh owner per case starts the counts at zero.
        PlainOwner owner;
        const QString u = QStringLiteral("u1");
        const auto sent = c.checked
                              ? builder.reqUploadContact(&owner, u, QStringLiteral("c"), &PlainOwner::onDone, &PlainOwner::onFail)
                              : builder.reqModifyPassword(&owner, u, QStringLiteral("a"), QStringLiteral("b"),
                                                          &PlainOwner::onDone, &PlainOwner::onFail);
        EXPECT_FALSE(sent.isNull());
        ASSERT_TRUE(waitFor([&] { return owner.calls() > 0; }, 10000));
        // Leaves time for a wrong second callback to arrive; without the pause, a reply reported
        // to both paths could pass the count below.
        qmxtest::wait(20);
        ASSERT_EQ(owner.calls(), 1);
        if (c.finishes) {
            ASSERT_EQ(owner.finishes.size(), 1);
            // The reply is handed on whole, including its "success" entry.
            EXPECT_EQ(owner.finishes.at(0), c.reply);
        } else {
            ASSERT_EQ(owner.fails.size(), 1);
            // The kind sets a refusal by the server's answer apart from other errors, and the
            // message names the operation so that a log entry can be traced.
            EXPECT_EQ(owner.fails.at(0).kind, QMXHttpError::Refused);
            EXPECT_TRUE(owner.fails.at(0).message.contains(QStringLiteral("reqUploadContact")));
        }
    }
    // Ties the behaviour seen above to the flag in the operation table: clearing it would send
    // refusals to the finish callback.
    EXPECT_TRUE(builder.operation(QStringLiteral("reqUploadContact:userId:clist:finishedCallback:failedCallback:"))
                    ->checksSuccess);
}

} // namespace
