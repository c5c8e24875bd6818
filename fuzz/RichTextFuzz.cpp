// User text through the converters, the converters' markup and the raw input through the label
// parser, and the raw input through the emoji label's extract. The first byte picks the converters'
// switches; the rest is the text. Escaping must hold whatever the text: the converter's markup
// parses back to the text's pieces with no element the converter did not write.
#include "FuzzSupport.h"

#include "bundle/BundleData.h"

#include "text/MLEmojiLabel.h"
#include "text/QMXCommentString.h"
#include "text/QMXNewFaceString.h"
#include "text/RCLabel.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    qmxInitBundleData(); // the face table
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t flags = data[0];
    const QString text = fuzz::text(data + 1, size - 1);
    const bool topics = flags & 1, stocks = flags & 2;

    // No stock database in the fuzzer: bare codes stay text, everything else is exercised.
    const QString markup = QMXNewFaceString::spliceAllStringForHtmlWithString(
        text, 16, QSizeF(28, 28), QPointF(2, 8), "#6f6f6f", 16, "#6f6f6f", topics, 16, "#40b5ff", false, 16, "#6daad1");
    const RTLabelComponentsStructure parsed = RCLabel::extractTextStyle(markup);
    if (!text.isEmpty() && !stocks) {
        QString expected;
        for (const auto &piece : QMXNewFaceString::formatRCString(text, topics, false))
            expected += piece.kind == QMXNewFaceString::Piece::Face ? QString(QChar(8)) : piece.text;
        // The parser reads "\r\n" as "\r".
        expected.replace(QLatin1String("\r\n"), QLatin1String("\r"));
        if (parsed.plainTextData != expected)
            std::abort();
        for (const RTLabelComponent &c : parsed.components) {
            if (c.tagLabel != QLatin1String("font") && c.tagLabel != QLatin1String("a") && c.tagLabel != QLatin1String("u")
                && c.tagLabel != QLatin1String("img"))
                std::abort();
        }
    }
    fuzz::keep(RCLabel::extractTextStyle(text));
    fuzz::keep(QMXCommentString::spliceAllStringForHtmlWithString(text, {{QStringLiteral("万科"), text.left(8)}}));
    fuzz::keep(QMXCommentString::htmlToText(text));

    static MLEmojiLabel *label = new MLEmojiLabel; // one label for the process, as a list keeps one
    QFont font;
    font.setPixelSize(15);
    const auto dict = label->extractEmojiText(text, font, true, flags & 4, flags & 8, flags & 16, topics, stocks, flags & 32);
    if (dict) {
        for (const auto &l : dict->linksArray) {
            if (l.location < 0 || l.location + l.length > dict->attributedString.text.size())
                std::abort();
        }
    }
    return 0;
}
