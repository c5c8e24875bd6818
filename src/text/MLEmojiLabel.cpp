/*
 * Turns user text into a string with pictures and tappable ranges, shows it and reports touches.
 * extractEmojiText works in a fixed order: faces become placeholders, mentions shrink to their
 * names, and the other patterns search the resulting text. The first two steps shift positions, so
 * link ranges count in the resulting string and not in the input. setEmojiTextWithDictionary puts
 * such a result into the label. When painting, faceRects works out where the faces lie in the
 * layout and drawFramePostText draws them there. Link taps and long presses both end in the one
 * delegate, which is called only while its context object lives.
 */
#include "text/MLEmojiLabel.h"

#include "platform/Bundle.h"
#include "platform/Gestures.h"
#include "platform/Palette.h"
#include "text/RichTextMarkup.h"
#include "text/TextPalette.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// One UTF-16 unit, so a face takes one position in the text whatever the length of its name.
const QChar kFacePlaceholder(0xFFFC);

// Unicode properties widen \w and \d beyond ASCII, so the @name and #topic# patterns also take
// letters of other scripts.
QRegularExpression compiled(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::UseUnicodePropertiesOption);
}

QVariantMap linkComponents(const QString &link, const QString &detail, int type)
{
    return {{QStringLiteral("ClickLink"), link},
            {QStringLiteral("ClickDetail"), detail},
            {QStringLiteral("ClickLinkType"), type}};
}

// Ranges are half open: a link at 5 of length 3 ends before 8, so a match starting at 7 overlaps
// and one starting at 8 does not.
bool overlapsAny(const QList<richtext::TextLink> &links, qsizetype start, qsizetype length)
{
    for (const auto &l : links) {
        if (start < l.location + l.length && l.location < start + length)
            return true;
    }
    return false;
}

} // namespace

const QRegularExpression &MLEmojiLabel::faceRegularExpression()
{
    static const QRegularExpression re = compiled(QStringLiteral("\\[[a-zA-Z0-9\\x{4e00}-\\x{9fa5}]+\\]"));
    return re;
}
// Group 1 is the name and group 2 the id, both as short as possible: @(Ann){42} gives Ann and 42.
// Either may be empty.
const QRegularExpression &MLEmojiLabel::qmxAtRegularExpression()
{
    static const QRegularExpression re = compiled(QStringLiteral("@\\((.*?)\\)\\{((.*?))\\}"));
    return re;
}
const QRegularExpression &MLEmojiLabel::urlRegularExpression()
{
    static const QRegularExpression re = compiled(QStringLiteral(
        "((http[s]{0,1}|ftp)://[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,4})(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?)|"
        "(www.[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,4})(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?)"));
    return re;
}
// $Name(AB123456)$ matches as a whole and group 2 holds AB123456, which extractEmojiText passes on
// as the detail.
const QRegularExpression &MLEmojiLabel::fullcodeExpression()
{
    static const QRegularExpression re = compiled(QStringLiteral("\\$(.*?)\\(([A-Za-z]*\\d{4,6})\\)\\$"));
    return re;
}
const QRegularExpression &MLEmojiLabel::phoneNumberRegularExpression()
{
    static const QRegularExpression re = compiled(QStringLiteral("\\d{6,12}"));
    return re;
}
const QRegularExpression &MLEmojiLabel::emailRegularExpression()
{
    static const QRegularExpression re =
        compiled(QStringLiteral("[A-Z0-9a-z\\._%+-]+@([A-Za-z0-9-]+\\.)+[A-Za-z]{2,4}"));
    return re;
}
const QRegularExpression &MLEmojiLabel::atRegularExpression()
{
    static const QRegularExpression re = compiled(QStringLiteral("@[\\x{4e00}-\\x{9fa5}\\w\\-]+"));
    return re;
}
const QRegularExpression &MLEmojiLabel::poundSignRegularExpression()
{
    static const QRegularExpression re = compiled(QStringLiteral("#([\\x{4e00}-\\x{9fa5}\\w\\-]+)#"));
    return re;
}

