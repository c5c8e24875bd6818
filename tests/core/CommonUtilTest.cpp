/*
 * Runs CommonUtil's helpers against tables of inputs and expected results, grouped into number
 * text, colours, chart positions, archives, Chinese text, HTML, JSON, widgets and object tokens.
 * The table loops stream the input into the failure message, which tells one failing row from its
 * neighbours. The archive tests use real files: writeProgramFile puts them where
 * createZipWithZipName looks, and unzipAll reads the result back with minizip alone. The widget
 * tests need a running QApplication.
 */
#include "core/CommonUtil.h"

#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <map>

namespace {

QString u8(const char *s) { return QString::fromUtf8(s); }

// Every entry of an archive, read back with minizip's own reader.
std::map<QString, QByteArray> unzipAll(const QString &path)
{
    // An archive that can't be opened gives an empty map, and one that breaks off gives the
    // entries read so far, so callers check the size. Two entries of the same name would count as
    // one.
    std::map<QString, QByteArray> out;
    unzFile uf = unzOpen64(QFile::encodeName(path).constData());
    if (!uf)
        return out;
    for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
        // minizip writes no terminator when a name fills the buffer, so one byte is held back and
        // the array starts as zeros.
        char name[512] = {};
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        if (unzOpenCurrentFile(uf) != UNZ_OK)
            break;
        QByteArray data;
        char buf[4096];
        int n;
        // Zero means the end and a negative value an error. Both end the loop, so an error shows
        // up as content that is too short.
        while ((n = unzReadCurrentFile(uf, buf, sizeof buf)) > 0)
            data.append(buf, n);
        unzCloseCurrentFile(uf);
        out[QString::fromUtf8(name)] = data;
    }
    unzClose(uf);
    return out;
}

