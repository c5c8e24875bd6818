#include "platform/Keychain.h"

#include "platform/Paths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>

using platform::FileKeychain;
using platform::Keychain;
using platform::KeychainError;
using platform::MemoryKeychain;
using platform::SecretServiceKeychain;

namespace {

// The behaviour every keychain shares, run against the file and the memory one.
struct KeychainFactory {
    const char *name;
    std::function<std::unique_ptr<Keychain>(const QString &dir)> make;
};

void PrintTo(const KeychainFactory &f, std::ostream *os) { *os << f.name; }

class KeychainContract : public ::testing::TestWithParam<KeychainFactory> {
protected:
    QTemporaryDir dir;
};

} // namespace

TEST_P(KeychainContract, SetGetReplaceRemove)
{
    auto kc = GetParam().make(dir.path());
    EXPECT_EQ(kc->get("DriverUUID", "uuid").error, KeychainError::NotFound);
    EXPECT_EQ(kc->remove("DriverUUID", "uuid").error, KeychainError::NotFound);

    ASSERT_TRUE(kc->set("DriverUUID", "uuid", "A1B2-C3").ok());
    ASSERT_TRUE(kc->set("DriverUUID", "other", "x").ok());
    ASSERT_TRUE(kc->set("Login", "uuid", "密码摘要").ok());
    EXPECT_EQ(kc->get("DriverUUID", "uuid").value, "A1B2-C3");
    EXPECT_EQ(kc->get("Login", "uuid").value, "密码摘要");

    ASSERT_TRUE(kc->set("DriverUUID", "uuid", "D4").ok());
    EXPECT_EQ(kc->get("DriverUUID", "uuid").value, "D4");

    ASSERT_TRUE(kc->remove("DriverUUID", "uuid").ok());
    EXPECT_EQ(kc->get("DriverUUID", "uuid").error, KeychainError::NotFound);
    EXPECT_EQ(kc->get("DriverUUID", "other").value, "x");
}

INSTANTIATE_TEST_SUITE_P(
    Backends, KeychainContract,
    ::testing::Values(
        KeychainFactory{"file",
                        [](const QString &dir) { return std::make_unique<FileKeychain>(dir + "/kc/keychain.json"); }},
        KeychainFactory{"memory", [](const QString &) { return std::make_unique<MemoryKeychain>(); }}),
    [](const ::testing::TestParamInfo<KeychainFactory> &info) { return std::string(info.param.name); });

// The test processes run without a session bus: the Secret Service answers an error (quickly,
// not after the timeout) and the process keychain falls back to the private file.
TEST(Keychain, WithoutSessionBusFallsBackToPrivateFile)
{
    // A long limit: the answer is the service's error, never the time running out.
    SecretServiceKeychain secretService(60000);
    const auto r = secretService.get("DriverUUID", "uuid");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error, KeychainError::NotFound);
    EXPECT_NE(r.error, KeychainError::Timeout) << "it waited for an answer that never came";
    EXPECT_FALSE(secretService.probe());

    Keychain &kc = Keychain::instance();
    EXPECT_EQ(kc.backendName(), "file");
    ASSERT_TRUE(kc.set("DriverUUID", "uuid", "device-1").ok());

    const QString path = FileKeychain::defaultFilePath();
    EXPECT_TRUE(path.startsWith(platform::appDataPath()));
    const auto perms = QFileInfo(path).permissions();
    EXPECT_EQ(perms & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther
                       | QFile::ExeGroup),
              QFile::Permissions());
    EXPECT_TRUE(perms & QFile::ReadOwner);
    EXPECT_TRUE(perms & QFile::WriteOwner);

    // A new keychain object (as in the next start) reads the item back.
    FileKeychain again;
    EXPECT_EQ(again.get("DriverUUID", "uuid").value, "device-1");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject item = QJsonDocument::fromJson(f.readAll()).object().value("items").toArray().at(0).toObject();
    EXPECT_EQ(item.value("service").toString(), "DriverUUID");
    EXPECT_EQ(item.value("value").toString(), "device-1");
}

TEST(Keychain, InstalledInstanceReplacesTheDesktopChoice)
{
    auto previous = Keychain::setInstance(std::make_unique<MemoryKeychain>());
    EXPECT_EQ(Keychain::instance().backendName(), "memory");
    ASSERT_TRUE(Keychain::instance().set("DriverUUID", "uuid", "m").ok());
    EXPECT_FALSE(QFile::exists(FileKeychain::defaultFilePath()));
    Keychain::setInstance(nullptr);
    EXPECT_EQ(Keychain::instance().backendName(), "file");
    Keychain::setInstance(std::move(previous));
}

TEST(FileKeychain, LoosenedFileIsMadePrivateAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keychain.json");
    FileKeychain kc(path);
    ASSERT_TRUE(kc.set("s", "a", "v").ok());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    EXPECT_EQ(kc.get("s", "a").value, "v");
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

// Failures are answered as results: a store that cannot be written, a damaged file, a scripted
// memory failure.
TEST(FileKeychain, FailuresAreReportedNotThrown)
{
    QTemporaryDir dir;
    // The folder of the file is a regular file: nothing can be written below it.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FileKeychain unwritable(dir.filePath("blocker/keychain.json"));
    const auto r = unwritable.set("s", "a", "v");
    EXPECT_EQ(r.error, KeychainError::StorageFailed);
    EXPECT_FALSE(r.errorMessage.isEmpty());
    EXPECT_EQ(unwritable.get("s", "a").error, KeychainError::NotFound);

    // A damaged file reads as a failure, and the next set replaces it with a good one.
    const QString damagedPath = dir.filePath("damaged.json");
    QFile damaged(damagedPath);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"items\": [");
    damaged.close();
    FileKeychain kc(damagedPath);
    EXPECT_EQ(kc.get("s", "a").error, KeychainError::StorageFailed);
    ASSERT_TRUE(kc.set("s", "a", "v").ok());
    EXPECT_EQ(kc.get("s", "a").value, "v");
}

TEST(MemoryKeychain, ScriptedFailureAnswersEveryCall)
{
    MemoryKeychain kc;
    ASSERT_TRUE(kc.set("s", "a", "v").ok());
    kc.setFailure(KeychainError::AccessDenied);
    EXPECT_EQ(kc.get("s", "a").error, KeychainError::AccessDenied);
    EXPECT_EQ(kc.set("s", "b", "w").error, KeychainError::AccessDenied);
    EXPECT_EQ(kc.remove("s", "a").error, KeychainError::AccessDenied);
    kc.setFailure(KeychainError::NoError);
    EXPECT_EQ(kc.get("s", "a").value, "v");
    EXPECT_EQ(kc.itemCount(), 1);
}

// The secret service's probe waits in an event loop of its own; what runs there (the window becoming
// active, a timer) may ask for the keychain too, and gets it instead of waiting on itself.
TEST(Keychain, AskedAgainWhileTheDesktopChoiceIsProbed)
{
    auto previous = Keychain::setInstance(nullptr);
    QString askedWhileProbing;
    bool outerReturned = false;
    QTimer::singleShot(0, [&] {
        if (!outerReturned)
            askedWhileProbing = Keychain::instance().backendName();
    });
    const QString outer = Keychain::instance().backendName();
    outerReturned = true;
    QCoreApplication::processEvents();
    EXPECT_EQ(outer, "file");
    EXPECT_EQ(askedWhileProbing, "file") << "the probe's own event loop did not run the timer";
    Keychain::setInstance(std::move(previous));
}