MLEmojiLabel::MLEmojiLabel(QWidget *parent) : richtext::AttributedLabel(parent)
{
    QFont f;
    f.setPixelSize(14);
    setLabelFont(f);
    setBackgroundColor(Qt::transparent);
    setTextInsets(QMargins());
    setLineHeightMultiple(1.0);
    setLineSpacing(4.0);
    setNumberOfLines(0);
    clearLinks();
    setCommonLinkColor(richtext::colors::link);
    setLinkHandler([this](const richtext::TextLink &link) { onLink(link); });
    m_longPress = new ui::LongPressGestureRecognizer(this);
    m_longPress->setTarget([this](ui::GestureRecognizer &) { onLongPress(); });
    m_longPress->addTo(this);
}

MLEmojiLabel::~MLEmojiLabel() = default;

const FaceTable &MLEmojiLabel::emojiDictionary()
{
    return FaceTable::shared();
}

// Strings already extracted keep the colour that extractEmojiText wrote into them.
void MLEmojiLabel::setCommonLinkColor(const QColor &color)
{
    if (!color.isValid())
        return;
    setLinkAttributes(richtext::LinkStyle{color, false, QColor()});
    setActiveLinkAttributes(richtext::LinkStyle{color, false, QColor::fromRgbF(0.631f, 0.631f, 0.631f)});
    setInactiveLinkAttributes(richtext::LinkStyle{ui::colors::richTextTouched, false, QColor()});
}

void MLEmojiLabel::setCustomEmojiRegex(const QString &pattern)
{
    m_customEmojiRegex = pattern;
    // A default QRegularExpression counts as valid, so the users of this pattern also test
    // m_customEmojiRegex for emptiness. An empty or invalid pattern brings back the built-in faces
    // and table.
    m_customEmojiRegularExpression = pattern.isEmpty() ? QRegularExpression() : compiled(pattern);
}

void MLEmojiLabel::setCustomEmojiPlistName(const QString &name)
{
    if (name.isEmpty()) {
        m_customEmojiPlistName.clear();
        m_customEmojiDictionary.reset();
        return;
    }
    m_customEmojiPlistName = name.endsWith(QLatin1String(".plist")) ? name : name + QLatin1String(".plist");
    m_customEmojiDictionary = FaceTable::fromBundle(m_customEmojiPlistName);
}

// The context is held by a QPointer: once it is destroyed, or if it is null, onLink and
// onLongPress report nothing, so functions that capture it are not called after its end.
void MLEmojiLabel::setEmojiDelegate(QObject *context, MLEmojiLabelDelegate delegate)
{
    m_delegateContext = context;
    m_delegate = std::move(delegate);
}

QString MLEmojiLabel::faceCode(const QString &faceText) const
{
    const bool custom = !m_customEmojiRegex.isEmpty() && m_customEmojiRegularExpression.isValid();
    // A custom pattern without a custom table looks in an empty table, not in the shared one. The
    // reference keeps the temporary alive to the end of the method.
    const FaceTable &table = custom ? (m_customEmojiDictionary ? *m_customEmojiDictionary : FaceTable()) : emojiDictionary();
    // The text as typed is tried first, then its lower-case form: [Smile] and after it [smile].
    if (table.contains(faceText))
        return table.code(faceText);
    return table.code(faceText.toLower());
}

richtext::AttributedString MLEmojiLabel::mutableAttributeStringWithEmojiText(const QString &text) const
{
    richtext::AttributedString out;
    const bool custom = !m_customEmojiRegex.isEmpty() && m_customEmojiRegularExpression.isValid();
    const QRegularExpression &re = custom ? m_customEmojiRegularExpression : faceRegularExpression();
    const qreal lineHeight = QFontMetricsF(labelFont()).height();
    // A line height of 16 gives w = 20, ascent 16 and descent 4: ascent and descent add up to w,
    // so the face is square.
    const qreal w = 1.25 * lineHeight;
    const qreal ascent = 0.8 * w;
    const qreal descent = 0.25 * ascent;
    // Input before pos has been dealt with. With a known face, "Hi [smile]!" becomes five
    // characters with the face at position 3.
    qsizetype pos = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // A custom pattern may match an empty stretch; pos stays where it is, so no text is lost.
        if (m.capturedLength() == 0)
            continue;
        out.text += QStringView(text).mid(pos, m.capturedStart() - pos);
        const QString faceText = m.captured(0);
        const QString code = faceCode(faceText);
        // An unknown face stays as the text the user typed.
        if (code.isEmpty()) {
            out.text += faceText;
        } else {
            richtext::TextFace face;
            face.position = out.text.size();
            face.imageName = FaceTable::pictureName(code);
            face.faceText = faceText;
            face.faceSize = w;
            face.width = w;
            face.ascent = ascent;
            face.descent = descent;
            out.faces << face;
            out.text += kFacePlaceholder;
        }
        pos = m.capturedEnd();
    }
    out.text += QStringView(text).mid(pos);
    return out;
}

