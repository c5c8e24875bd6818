#include "core/UploadContact.h"

#include "core/ChinaTime.h"
#include "core/JsonWriter.h"
#include "core/QMXContactDatabase.h"
#include "core/Session.h"
#include "core/SqlQuery.h"
#include "core/UploadContactSQL.h"
#include "core/VeDateUtil.h"
#include "platform/AddressBook.h"
#include "platform/Analytics.h"
#include "platform/Services.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <exception>
#include <optional>

Q_LOGGING_CATEGORY(lcUploadContact, "qmx.uploadcontact")

struct UploadContact::ScanResult {
    bool skipped = false;  // the throttle held the run back
    bool complete = false; // the book was stored and the numbers to send were read
    QStringList items;
    QStringList numbers;
};

namespace {

UploadContact::Uploader &uploader()
{
    static UploadContact::Uploader u;
    return u;
}

// A stored throttle time (China time, as every stamp); invalid when it is none.
QDateTime storedTime(const QString &text)
{
    return ChinaTime::fromText(text);
}

// Stores the book's new numbers for the user and reads the ones to send. Runs on the worker, on a
// connection of its own.
void scanInto(const QSqlDatabase &db, const QList<platform::Contact> &people, const QString &userId,
              bool throttled, UploadContact::ScanResult &result)
{
    if (throttled) {
        const QDateTime last = storedTime(UploadContactSQL(db).selectContactTime(userId));
        if (last.isValid()
            && VeDateUtil::componentsTwoTimeMins(last, ChinaTime::now()) < UploadContact::kThrottleMinutes) {
            result.skipped = true;
            return;
        }
    }

    try {
        // One transaction for a large book: thousands of single inserts would each wait for the disk.
        std::optional<SqlTransaction> transaction;
        if (people.size() >= UploadContact::kUploadBatch)
            transaction.emplace(db);

        SqlQuery count(QStringLiteral("select count(*) as cnt from ContactDataBase where phoneNumber=? and "
                                      "myUserId=?"),
                       db);
        SqlQuery insert(QStringLiteral("insert into ContactDataBase(phoneNumber,contactName,photoId,myUserId,type,"
                                       "isUpload) values(?,?,?,?,?,?)"),
                        db);
        for (const platform::Contact &person : people) {
            QString name = person.compositeName();
            if (name.isEmpty())
                name = QStringLiteral("NoName");
            for (const QString &written : person.phoneNumbers) {
                const QString number = UploadContact::dialableNumber(written);
                if (number.isEmpty())
                    continue;
                count.bind(number).bind(userId);
                if (!count.exec() || !count.next() || count.integer(QStringLiteral("cnt")) >= 1)
                    continue;
                count.finish();
                insert.bind(number).bind(name).bind(QStringLiteral("")).bind(userId).bind(QStringLiteral("phone")).bind(0);
                if (!insert.exec())
                    qCWarning(lcUploadContact) << "cannot store a number:" << insert.lastError();
            }
        }
        if (transaction)
            transaction->commit();

        SqlQuery select(QStringLiteral("select * from ContactDataBase where isUpload=? and myUserId=? ORDER BY id "
                                       "DESC limit 20"),
                        db);
        select.bind(0).bind(userId);
        if (!select.exec()) {
            qCWarning(lcUploadContact) << "cannot read the numbers to send:" << select.lastError();
            return;
        }
        while (select.next()) {
            const QString number = select.text(QStringLiteral("phoneNumber"));
            if (number.isEmpty())
                continue;
            result.items << UploadContact::contactItem(select.text(QStringLiteral("contactName")), number);
            result.numbers << number;
        }
        result.complete = true;
    } catch (const std::exception &e) {
        // Whatever was collected still goes out; the report says what stopped the scan.
        platform::Services::analytics().trackException(QStringLiteral("UploadContact: %1").arg(QString::fromUtf8(e.what())));
    }
}

std::shared_ptr<UploadContact::ScanResult> scanAddressBook(platform::AddressBook *book, const QString &userId,
                                                            bool throttled)
{
    auto result = std::make_shared<UploadContact::ScanResult>();
    QList<platform::Contact> people;
    try {
        people = book->contacts();
    } catch (const std::exception &e) {
        platform::Services::analytics().trackException(QStringLiteral("UploadContact: %1").arg(QString::fromUtf8(e.what())));
        return result;
    }
    if (people.isEmpty())
        return result;

    static QAtomicInt counter;
    const QString connection = QStringLiteral("qmxAddrBook_scan_%1").arg(counter.fetchAndAddRelaxed(1));
    {
        const QSqlDatabase db = QMXContactDatabase::openConnection(connection);
        if (db.isValid())
            scanInto(db, people, userId, throttled, *result);
    }
    QMXContactDatabase::closeConnection(connection);
    return result;
}

} // namespace

