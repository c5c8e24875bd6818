/*
 * Converts user text into label markup in two steps. formatRCString() walks the text once, asking
 * four pattern searches for their next match and handing the stretches to a Splitter, which builds
 * a list of typed pieces. The long spliceAllStringForHtmlWithString() then turns each piece into
 * an element through a Writer, looking bare stock codes up in the keyboard database on the way.
 * The shorter overloads and the presets only choose sizes, colours and which kinds of link are on.
 * The one state kept between calls that can change is the database pointer set by setKeyboardDB().
 */
#include "text/QMXNewFaceString.h"

#include "market/KeyboardDB.h"
#include "platform/Palette.h"
#include "text/FaceTable.h"
#include "text/RichTextMarkup.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace {

// Null means that keyboard() falls back to KeyboardDB::createDateBase(). The pointer is not owned
// here, so whoever sets it must keep the database alive until it is replaced.
KeyboardDB *g_keyboard = nullptr;

// The conventions' patterns, compiled once. \w and \d are Unicode-aware, as users' texts are.
const QRegularExpression &urlPattern()
{
    static const QRegularExpression re(
        QStringLiteral("(http|ftp|https|www):\\/\\/[\\w\\-_]+(\\.[\\w\\-_]+)+([\\w\\-\\.,@?^=%&amp;:/~\\+#]*[\\w\\-\\@?^=%&amp;/~\\+#])?"),
        QRegularExpression::UseUnicodePropertiesOption);
    return re;
}
const QRegularExpression &facePattern()
{
    // The lazy group stops at the nearest "]", so "[a][b]" gives "[a]" first. It also accepts
    // brackets that hold no face, which is why formatRCString() checks the face table afterwards.
    static const QRegularExpression re(QStringLiteral("\\[(.*?)\\]"), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}
const QRegularExpression &stockPattern()
{
    // Group 1 is the name and group 2 the code, optional Latin letters and then four to six
    // digits: "$ABC(SZ123456)$" gives "ABC" and "SZ123456".
    static const QRegularExpression re(QStringLiteral("\\$(.*?)\\(([A-Za-z]*\\d{4,6})\\)\\$"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}
const QRegularExpression &topicPattern()
{
    // Inside the brackets "|" and "." are plain characters, so a topic may hold neither, nor a
    // "#", and must not be empty: "#v1#" is a topic, "#v1.2#" is not.
    static const QRegularExpression re(QStringLiteral("\\#([^\\#|.]+)\\#"), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// The first match of a pattern at or after a position. The split only moves forward and the
// patterns look neither behind nor at word boundaries, so a match found earlier stays the first
// one until the split passes its start: each pattern runs about once per match, not once per piece.
class NextMatch {
public:
    // Only references are kept, so the pattern and the text must outlive this object. Positions
    // passed to at() must not go backwards, or an earlier match would be missed.
    NextMatch(const QRegularExpression &re, const QString &text) : m_re(re), m_text(text) {}

    // The match, or nullptr when there is none at or after `pos`.
    const QRegularExpressionMatch *at(qsizetype pos)
    {
        // Once a search fails, no later position can succeed, so the rest of the text is not
        // scanned again on each pass of the split.
        if (m_exhausted)
            return nullptr;
        // An address at 40 is searched for once and kept while faces at 0 and 10 are taken. The
        // returned pointer refers to m_match, so it holds only until a later call has to search
        // again.
        if (m_valid && m_match.capturedStart() >= pos)
            return &m_match;
        m_match = m_re.match(m_text, pos);
        m_valid = m_match.hasMatch();
        m_exhausted = !m_valid;
        return m_valid ? &m_match : nullptr;
    }

private:
    const QRegularExpression &m_re;
    const QString &m_text;
    QRegularExpressionMatch m_match;
    bool m_valid = false;
    bool m_exhausted = false;
};

// Appends to the caller's list, which must outlive it. Plain stretches should come in through
// addPlain(); addText() skips the scan for codes.
class Splitter {
public:
    Splitter(QList<QMXNewFaceString::Piece> &pieces, bool bareCodes) : m_pieces(pieces), m_bareCodes(bareCodes) {}

    int bareCodeCount = 0;

    void addText(QStringView text)
    {
        if (text.isEmpty())
            return;
        // Merging keeps a stretch that was handed over in parts, such as a "[" that opened no face
        // and the words after it, as one Text piece.
        if (!m_pieces.isEmpty() && m_pieces.last().kind == QMXNewFaceString::Piece::Text)
            m_pieces.last().text += text;
        else
            m_pieces.append({QMXNewFaceString::Piece::Text, text.toString(), {}, {}});
    }

    void addPiece(QMXNewFaceString::Piece piece) { m_pieces.append(std::move(piece)); }

    // Plain text: scanned for bare codes when stocks are on.
    void addPlain(QStringView text)
    {
        if (text.isEmpty())
            return;
        if (!m_bareCodes) {
            addText(text);
            return;
        }
        const QString s = text.toString();
        // Walking by grapheme keeps a digit and the marks combined with it in one step. In
        // "买123456和1234567" the run from 1 to 7 becomes a BareCode after the text "买"; the run of
        // seven is refused and stays in the text "和1234567".
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, s);
        qsizetype runStart = -1;
        qsizetype textStart = 0; // start of the text not yet added
        qsizetype from = 0;
        // Closes the open digit run at `end`. A run that is no code leaves textStart alone, so its
        // digits go out with the text around them.
        auto flush = [&](qsizetype end) {
            if (runStart < 0)
                return;
            const QStringView run = QStringView(s).mid(runStart, end - runStart);
            if (isSixDigits(run)) {
                addText(QStringView(s).mid(textStart, runStart - textStart));
                addPiece({QMXNewFaceString::Piece::BareCode, run.toString(), {}, {}});
                ++bareCodeCount;
                textStart = end;
            }
            runStart = -1;
        };
        for (qsizetype to = graphemes.toNextBoundary(); to > 0; to = graphemes.toNextBoundary()) {
            // A cluster is judged by its first unit, so a keycap digit joins the run and spoils it
            // instead of ending it; "123456" before a keycap 7 is therefore no code either.
            const QChar first = s.at(from);
            if (first >= QLatin1Char('0') && first <= QLatin1Char('9')) {
                if (runStart < 0)
                    runStart = from;
            } else {
                flush(from);
            }
            from = to;
        }
        // A run that reaches the end of the text meets no other character to close it, so it is
        // closed here.
        flush(s.size());
        addText(QStringView(s).mid(textStart));
    }

private:
    // Exactly six ASCII digits: a digit followed by a keycap mark is a picture, not a code.
    static bool isSixDigits(QStringView run)
    {
        // Length alone is not enough: five digits followed by U+20E3 also make six units, and the
        // check of each unit refuses them.
        if (run.size() != 6)
            return false;
        for (const QChar c : run) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        return true;
    }

    QList<QMXNewFaceString::Piece> &m_pieces;
    bool m_bareCodes;
};

// The text between the first `open` and the first `close` after it, when both are there.
QString between(const QString &text, QChar open, QChar close)
{
    const qsizetype a = text.indexOf(open);
    if (a < 0)
        return {};
    const qsizetype b = text.indexOf(close, a + 1);
    if (b < 0)
        return {};
    return text.mid(a + 1, b - a - 1);
}

// Removes the ordinary space only; tabs and full-width spaces stay. The argument is a copy, so the
// caller's text is unchanged.
QString withoutBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

// Writes elements one after the other; neighbouring texts share one `font` element.
class Writer {
public:
    QString out;

    void text(const QString &text, const QString &color, int size)
    {
        if (text.isEmpty())
            return;
        // m_lastWasText promises that `out` ends in the seven characters of the closing font tag.
        // Text that joins an element takes the colour and size of its first text, and its own
        // arguments are ignored; the one caller passes the same values for each text.
        if (m_lastWasText) {
            out.insert(out.size() - 7, richtext::escapeText(text)); // before "</font>"
        } else {
            out += QMXNewFaceString::faceTextHtml(text, color, size);
            m_lastWasText = true;
        }
    }
    void element(const QString &markup)
    {
        // The flag must be cleared here, or the next text would be inserted seven characters
        // before the end of this element.
        out += markup;
        m_lastWasText = false;
    }

private:
    bool m_lastWasText = false;
};

// The result may be tested for null, as the lookup of bare codes does, in which case the codes
// stay text.
KeyboardDB *keyboard()
{
    return g_keyboard ? g_keyboard : KeyboardDB::createDateBase();
}

// Counts UTF-16 units, so the result can be one shorter than asked: when unit 199 is the first
// half of a pair, a cut at 200 keeps 199 units.
QString cutAtMost(const QString &text, qsizetype count)
{
    if (text.size() <= count)
        return text;
    // Never half of a surrogate pair.
    if (count > 0 && text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

// In the markup's "#rrggbb" form.
const QString kUrlColor = ui::colors::richTextAddress.name();
const QString kTopicColor = ui::colors::richTextLink.name();
const QString kStockColor = ui::colors::richTextStock.name();
// Shared by the presets at the end, so that faces have the same size and padding beside text of 14
// and of 16.
constexpr QSizeF kPresetFace(33, 33);
constexpr QPointF kPresetPadding(2, 5);

} // namespace

// Each pass takes the stretch before the chosen match as plain text, adds the match as a piece and
// moves pos behind it. The tests run in a fixed order: topic, stock mention, face, address. With a
// kind switched off its characters stay text, and bare codes are sought only with
// isFormatFullcode. An empty text gives an empty list.
QList<QMXNewFaceString::Piece> QMXNewFaceString::formatRCString(const QString &text, bool isFormatTopic,
                                                                bool isFormatFullcode, int *bareCodes)
{
    QList<Piece> pieces;
    Splitter split(pieces, isFormatFullcode);
    const FaceTable &faces = FaceTable::shared();
    const qsizetype end = text.size();
    // Stands for "no match" and lies beyond any real start, so a missing kind loses each
    // comparison against one that is there. Two missing kinds are equal, and "<" then fails both
    // ways.
    const qsizetype none = end + 1;
    NextMatch face(facePattern(), text);
    NextMatch url(urlPattern(), text);
    NextMatch topic(topicPattern(), text);
    NextMatch stock(stockPattern(), text);
    auto startOf = [none](const QRegularExpressionMatch *m) { return m ? m->capturedStart() : none; };

    qsizetype pos = 0;
    while (pos < end) {
        // The pointers belong to four separate searches, so asking one does not disturb another's
        // match; all are fetched anew on each pass because pos has moved.
        const QRegularExpressionMatch *f = face.at(pos);
        const QRegularExpressionMatch *u = url.at(pos);
        const QRegularExpressionMatch *t = isFormatTopic ? topic.at(pos) : nullptr;
        const QRegularExpressionMatch *s = isFormatFullcode ? stock.at(pos) : nullptr;
        const qsizetype fs = startOf(f), us = startOf(u), ts = startOf(t), ss = startOf(s);
        const QStringView rest(text);

        if (isFormatTopic && ts < ss && ts < fs) {
            split.addPlain(rest.mid(pos, ts - pos));
            split.addPiece({Piece::Topic, t->captured(0), {}, {}});
            pos = t->capturedEnd();
        } else if (isFormatFullcode && ss < fs) {
            split.addPlain(rest.mid(pos, ss - pos));
            const QString whole = s->captured(0);
            QString name = s->captured(1);
            QString code = s->captured(2);
            if (name.isEmpty())
                name = between(whole, QLatin1Char('$'), QLatin1Char('('));
            if (code.isEmpty())
                code = between(whole, QLatin1Char('('), QLatin1Char(')'));
            // The shown text loses its spaces here but the name keeps them: "$A B(123456)$"
            // becomes "$AB(123456)$" with the name "A B". Users of stockName strip it themselves.
            split.addPiece({Piece::StockMention, withoutBlanks(whole), code, name});
            pos = s->capturedEnd();
        } else if (fs < us) {
            const QString faceText = f->captured(0);
            // The table is asked in lower case, so "[OK]" finds "[ok]", while the piece keeps the
            // user's spelling for previewText().
            if (!faces.contains(faceText.toLower())) {
                // Not a face: the "[" is text, and a face may still start inside the brackets.
                split.addPlain(rest.mid(pos, fs + 1 - pos));
                // In "[x[ok]" the first match is the whole text and no face. Going on from 1 makes
                // the search run again and find "[ok]" at 2.
                pos = fs + 1;
                continue;
            }
            split.addPlain(rest.mid(pos, fs - pos));
            split.addPiece({Piece::Face, faceText, {}, {}});
            pos = f->capturedEnd();
        } else if (us < fs) {
            split.addPlain(rest.mid(pos, us - pos));
            const QString address = u->captured(0);
            // A refused address goes through addText(), not addPlain(), so six digits inside it do
            // not turn into a stock code.
            if (richtext::isOpenableAddress(address))
                split.addPiece({Piece::Url, address, {}, {}});
            else
                split.addText(address); // ftp:// and www:// addresses are not opened from user text
            pos = u->capturedEnd();
        } else {
            // Reached when neither a face nor an address is left and no topic or stock mention was
            // taken: the remainder is plain text and ends the split.
            split.addPlain(rest.mid(pos));
            break;
        }
    }
    // The count includes repeats of the same code; callers that don't need it pass null.
    if (bareCodes)
        *bareCodes = split.bareCodeCount;
    return pieces;
}

// Stocks are split out only to shorten them: "$A B(123456)$" shows as "AB". Topics can stay off
// because their text would be shown unchanged anyway, and faces keep their bracketed form.
QString QMXNewFaceString::previewText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (const Piece &p : formatRCString(text, false, true))
        shown += p.kind == Piece::StockMention ? withoutBlanks(p.stockName) : p.text;
    return shown;
}

QString QMXNewFaceString::spliceAllStringForHtmlWithString(const QString &text, int textSize, QSizeF imageSize,
                                                           QPointF imagePaddingPoint, const QString &textColor,
                                                           int urlSize, const QString &urlColor, bool isSpliceTopic,
                                                           int topicSize, const QString &topicColor,
                                                           bool isSpliceFullcode, int fullcodeSize,
                                                           const QString &fullcodeColor)
{
    if (text.isEmpty())
        return {};
    // Counted over the whole text before any piece is written, because the decision to look codes
    // up depends on the total.
    int bareCodes = 0;
    const QList<Piece> pieces = formatRCString(text, isSpliceTopic, isSpliceFullcode, &bareCodes);
    if (pieces.isEmpty())
        return {};
    const FaceTable &faces = FaceTable::shared();
    // A code the text repeats is looked up once.
    QHash<QString, std::optional<StockInformation>> looked;
    Writer w;
    // Only a guess at the markup's size to save reallocations; longer output still grows as
    // needed.
    w.out.reserve(text.size() * 3 + 64);
    for (const Piece &p : pieces) {
        switch (p.kind) {
        case Piece::Text:
            w.text(p.text, textColor, textSize);
            break;
        case Piece::Topic:
            // A topic is its own link data, with both "#" included.
            w.element(faceTopicHtml(p.text, p.text, topicColor, topicSize));
            break;
        case Piece::StockMention: {
            // The link data holds the name without spaces and the code in lower case, so
            // "SZ123456" is passed on as "sz123456", while the label still shows the mention as
            // the user cased it.
            const QString data = richtext::jsonObjectText(
                {{QStringLiteral("jc"), withoutBlanks(p.stockName)}, {QStringLiteral("fdm"), p.fullcode.toLower()}});
            w.element(faceFullcodeHtml(p.text, data, fullcodeColor, fullcodeSize));
            break;
        }
        case Piece::BareCode: {
            std::optional<StockInformation> stock;
            // The limit is all or nothing: one code too many, repeats included, and none is looked
            // up, which bounds the queries a single text can cause.
            if (bareCodes <= kMaxBareCodes) {
                const auto known = looked.constFind(p.text);
                if (known != looked.constEnd()) {
                    stock = *known;
                } else if (KeyboardDB *db = keyboard()) {
                    stock = db->queryStockWithInfo(p.text, 1);
                    // A miss is stored too, as an empty optional, so an unknown code that the text
                    // repeats costs one query.
                    looked.insert(p.text, stock);
                }
            }
            // An unknown code goes back to plain text, and the Writer joins it to its neighbours:
            // "a 123456 b" stays one font element.
            if (stock)
                w.element(faceFullcodeHtml(p.text, stock->toJsonWithJcAndFdm(), fullcodeColor, fullcodeSize));
            else
                w.text(p.text, textColor, textSize);
            break;
        }
        case Piece::Face:
            // The lower-case key is known to exist, since formatRCString() made the piece only
            // after finding it in the same shared table.
            w.element(faceImageHtmlWithImageSizeAndPadding(faces.code(p.text.toLower()), imageSize, imagePaddingPoint));
            break;
        case Piece::Url:
            w.element(faceUrlHtml(p.text, urlColor, urlSize));
            break;
        }
    }
    return w.out;
}

QString QMXNewFaceString::spliceAllStringForHtmlWithString(const QString &text, int textSize,
                                                           const QString &textColor, int urlSize,
                                                           const QString &urlColor)
{
    // Faces grow with the text: size 16 gives pictures of 28 x 28. Topics and stocks are off, so
    // their zero sizes and empty colours are not used and the database is not asked.
    return spliceAllStringForHtmlWithString(text, textSize, QSizeF(textSize + 12, textSize + 12), QPointF(2, 8),
                                            textColor, urlSize, urlColor, false, 0, QString(), false, 0, QString());
}

QString QMXNewFaceString::spliceAllStringForHtmlWithString(const QString &text, int textSize, QSizeF imageSize,
                                                           QPointF imagePaddingPoint, const QString &textColor,
                                                           int urlSize, const QString &urlColor)
{
    return spliceAllStringForHtmlWithString(text, textSize, imageSize, imagePaddingPoint, textColor, urlSize,
                                            urlColor, false, 0, QString(), false, 0, QString());
}

// Every element is filled in one pass of arg(), so that a "%1" in user text is never read as a
// place to fill.
QString QMXNewFaceString::faceTextHtml(const QString &text, const QString &color, int textSize)
{
    // Must go on ending in the closing font tag, because the Writer inserts following text right
    // before it.
    return QStringLiteral("<font size=%1 color='%2'>%3</font>")
        .arg(QString::number(textSize), richtext::escapeAttribute(color), richtext::escapeText(text));
}

QString QMXNewFaceString::faceUrlHtml(const QString &url, const QString &color, int textSize)
{
    // The colour fills two places, the text and its underline. The address is escaped twice in
    // different ways, as an attribute for the link and as text for display.
    return QStringLiteral("<font size=%1 color='%2'><a %3='%4'><u color='%2'>%5</u></a></font>")
        .arg(QString::number(textSize), richtext::escapeAttribute(color), RCLabelLinkForUrl,
             richtext::escapeAttribute(url), richtext::escapeText(url));
}

QString QMXNewFaceString::faceFullcodeHtml(const QString &shown, const QString &data, const QString &color,
                                           int textSize)
{
    // What is shown and what the link carries differ: a bare code shows its six digits while
    // `data` is JSON. Its quotation marks are why it passes through escapeAttribute().
    return QStringLiteral("<a %1='%2'><font size=%3 color='%4'>%5</font></a>")
        .arg(RCLabelLinkForFullcode, richtext::escapeAttribute(data), QString::number(textSize),
             richtext::escapeAttribute(color), richtext::escapeText(shown));
}

QString QMXNewFaceString::faceTopicHtml(const QString &shown, const QString &data, const QString &color,
                                        int textSize)
{
    // The same shape as a stock link; only the attribute name tells the two apart when the label
    // is tapped.
    return QStringLiteral("<a %1='%2'><font size=%3 color='%4'>%5</font></a>")
        .arg(RCLabelLinkForTopic, richtext::escapeAttribute(data), QString::number(textSize),
             richtext::escapeAttribute(color), richtext::escapeText(shown));
}

QString QMXNewFaceString::faceImageHtmlWithImageSizeAndPadding(const QString &faceCode, QSizeF imageSize,
                                                               QPointF padding)
{
    // Sizes are rounded to whole numbers and paddings keep two decimals: 33 x 33 with padding (2,
    // 5) gives width=33 height=33 xPadding=2.00 yPadding=5.00.
    return QStringLiteral("<img src='QMXFace_%1' width=%2 height=%3 xPadding=%4 yPadding=%5>")
        .arg(richtext::escapeAttribute(faceCode), QString::number(imageSize.width(), 'f', 0),
             QString::number(imageSize.height(), 'f', 0), QString::number(padding.x(), 'f', 2),
             QString::number(padding.y(), 'f', 2));
}

QString QMXNewFaceString::faceImageHtmlWithImageSize(const QString &faceCode, QSizeF imageSize)
{
    return faceImageHtmlWithImageSizeAndPadding(faceCode, imageSize, QPointF(320, 320));
}

QString QMXNewFaceString::faceStringForZizidoZiduraPlazaForDetail(const QString &text, const QString &textColor)
{
    if (text.isEmpty())
        return {};
    // Beyond 1000 UTF-16 units topics and stocks are both left as text, which also spares the
    // database; faces and addresses are still converted.
    const bool on = text.size() <= 1000;
    return spliceAllStringForHtmlWithString(text, 16, kPresetFace, kPresetPadding, textColor, 16, kUrlColor, on, 16,
                                            kTopicColor, on, 16, kStockColor);
}

QString QMXNewFaceString::faceStringForZizidoZiduraPlaza(const QString &text, bool isCutHeader,
                                                         bool isSpliceFullcode, const QString &textColor)
{
    // The cut comes before the split, so markup is not cut through, but a face that loses its "]"
    // at the limit shows as text. isSpliceFullcode switches topics as well as stocks.
    const QString cut = isCutHeader ? cutAtMost(text, 200) : text;
    return spliceAllStringForHtmlWithString(cut, 16, kPresetFace, kPresetPadding, textColor, 16, kUrlColor,
                                            isSpliceFullcode, 16, kTopicColor, isSpliceFullcode, 16, kStockColor);
}

QString QMXNewFaceString::faceStringForZizidoZiduraPlazaComment(const QString &text)
{
    // Addresses stay at 16 here although the text and the other links are at 14.
    return spliceAllStringForHtmlWithString(text, 14, kPresetFace, kPresetPadding, ui::colors::textSecondary.name(),
                                            16, kUrlColor, true, 14, kTopicColor, true, 14, kStockColor);
}

QString QMXNewFaceString::faceStringForNewFriend(const QString &text)
{
    // Topics are off, so "#...#" stays text and the topic size and colour passed here have no
    // effect.
    return spliceAllStringForHtmlWithString(text, 16, kPresetFace, kPresetPadding, ui::colors::textPrimary.name(),
                                            16, kUrlColor, false, 16, kTopicColor, true, 16, kStockColor);
}

QString QMXNewFaceString::faceStringForNewFriendComment(const QString &text)
{
    return spliceAllStringForHtmlWithString(text, 14, kPresetFace, kPresetPadding, ui::colors::textSecondary.name(),
                                            16, kUrlColor, false, 14, kTopicColor, true, 14, kStockColor);
}

KeyboardDB *QMXNewFaceString::setKeyboardDB(KeyboardDB *db)
{
    // Handing back the previous pointer lets a caller put it back afterwards; passing null
    // restores the default database. Neither the old nor the new one is deleted here.
    KeyboardDB *previous = g_keyboard;
    g_keyboard = db;
    return previous;
}
