/*
 * Tests how a QMXBaseEntity record becomes a dictionary or JSON text, and how it is filled from
 * parsed JSON. The sample gadgets declare properties for moc and hand out their own
 * staticMetaObject; the dictionary tests then expect that class's properties, converted by
 * declared type. The later tests go the other way, through the parsers, and expect a default value
 * rather than a failure when the input is null or unreadable. The moc include at the end brings in
 * the meta-object code that gadgets declared in a source file need.
 */
#include "core/CommonUtil.h"
#include "core/ChinaTime.h"
#include "core/QMXBaseEntity.h"

#include <gtest/gtest.h>

// Gadgets stay at namespace scope for moc.
class EntityTestSample : public QMXBaseEntity {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(short level MEMBER level)
    Q_PROPERTY(float ratio MEMBER ratio)
    Q_PROPERTY(double price MEMBER price)
    Q_PROPERTY(qint64 bigId MEMBER bigId)
    Q_PROPERTY(bool followed MEMBER followed)
    Q_PROPERTY(uint flags MEMBER flags)
    Q_PROPERTY(QVariantMap extra MEMBER extra)
    Q_PROPERTY(QVariantList tags MEMBER tags)
    Q_PROPERTY(QDateTime created MEMBER created)
    Q_PROPERTY(QDateTime never MEMBER never)
    Q_PROPERTY(QVariant nothing MEMBER nothing)
public:
    const QMetaObject *entityMetaObject() const override { return &staticMetaObject; }
    // Reads five of the properties through the base class's parsers; the others keep their initial
    // values whatever the JSON holds.
    void initWithJson(const QVariantMap &json) override
    {
        title = stringParser("title", json);
        count = intParser("count", json);
        bigId = longlongParser("bigId", json);
        price = doubleParser("price", json);
        followed = boolParser("followed", json);
    }

    QString title;
    int count = 0;
    short level = 0;
    float ratio = 0;
    double price = 0;
    qint64 bigId = 0;
    bool followed = false;
    uint flags = 0;
    QVariantMap extra;
    QVariantList tags;
    QDateTime created;
    // Never assigned, so it stays an invalid date. It must still be listed, as an empty text,
    // while the invalid variant below is left out.
    QDateTime never;
    QVariant nothing;
};

// A subclass lists only what it declares itself.
class EntityTestUserSample : public EntityTestSample {
    Q_GADGET
    Q_PROPERTY(QString userName MEMBER userName)
public:
    // Without this override the inherited one would return the meta-object of EntityTestSample,
    // and the dictionary would list title and its siblings instead of userName.
    const QMetaObject *entityMetaObject() const override { return &staticMetaObject; }
    QString userName;
};

namespace {

EntityTestSample sample()
{
    EntityTestSample e;
    e.title = "t";
    e.count = 5;
    e.level = 3;
    // 0.5 and 12.25 are exact in binary, so the float widened to double can be compared without a
    // tolerance.
    e.ratio = 0.5f;
    e.price = 12.25;
    e.bigId = 5;
    e.followed = true;
    e.flags = 7;
    e.extra = {{"k", QString("v")}};
    e.tags = {qlonglong(1), QString("two")};
    e.created = ChinaTime::at(QDate(2014, 3, 7), QTime(9, 5, 0));
    return e;
}

} // namespace

TEST(BaseEntity, DictionaryConvertsByDeclaredType)
{
    const QVariantMap dict = sample().toDictionary();
    const struct {
        const char *key;
        int type;
        QVariant value;
    } cases[] = {
        {"title", QMetaType::QString, QString("t")},
        {"count", QMetaType::Double, 5.0},
        {"level", QMetaType::Double, 3.0},
        {"ratio", QMetaType::Double, 0.5},
        {"price", QMetaType::Double, 12.25},
        {"bigId", QMetaType::LongLong, qlonglong(5)},
        {"followed", QMetaType::Bool, true},
        {"flags", QMetaType::UInt, 7u},
        {"created", QMetaType::QString, QString("2014-03-07 09:05:00")},
        {"never", QMetaType::QString, QString("")},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(dict.contains(c.key)) << c.key;
        // QVariant equality converts between numeric types, so an int 5 would equal 5.0. The type
        // is therefore checked on its own.
        EXPECT_EQ(dict.value(c.key).metaType().id(), c.type) << c.key;
        EXPECT_EQ(dict.value(c.key), c.value) << c.key;
    }
    // Containers become their JSON text; a null value is left out.
    EXPECT_EQ(CommonUtil::jsonValue(dict.value("extra").toString()), QVariant(sample().extra));
    EXPECT_EQ(CommonUtil::jsonValue(dict.value("tags").toString()), QVariant(sample().tags));
    EXPECT_FALSE(dict.contains("nothing"));
    // Thirteen properties are declared and only the null one drops out, which leaves 12.
    EXPECT_EQ(dict.size(), 12);
}