void writeProgramFile(const QString &name, const QByteArray &data)
{
    // A failed ASSERT_TRUE leaves this helper but not the test that called it. The data is flushed
    // when f goes out of scope, before the caller packs the file.
    QFile f(CommonUtil::TTPathForDocumentsResourceEtag(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

TEST(CommonUtilFormat, Amounts)
{
    // The unit changes at 1e4, 1e8 and 1e12: 123456789 / 1e8 is shown as 1.23亿. Below 10000 a
    // whole number gets no decimals.
    const struct {
        qint64 value;
        const char *text;
    } cases[] = {
        {9999, "9999"},
        {10000, "1.00万"},
        {123456789, "1.23亿"},
        {1000000000000LL, "1.00万亿"},
        {99999999, "10000.00万"}, // single precision rounds it up to 1e8 before dividing
        {-5, "-5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommonUtil::formatDateForLong(c.value), u8(c.text)) << c.value;
    EXPECT_EQ(CommonUtil::formatDataForString("123456789"), u8("1.23亿"));
    EXPECT_TRUE(CommonUtil::formatDataForString(QString()).isNull());
    EXPECT_EQ(CommonUtil::formatDateForDouble(9999.5), "9999.50");
    EXPECT_EQ(CommonUtil::formatDateForDouble(12345.0), u8("1.23万"));
    EXPECT_EQ(CommonUtil::formatDateForDouble(2e8), u8("2.00亿"));
}

TEST(CommonUtilFormat, Volumes)
{
    // Volumes are divided by 100 before the unit is chosen: 1000000 gives 10000 and so 1.00万,
    // while 999999 gives 9999 and stays plain. The division cuts toward zero, which turns 99 into
    // 0 and -250 into -2.
    const struct {
        qint64 value;
        const char *text;
    } cases[] = {
        {999999, "9999"}, {1000000, "1.00万"}, {10000000000LL, "1.00亿"},
        {9999999999LL, "10000.00万"}, {150, "1"}, {99, "0"}, {-250, "-2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommonUtil::formatVolume(c.value), u8(c.text)) << c.value;
}

TEST(CommonUtilFormat, NumbersAndDecimals)
{
    EXPECT_EQ(CommonUtil::formatNumberForString(""), "0.00");
    EXPECT_EQ(CommonUtil::formatNumberForString("3.14159"), "3.14");
    EXPECT_EQ(CommonUtil::formatNumberForString("abc"), "0.00");
    // A plus sign is added above zero; a negative value brings its own sign and zero gets none.
    EXPECT_EQ(CommonUtil::formatDataForStringComplete("%.2f%%", 1.5f), "+1.50%");
    EXPECT_EQ(CommonUtil::formatDataForStringComplete("%.2f%%", -1.5f), "-1.50%");
    EXPECT_EQ(CommonUtil::formatDataForStringComplete("%.1f", 0.0f), "0.0");
    // A conversion other than a floating one is shown as written, never fed a wrong argument.
    EXPECT_EQ(CommonUtil::formatDataForStringComplete("%s %d%", 2.0f), "+%s %d%");
    EXPECT_EQ(CommonUtil::keeepDecimalPlaces(0, 2.4), "2");
    EXPECT_EQ(CommonUtil::keeepDecimalPlaces(3, 1.23456), "1.235");
    EXPECT_EQ(CommonUtil::keeepDecimalPlaces(7, 1.5), "1.500000");

    // Three decimals need both a fitting prefix and the full eight characters: sh5100501 starts
    // like sh510050 but has nine, so it falls back to two.
    const struct {
        const char *code;
        int decimals;
    } codes[] = {
        {"sh510050", 3}, {"sz159915", 3}, {"sh900901", 3}, {"sh600000", 2},
        {"sz00001", 2}, {"sh5100501", 2}, {"", 2}, {"sz150001", 3},
    };
    for (const auto &c : codes)
        EXPECT_EQ(CommonUtil::quotationKeepDecimalPlacesWithFullcode(c.code), c.decimals) << c.code;
    EXPECT_EQ(CommonUtil::getDMFromFullcode("sh600000"), "600000");
    EXPECT_EQ(CommonUtil::getDMFromFullcode(""), "");
}

TEST(CommonUtilColors, RiseFallFlat)
{
    const QColor rise(255, 86, 40), fall(46, 213, 93), flat(229, 232, 234), zero(Qt::black);
    EXPECT_EQ(CommonUtil::riseColor(), rise);
    EXPECT_EQ(CommonUtil::fallColor(), fall);
    EXPECT_EQ(CommonUtil::flatColor(), flat);
    // A rate below -99 counts as no rate: -99.5 gets the flat colour, or the second argument where
    // one is given, while -99.0 is still a fall. The second argument also replaces flat at exactly
    // 0. getDataColor has no such limit.
    const struct {
        float value;
        QColor rate, rateWithZero, data;
    } cases[] = {
        {-99.5f, flat, zero, fall}, {-99.0f, fall, fall, fall}, {-0.01f, fall, fall, fall},
        {0.0f, flat, zero, flat},   {0.01f, rise, rise, rise},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CommonUtil::getRateColor(c.value), c.rate) << c.value;
        EXPECT_EQ(CommonUtil::getRateColor(c.value, zero), c.rateWithZero) << c.value;
        EXPECT_EQ(CommonUtil::getDataColor(c.value), c.data) << c.value;
        EXPECT_EQ(CommonUtil::getRateColorForString(QString::number(c.value)), c.rate) << c.value;
    }
    EXPECT_EQ(CommonUtil::getRateColorWithTodayOpen(10.5, 10.5), flat);
    EXPECT_EQ(CommonUtil::getDataColorWithTodayOpen(10.0, 10.5), fall);
    EXPECT_EQ(CommonUtil::getNatureColor("B"), rise);
    EXPECT_EQ(CommonUtil::getNatureColor("S"), fall);
    EXPECT_EQ(CommonUtil::getNatureColor("b"), flat);
    // Zero takes the red picture here, though the colour helpers treat it as flat.
    EXPECT_EQ(CommonUtil::getMyStockRateImageName(-0.1f), "quotation_btn_rate_green@2x.png");
    EXPECT_EQ(CommonUtil::getMyStockRateImageName(0.0f), "quotation_btn_rate_red@2x.png");
}

TEST(CommonUtilCharts, Ratios)
{
    // The position is (top - value) / span, measured from the top: (10 - 7.5) / 5 = 0.5. A span of
    // 0 gives 0 instead of a division. getCharPixelY answers 2 for the value -1, where the plain
    // ratio is 11 / 5 = 2.2, and 0.1 where the ratio is exactly 0. A value above the top goes
    // negative in both.
    const struct {
        float top, span, value, pixel, canNegative;
    } cases[] = {
        {10, 0, 5, 0, 0}, {10, 5, 0, 2, 2}, {10, 5, -1, 2, 2.2f},
        {10, 5, 10, 0.1f, 0}, {10, 5, 7.5f, 0.5f, 0.5f}, {10, 5, 12.5f, -0.5f, -0.5f},
    };
    for (const auto &c : cases) {
        EXPECT_FLOAT_EQ(CommonUtil::getCharPixelY(c.top, c.span, c.value), c.pixel) << c.value;
        EXPECT_FLOAT_EQ(CommonUtil::getCharPixelYCanNegative(c.top, c.span, c.value), c.canNegative) << c.value;
    }
    // Unlike the chart helpers, a span of 0 gives 2 here, and so does a negative one.
    EXPECT_FLOAT_EQ(CommonUtil::getVolumeY(100, 0, 5), 2);
    EXPECT_FLOAT_EQ(CommonUtil::getVolumeY(100, -1, 5), 2);
    EXPECT_FLOAT_EQ(CommonUtil::getVolumeY(100, 50, 0), 2);
    EXPECT_FLOAT_EQ(CommonUtil::getVolumeY(100, 50, 100), 0.1f);
    EXPECT_FLOAT_EQ(CommonUtil::getVolumeY(100, 50, 75), 0.5f);
}

TEST(CommonUtilZip, RoundTripWithMinizip)
{
    // 70000 bytes take 18 reads of the 4096-byte buffer in unzipAll. As 131 is odd, the pattern
    // runs through all 256 byte values, zeros included.
    QByteArray binary;
    for (int i = 0; i < 70000; ++i)
        binary.append(char((i * 131) & 0xFF));
    writeProgramFile("a.jpg", binary);
    writeProgramFile("b.jpg", "second picture");
    writeProgramFile("c.jpg", "");

    // Four names give three entries: the empty name is skipped, while the empty file c.jpg still
    // gets its entry.
    ASSERT_TRUE(CommonUtil::createZipWithZipName("up.zip", {"a.jpg", "", "b.jpg", "c.jpg"}));
    const auto entries = unzipAll(CommonUtil::TTPathForDocumentsResourceEtag("up.zip"));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.at("a.jpg"), binary);
    EXPECT_EQ(entries.at("b.jpg"), QByteArray("second picture"));
    EXPECT_TRUE(entries.at("c.jpg").isEmpty());
    EXPECT_TRUE(QFile::exists(CommonUtil::TTPathForDocumentsResourceEtag("a.jpg"))); // sources stay

    // The third argument removes the sources after packing, so anything that needs b.jpg has to
    // run before this call.
    ASSERT_TRUE(CommonUtil::createZipWithZipName("gone.zip", {"b.jpg"}, true));
    EXPECT_FALSE(QFile::exists(CommonUtil::TTPathForDocumentsResourceEtag("b.jpg")));
    EXPECT_EQ(unzipAll(CommonUtil::TTPathForDocumentsResourceEtag("gone.zip")).size(), 1u);
}

TEST(CommonUtilZip, FailuresAreReportedAndLeaveNoArchive)
{
    writeProgramFile("ok.jpg", "data");
    // A file outside the program folder that a crafted name could reach.
    ASSERT_TRUE(qmxtest::writeFile(CommonUtil::TTPathForDocumentsResource("secret.txt"), "secret"));

    // In the row with a missing file, ok.jpg stands first, so packing may have begun when the
    // failure comes, and still no archive may remain.
    const struct {
        const char *name;
        QString zipName;
        QStringList files;
    } cases[] = {
        {"no archive name", "", {"ok.jpg"}},
        {"no files", "x.zip", {}},
        {"only empty names", "x.zip", {"", ""}},
        {"missing file", "x.zip", {"ok.jpg", "missing.jpg"}},
        {"name leaving the folder", "x.zip", {"ok.jpg", "../secret.txt"}},
        {"archive leaving the folder", "../x.zip", {"ok.jpg"}},
        {"absolute archive", CommonUtil::TTPathForDocumentsResource("x.zip"), {"ok.jpg"}},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(CommonUtil::createZipWithZipName(c.zipName, c.files)) << c.name;
        // Both places are checked because ../x.zip and the absolute path aim outside the program
        // folder.
        EXPECT_FALSE(QFile::exists(CommonUtil::TTPathForDocumentsResourceEtag("x.zip"))) << c.name;
        EXPECT_FALSE(QFile::exists(CommonUtil::TTPathForDocumentsResource("x.zip"))) << c.name;
    }
    EXPECT_TRUE(QFile::exists(CommonUtil::TTPathForDocumentsResourceEtag("ok.jpg")));
}

TEST(CommonUtilText, ChineseLengthAndNameInitials)
{
    // A Chinese character or full-width mark counts as two halves and a Latin letter as one; the
    // sum is halved and rounded up. 中文a has 5 halves and gives 3, ab中 has 4 and gives 2.
    const struct {
        const char *text;
        int length;
    } lengths[] = {{"中文a", 3}, {"", 0}, {"abc", 2}, {"中", 1}, {"ab中", 2}, {"，。", 2}};
    for (const auto &c : lengths)
        EXPECT_EQ(CommonUtil::getChineseLength(u8(c.text)), c.length) << c.text;
    EXPECT_EQ(CommonUtil::getChineseLength(QString(QChar(0xD800)) + "abc"), 0); // a lone surrogate

    // A reading can depend on the place: 曾 gives Z as the first character, where the surname
    // stands, but C after 小. Latin letters are all kept, in capitals, and digits stay.
    const struct {
        const char *name;
        const char *initials;
    } names[] = {
        {"曾小明", "ZXM"}, {"小曾", "XC"}, {"单田芳", "STF"}, {"Tom", "TOM"}, {"", ""}, {"李a2", "LA2"},
    };
    for (const auto &c : names)
        EXPECT_EQ(CommonUtil::createNamePinYin(u8(c.name)), u8(c.initials)) << c.name;
}

TEST(CommonUtilText, HtmlPictures)
{
    // Tag and attribute names match in either case, and values in either kind of quotes. The last
    // img has no src and isn't among the two tags expected.
    const QString html = u8("<p>x</p><IMG class=\"a\" SRC=\"http://a/1.png\" width=\"20\" height='30'>"
                            "<b>y</b><img src='b.jpg' width=\"10\" WIDTH=\"99\" width=\"15\"><img alt=x>");
    const QStringList tags = CommonUtil::getHtmlImgTagList(html);
    ASSERT_EQ(tags.size(), 2);
    EXPECT_TRUE(tags[0].startsWith("<IMG class") && tags[0].endsWith("'30'>"));
    EXPECT_EQ(CommonUtil::getHtmlImgSrcList(html), QStringList({"http://a/1.png", "b.jpg"}));
    EXPECT_EQ(CommonUtil::geImgWidthHeightValue(tags[0]), QRectF(0, 0, 20, 30));
    EXPECT_EQ(CommonUtil::geImgWidthHeightValue(tags[1]), QRectF(0, 0, 15, 0)); // last lowercase width
    EXPECT_TRUE(CommonUtil::getHtmlImgTagList("").isEmpty());

    // The pattern must cover the whole text, so 123a fails although it starts with digits. A
    // pattern that doesn't compile matches nothing, not even itself.
    EXPECT_TRUE(CommonUtil::isMatched("12345", "\\d+"));
    EXPECT_FALSE(CommonUtil::isMatched("123a", "\\d+"));
    EXPECT_FALSE(CommonUtil::isMatched("(", "("));
}

TEST(CommonUtilJson, TextInAndOut)
{
    // 1394412345678 doesn't fit into 32 bits and must arrive as LongLong, not as a double.
    const QVariant map = CommonUtil::jsonValue("{\r\n\"a\": 1394412345678, \"b\": [1, \"x\"], \"c\": null}\r\n");
    ASSERT_EQ(map.metaType().id(), QMetaType::QVariantMap);
    EXPECT_EQ(map.toMap().value("a").metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(map.toMap().value("a").toLongLong(), 1394412345678LL);
    EXPECT_EQ(CommonUtil::jsonValue("[1,2]").toList().size(), 2);
    // Being valid JSON isn't enough: a lone string or number is refused like broken text.
    for (const char *bad : {"", "not json", "{\"a\":", "\"just a text\"", "12"})
        EXPECT_FALSE(CommonUtil::jsonValue(bad).isValid()) << bad;

    const QString text = CommonUtil::jsonToString(map);
    EXPECT_EQ(CommonUtil::jsonValue(text), map);
    // isNull tells a null string from an empty one, which a comparison with "" would not.
    EXPECT_TRUE(CommonUtil::jsonToString(QVariant()).isNull());
    EXPECT_TRUE(CommonUtil::jsonToString(QString("")).isNull());
    EXPECT_TRUE(CommonUtil::jsonToString(QString("x")).isNull());
}

TEST(CommonUtilViews, StretchableImageKeepsItsCaps)
{
    // A 10 x 10 picture: a red frame 2 wide around a green middle.
    QImage src(10, 10, QImage::Format_ARGB32);
    src.fill(Qt::red);
    for (int y = 2; y < 8; ++y)
        for (int x = 2; x < 8; ++x)
            src.setPixelColor(x, y, Qt::green);
    const StretchableImage img = CommonUtil::stretchableImageWithImage(src, QMarginsF(2, 2, 2, 2));
    QImage out(40, 30, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Transparent is neither red nor green, so a spot that
    // draw misses fails the checks.
    out.fill(Qt::transparent);
    QPainter p(&out);
    img.draw(&p, QRectF(0, 0, 40, 30));
    p.end();
    // Caps of 2 on a 40 x 30 target put the frame in columns 0-1 and 38-39 and rows 0-1 and 28-29.
    // Plain scaling by 4 would make the left frame 8 wide.
    EXPECT_EQ(out.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(1, 15), QColor(Qt::red));  // left cap stays 2 wide
    EXPECT_EQ(out.pixelColor(2, 15), QColor(Qt::green)); // middle starts right after it
    EXPECT_EQ(out.pixelColor(37, 15), QColor(Qt::green));
    EXPECT_EQ(out.pixelColor(38, 15), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(20, 28), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(20, 27), QColor(Qt::green));

    EXPECT_TRUE(CommonUtil::stretchableImageWithImage(QImage(), {}).isNull());
    EXPECT_TRUE(CommonUtil::stretchableImageWithName("", {}).isNull());
    const QImage filled = CommonUtil::createImageWithColor(QColor(1, 2, 3), QSize(4, 5));
    EXPECT_EQ(filled.size(), QSize(4, 5));
    EXPECT_EQ(filled.pixelColor(3, 4), QColor(1, 2, 3));
}

TEST(CommonUtilViews, DecorationHelpers)
{
    QWidget window;
    window.resize(100, 60);
    // window owns child. It is made before show(), which shows existing children too; one added
    // later would stay hidden.
    auto *child = new QWidget(&window);
    child->setGeometry(0, 0, 50, 40);
    EXPECT_EQ(CommonUtil::getTableViewCellWithContainView(child), nullptr);
    QWidget loose;
    EXPECT_EQ(CommonUtil::getTableViewCellWithContainView(&loose), nullptr);
    EXPECT_EQ(CommonUtil::getTableViewCellWithContainView(nullptr), nullptr);

    window.show(); // resize events reach shown widgets
    CommonUtil::viewMasksToBounds(child, Qt::red, 10);
    EXPECT_FALSE(child->mask().contains(QPoint(0, 0)));  // the corner is clipped
    EXPECT_TRUE(child->mask().contains(QPoint(25, 20)));
    // (70, 25) lies outside the old width of 50, so the mask must have been made again for 80 x 50
    // without a second call.
    child->resize(80, 50);
    EXPECT_TRUE(child->mask().contains(QPoint(70, 25))); // the clip follows the size
    CommonUtil::viewMasksToBounds(child, QColor(), 0);
    // Qt reports an empty region for a widget without a mask, so this means unclipped, not hidden.
    EXPECT_TRUE(child->mask().isEmpty());

    CommonUtil::cellSelectedColorWichCell(child, Qt::blue);
    // value gives a null pointer when the property is missing, hence the ASSERT before the uses
    // below.
    auto *selected = child->property("selectedBackgroundView").value<QWidget *>();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->palette().color(QPalette::Window), QColor(Qt::blue));
    EXPECT_EQ(selected->geometry(), child->rect());

    CommonUtil::setCellBackground(child, "no_such_picture_anywhere");
    EXPECT_EQ(child->findChild<QWidget *>("cellBackgroundView"), nullptr);

    // Text sizes depend on the installed fonts, so limits and proportions are checked instead of
    // exact numbers. The 200 letters have no space and must break inside the word to stay within
    // 100.
    const QSizeF one = CommonUtil::getPerfectSizeByText("x", 14, 100);
    const QSizeF many = CommonUtil::getPerfectSizeByText(QString(200, QLatin1Char('x')), 14, 100);
    EXPECT_LE(many.width(), 100.0);
    EXPECT_GT(many.height(), one.height() * 3);
    const QSizeF words = CommonUtil::getPerfectSizeByTextByWord("aaaa bbbb cccc dddd eeee ffff", 14, 60);
    EXPECT_GT(words.height(), one.height());
}

TEST(CommonUtilDevice, OwnerClassToken)
{
    QObject object;
    QTimer timer;
    // A QTimer is a QObject too, yet it doesn't pass with the token of a plain QObject. A null
    // object or a token of 0 answers false.
    const quint32 token = CommonUtil::getDelegateIsa(&object);
    EXPECT_NE(token, 0u);
    EXPECT_TRUE(CommonUtil::cheackDelegateIsNotRelease(&object, token));
    EXPECT_FALSE(CommonUtil::cheackDelegateIsNotRelease(&timer, token));
    EXPECT_FALSE(CommonUtil::cheackDelegateIsNotRelease(nullptr, token));
    EXPECT_FALSE(CommonUtil::cheackDelegateIsNotRelease(&object, 0));
    const QString type = CommonUtil::getNetWorkType();
    EXPECT_TRUE(type == "WIFI" || type == "3G/GPRS" || type.isEmpty()) << qPrintable(type);
}
