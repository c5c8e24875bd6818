// The address-book upload against the stand-in, with the request the network layer installs: what
// the server receives, and that only a confirmed upload marks its numbers as sent.
#include "QtPrinters.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXContactDatabase.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "core/SqlQuery.h"
#include "core/UploadContact.h"
#include "core/UploadContactSQL.h"
#include "net/NetWorkManage.h"
#include "net/NetworkSetup.h"
#include "platform/AddressBook.h"
#include "platform/Services.h"
#include "platform/UserDefaults.h"

#include "support/CatalogStandinFixture.h"
#include "support/Files.h"
#include "support/SignIn.h"
#include "support/TestEnvironment.h"
#include "support/WidgetHelpers.h"
#include "support/mock/RecordingUploadDelegate.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test starts with a signed-in user, an address book of three cards and an uploader that
// reports to a recording delegate. The cards hold four phone entries but three distinct numbers,
// because 13700137000 appears on two of them.
class ContactUploadTest : public qmxtest::CatalogStandinFixture {
protected:
    void SetUp() override
    {
        CatalogStandinFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this check is
        // what stops the rest from running on a half-made fixture.
        ASSERT_FALSE(HasFatalFailure());
        networksetup::install();

        // The book is a vCard file that the user chose.
        ASSERT_FALSE(qmxtest::installVCardBook(
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:张三\r\nTEL;TYPE=CELL:138-0013-8000\r\nEND:VCARD\r\n"
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Wang \"Q\" Back\\\\slash\r\n"
                         "TEL;TYPE=CELL:+86-139-0013-9000\r\nTEL;TYPE=HOME:+86 137 0013 7000\r\nEND:VCARD\r\n"
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:137*0013*7000\r\nEND:VCARD\r\n")
                         .isEmpty());

        qmxtest::signIn(m_userId);
        m_uploader = std::make_unique<UploadContact>();
        m_uploader->setDelegate(&m_delegate);
    }

    // The uploader is destroyed first, while its delegate and the shared services still exist. The
    // hooks cleared next are static, so they would otherwise carry over into the next test of the
    // same process.
    void TearDown() override
    {
        m_uploader.reset();
        UploadContact::setUploader({});
        QMXBaseViewController::setSaveQueryStockUploader({});
        Session::current().signOut();
        RootController::setQuoteConnectionFactory({});
        NetWorkManage::netWorkRelease();
        platform::Services::reset();
        QMXContactDatabase::resetShared();
        CatalogStandinFixture::TearDown();
    }

    // The finish count is compared with its value from before the call, so a second run in one
    // test waits for its own end and not the earlier one. A time-out here returns only from this
    // helper; the callers' request counts then show the failure.
    void run()
    {
        const int before = m_delegate.finished;
        m_uploader->uploadUserContactWithTimeTnterval();
        ASSERT_TRUE(qmxtest::waitFor([&] { return m_delegate.finished > before; }, 15000));
    }

    // Rows come back in ID order, which differs from the order of the uploaded list. EXPECT is
    // used because ASSERT needs a function that returns void.
    QStringList unsent() const
    {
        QStringList out;
        SqlQuery q(QStringLiteral("select phoneNumber from ContactDataBase where myUserId=? and isUpload=0 order by ID"),
                   QMXContactDatabase::shareDatabase());
        q.bind(m_userId);
        EXPECT_TRUE(q.exec());
        while (q.next())
            out << q.text("phoneNumber");
        return out;
    }

    QString storedTime() const { return UploadContactSQL().selectContactTime(m_userId); }

    // Not const: the refusal test switches users, and unsent() and storedTime() follow the current
    // value.
    QString m_userId = QStringLiteral("1001");
    qmxtest::RecordingUploadDelegate m_delegate;
    std::unique_ptr<UploadContact> m_uploader;
};

// Compared as exact text, so key order, entry order and escaping all count. Separators and the +86
// prefix are gone: "+86-139-0013-9000" becomes 13900139000. The doubled backslash is JSON escaping
// for the single one in the name.
const QString kExpectedList =
    // "+86 137 0013 7000" on Wang's card counts by its digits: the number is Wang's before the
    // nameless card's.
    QStringLiteral(R"({"cList":[{"contactName":"Wang \"Q\" Back\\slash","userNumber":"13700137000","photoId":""},)"
                   R"({"contactName":"Wang \"Q\" Back\\slash","userNumber":"13900139000","photoId":""},)"
                   R"({"contactName":"张三","userNumber":"13800138000","photoId":""}]})");

} // namespace

TEST_F(ContactUploadTest, ServerReceivesTheListAndConfirmedNumbersAreMarked)
{
    ASSERT_TRUE(UploadContact::hasUploader());
    run();
    ASSERT_EQ(standin().requestCount(QStringLiteral("addcontact")), 1);
    const StandinRequest got = standin().lastRequest(QStringLiteral("addcontact"));
    EXPECT_EQ(got.httpMethod, "POST");
    EXPECT_EQ(got.path, QStringLiteral("/qmx/user/addcontact.do"));
    // Guards the at() calls below, which need three fields; further fields may follow them.
    ASSERT_GE(got.formFields.size(), 3);
    EXPECT_EQ(got.formFields.at(0), qMakePair(QStringLiteral("method"), QStringLiteral("addcontact")));
    EXPECT_EQ(got.formFields.at(1), qMakePair(QStringLiteral("userId"), QStringLiteral("1001")));
    EXPECT_EQ(got.formFields.at(2), qMakePair(QStringLiteral("clist"), kExpectedList));
    EXPECT_EQ(m_delegate.begun, 1);

    EXPECT_EQ(unsent(), QStringList());
    EXPECT_FALSE(storedTime().isEmpty());
}

// An upload the server refuses ("success" false) or fails on (an error page) leaves its numbers
// for the next run, which sends them again, and does not count for the throttle.
TEST_F(ContactUploadTest, RefusedOrFailedUploadIsSentAgainNextTime)
{
    const struct {
        const char *why;
        StandinReply reply;
    } cases[] = {
        {"success false", StandinReply::json(QVariantMap{{"success", false}, {"msg", "busy"}})},
        {"HTTP 500", StandinReply::raw("<html><body>Internal Server Error</body></html>", "text/html", 500)},
    };
    // Running total over both cases, since the request log is not cleared between runs: each case
    // adds two, one refused and one accepted.
    int sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // A new user for each case, "successfalse" and then "HTTP500", so numbers marked and times
        // stored by the case before cannot affect this one.
        m_userId = QString::fromLatin1(c.why).remove(QLatin1Char(' '));
        qmxtest::signIn(m_userId);
        standin().setReply(QStringLiteral("addcontact"), c.reply);
        run();
        ASSERT_EQ(standin().requestCount(QStringLiteral("addcontact")), ++sent);
        EXPECT_EQ(standin().lastRequest(QStringLiteral("addcontact")).field(QStringLiteral("clist")), kExpectedList);
        EXPECT_EQ(unsent(), QStringList({"13800138000", "13900139000", "13700137000"}));
        EXPECT_EQ(storedTime(), QString());

        standin().clearReply(QStringLiteral("addcontact"));
        run();
        ASSERT_EQ(standin().requestCount(QStringLiteral("addcontact")), ++sent);
        EXPECT_EQ(standin().lastRequest(QStringLiteral("addcontact")).field(QStringLiteral("clist")), kExpectedList);
        EXPECT_EQ(standin().lastRequest(QStringLiteral("addcontact")).field(QStringLiteral("userId")), m_userId);
        EXPECT_EQ(unsent(), QStringList());
        EXPECT_FALSE(storedTime().isEmpty());
    }
}
