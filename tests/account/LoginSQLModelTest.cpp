// The stored login: the table USER through LoginSQLModel, its secrets in a memory keychain.
#include "account/LoginBase.h"
#include "account/LoginSQLModel.h"

#include "core/CommonUtil.h"
#include "core/QMXDatabase.h"
#include "core/Session.h"
#include "core/SqlQuery.h"
#include "core/UserInfoSQL.h"
#include "platform/Keychain.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The password field already holds an MD5 digest, as a login that reached the server would leave
// it, and the session id is built from the user id, so phoneUser("502") carries "session-502".
// Nearly every field has a value of its own, which makes two swapped columns show up when the row
// is read back.
QMXUser phoneUser(const QString &id = QStringLiteral("501"), const QString &account = QStringLiteral("13800138000"))
{
    QMXUser user;
    user.userId = id;
    user.userAccount = account;
    user.type = QStringLiteral("mb");
    user.password = CommonUtil::getMD5(QStringLiteral("typed-pass-1"));
    user.sessionId = QStringLiteral("session-") + id;
    user.name = QStringLiteral("股民") + id;
    user.headurl = QStringLiteral("http://h/") + id + QStringLiteral(".png");
    user.sex = QStringLiteral("1");
    user.selfDescription = QStringLiteral("签名");
    user.purview = QStringLiteral("0");
    user.birthday = QStringLiteral("1980-01-02");
    user.profession = QStringLiteral("金融");
    user.address = QStringLiteral("上海");
    user.stockAge = 3;
    user.investmentStyle = QStringLiteral("稳健");
    user.time = QStringLiteral("20150301093000");
    user.vipDes = QStringLiteral("认证");
    user.isFirstLogin = 1;
    return user;
}

// A column of every row of USER, in row order.
QStringList column(const QString &name)
{
    QStringList values;
    // The column name is spliced into the statement because a bound value cannot name a column. A
    // failed query and a table without rows both give an empty list, whereas QStringList{""} in
    // the tests means exactly one row whose text is empty.
    SqlQuery q(QStringLiteral("select %1 from USER order by ID").arg(name));
    if (q.exec())
        while (q.next())
            values.append(q.text(name));
    return values;
}

// Swaps the process-wide keychain for one in memory during each test, so the secrets written by
// LoginSQLModel can be looked at directly and made to fail on demand.
class LoginSQLModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto keychain = std::make_unique<platform::MemoryKeychain>();
        // The raw pointer has to be taken before the move, since setInstance takes over ownership
        // and leaves the local pointer null. It may be used only while the memory keychain is
        // installed, that is until TearDown puts the previous one back.
        m_keychain = keychain.get();
        m_previous = platform::Keychain::setInstance(std::move(keychain));
    }
    void TearDown() override
    {
        // The session is shared by the whole process, so a user signed in by one test would
        // otherwise still be there for the next.
        Session::current().signOut();
        platform::Keychain::setInstance(std::move(m_previous));
    }

    QString item(const QString &account) const
    {
        // Only the value is passed on and the error is dropped. A test that must prove an item is
        // missing calls get itself and compares the error with NotFound.
        return m_keychain->get(LoginSQLModel::KeychainService, account).value;
    }

    platform::MemoryKeychain *m_keychain = nullptr;
    std::unique_ptr<platform::Keychain> m_previous;
};

