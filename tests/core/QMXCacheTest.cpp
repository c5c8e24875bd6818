/*
 * Exercises the shared cache through which screens hand values to each other, either as plain
 * entries or as keys inside a named dictionary. Writers pass the dictionary name, the value and
 * then the key; readers pass the name and the key. All tests use the same instance, so the fixture
 * empties it before each one.
 */
#include "core/QMXCache.h"

#include <gtest/gtest.h>

class QMXCacheTest : public ::testing::Test {
protected:
    void SetUp() override { cache().setCache({}); }
    static QMXCache &cache() { return QMXCache::shareQMXCache(); }
};

TEST_F(QMXCacheTest, HandOverBetweenScreens)
{
    cache().putValueToParamDictionary(QuotationStock, "sh600000", "fullcode");
    EXPECT_EQ(cache().getValueFromModelDictionary(QuotationStock, "fullcode").toString(), "sh600000");
    // A second write under the same key replaces the first value.
    cache().putValueToParamDictionary(QuotationStock, "sz000001", "fullcode");
    EXPECT_EQ(cache().getValueFromModelDictionary(QuotationStock, "fullcode").toString(), "sz000001");
    cache().removeParamFromModelDictionary(QuotationStock, "fullcode");
    EXPECT_FALSE(cache().getValueFromModelDictionary(QuotationStock, "fullcode").isValid());
    // toMap() gives an empty map for an absent entry as well as for an empty dictionary, so either
    // state passes.
    EXPECT_EQ(cache().getCacheValueForKey(QuotationStock).toMap(), QVariantMap());
}

TEST_F(QMXCacheTest, InvalidValueOnNewModelLeavesAnEmptyDictionary)
{
    cache().putValueToParamDictionary(ChatDict, QVariant(), "chatTopicId");
    const QVariant model = cache().getCacheValueForKey(ChatDict);
    // Validity is what tells an empty dictionary from no entry at all: the name is created even
    // though the value is dropped.
    ASSERT_TRUE(model.isValid());
    EXPECT_TRUE(model.toMap().isEmpty());
}

TEST_F(QMXCacheTest, MissingNamesKeysAndValuesAreIgnored)
{
    cache().putCacheValue("x", "");
    EXPECT_FALSE(cache().getCacheValueForKey("").isValid());
    cache().putCacheValue(QVariant(), "plain");
    EXPECT_FALSE(cache().getCacheValueForKey("plain").isValid());
    cache().putValueToParamDictionary("", "v", "k");
    cache().putValueToParamDictionaryModel("", {{"a", 1}});
    // An empty name must not leave an entry behind, not even an empty dictionary.
    EXPECT_TRUE(cache().cache().isEmpty());

    // Removing what is not there changes nothing.
    cache().putValueToParamDictionary(FriendHomeDict, "42", "FriendHeadUserId");
    // A copy by value, so later changes to the cache cannot alter it.
    const QVariantMap before = cache().cache();
    cache().removeParamFromModelDictionary(FriendHomeDict, "other");
    cache().removeParamFromModelDictionary("NoSuchModel", "FriendHeadUserId");
    cache().removeParamFromModelDictionary(FriendHomeDict, "");
    cache().removeCacheValueForKey("");
    EXPECT_EQ(cache().cache(), before);
}

TEST_F(QMXCacheTest, DictionaryHandedInIsNotChangedBehindItsOwner)
{
    QVariantMap prepared{{"title", "t"}};
    cache().putValueToParamDictionaryModel(SinaShareDict, prepared);
    cache().putValueToParamDictionary(SinaShareDict, "u", "url");
    // The cache must add "url" to its own copy; the caller's map still has just "title".
    EXPECT_EQ(prepared.size(), 1);
    EXPECT_EQ(cache().getValueFromModelDictionary(SinaShareDict, "title").toString(), "t");
    EXPECT_EQ(cache().getValueFromModelDictionary(SinaShareDict, "url").toString(), "u");
}

TEST_F(QMXCacheTest, ConstantsWithOtherTexts)
{
    // The stored text differs from the constant's name, so code that uses the literal must use
    // "AppMarketModel".
    EXPECT_EQ(AppMarketDict, "AppMarketModel");
    EXPECT_EQ(NewspaperDict, "Newspaper");
    EXPECT_EQ(ZizidoZiduraDic, "ZizidoZidura");
    cache().putValueToParamDictionary(AppMarketDict, true, "needUpdate");
    EXPECT_TRUE(cache().getCacheValueForKey("AppMarketModel").isValid());
}