void UploadContact::setUploader(Uploader u)
{
    uploader() = std::move(u);
}

bool UploadContact::hasUploader()
{
    return bool(uploader());
}

UploadContact::UploadContact(QObject *parent) : QMXBaseObj(parent) {}

UploadContact::~UploadContact()
{
    m_delegate = nullptr;
}

QString UploadContact::cleanPhoneNumber(const QString &number)
{
    // Address books write numbers as people read them out: in groups with blanks or dashes, with
    // the area code in brackets, in full-width digits, with pause characters. Only the digits count.
    const QString text = number.normalized(QString::NormalizationForm_KC);
    QString digits;
    digits.reserve(text.size());
    bool plus = false; // written with the international "+" before its first digit
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
        else if (c == QLatin1Char('+') && digits.isEmpty())
            plus = true;
    }
    bool international = plus;
    if (!plus && digits.startsWith(QLatin1String("00"))) {
        international = true;
        digits.remove(0, 2);
    }
    if (international) {
        // A number of another country is nobody's mainland number.
        if (!digits.startsWith(QLatin1String("86")))
            return {};
        digits.remove(0, 2);
    } else if (digits.size() == kNumberLength + 2 && digits.startsWith(QLatin1String("86"))) {
        digits.remove(0, 2); // "86 138 ...": the country code written without its "+"
    }
    return digits;
}

QString UploadContact::dialableNumber(const QString &number)
{
    QString digits = cleanPhoneNumber(number);
    return digits.size() == kNumberLength ? digits : QString();
}

QString UploadContact::contactItem(const QString &name, const QString &number)
{
    // Escaped by the writer, so that no contact name can break the list.
    JsonWriter item;
    item.beginObject()
        .field(QStringLiteral("contactName"), name)
        .field(QStringLiteral("userNumber"), number)
        .field(QStringLiteral("photoId"), QString())
        .endObject();
    return item.text();
}

QString UploadContact::contactList(const QStringList &items)
{
    JsonWriter list;
    list.beginObject().beginArray(QStringLiteral("cList"));
    for (const QString &item : items)
        list.rawValue(item);
    list.endArray().endObject();
    return list.text();
}

void UploadContact::uploadUserContactWithTimeTnterval()
{
    startRun(true);
}

void UploadContact::uploadUserContact()
{
    startRun(false);
}

bool UploadContact::isLockContact() const
{
    return platform::Services::addressBook().authorizationStatus() == platform::AuthorizationStatus::Denied;
}

void UploadContact::clean()
{
    SqlQuery::execute(QStringLiteral("delete from ContactDataBase where myUserId =?"),
                      {Session::current().userId()},
                      QMXContactDatabase::shareDatabase());
}

