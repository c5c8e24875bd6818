// The address-book upload: which numbers are kept and for whom, which are sent and when they count
// as sent, the throttle, the consent to read the book, and the text of the upload.
#include "core/QMXContactDatabase.h"
#include "core/ChinaTime.h"
#include "core/SqlQuery.h"
#include "core/UploadContact.h"
#include "core/UploadContactSQL.h"
#include "platform/AddressBook.h"
#include "platform/Services.h"
#include "platform/UserDefaults.h"

#include "support/Files.h"
#include "support/SignIn.h"
#include "support/TestEnvironment.h"
#include "support/WidgetHelpers.h"
#include "support/mock/RecordingUploadDelegate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

using platform::AuthorizationStatus;
using platform::Contact;

namespace {

// Counts every read of the book, so a test can tell that nothing was read.
class CountingBook : public platform::TestAddressBook {
public:
    QList<Contact> contacts() const override
    {
        ++reads;
        return TestAddressBook::contacts();
    }
    mutable std::atomic<int> reads{0};
};

// A book whose access request is never answered (the user left the question open), unless the
// test answers it itself.
class SilentBook : public CountingBook {
public:
    void requestAccess(const QObject *, AccessCallback callback) override
    {
        ++asked;
        pending = std::move(callback);
    }
    int asked = 0;
    AccessCallback pending;
};

struct Upload {
    QString userId;
    QString clist;
};

Contact mobilePerson(const QString &name, const QStringList &numbers)
{
    Contact c;
    c.formattedName = name;
    c.phoneNumbers = numbers;
    for (qsizetype i = 0; i < numbers.size(); ++i)
        c.phoneLabels << QStringLiteral("_$!<Mobile>!$_");
    return c;
}

struct Row {
    QString phoneNumber;
    QString contactName;
    QString photoId;
    QString myUserId;
    QString type;
    qint64 isUpload = -1;
    bool operator==(const Row &) const = default;
};

void PrintTo(const Row &r, std::ostream *os)
{
    *os << "{" << r.phoneNumber.toStdString() << ", " << r.contactName.toStdString() << ", '"
        << r.photoId.toStdString() << "', " << r.myUserId.toStdString() << ", " << r.type.toStdString() << ", "
        << r.isUpload << "}";
}

class UploadContactTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QMXContactDatabase::resetShared();
        QFile::remove(QMXContactDatabase::databasePath());
        platform::UserDefaults::standard().remove(QMXContactDatabase::versionKey());
        switchUser(m_userId);
        UploadContact::setUploader([this](QObject *owner, const QString &userId, const QString &clist,
                                          std::function<void(bool)> done) {
            EXPECT_EQ(owner, m_uploader.get());
            m_log << QStringLiteral("upload");
            m_uploads << Upload{userId, clist};
            // Answered later, as a request is.
            QTimer::singleShot(0, [done, ok = m_serverAnswer] { done(ok); });
        });
        m_uploader = std::make_unique<UploadContact>();
        m_delegate = std::make_unique<qmxtest::RecordingUploadDelegate>(&m_log);
        m_uploader->setDelegate(m_delegate.get());
    }

    void TearDown() override
    {
        m_uploader.reset();
        UploadContact::setUploader({});
        Session::current().signOut();
        platform::Services::reset();
        QMXContactDatabase::resetShared();
    }

    // Signs this user in (nobody for an empty id).
    void switchUser(const QString &userId)
    {
        m_userId = userId;
        if (userId.isEmpty())
            Session::current().signOut();
        else
            qmxtest::signIn(userId);
    }

    CountingBook *installBook(const QList<Contact> &people,
                              AuthorizationStatus status = AuthorizationStatus::Authorized)
    {
        auto book = std::make_unique<CountingBook>();
        book->setStatus(status);
        book->setContacts(people);
        CountingBook *raw = book.get();
        platform::Services::setAddressBook(std::move(book));
        return raw;
    }

    // One run to its end.
    void run(bool throttled)
    {
        const int before = m_delegate->finished;
        if (throttled)
            m_uploader->uploadUserContactWithTimeTnterval();
        else
            m_uploader->uploadUserContact();
        ASSERT_TRUE(qmxtest::waitFor([&] { return m_delegate->finished > before; }, 10000));
        // Nothing else arrives afterwards.
        qmxtest::wait(20);
        EXPECT_EQ(m_delegate->finished, before + 1);
        EXPECT_FALSE(m_uploader->isRunning());
    }

    static QList<Row> rows()
    {
        QList<Row> out;
        SqlQuery q(QStringLiteral("select * from ContactDataBase order by ID"), QMXContactDatabase::shareDatabase());
        EXPECT_TRUE(q.exec()) << q.lastError().toStdString();
        while (q.next()) {
            out << Row{q.text("phoneNumber"), q.text("contactName"), q.text("photoId"), q.text("myUserId"),
                       q.text("type"), q.isNull("isUpload") ? -1 : q.integer("isUpload")};
        }
        return out;
    }

    static QStringList numbersWhere(const QString &userId, int isUpload)
    {
        QStringList out;
        SqlQuery q(QStringLiteral("select phoneNumber from ContactDataBase where myUserId=? and isUpload=? order by ID"),
                   QMXContactDatabase::shareDatabase());
        q.bind(userId).bind(isUpload);
        EXPECT_TRUE(q.exec());
        while (q.next())
            out << q.text("phoneNumber");
        return out;
    }

    // The numbers of an upload's text, in the order sent.
    static QStringList sentNumbers(const Upload &upload)
    {
        QStringList out;
        const QJsonDocument doc = QJsonDocument::fromJson(upload.clist.toUtf8());
        EXPECT_TRUE(doc.isObject()) << upload.clist.toStdString();
        for (const QJsonValue &item : doc.object().value(QStringLiteral("cList")).toArray())
            out << item.toObject().value(QStringLiteral("userNumber")).toString();
        return out;
    }

    static void storeTime(const QString &userId, const QDateTime &time)
    {
        ASSERT_TRUE(UploadContactSQL().replaceContactTime(userId, time));
    }

    QString m_userId = QStringLiteral("1001");
    bool m_serverAnswer = true;
    QStringList m_log;
    QList<Upload> m_uploads;
    std::unique_ptr<UploadContact> m_uploader;
    std::unique_ptr<qmxtest::RecordingUploadDelegate> m_delegate;
};

