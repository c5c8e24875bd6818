#include "platform/UserDefaults.h"

#include "support/TestEnvironment.h"
#include "support/WidgetHelpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using platform::SharedDefaults;
using platform::UserDefaults;

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// Replaces the file the way a careful writer does: a new file renamed over the old one.
void replaceAtomically(const QString &path, const QByteArray &content)
{
    QSaveFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    ASSERT_TRUE(f.commit());
}

// QSettings keeps parsed files of the process in a cache that it trusts while the file's time
// and size are unchanged; an older time makes the next reader parse the file from disk.
void forceReread(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

} // namespace

// Values written by other programs (or older versions) are text in the file; the getters read
// them as the phone's defaults would.
TEST(UserDefaults, GettersReadTextValuesLeniently)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.ini");
    writeFile(path, "[General]\n"
                    "version=3\n"
                    "negative=-2.7\n"
                    "leading=12abc\n"
                    "word=abc\n"
                    "yes=YES\n"
                    "no=NO\n"
                    "truth=true\n"
                    "falsity=false\n"
                    "zero=0\n"
                    "padded=\" 007\"\n"
                    "big=12345678901234567\n"
                    "codes=sh000001, sz399001\n"
                    "one=sh600000\n");
    UserDefaults d(path);

    struct Case {
        const char *key;
        qint64 integer;
        double real;
        bool boolean;
    } cases[] = {
        {"version", 3, 3.0, true},
        {"negative", -2, -2.7, true},
        {"leading", 12, 12.0, true},
        {"word", 0, 0.0, false},
        {"yes", 0, 0.0, true},
        {"no", 0, 0.0, false},
        {"truth", 0, 0.0, true},
        {"falsity", 0, 0.0, false},
        {"zero", 0, 0.0, false},
        {"padded", 7, 7.0, true},
        {"big", 12345678901234567LL, 12345678901234567.0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(d.integer64(c.key, 99), c.integer);
        EXPECT_DOUBLE_EQ(d.doubleValue(c.key, 99.0), c.real);
        EXPECT_EQ(d.boolean(c.key, !c.boolean), c.boolean);
    }
    EXPECT_EQ(d.string("version"), "3");
    EXPECT_EQ(d.stringList("codes"), QStringList({"sh000001", "sz399001"}));
    EXPECT_EQ(d.stringList("one"), QStringList({"sh600000"}));
    EXPECT_TRUE(d.map("codes").isEmpty());

    // Missing keys answer the defaults.
    EXPECT_EQ(d.integer("missing", 7), 7);
    EXPECT_TRUE(d.boolean("missing", true));
    EXPECT_EQ(d.string("missing", "d"), "d");
    EXPECT_DOUBLE_EQ(d.doubleValue("missing", 1.5), 1.5);
    EXPECT_TRUE(d.list("missing").isEmpty());
}

TEST(UserDefaults, TypedValuesSurviveTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.ini");
    const QVariantMap nested{{"id", 42}, {"name", "沪深300"}, {"tags", QVariantList{1, "b"}}};
    const QVariantList headlines{QVariantMap{{"title", "a"}, {"n", 1}}, QVariantMap{{"title", "b"}, {"n", 2}}};
    const QByteArray bytes("\x00\x01\xffzz", 5);
    {
        UserDefaults w(path);
        w.setString("text", "你好, world");
        w.setInteger("count", 5);
        w.setBoolean("flag", true);
        w.setDouble("ratio", 0.25);
        w.setMap("map", nested);
        w.setList("headlines", headlines);
        w.setStringList("single", {"sh000001"});
        w.setStringList("empty", {});
        w.setData("bytes", bytes);
        ASSERT_TRUE(w.synchronize());
    }
    forceReread(path);

    UserDefaults r(path);
    EXPECT_EQ(r.string("text"), "你好, world");
    EXPECT_EQ(r.integer("count"), 5);
    EXPECT_TRUE(r.boolean("flag"));
    EXPECT_DOUBLE_EQ(r.doubleValue("ratio"), 0.25);
    EXPECT_EQ(r.map("map"), nested);
    EXPECT_EQ(r.list("headlines"), headlines);
    EXPECT_EQ(r.stringList("single"), QStringList({"sh000001"}));
    EXPECT_TRUE(r.stringList("empty").isEmpty());
    EXPECT_EQ(r.data("bytes"), bytes);
}