TEST_F(LoginSQLModelTest, AnInsertedUserReadsBackWithItsSecretsFromTheKeychainOnly)
{
    const QMXUser user = phoneUser();
    ASSERT_TRUE(LoginSQLModel::insertLoginInfo(user));

    EXPECT_EQ(column("userPwd"), QStringList{""}) << "the secret never reaches the table";
    EXPECT_EQ(column("sessionId"), QStringList{""});
    EXPECT_EQ(column("logintype"), QStringList{"mb"});
    // Keychain items are keyed by user id, not by account: "501/secret" holds the digest and
    // "501/session" the session id.
    EXPECT_EQ(item("501/secret"), user.password);
    EXPECT_EQ(item("501/session"), user.sessionId);

    const QMXUser read = LoginSQLModel::selectLoginInfo();
    EXPECT_EQ(read.userId, "501");
    EXPECT_EQ(read.userAccount, "13800138000");
    EXPECT_EQ(read.type, "mb");
    EXPECT_EQ(read.password, user.password);
    EXPECT_EQ(read.sessionId, user.sessionId);
    EXPECT_EQ(read.name, user.name);
    EXPECT_EQ(read.headurl, user.headurl);
    EXPECT_EQ(read.sex, "1");
    EXPECT_EQ(read.selfDescription, "签名");
    EXPECT_EQ(read.purview, "0");
    EXPECT_EQ(read.birthday, "1980-01-02");
    EXPECT_EQ(read.profession, "金融");
    EXPECT_EQ(read.address, "上海");
    EXPECT_EQ(read.stockAge, 3);
    EXPECT_EQ(read.investmentStyle, "稳健");
    EXPECT_EQ(read.time, "20150301093000");
    EXPECT_EQ(read.vipDes, "认证");
    EXPECT_EQ(read.isFirstLogin, 1);
    EXPECT_TRUE(UserInfoSQL::isHasUserInfoWithUserId("501")) << "the user cache got the user too";
}

// The table holds one login at a time, so the second insert replaces the row. Because the keychain
// keys contain the user id, writing the items of 502 does not overwrite those of 501; they have to
// be removed explicitly, which the two NotFound checks confirm.
TEST_F(LoginSQLModelTest, TwoInsertsLeaveOneRowTheSecondUsersAndForgetTheFirstUsersSecrets)
{
    ASSERT_TRUE(LoginSQLModel::insertLoginInfo(phoneUser("501")));
    ASSERT_TRUE(LoginSQLModel::insertLoginInfo(phoneUser("502", "13900139000")));
    EXPECT_EQ(column("userId"), QStringList{"502"});
    EXPECT_EQ(LoginSQLModel::selectLoginInfo().userAccount, "13900139000");
    EXPECT_EQ(m_keychain->get(LoginSQLModel::KeychainService, "501/secret").error, platform::KeychainError::NotFound);
    EXPECT_EQ(m_keychain->get(LoginSQLModel::KeychainService, "501/session").error, platform::KeychainError::NotFound);
}

TEST_F(LoginSQLModelTest, TheFirstLoginMarkerIsNegatedOnlyAtTheTable)
{
    struct Case {
        qint64 server;      // the user's field as the server gives it
        qint64 stored;      // the column
        qint64 readBack;    // the field of the user read from the row
    };
    // Only a server value of 1 is stored as 0; 0, 2 and -1 are all stored as 1. Reading turns 0
    // back into 1 and 1 into 0, so a 2 from the server comes back as 0. The update then negates
    // the value that was read, 1 to 0 or 0 to 1, and must land on the same column value again.
    for (const Case c : {Case{1, 0, 1}, Case{0, 1, 0}, Case{2, 1, 0}, Case{-1, 1, 0}}) {
        QMXUser user = phoneUser();
        user.isFirstLogin = c.server;
        ASSERT_TRUE(LoginSQLModel::insertLoginInfo(user));
        const LoginSQLModel::StoredLogin stored = LoginSQLModel::selectStoredLogin();
        EXPECT_EQ(column("isFirstLogin"), QStringList{QString::number(c.stored)}) << c.server;
        EXPECT_EQ(stored.storedFirstLogin, c.stored) << c.server;
        EXPECT_EQ(stored.user.isFirstLogin, c.readBack) << c.server;

        // Written back as it was read, the user keeps its marker.
        ASSERT_TRUE(LoginSQLModel::updateLoginInfo(stored.user));
        EXPECT_EQ(column("isFirstLogin"), QStringList{QString::number(c.stored)}) << c.server;
    }
}