QStringList numbersFrom(int first, int last)
{
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << QStringLiteral("139000000%1").arg(i, 2, 10, QLatin1Char('0'));
    return out;
}

// Waits until the clock is not about to turn to the next minute, so that a time stored "n minutes
// ago" is still n minutes old when the run looks at it.
void awayFromMinuteEnd()
{
    while (QTime::currentTime().second() >= 50)
        qmxtest::wait(200);
}

} // namespace

TEST(UploadContactNumbers, CleaningKeepsTheDigitsWithoutTheCountryCode)
{
    const struct {
        const char *written;
        const char *cleaned;
    } cases[] = {
        {"13800138000", "13800138000"},
        {"139 0013 9000", "13900139000"},
        {"+86 139 0013 9000", "13900139000"},
        {"+86 138-0013-8000", "13800138000"},
        {"+86-138-0013-8000", "13800138000"},
        {"+8613800138000", "13800138000"},
        {"8613800138000", "13800138000"},
        {"0086 138 0013 8000", "13800138000"},
        {"008613800138000", "13800138000"},
        {"(+86) 138 0013 8000", "13800138000"},
        {"(010) 6234-5678", "01062345678"},
        {"138.0013.8000", "13800138000"},
        {"138*0013*8000", "13800138000"},
        {"138#0013,8000;", "13800138000"},
        {"＋８６ １３８ ００１３ ８０００", "13800138000"},   // full-width digits and plus
        {"139\u00a00013\u00a09000", "13900139000"},      // no-break spaces
        {"1380013800", "1380013800"},                     // ten digits stay ten
        {"+1 415 555 0123", ""},                          // another country's number
        {"001 415 555 0123", ""},
        {"+852 6123 4567", ""},
        {"+86 10 6234 5678", "1062345678"},               // a landline without its "0": ten digits
        {"86 1380013800", "861380013800"},                // "86" is a country code only before eleven digits
        {"13986001234", "13986001234"},                   // "86" inside a number stays
        {"Tel: 138 0013 8000 ext", "13800138000"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(UploadContact::cleanPhoneNumber(QString::fromUtf8(c.written)).toStdString(), std::string(c.cleaned));
    }
}

TEST(UploadContactNumbers, ItemsAreValidJsonWithTheirKeysInOrder)
{
    const QString name = QStringLiteral("Li \"Q\" back\\slash\n张");
    const QString item = UploadContact::contactItem(name, QStringLiteral("13800138000"));
    EXPECT_EQ(item, QStringLiteral(R"({"contactName":"Li \"Q\" back\\slash\n张","userNumber":"13800138000","photoId":""})"));
    const QString list = UploadContact::contactList({item, UploadContact::contactItem("NoName", "13900139000")});
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(list.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << list.toStdString();
    const QJsonArray items = doc.object().value("cList").toArray();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).toObject().value("contactName").toString(), name);
    EXPECT_EQ(items.at(1).toObject().value("userNumber").toString(), "13900139000");
}