void UploadContact::startRun(bool throttled)
{
    // One run at a time: a second start while one is under way would send the same numbers twice.
    if (m_running)
        return;
    m_running = true;
    ++m_run;
    m_bTimeTnterval = throttled;
    m_arrContact.clear();
    m_numbers.clear();
    m_userId = Session::current().userId();
    if (m_userId.isEmpty()) {
        finishRunLater(); // the numbers belong to a user: nobody signed in, nothing to do
        return;
    }

    platform::AddressBook &book = platform::Services::addressBook();
    switch (book.authorizationStatus()) {
    case platform::AuthorizationStatus::Authorized:
        loadContact();
        return;
    case platform::AuthorizationStatus::Denied:
        finishRunLater();
        return;
    case platform::AuthorizationStatus::NotDetermined:
        break;
    }
    // Ask, and do not wait for ever: an answer that does not come counts as a refusal.
    m_awaitingAccess = true;
    const int run = m_run;
    book.requestAccess(this, [this, run](bool granted) { accessAnswered(run, granted); });
    QTimer::singleShot(m_accessTimeoutMs, this, [this, run] { accessAnswered(run, false); });
}

void UploadContact::accessAnswered(int run, bool granted)
{
    if (run != m_run || !m_awaitingAccess)
        return;
    m_awaitingAccess = false;
    if (granted)
        loadContact();
    else
        finishRun();
}

void UploadContact::loadContact()
{
    // The shared connection brings the tables up to date; the worker then opens its own.
    if (!QMXContactDatabase::shareDatabase().isValid()) {
        finishRunLater();
        return;
    }
    platform::AddressBook *book = &platform::Services::addressBook();
    const QString userId = m_userId;
    const bool throttled = m_bTimeTnterval;
    const int run = m_run;
    QThreadPool::globalInstance()->start([book, userId, throttled, run, guard = QPointer<UploadContact>(this)] {
        std::shared_ptr<ScanResult> result = scanAddressBook(book, userId, throttled);
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [guard, run, result] {
                if (guard)
                    guard->scanFinished(run, result);
            },
            Qt::QueuedConnection);
    });
}

void UploadContact::scanFinished(int run, const std::shared_ptr<ScanResult> &result)
{
    if (run != m_run || !m_running)
        return;
    if (result->skipped) {
        finishRun();
        return;
    }
    m_arrContact = result->items;
    m_numbers = result->numbers;
    if (m_arrContact.isEmpty()) {
        // A complete scan with nothing new has done its work: the throttle may count it.
        if (result->complete && m_bTimeTnterval)
            storeContactTime();
        finishRun();
        return;
    }
    requestUploadContact(contactList(m_arrContact));
}

void UploadContact::requestUploadContact(const QString &clist)
{
    if (m_delegate)
        m_delegate->uploadContactBegin();
    if (!uploader()) {
        finishRun();
        return;
    }
    const int run = m_run;
    auto called = std::make_shared<bool>(false);
    uploader()(this, m_userId, clist, [guard = QPointer<UploadContact>(this), run, called](bool ok) {
        if (*called)
            return;
        *called = true;
        if (guard)
            guard->requestDataFinished(run, ok);
    });
}

void UploadContact::requestDataFinished(int run, bool ok)
{
    if (run != m_run || !m_running)
        return;
    if (ok) {
        markUploaded();
        if (m_bTimeTnterval)
            storeContactTime();
    }
    finishRun();
}

void UploadContact::markUploaded() const
{
    const QSqlDatabase db = QMXContactDatabase::shareDatabase();
    SqlTransaction transaction(db);
    SqlQuery update(QStringLiteral("update ContactDataBase set isUpload=1 where phoneNumber=? and myUserId=?"), db);
    for (const QString &number : m_numbers) {
        update.bind(number).bind(m_userId);
        if (!update.exec())
            qCWarning(lcUploadContact) << "cannot mark a number as sent:" << update.lastError();
    }
    transaction.commit();
}

void UploadContact::storeContactTime() const
{
    if (!UploadContactSQL(QMXContactDatabase::shareDatabase()).replaceContactTime(m_userId))
        qCWarning(lcUploadContact) << "cannot store the time of the scan";
}

void UploadContact::finishRunLater()
{
    const int run = m_run;
    QTimer::singleShot(0, this, [this, run] {
        if (run == m_run && m_running)
            finishRun();
    });
}

void UploadContact::finishRun()
{
    m_running = false;
    m_awaitingAccess = false;
    // Last: the delegate may free the uploader.
    if (m_delegate)
        m_delegate->uploadContactFinished(this);
}