// Copies the text between mentions and puts the bare name in place of each one. "Hi @(Ann){42}!"
// becomes "Hi Ann!" with a link at 3 of length 3 and the detail 42. The location is taken from the
// result before the name is appended, because the match positions count in the longer input.
MLEmojiLabel::QmxAtResult MLEmojiLabel::mutableAttributeStringWithQMXAtText(const richtext::AttributedString &text) const
{
    QmxAtResult result;
    qsizetype pos = 0;
    auto it = qmxAtRegularExpression().globalMatch(text.text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        result.attributedString.append(text.mid(pos, m.capturedStart() - pos));
        QString name = m.captured(1);
        // appendPlain is given text only, so a placeholder left in the name would have no face
        // record to draw.
        name.remove(kFacePlaceholder); // a face inside a name is not kept
        const qsizetype location = result.attributedString.text.size();
        result.attributedString.appendPlain(name);
        result.resultArray << richtext::TextLink{location, name.size(), linkComponents(name, m.captured(2), QmxAt)};
        pos = m.capturedEnd();
    }
    result.attributedString.append(text.mid(pos, text.text.size() - pos));
    return result;
}

std::optional<MLEmojiLabelDictionary> MLEmojiLabel::extractEmojiText(const QString &text, const QFont &textFont,
                                                                     bool isNeedUrl, bool isNeedPhoneNumber,
                                                                     bool isNeedEmail, bool isNeedAt,
                                                                     bool isNeedPoundSign, bool isNeedFullcode,
                                                                     bool isNeedQmxAt)
{
    if (text.isEmpty())
        return std::nullopt;
    // Comes before the face pass, which sizes faces by labelFont(). An empty text has returned
    // already and leaves the font alone.
    setLabelFont(textFont);
    struct Kind {
        const QRegularExpression *re;
        LinkType type;
    };
    // The order is the priority, as earlier links win. Stock mentions go before phone numbers,
    // whose pattern would match the digits in AB123456, and e-mail goes before @names, which would
    // match an address from its @ sign on.
    QList<Kind> kinds;
    if (isNeedUrl)
        kinds << Kind{&urlRegularExpression(), Url};
    if (isNeedFullcode)
        kinds << Kind{&fullcodeExpression(), Fullcode};
    if (isNeedPhoneNumber)
        kinds << Kind{&phoneNumberRegularExpression(), PhoneNumber};
    if (isNeedEmail)
        kinds << Kind{&emailRegularExpression(), Email};
    if (isNeedAt)
        kinds << Kind{&atRegularExpression(), At};
    if (isNeedPoundSign)
        kinds << Kind{&poundSignRegularExpression(), PoundSign};

    MLEmojiLabelDictionary dict;
    dict.attributedString = mutableAttributeStringWithEmojiText(text);
    if (isNeedQmxAt) {
        QmxAtResult at = mutableAttributeStringWithQMXAtText(dict.attributedString);
        dict.linksArray = at.resultArray;
        // A text of nothing but mentions with empty names comes out empty; the string of the face
        // pass is kept then.
        if (!at.attributedString.isEmpty())
            dict.attributedString = at.attributedString;
    }
    const QString &plain = dict.attributedString.text;
    for (const Kind &k : std::as_const(kinds)) {
        auto it = k.re->globalMatch(plain);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedLength() == 0 || overlapsAny(dict.linksArray, m.capturedStart(), m.capturedLength()))
                continue;
            const QString matched = m.captured(0);
            // Only http and https addresses (and "www." ones, opened as http) are links.
            if (k.type == Url && matched.startsWith(QLatin1String("ftp"), Qt::CaseInsensitive))
                continue;
            const QString detail = k.type == Fullcode ? m.captured(2) : matched;
            dict.linksArray << richtext::TextLink{m.capturedStart(), m.capturedLength(),
                                                  linkComponents(matched, detail, k.type)};
        }
    }
    if (const auto style = linkAttributes()) {
        QTextCharFormat f;
        if (style->color.isValid())
            f.setForeground(style->color);
        f.setFontUnderline(style->underline);
        for (const auto &l : std::as_const(dict.linksArray))
            dict.attributedString.addFormat(l.location, l.length, f);
    }
    dict.textFont = textFont;
    dict.emojiText = text;
    return dict;
}