// A vCard file that the user chose: only eleven-digit numbers are kept (however they are
// written), each once per user, and a person without a name is stored as "NoName".
TEST_F(UploadContactTest, ScanOfAVCardFileKeepsElevenDigitNumbersPerUser)
{
    ASSERT_FALSE(qmxtest::installVCardBook("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zhang San\r\n"
                                           "TEL;TYPE=CELL:+86 138-0013-8000\r\n"
                                           "TEL;TYPE=CELL:+86-138-0013-8001\r\n"
                                           "TEL;TYPE=HOME:138*0013*8002\r\n"
                                           "TEL;TYPE=WORK:1380013800\r\n"
                                           "END:VCARD\r\n"
                                           "BEGIN:VCARD\r\nVERSION:3.0\r\n"
                                           "TEL;TYPE=CELL:139-0013-9000\r\n"
                                           "TEL;TYPE=CELL:+8613800138001\r\n" // already stored from the first card
                                           "END:VCARD\r\n")
                     .isEmpty());

    run(false);
    const QList<Row> first = {
        {"13800138000", "Zhang San", "", "1001", "phone", 1},
        {"13800138001", "Zhang San", "", "1001", "phone", 1},
        {"13800138002", "Zhang San", "", "1001", "phone", 1},
        {"13900139000", "NoName", "", "1001", "phone", 1},
    };
    EXPECT_EQ(rows(), first);

    // Again for the same user: nothing new is stored, and nothing is sent.
    run(false);
    EXPECT_EQ(rows(), first);
    EXPECT_EQ(m_uploads.size(), 1);

    // Another user on the same phone has the same numbers stored for him.
    switchUser(QStringLiteral("2002"));
    run(false);
    QList<Row> both = first;
    both << Row{"13800138000", "Zhang San", "", "2002", "phone", 1} << Row{"13800138001", "Zhang San", "", "2002", "phone", 1}
         << Row{"13800138002", "Zhang San", "", "2002", "phone", 1}
         << Row{"13900139000", "NoName", "", "2002", "phone", 1};
    EXPECT_EQ(rows(), both);
    ASSERT_EQ(m_uploads.size(), 2);
    EXPECT_EQ(m_uploads.at(1).userId, "2002");
}

// The text sent, exactly: the newest rows first, names with quotes and backslashes escaped.
TEST_F(UploadContactTest, UploadTextOfASmallBook)
{
    installBook({mobilePerson(QStringLiteral("张三"), {QStringLiteral("13800138000")}),
                 mobilePerson(QStringLiteral("Wang \"Q\" Back\\slash"), {QStringLiteral("+86-139-0013-9000")}),
                 mobilePerson(QString(), {QStringLiteral("13700137000")})});
    run(false);
    ASSERT_EQ(m_uploads.size(), 1);
    EXPECT_EQ(m_uploads.at(0).userId, "1001");
    EXPECT_EQ(m_uploads.at(0).clist,
              QStringLiteral(R"({"cList":[{"contactName":"NoName","userNumber":"13700137000","photoId":""},)"
                             R"({"contactName":"Wang \"Q\" Back\\slash","userNumber":"13900139000","photoId":""},)"
                             R"({"contactName":"张三","userNumber":"13800138000","photoId":""}]})"));
    EXPECT_EQ(m_uploader->arrContact().size(), 3);
    EXPECT_EQ(m_log, QStringList({"begin", "upload", "finished"}));
}

TEST_F(UploadContactTest, TwentyNewestGoFirstAndTheRestWithTheNextRun)
{
    QList<Contact> people;
    for (const QString &n : numbersFrom(1, 25))
        people << mobilePerson(QStringLiteral("P") + n.right(2), {n});
    installBook(people);

    run(false);
    ASSERT_EQ(m_uploads.size(), 1);
    QStringList newest = numbersFrom(6, 25);
    std::reverse(newest.begin(), newest.end());
    EXPECT_EQ(sentNumbers(m_uploads.at(0)), newest);
    EXPECT_EQ(numbersWhere("1001", 0), numbersFrom(1, 5));

    run(false);
    ASSERT_EQ(m_uploads.size(), 2);
    QStringList rest = numbersFrom(1, 5);
    std::reverse(rest.begin(), rest.end());
    EXPECT_EQ(sentNumbers(m_uploads.at(1)), rest);
    EXPECT_EQ(numbersWhere("1001", 0), QStringList());
    EXPECT_EQ(numbersWhere("1001", 1).size(), 25);
}