TEST_F(LoginSQLModelTest, ARawMarkerOtherThanZeroAndOneIsReportedAsStored)
{
    ASSERT_TRUE(LoginSQLModel::insertLoginInfo(phoneUser()));
    // Written past the model, since insertLoginInfo stores just 0 or 1 for the values tried above.
    // The raw 2 stays visible in storedFirstLogin, while the user's own field treats it like a
    // stored 1 and reads 0.
    ASSERT_TRUE(SqlQuery::execute("update USER set isFirstLogin=?", {2}));
    const LoginSQLModel::StoredLogin stored = LoginSQLModel::selectStoredLogin();
    EXPECT_EQ(stored.storedFirstLogin, 2);
    EXPECT_EQ(stored.user.isFirstLogin, 0) << "not done, in the server's meaning";
}

TEST_F(LoginSQLModelTest, AnEmptyTableGivesAnEmptyUserAndLeavesTheRootUserAlone)
{
    const LoginSQLModel::StoredLogin stored = LoginSQLModel::selectStoredLogin();
    EXPECT_FALSE(stored.hasRow);
    EXPECT_TRUE(stored.user.userId.isEmpty());

    auto root = std::make_shared<QMXUser>();
    root->userId = "777";
    // The session is given the shared pointer itself, so the comparison below checks that the very
    // same object is still signed in after a failed load, not merely an equal user.
    Session::current().signIn(root);
    LoginBase model;
    EXPECT_FALSE(model.getUserLoginInfoFromSQL());
    EXPECT_EQ(Session::current().user(), root);

    ASSERT_TRUE(LoginSQLModel::insertLoginInfo(phoneUser()));
    EXPECT_TRUE(model.getUserLoginInfoFromSQL());
    EXPECT_EQ(Session::current().userId(), "501");
    EXPECT_EQ(Session::current().sessionId(), "session-501") << "requests now carry the stored session";
}

TEST_F(LoginSQLModelTest, AnUpdateTouchesOnlyTheRowOfTheUsersIdAndTypeAndNeverTheAccountOrSecret)
{
    const QMXUser original = phoneUser();
    ASSERT_TRUE(LoginSQLModel::insertLoginInfo(original));

    // Only the id differs here, as the type is still "mb"; wrongType below keeps the id and
    // changes the type. Each matches no row, and the update reports that by returning false.
    QMXUser other = phoneUser("999");
    other.name = "别人";
    EXPECT_FALSE(LoginSQLModel::updateLoginInfo(other));
    QMXUser wrongType = phoneUser();
    wrongType.type = "qq";
    wrongType.name = "换了类型";
    EXPECT_FALSE(LoginSQLModel::updateLoginInfo(wrongType));
    EXPECT_EQ(column("userName"), QStringList{original.name});
    EXPECT_TRUE(UserInfoSQL::isHasUserInfoWithUserId("999")) << "the user cache is written all the same";

    QMXUser changed = phoneUser();
    changed.userAccount = "13000000000";
    changed.password = "another-digest";
    changed.sessionId = "session-new";
    changed.name = "改名";
    changed.address = "北京";
    changed.stockAge = 7;
    ASSERT_TRUE(LoginSQLModel::updateLoginInfo(changed));
    const QMXUser read = LoginSQLModel::selectLoginInfo();
    // The account and the password keep their first values although the update was given new ones.
    // Session id and profile fields are taken over, so a changed password has to reach the store
    // by another call than updateLoginInfo.
    EXPECT_EQ(read.userAccount, original.userAccount);
    EXPECT_EQ(read.password, original.password);
    EXPECT_EQ(read.sessionId, "session-new");
    // A name in the user cache wins over the one in the row, and the insert had already put this
    // user there. Reading the new name therefore also requires that the update refreshed the
    // cache.
    EXPECT_EQ(read.name, "改名");
    EXPECT_EQ(read.address, "北京");
    EXPECT_EQ(read.stockAge, 7);
}

