// The bundled face table and pictures, and screenshots of user texts in both labels.
#include "TextFixtures.h"

#include "platform/Bundle.h"
#include "support/WidgetHelpers.h"
#include "text/MLEmojiLabel.h"
#include "text/QMXNewFaceString.h"
#include "text/RCLabel.h"

#include <QCryptographicHash>
#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

using namespace texttest;

namespace {

// Puts "texts" first and "markupTexts" after them in one list. That order is a rule, since the
// screenshot test picks texts by their index. A fixture that cannot be read gives an empty list
// and fails the check below too.
QStringList userTexts()
{
    QFile f(":/texttest/user_texts.json");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList out;
    const QJsonObject fixture = QJsonDocument::fromJson(f.readAll()).object();
    for (const char *list : {"texts", "markupTexts"})
        for (const auto &v : fixture.value(QLatin1String(list)).toArray())
            out << v.toString();
    // At least one text must hold markup, or the tests would no longer cover typed tags and nobody
    // would notice.
    EXPECT_TRUE(std::any_of(out.cbegin(), out.cend(), [](const QString &t) { return t.contains("<b>"); }));
    return out;
}

QString convert(const QString &text)
{
    // The one set of sizes and colours that both the screenshot and the round trip test use, so
    // what is seen is also what is compared.
    return QMXNewFaceString::spliceAllStringForHtmlWithString(text, 15, QSizeF(22, 22), QPointF(0, 5), "#2e2e2e", 15,
                                                              "#6f6f6f", true, 15, "#40b5ff", true, 15, "#6daad1");
}

} // namespace

TEST(Faces, TheBundledTableAndItsPictures)
{
    initBundle();
    const FaceTable &table = FaceTable::shared();
    // Fatal, because the sheet further down draws codes 1 to 60 without asking whether they exist.
    ASSERT_EQ(table.size(), 60);
    for (const QString &key : {QString("[ok]"), QString("[涨]"), QString("[跌]"), QString("[牛]"), QString("[熊]")})
        EXPECT_TRUE(table.contains(key)) << qPrintable(key);
    // Every key is one the label's face pattern finds, in lower case.
    QSet<QByteArray> pictures;
    for (auto it = table.entries().cbegin(); it != table.entries().cend(); ++it) {
        EXPECT_TRUE(MLEmojiLabel::faceRegularExpression().match(it.key()).hasMatch()) << qPrintable(it.key());
        EXPECT_EQ(it.key(), it.key().toLower());
        // toInt gives 0 for a value that is no number, so the range check catches that as well.
        const int code = it.value().toInt();
        EXPECT_TRUE(code >= 1 && code <= 60);
        const QString name = FaceTable::pictureName(it.value());
        ASSERT_TRUE(platform::Bundle::hasImage(name)) << qPrintable(name);
        const QImage img = platform::Bundle::image(name).toImage();
        EXPECT_EQ(img.size(), QSize(72, 68));
        // Hashes the raw pixels of each picture. The set drops duplicates, so two codes that share
        // one picture would leave 59 entries instead of 60.
        pictures.insert(QCryptographicHash::hash(
            QByteArray(reinterpret_cast<const char *>(img.constBits()), img.sizeInBytes()), QCryptographicHash::Md5));
    }
    EXPECT_EQ(pictures.size(), 60); // users can tell every face from every other
    EXPECT_TRUE(platform::Bundle::hasImage("QMXFace_7299"));
    // The rise face is a disc in its colour.
    const QImage rise = platform::Bundle::image(FaceTable::pictureName(table.code("[涨]"))).toImage();
    // The point is in the middle of the 72 pixel width, 8 rows from the top. rgb() on a QColor
    // leaves the alpha out, so only the colour counts.
    EXPECT_EQ(rise.pixelColor(36, 8).rgb(), QColor(255, 86, 40).rgb());

    // A sheet of every face, to look at.
    QWidget sheet;
    sheet.resize(320, 300);
    sheet.setStyleSheet("background: white");
    QImage board(320, 300, QImage::Format_ARGB32);
    board.fill(Qt::white);
    QPainter p(&board);
    int i = 0;
    // Eight faces to a row, in cells 38 wide and 36 high. Code 10 has i = 9, so it goes to column
    // 1 of row 1, at x 46 and y 44.
    for (int code = 1; code <= 60; ++code, ++i)
        p.drawPixmap(QRectF(8 + (i % 8) * 38, 8 + (i / 8) * 36, 36, 34), platform::Bundle::image(FaceTable::pictureName(QString::number(code))), QRectF());
    p.drawPixmap(QRectF(8, 8 + 8 * 36, 36, 34), platform::Bundle::image("QMXFace_7299"), QRectF());
    // The painter has to let go of the image before it is saved.
    p.end();
    // The null widget call serves only to learn the folder for screenshots; the sheet is then
    // written there.
    const QString dir = QFileInfo(qmxtest::screenshot(nullptr, "text_faces")).absolutePath();
    EXPECT_TRUE(board.save(dir + "/text_faces.png"));
}