void MLEmojiLabel::setEmojiTextWithDictionary(const std::optional<MLEmojiLabelDictionary> &dictionary)
{
    if (!dictionary) {
        m_emojiText.clear();
        clearText();
        return;
    }
    m_emojiText = dictionary->emojiText;
    setLabelFont(dictionary->textFont);
    setAttributedText(dictionary->attributedString);
    // Links go in last: their ranges count in the string set above.
    for (const auto &l : dictionary->linksArray)
        addLink(l);
}

QSize MLEmojiLabel::sizeThatFits(const QSize &size) const
{
    QSize s = AttributedLabel::sizeThatFits(size);
    if (!plainText().isEmpty())
        s.rheight() += 2;
    return s;
}

QList<QPair<QString, QRectF>> MLEmojiLabel::faceRects() const
{
    QList<QPair<QString, QRectF>> out;
    const richtext::TextLayoutCore &core = layoutNow();
    const qreal d = 0.1 * QFontMetricsF(labelFont()).height();
    for (const richtext::TextFace &f : attributedText().faces) {
        const int line = core.lineForIndex(f.position);
        if (line < 0)
            continue;
        const auto &l = core.lines().at(line);
        const qreal x = core.xForIndex(f.position);
        const qreal w = (f.faceSize > 0 && f.width > f.faceSize) ? f.faceSize : f.width;
        // The face sits a tenth of a line height lower than its descent asks: with a line height
        // of 16 and a baseline at 20, the bottom is 20 + 4 + 1.6 = 25.6 and the top 5.6.
        const qreal bottom = l.baseline + f.descent + d;
        out << qMakePair(f.imageName,
                         QRectF(x, bottom - (f.ascent + f.descent), w, f.ascent + f.descent).translated(textOrigin()));
    }
    return out;
}

// faceRects answers in label coordinates while the drawing here uses those of the layout, so the
// text origin is taken off again.
void MLEmojiLabel::drawFramePostText(QPainter &painter, const richtext::TextLayoutCore &layout, const QRectF &rect)
{
    for (const auto &face : faceRects()) {
        const int line = layout.lineForIndex(layout.indexAt(face.second.center() - textOrigin()));
        Q_UNUSED(line)
        const QRectF r = face.second.translated(-textOrigin());
        // Skips a face only when its top lies below rect, so one cut by the edge is still drawn:
        // with r 20 high and rect ending at 100, the bottom must pass 120. A face without a
        // picture is left blank.
        if (r.bottom() > rect.bottom() + r.height() || !platform::Bundle::hasImage(face.first))
            continue;
        painter.drawPixmap(r, platform::Bundle::image(face.first), QRectF());
    }
}

void MLEmojiLabel::onLink(const richtext::TextLink &link)
{
    if (m_delegateContext && m_delegate.didSelectLink)
        m_delegate.didSelectLink(this, link.components.value(QStringLiteral("ClickLink")).toString(), link.components);
}

void MLEmojiLabel::onLongPress()
{
    // Acting on Began alone gives one report for each press, while the finger is still down.
    if (m_longPress->state() != ui::GestureRecognizer::State::Began)
        return;
    // No link is involved, so the components hold only the type, without ClickLink and
    // ClickDetail.
    if (m_delegateContext && m_delegate.didSelectLink)
        m_delegate.didSelectLink(this, m_emojiText, {{QStringLiteral("ClickLinkType"), int(LongPress)}});
}