TEST_F(LoginSQLModelTest, TheUserCacheWinsForNameAndAvatarAndGivesTheLevel)
{
    ASSERT_TRUE(LoginSQLModel::insertLoginInfo(phoneUser()));
    // This must come after the insert, which writes the same cache entry itself. From here on the
    // row still says "股民501" and the cache says something else, so the read shows which of the two
    // is preferred.
    ASSERT_TRUE(UserInfoSQL::insertOrUpdateUserInfoWithUserId("501", "缓存的名字", 3, "http://h/new.png"));
    const QMXUser read = LoginSQLModel::selectLoginInfo();
    EXPECT_EQ(read.name, "缓存的名字");
    EXPECT_EQ(read.headurl, "http://h/new.png");
    EXPECT_EQ(read.userLevel, 3);
}

TEST_F(LoginSQLModelTest, TextsThatLookLikeSqlAreStoredAsGiven)
{
    QMXUser user = phoneUser();
    // Spliced into a statement, the quote would end the literal and the rest would drop the table;
    // as a bound value it is plain text. The emoji below lies outside the 16-bit range, so it also
    // checks that surrogate pairs survive the round trip.
    user.name = "x'); drop table USER; --";
    user.selfDescription = "\"quoted\" 'single' <b>markup</b> 😀";
    ASSERT_TRUE(LoginSQLModel::insertLoginInfo(user));
    const QMXUser read = LoginSQLModel::selectLoginInfo();
    EXPECT_EQ(read.name, user.name);
    EXPECT_EQ(read.selfDescription, user.selfDescription);
}

TEST_F(LoginSQLModelTest, ANewWeiboTokenReplacesTheStoredSecretOnlyWhenARowIsStored)
{
    // Having no row to update still counts as success, but nothing may be written: a token stored
    // without its row would belong to no user id and could not be found again.
    EXPECT_TRUE(LoginSQLModel::updateSinaToken("token-without-row"));
    EXPECT_EQ(m_keychain->itemCount(), 0);

    QMXUser weibo = phoneUser();
    weibo.type = "sinawb";
    weibo.userAccount = "wb-uid-1";
    weibo.password = "old-token";
    ASSERT_TRUE(LoginSQLModel::insertLoginInfo(weibo));
    ASSERT_TRUE(LoginSQLModel::updateSinaToken("new-token"));
    EXPECT_EQ(LoginSQLModel::selectLoginInfo().password, "new-token");
    EXPECT_EQ(column("userPwd"), QStringList{""});
}

TEST_F(LoginSQLModelTest, DeletingRemovesTheRowAndItsSecrets)
{
    ASSERT_TRUE(LoginSQLModel::insertLoginInfo(phoneUser()));
    ASSERT_TRUE(LoginSQLModel::deleteLoginInfo());
    EXPECT_TRUE(column("userId").isEmpty());
    EXPECT_EQ(m_keychain->itemCount(), 0);
    EXPECT_TRUE(LoginSQLModel::selectLoginInfo().userId.isEmpty());
}

// A row as an older version wrote it: the typed password and the session id in their columns.
void writeOlderRow(const QString &type, const QString &secret, const QString &session)
{
    // The row goes in by plain SQL because insertLoginInfo would send the secrets to the keychain.
    // An ASSERT leaves only this helper, so the calling test runs on after a failed insert.
    ASSERT_TRUE(SqlQuery::execute("insert into USER(userAccount,userName,userPwd,userId,logintype,isFirstLogin,"
                                  "sessionId) values(?,?,?,?,?,?,?)",
                                  {"13800138000", "老用户", secret, "601", type, 0, session}));
}