TEST(Screenshots, UserTextsInBothLabels)
{
    initBundle();
    StockFixture stocks(commonStocks());
    const QStringList texts = userTexts();
    ASSERT_GE(texts.size(), 50);
    // Indexes into the list of userTexts. The highest, 43, is covered by the 50 texts asserted
    // above, and 4 has to stay a text with an address, because the press below needs one.
    const QList<int> shown = {0, 1, 2, 3, 4, 8, 12, 19, 33, 35, 37, 39, 43};

    QWidget page;
    page.setStyleSheet("background: white");
    page.setAutoFillBackground(true);
    int y = 4;
    RCLabel *highlighted = nullptr;
    for (int i : shown) {
        auto *rc = new RCLabel(QRect(10, y, 300, 10), &page);
        rc->setComponentsAndPlainText(RCLabel::extractTextStyle(convert(texts.at(i))));
        // The height depends on the width, so the label gets its 300 points and its text first and
        // its real height afterwards. Rounding up keeps a fractional last line whole: 20.4 becomes
        // 21, and the next label starts 23 lower.
        const QSizeF size = rc->optimumSize();
        rc->setFrame(QRect(10, y, 300, qCeil(size.height())));
        y += qCeil(size.height()) + 2;
        if (i == 4)
            highlighted = rc;
    }
    y += 8;
    QFont font;
    font.setPixelSize(15);
    for (int i : shown) {
        auto *ml = new MLEmojiLabel(&page);
        ml->setGeometry(10, y, 300, 10);
        ml->setEmojiTextWithDictionary(ml->extractEmojiText(texts.at(i), font, true, true, true, true, true, true, true));
        // The width is fixed at 300 and the 10000 is only a generous upper bound, so the answer is
        // the height the text needs.
        const QSize size = ml->sizeThatFits(QSize(300, 10000));
        ml->setGeometry(10, y, 300, size.height());
        y += size.height() + 4;
    }
    // Only now is y the end of both groups of labels, so the page can be sized to hold them.
    page.resize(320, y);
    page.show();
    ASSERT_TRUE(highlighted);
    // Press on the address of text 4 so that its highlight shows.
    const auto &core = highlighted->layoutCore();
    // Index 3 within the address is the p of "http", well inside the link rather than on its edge.
    const qsizetype at = highlighted->plainText().indexOf("http") + 3;
    // Halfway between the left edges of this character and the next, and 3 points above the
    // baseline, so the press lands on the letter's body.
    const QPoint p(qRound((core.xForIndex(at) + core.xForIndex(at + 1)) / 2),
                   qRound(core.lines().at(core.lineForIndex(at)).baseline - 3));
    ASSERT_TRUE(highlighted->touchesBeganWithTouchPoint(p));
    // Without this check a picture lacking the highlight would still pass, as the last line looks
    // only at the file's size.
    ASSERT_FALSE(highlighted->highlightRects().isEmpty());
    const QString path = qmxtest::screenshot(&page, "text_labels_320");
    EXPECT_TRUE(QFileInfo(path).size() > 1000);
}

TEST(Screenshots, EveryFixtureTextConvertsParsesAndExtracts)
{
    initBundle();
    StockFixture stocks(commonStocks());
    MLEmojiLabel label;
    QFont font;
    font.setPixelSize(15);
    for (const QString &text : userTexts()) {
        SCOPED_TRACE(text.toStdString());
        const auto parsed = RCLabel::extractTextStyle(convert(text));
        // What the user typed comes back: faces as one placeholder each, stock mentions without
        // their blanks.
        QString expected;
        // Builds the expected text from the same pieces the conversion works with: a face piece
        // becomes one U+0008, any other piece its own text. A letter followed by a face is thus
        // two characters.
        for (const auto &piece : QMXNewFaceString::formatRCString(text, true, true))
            expected += piece.kind == QMXNewFaceString::Piece::Face ? QString(QChar(8)) : piece.text;
        EXPECT_EQ(parsed.plainTextData, expected);
        // Each placeholder needs its own picture index; a difference would leave a face without a
        // picture or a picture without a place.
        EXPECT_EQ(parsed.plainTextData.count(QChar(8)), parsed.imgIndexes.size());
        const auto d = label.extractEmojiText(text, font, true, true, true, true, true, true, true);
        ASSERT_TRUE(d.has_value());
        for (const auto &l : d->linksArray) {
            // Ranges count in the text as shown, not as typed. A link may end exactly at the last
            // character, so its end can equal the size.
            EXPECT_GE(l.location, 0);
            EXPECT_LE(l.location + l.length, d->attributedString.text.size());
        }
    }
}
