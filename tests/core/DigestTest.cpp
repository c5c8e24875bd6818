#include "core/CommonUtil.h"
#include "core/Encryption.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

// Known answers. Besides the documented "abc", the vectors were computed with a separate
// implementation of the same steps (UTF-16 code units spread into 32-bit words for the first
// pass), so they pin the treatment of characters above U+00FF and of the empty text.
TEST(PasswordDigest, KnownAnswers)
{
    const struct {
        const char *password;
        const char *firstPass;
        const char *digest;
    } cases[] = {
        {"abc", "900150983cD24FB0D6963F7D28e17F72", "5bba6dbb4447f38ea00715494269b416"},
        {"", "D41D8cD98F00B204e9800998ecF8427e", "7dc0eb499ecf1c70979a00dc4c4bc2c5"},
        {"中文密码", "c2363e025768FB2c1c7a371Da0034B9a", "f6d187971ea6c6ce9ccec1d01e62852a"},
        {"密码123456", "80396c3a2D572B3e7712D52c688D3a24", "f20a810551f5a482b70ed8d319832026"},
        {"\xc4\x80", "63c9810F92aBe9FFB77eB7F9B8eB353a", "0047a5881a47e720979c3bc550624d37"}, // U+0100
        {"a1中", "68F881893ce0269280FDFFa21226aaD9", "b1d194507380994e4211ef236d53ff6a"},
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "668a72D5Ba17F08e62DaBcaFaD6DB14B",
         "63e8be54f086dcf415878cfbff677f8e"}, // 56 characters: two blocks
    };
    for (const auto &c : cases) {
        const QString password = QString::fromUtf8(c.password);
        SCOPED_TRACE(c.password);
        EXPECT_EQ(Encryption::calcMD5(password), QString::fromLatin1(c.firstPass));
        EXPECT_EQ(Encryption::toMd5Str(password), QString::fromLatin1(c.digest));
    }
}

TEST(PasswordDigest, WorkedExampleStepByStep)
{
    const QString first = Encryption::calcMD5("abc");
    EXPECT_EQ(first, "900150983cD24FB0D6963F7D28e17F72");
    const QString upper = Encryption::toUpperStr(first);
    EXPECT_EQ(upper, "900150983CD24FB0D6963F7D28E17F72");
    const QString second = Encryption::createKL(upper);
    EXPECT_EQ(second, "5BBA6DBB4447F38EA00715494269B416");
    EXPECT_EQ(Encryption::toLowerStr(second), "5bba6dbb4447f38ea00715494269b416");
}

// For texts of code units below 256 the first pass is the standard MD5 of the bytes, across the
// one- and two-block boundaries (55/56 and 119/120 characters) and beyond.
TEST(PasswordDigest, FirstPassIsStandardMd5ForLatin1)
{
    for (int n : {0, 1, 3, 4, 5, 54, 55, 56, 57, 63, 64, 65, 119, 120, 200}) {
        QByteArray bytes;
        for (int i = 0; i < n; ++i)
            bytes.append(char(0x20 + (i * 37) % 0xDF)); // printable ASCII and Latin-1 letters
        const QString text = QString::fromLatin1(bytes);
        const QByteArray expected = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
        EXPECT_EQ(Encryption::calcMD5(text).toLower(), QString::fromLatin1(expected)) << "length " << n;
        EXPECT_EQ(Encryption::str2blksMD5(text).size(), size_t(16 * ((n + 8) / 64 + 1))) << "length " << n;
    }
}

TEST(PasswordDigest, ChineseIsNotDigestedAsUtf8)
{
    const QString password = QString::fromUtf8("中文密码");
    const QByteArray utf8Md5 = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex();
    EXPECT_NE(Encryption::calcMD5(password).toLower(), QString::fromLatin1(utf8Md5));
}

TEST(PasswordDigest, StepEdgeCases)
{
    EXPECT_EQ(Encryption::toUpperStr("a"), "");
    EXPECT_EQ(Encryption::toUpperStr("abcd"), "abCD");
    EXPECT_EQ(Encryption::createKL("a"), "");
    EXPECT_EQ(Encryption::rhex(0x12345678u), "78563412");
    EXPECT_EQ(Encryption::rhex(0xfedcba9bu), "9BBaDcFe");
    // The front turns the empty password away; every other text gives 32 lowercase digits.
    EXPECT_EQ(CommonUtil::getMD5(""), "");
    EXPECT_EQ(CommonUtil::getMD5("abc"), "5bba6dbb4447f38ea00715494269b416");
    const QString again = CommonUtil::getMD5(QString::fromUtf8("密码123456"));
    EXPECT_EQ(again, CommonUtil::getMD5(QString::fromUtf8("密码123456")));
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(again).hasMatch());
}