TEST_F(LoginSQLModelTest, AnOlderRowHasItsSecretsMovedToTheKeychainAtItsFirstRead)
{
    struct Case {
        QString type;
        QString column; // what the older row holds
        QString secret; // what the keychain gets
    };
    const QString typed = QStringLiteral("pa55word!");
    for (const Case &c : {Case{"mb", typed, CommonUtil::getMD5(typed)}, Case{"qq", "qq-token", "qq-token"},
                          Case{"weixin", "refresh-token", "refresh-token"}}) {
        // The raw insert does not replace the earlier row as insertLoginInfo does, so the last
        // round's row is removed first, and with it the keychain items of 601 that could hide a
        // failed move.
        ASSERT_TRUE(LoginSQLModel::deleteLoginInfo());
        writeOlderRow(c.type, c.column, "old-session");

        const QMXUser read = LoginSQLModel::selectLoginInfo();
        EXPECT_EQ(read.password, c.secret) << c.type.toStdString();
        EXPECT_EQ(read.sessionId, "old-session");
        EXPECT_EQ(column("userPwd"), QStringList{""}) << "the column is emptied";
        EXPECT_EQ(column("sessionId"), QStringList{""});
        EXPECT_EQ(item("601/secret"), c.secret);
        EXPECT_EQ(item("601/session"), "old-session");
        // The columns are empty by now, so the value can come only from the keychain. For "mb"
        // this also shows that the digest is not hashed a second time.
        EXPECT_EQ(LoginSQLModel::selectLoginInfo().password, c.secret) << "a second read finds the same";
    }
}

TEST_F(LoginSQLModelTest, AnOlderRowKeepsItsSecretsWhileTheKeychainRefusesThem)
{
    writeOlderRow("mb", "pa55word!", "old-session");
    // The column may be emptied only once the keychain has taken the secret. With the keychain
    // refusing, the plain text must stay in the row, and the next read after the failure is lifted
    // does the move.
    m_keychain->setFailure(platform::KeychainError::AccessDenied);
    LoginSQLModel::selectLoginInfo();
    EXPECT_EQ(column("userPwd"), QStringList{"pa55word!"}) << "nothing is lost";
    m_keychain->setFailure(platform::KeychainError::NoError);
    EXPECT_EQ(LoginSQLModel::selectLoginInfo().password, CommonUtil::getMD5("pa55word!"));
    EXPECT_EQ(column("userPwd"), QStringList{""});
}

TEST_F(LoginSQLModelTest, TheDatabaseFileHoldsNeitherPasswordDigestNorSessionId)
{
    const QString typed = QStringLiteral("Typed-Password-42");
    const QString oldSession = QStringLiteral("old-session-0f3a9c");
    writeOlderRow("mb", typed, oldSession);
    ASSERT_EQ(LoginSQLModel::selectLoginInfo().password, CommonUtil::getMD5(typed));

    QMXUser user = phoneUser("502");
    user.password = CommonUtil::getMD5(QStringLiteral("Second-Password-77"));
    user.sessionId = QStringLiteral("new-session-77ab12");
    ASSERT_TRUE(LoginSQLModel::insertLoginInfo(user));
    ASSERT_TRUE(LoginSQLModel::updateLoginInfo(user));

    const QString path = QMXDatabase::databasePath();
    // The shared database is let go before its file is read as raw bytes. Queries alone would not
    // do, as a database file can still contain the bytes of a value whose column was emptied or
    // whose row was replaced.
    QMXDatabase::resetShared();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), 0);
    ASSERT_TRUE(bytes.contains(QStringLiteral("13800138000").toUtf8())) << "the row's account is in the file";
    // Each secret is searched for as UTF-8 and as UTF-16 in the machine's byte order, two bytes
    // per unit: "Typed-Password-42" has 17 characters, so 34 bytes are compared. The account found
    // above proves that a text in the file can be found this way at all.
    for (const QString &secret : {typed, CommonUtil::getMD5(typed), oldSession, user.password, user.sessionId,
                                  QStringLiteral("Second-Password-77")}) {
        EXPECT_FALSE(bytes.contains(secret.toUtf8())) << secret.toStdString();
        EXPECT_FALSE(bytes.contains(QByteArray(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2)))
            << secret.toStdString();
    }
}

} // namespace