TEST(BaseEntity, OnlyTheRecordsOwnProperties)
{
    EntityTestUserSample user;
    user.title = "inherited";
    user.userName = "bob";
    const QVariantMap dict = user.toDictionary();
    EXPECT_EQ(dict, QVariantMap({{"userName", QString("bob")}}));
    // Called through the base, the record still lists its own class.
    const QMXBaseEntity &base = user;
    EXPECT_EQ(base.toDictionary(), dict);
    EXPECT_TRUE(QMXBaseEntity().toDictionary().isEmpty());
}

TEST(BaseEntity, JsonTextRoundTrip)
{
    const QVariant back = CommonUtil::jsonValue(sample().toJsonString());
    // toMap() gives an empty map for a value of another type, so a text that did not parse to an
    // object must stop the test here.
    ASSERT_EQ(back.metaType().id(), QMetaType::QVariantMap);
    const QVariantMap m = back.toMap();
    EXPECT_EQ(m.value("title"), QString("t"));
    EXPECT_DOUBLE_EQ(m.value("price").toDouble(), 12.25);
    EXPECT_EQ(m.value("bigId").toLongLong(), 5);
    EXPECT_EQ(m.value("created"), QString("2014-03-07 09:05:00"));
}

TEST(BaseEntity, ReadsItselfWithNeverFailingGetters)
{
    EntityTestSample e;
    e.initWithJson({{"title", QVariant::fromValue(nullptr)},
                    {"count", QString("7")},
                    {"bigId", qlonglong(1394412345678LL)},
                    {"price", QString("x")},
                    {"followed", QString("true")}});
    EXPECT_EQ(e.title, ""); // a null reads as the empty text
    EXPECT_EQ(e.count, 7);
    EXPECT_EQ(e.bigId, 1394412345678LL);
    // The text "x" is no number and reads as 0, while the text "7" above is converted to 7.
    EXPECT_EQ(e.price, 0.0);
    EXPECT_TRUE(e.followed);

    const QVariantMap json{{"a", QString("")}, {"b", QString("x")}, {"n", QVariant::fromValue(nullptr)}};
    const struct {
        const char *key;
        bool hasKey, hasValue;
    } cases[] = {{"a", true, false}, {"b", true, true}, {"n", true, false}, {"z", false, false}};
    // A key counts as present even when its value is empty or null; hasValue needs a value that is
    // neither.
    for (const auto &c : cases) {
        EXPECT_EQ(QMXBaseEntity::jsonHasKey(c.key, json), c.hasKey) << c.key;
        EXPECT_EQ(QMXBaseEntity::jsonHasValue(c.key, json), c.hasValue) << c.key;
        EXPECT_FALSE(QMXBaseEntity::jsonHasKey(c.key, QVariant())) << c.key;
    }
    EXPECT_FALSE(QMXBaseEntity::jsonHasKey(QString(), json));
    EXPECT_EQ(QMXBaseEntity::stringParser("b", QVariant()), "");
}

TEST(BaseEntity, DateAndJsonTextHelpers)
{
    const QDateTime d = QMXBaseEntity::dateWithString("2014-03-07 09:05:30");
    ASSERT_TRUE(d.isValid());
    EXPECT_EQ(d.date(), QDate(2014, 3, 7));
    EXPECT_EQ(d.time(), QTime(9, 5, 30));
    EXPECT_EQ(QMXBaseEntity::stringWithDate(d), "2014-03-07 09:05:30");
    // An impossible month, a missing time and a trailing blank each make the whole text invalid,
    // so the format must match exactly.
    for (const char *bad : {"", "2014-13-07 09:05:30", "2014-03-07", "2014-03-07 09:05:30 "})
        EXPECT_FALSE(QMXBaseEntity::dateWithString(bad).isValid()) << bad;
    // isNull() is stricter than isEmpty(): an invalid date must give a null text, not merely an
    // empty one.
    EXPECT_TRUE(QMXBaseEntity::stringWithDate(QDateTime()).isNull());

    const QVariantMap m{{"a", qlonglong(1)}};
    EXPECT_EQ(QMXBaseEntity::objectWithString(QMXBaseEntity::stringWithObject(m)), QVariant(m));
    EXPECT_FALSE(QMXBaseEntity::objectWithString("").isValid());
    EXPECT_TRUE(QMXBaseEntity::stringWithObject(QVariant()).isNull());
}

#include "EntityTest.moc"
