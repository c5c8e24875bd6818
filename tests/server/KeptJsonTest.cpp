// A store's file in the stand-in's data folder: what a store finds there when it starts, what a save
// leaves behind for the next start, a file gone bad kept aside rather than overwritten, and who may
// read it.
#include "KeptJson.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                | QFileDevice::WriteUser;
constexpr QFileDevice::Permissions kAnyoneReads = kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;

std::optional<QByteArray> contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

struct KeptCase {
    const char *name;
    bool kept;                        // a path in the folder, or memory only
    std::optional<QByteArray> before; // the file as the last run left it (readable by anyone)
    QJsonObject loaded;               // what the store finds
    std::optional<QByteArray> aside;  // what lies beside it as ".broken" from then on
};

TEST(KeptJson, WhatAStoreFindsAndLeavesBehind)
{
    const QJsonObject saved{{QStringLiteral("users"), QJsonArray{QStringLiteral("10001"), 2}},
                            {QStringLiteral("名字"), QJsonObject{{QStringLiteral("say"), QStringLiteral("早盘")}}}};
    const KeptCase cases[] = {
        {"memory only", false, std::nullopt, {}, std::nullopt},
        {"no file yet", true, std::nullopt, {}, std::nullopt},
        {"the last run's object", true, QByteArray(R"({"nextId":7,"list":[{"a":"文字"}]})"),
         QJsonObject{{QStringLiteral("nextId"), 7},
                     {QStringLiteral("list"), QJsonArray{QJsonObject{{QStringLiteral("a"), QStringLiteral("文字")}}}}},
         std::nullopt},
        {"a file cut short", true, QByteArray(R"({"nextId":7,"list":[{"a")"), {}, QByteArray(R"({"nextId":7,"list":[{"a")")},
        {"JSON that is no object", true, QByteArray("[1,2]"), {}, QByteArray("[1,2]")},
    };
    for (const KeptCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        // In a folder not made yet when there is nothing before: the first save makes it.
        const QString path = c.kept ? folder.filePath(QStringLiteral("data/store.json")) : QString();
        const QString broken = folder.filePath(QStringLiteral("data/store.json.broken"));
        if (c.before) {
            ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("data"))));
            ASSERT_TRUE(qmxtest::writeFile(path, *c.before));
            ASSERT_TRUE(QFile::setPermissions(path, kAnyoneReads));
        }
        const KeptJson store(path);
        EXPECT_EQ(store.isKept(), c.kept);
        EXPECT_EQ(store.path(), path);
        EXPECT_EQ(store.load(), c.loaded);
        EXPECT_EQ(contentOf(broken), c.aside);

        EXPECT_EQ(store.save(saved), c.kept);
        if (!c.kept) {
            EXPECT_TRUE(store.load().isEmpty());
            EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "nothing written";
            continue;
        }
        // The next start finds what was saved, readable by the owner only, and the bad file still
        // beside it.
        EXPECT_EQ(KeptJson(path).load(), saved);
        EXPECT_EQ(QFile::permissions(path), kOwnerOnly);
        EXPECT_EQ(contentOf(broken), c.aside);
        EXPECT_EQ(QDir(folder.filePath(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden).size(),
                  c.aside ? 2 : 1)
            << "no temporary file left";
    }
}

} // namespace