// Only a confirmed upload marks its numbers: a refused one leaves them for the next run, and the
// throttle does not count it.
TEST_F(UploadContactTest, FailedUploadLeavesTheNumbersForTheNextRun)
{
    installBook({mobilePerson("A", {"13800138000"}), mobilePerson("B", {"13900139000"})});
    m_serverAnswer = false;
    run(true);
    ASSERT_EQ(m_uploads.size(), 1);
    EXPECT_EQ(numbersWhere("1001", 0), QStringList({"13800138000", "13900139000"}));
    EXPECT_EQ(UploadContactSQL().selectContactTime("1001"), QString());
    EXPECT_EQ(m_log, QStringList({"begin", "upload", "finished"}));

    m_serverAnswer = true;
    run(true);
    ASSERT_EQ(m_uploads.size(), 2);
    EXPECT_EQ(m_uploads.at(1).clist, m_uploads.at(0).clist);
    EXPECT_EQ(numbersWhere("1001", 0), QStringList());
    EXPECT_FALSE(UploadContactSQL().selectContactTime("1001").isEmpty());
}

TEST_F(UploadContactTest, WithoutAnUploaderTheRunEndsAsAFailedUpload)
{
    UploadContact::setUploader({});
    installBook({mobilePerson("A", {"13800138000"})});
    run(true);
    EXPECT_EQ(m_log, QStringList({"begin", "finished"}));
    EXPECT_EQ(numbersWhere("1001", 0), QStringList({"13800138000"}));
    EXPECT_EQ(UploadContactSQL().selectContactTime("1001"), QString());
}

TEST_F(UploadContactTest, ThrottleHoldsBackRunsWithin360Minutes)
{
    installBook({mobilePerson("A", {"13800138000"})});
    QMXContactDatabase::shareDatabase();
    awayFromMinuteEnd();
    const QDateTime now = QDateTime::currentDateTime();
    const QString at359 = ChinaTime::toText(now.addSecs(-359 * 60), UploadContactSQL::timeFormat());
    storeTime("1001", now.addSecs(-359 * 60));

    run(true);
    EXPECT_TRUE(m_uploads.isEmpty());
    EXPECT_TRUE(rows().isEmpty()); // not even scanned
    EXPECT_EQ(UploadContactSQL().selectContactTime("1001"), at359);
    EXPECT_EQ(m_log, QStringList({"finished"}));

    // The friend-discovery run has no throttle, and leaves the time alone.
    run(false);
    EXPECT_EQ(m_uploads.size(), 1);
    EXPECT_EQ(UploadContactSQL().selectContactTime("1001"), at359);

    // At 360 minutes the run scans and, once the server took the upload, stores the new time.
    installBook({mobilePerson("A", {"13800138000"}), mobilePerson("B", {"13900139000"})});
    awayFromMinuteEnd();
    storeTime("1001", QDateTime::currentDateTime().addSecs(-360 * 60));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    run(true);
    ASSERT_EQ(m_uploads.size(), 2);
    EXPECT_EQ(sentNumbers(m_uploads.at(1)), QStringList({"13900139000"}));
    const QDateTime stored =
        ChinaTime::fromText(UploadContactSQL().selectContactTime("1001"), UploadContactSQL::timeFormat());
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, QDateTime::currentDateTime());
}

// A complete scan with nothing new to send has done its work: the throttle counts it.
TEST_F(UploadContactTest, ThrottledRunWithNothingNewStoresItsTime)
{
    installBook({mobilePerson("A", {"13800138000"})});
    run(false);
    ASSERT_EQ(m_uploads.size(), 1);
    EXPECT_EQ(UploadContactSQL().selectContactTime("1001"), QString());

    run(true);
    EXPECT_EQ(m_uploads.size(), 1);
    EXPECT_FALSE(UploadContactSQL().selectContactTime("1001").isEmpty());
    EXPECT_EQ(m_log, QStringList({"begin", "upload", "finished", "finished"}));
}