TEST(UserDefaults, RemoveContainsAndInvalidValue)
{
    QTemporaryDir dir;
    UserDefaults d(dir.filePath("d.ini"));
    d.setString("a", "1");
    d.setInteger("b", 2);
    EXPECT_TRUE(d.contains("a"));
    d.remove("a");
    EXPECT_FALSE(d.contains("a"));
    EXPECT_EQ(d.string("a", "gone"), "gone");
    d.setValue("b", QVariant()); // an invalid value removes the key
    EXPECT_FALSE(d.contains("b"));
    EXPECT_TRUE(d.keys().isEmpty());
}

TEST(UserDefaults, StandardIsTheApplicationsSettings)
{
    UserDefaults &d = UserDefaults::standard();
    EXPECT_EQ(&d, &UserDefaults::standard());
    EXPECT_TRUE(d.filePath().startsWith(qmxtest::homePath())) << d.filePath().toStdString();
    d.setString("contactDatabaseVersion", "3");
    ASSERT_TRUE(d.synchronize());
    QFile f(d.filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("contactDatabaseVersion=3"));
}

TEST(SharedDefaults, LivesAtTheFixedPlaceInGenericConfig)
{
    const QString expected = qmxtest::homePath() + "/.config/QMXquillmarsh/group.QMXTodayWidget.ini";
    EXPECT_EQ(SharedDefaults::defaultFilePath(), expected);
    SharedDefaults &s = SharedDefaults::shared();
    s.setStringList("UserFullcodes", {"sh000001", "sz399001"});
    ASSERT_TRUE(s.synchronize());
    EXPECT_TRUE(QFile::exists(expected));
}

// Another program replaces the file atomically, twice, then rewrites it in place: each change is
// noticed (after a replace the watch moves to the new file) and the new values are read.
TEST(SharedDefaults, NoticesChangesByAnotherProgram)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("suite/group.QMXTodayWidget.ini");
    SharedDefaults s(path);
    QSignalSpy spy(&s, &SharedDefaults::changed);

    struct Step {
        bool atomic;
        QByteArray content;
        QStringList codes;
    } steps[] = {
        {true, "[General]\nUserFullcodes=sh000001, sz399001\n", {"sh000001", "sz399001"}},
        {true, "[General]\nUserFullcodes=sh600000, sh600036, sz000002\n", {"sh600000", "sh600036", "sz000002"}},
        {false, "[General]\nUserFullcodes=sz300750, sh688981\n", {"sz300750", "sh688981"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.content.toStdString());
        const qsizetype before = spy.count();
        if (step.atomic)
            replaceAtomically(path, step.content);
        else
            writeFile(path, step.content);
        ASSERT_TRUE(qmxtest::waitFor([&] { return spy.count() > before; }, 5000));
        EXPECT_EQ(s.stringList("UserFullcodes"), step.codes);
    }

    // Another file of the folder changing is not a change of the suite.
    const qsizetype before = spy.count();
    writeFile(dir.filePath("suite/other.conf"), "x=1\n");
    qmxtest::wait(200);
    EXPECT_EQ(spy.count(), before);
}

// Two handles on one suite: what one writes, the other is told about.
TEST(SharedDefaults, SecondHandleSeesWrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("group.QMXTodayWidget.ini");
    SharedDefaults writer(path);
    SharedDefaults reader(path);
    QSignalSpy spy(&reader, &SharedDefaults::changed);
    writer.setStringList("UserFullcodes", {"sz300750"});
    ASSERT_TRUE(writer.synchronize());
    ASSERT_TRUE(qmxtest::waitFor([&] { return spy.count() > 0; }, 5000));
    EXPECT_EQ(reader.stringList("UserFullcodes"), QStringList({"sz300750"}));
}