// Without consent nothing is read, stored or sent, and the screen still hears that the run is over.
TEST_F(UploadContactTest, WithoutConsentNothingIsReadOrSent)
{
    for (const bool desktop : {true, false}) {
        SCOPED_TRACE(desktop ? "desktop book without a chosen file" : "access refused");
        m_log.clear();
        CountingBook *counting = nullptr;
        if (desktop) {
            platform::UserDefaults::standard().remove(platform::DesktopAddressBook::kPathKey);
            platform::Services::setAddressBook(std::make_unique<platform::DesktopAddressBook>());
        } else {
            counting = installBook({mobilePerson("A", {"13800138000"})}, AuthorizationStatus::NotDetermined);
            counting->setAccessAnswer(false);
        }
        run(true);
        EXPECT_EQ(m_log, QStringList({"finished"}));
        EXPECT_TRUE(m_uploads.isEmpty());
        if (counting) {
            EXPECT_EQ(counting->accessRequestCount(), 1);
            EXPECT_EQ(counting->reads, 0);
        }
        EXPECT_EQ(UploadContactSQL().selectContactTime("1001"), QString());
        EXPECT_TRUE(m_uploader->isLockContact());
    }
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(UploadContactTest, UndecidedAccessIsAskedAndAGrantScans)
{
    CountingBook *book = installBook({mobilePerson("A", {"13800138000"})}, AuthorizationStatus::NotDetermined);
    book->setAccessAnswer(true);
    EXPECT_FALSE(m_uploader->isLockContact());
    run(false);
    EXPECT_EQ(book->accessRequestCount(), 1);
    EXPECT_EQ(m_uploads.size(), 1);
    EXPECT_EQ(numbersWhere("1001", 1), QStringList({"13800138000"}));
}

// An access question that stays open ends the run as a refusal; a late grant starts nothing.
TEST_F(UploadContactTest, ConsentWaitTimesOut)
{
    auto owned = std::make_unique<SilentBook>();
    SilentBook *book = owned.get();
    book->setStatus(AuthorizationStatus::NotDetermined);
    book->setContacts({mobilePerson("A", {"13800138000"})});
    platform::Services::setAddressBook(std::move(owned));
    m_uploader->setAccessTimeout(150);

    QElapsedTimer clock;
    clock.start();
    run(true);
    EXPECT_GE(clock.elapsed(), 140);
    EXPECT_EQ(book->asked, 1);
    EXPECT_EQ(m_log, QStringList({"finished"}));

    ASSERT_TRUE(book->pending);
    book->setStatus(AuthorizationStatus::Authorized);
    book->pending(true);
    qmxtest::wait(100);
    EXPECT_EQ(book->reads, 0);
    EXPECT_TRUE(m_uploads.isEmpty());
    EXPECT_EQ(m_log, QStringList({"finished"}));
}

TEST_F(UploadContactTest, NobodySignedInReadsNothing)
{
    CountingBook *book = installBook({mobilePerson("A", {"13800138000"})});
    switchUser(QString());
    run(false);
    EXPECT_EQ(book->reads, 0);
    EXPECT_TRUE(m_uploads.isEmpty());
}

TEST_F(UploadContactTest, EmptyBookSendsNothing)
{
    installBook({});
    run(true);
    EXPECT_EQ(m_log, QStringList({"finished"}));
    EXPECT_EQ(UploadContactSQL().selectContactTime("1001"), QString());
}

TEST_F(UploadContactTest, CleanDeletesTheSignedInUsersNumbersOnly)
{
    installBook({mobilePerson("A", {"13800138000"})});
    run(false);
    switchUser(QStringLiteral("2002"));
    run(false);
    m_uploader->clean();
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().at(0).myUserId, "1001");
}

// A start while a run is under way does not begin a second one.
TEST_F(UploadContactTest, OneRunAtATime)
{
    installBook({mobilePerson("A", {"13800138000"})});
    m_uploader->uploadUserContact();
    m_uploader->uploadUserContact();
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_delegate->finished > 0; }, 10000));
    qmxtest::wait(50);
    EXPECT_EQ(m_delegate->finished, 1);
    EXPECT_EQ(m_uploads.size(), 1);
}

// A name holding a single quote goes into the statements as a value, not as SQL.
TEST_F(UploadContactTest, NamesAndIdsAreStoredAsValues)
{
    switchUser(QStringLiteral("1' or '1'='1"));
    installBook({mobilePerson(QStringLiteral("O'Brien'); drop table ContactDataBase; --"), {"13800138000"})});
    run(true);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().at(0).contactName, QStringLiteral("O'Brien'); drop table ContactDataBase; --"));
    EXPECT_EQ(rows().at(0).myUserId, m_userId);
    EXPECT_EQ(rows().at(0).isUpload, 1);
    EXPECT_FALSE(UploadContactSQL().selectContactTime(m_userId).isEmpty());
}
