/*
 * Draws a parsed rich text, with its links, pictures and underlines, and turns presses on it into
 * delegate calls. Components pass through restyle, which turns them into formats and inline boxes
 * for m_core; layoutCore then lays them out when a reader needs it, and painting, highlights,
 * picture places and hit tests read that one layout. A press picks a link, a picture or the whole
 * label and stores the choice in m_currentLink, m_currentImg or m_pressed. The release acts on
 * that state, and a short timer clears it.
 */
#include "text/RCLabel.h"

#include "platform/Bundle.h"
#include "platform/Gestures.h"
#include "text/RichTextMarkup.h"
#include "text/RichTextStyle.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Stands for a padding that was not given. pictureSlots takes a padding only when its magnitude is
// below 320, and otherwise uses 0 across and 2 down.
constexpr qreal kNoPadding = 320;

QString attr(const RTLabelComponent &c, const QString &name)
{
    return c.attributes.value(name);
}

QString unquoted(const RTLabelComponent &c, const QString &name)
{
    return richtext::unquote(c.attributes.value(name));
}

// True when the run starts inside the range [p, p + n) or starts before it and reaches into it. A
// run from 4 of length 5 overlaps p = 6, n = 2, since 4 < 6 and 9 > 6; a run that ends exactly at
// p does not.
bool overlaps(qsizetype runStart, qsizetype runLength, qsizetype p, qsizetype n)
{
    return (runStart >= p && runStart < p + n) || (runStart < p && runStart + runLength > p);
}

// Remembers both answers, found and not found, so the font database is searched once per name. A
// family that was asked for before its font was registered therefore stays unknown until the
// program ends.
bool knownFamily(const QString &family)
{
    static QHash<QString, bool> known;
    const auto it = known.constFind(family);
    if (it != known.constEnd())
        return *it;
    const bool ok = QFontDatabase::families().contains(family, Qt::CaseInsensitive);
    known.insert(family, ok);
    return ok;
}

// Copies into the format just the properties set here. A size of 0 leaves the size alone, and
// without styleGiven the weight and slant come from whatever lies under this format.
void setPixelSize(QTextCharFormat &f, int pixels, bool bold, bool italic, bool styleGiven)
{
    QFont font;
    if (pixels > 0)
        font.setPixelSize(pixels);
    if (styleGiven) {
        font.setBold(bold);
        font.setItalic(italic);
    }
    f.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
}

// A font set in points answers -1 for its pixel size; its rounded point size is then used as the
// pixel count, without a conversion for the screen's resolution.
int pixelSizeOf(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF());
}

} // namespace

RCLabel::RCLabel(QWidget *parent) : QWidget(parent)
{
    setUp();
}

// The geometry is set before setUp, which records size() as the first optimum size.
RCLabel::RCLabel(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    setUp();
}

RCLabel::~RCLabel() = default;

// The starting codes are those restyle reads: alignment 3 is justified, and line break mode 1 may
// break between any two characters.
void RCLabel::setUp()
{
    m_font = QFont();
    m_font.setPixelSize(14);
    m_textColor = ui::colors::richTextBody;
    m_textAlignment = 3;
    m_lineBreakMode = 1;
    m_optimumSize = size();
    m_background = Qt::transparent;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// Null, or the structure already shown, changes nothing, so a text cannot be removed this way. The
// pressed link and picture are copies from the old text, and are dropped before the new one is
// styled.
void RCLabel::setComponentsAndPlainText(std::shared_ptr<const RTLabelComponentsStructure> components)
{
    if (!components || components == m_components)
        return;
    m_components = std::move(components);
    m_currentLink.reset();
    m_currentImg.reset();
    restyle();
    update();
}

// Works on a copy of its own, so the caller may change or destroy its structure afterwards. The
// new pointer never equals the held one, so this overload restyles even for equal content.
void RCLabel::setComponentsAndPlainText(const RTLabelComponentsStructure &components)
{
    setComponentsAndPlainText(std::make_shared<const RTLabelComponentsStructure>(components));
}

// Only stores the font. The base size and the formats are worked out in restyle, so the font has
// to be set before the components, or before another setter that restyles.
void RCLabel::setLabelFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
}

// The colour is written into the formats, so a repaint alone would still show the old one; restyle
// has to come first.
void RCLabel::setTextColor(const QColor &color)
{
    if (!color.isValid() || color == m_textColor)
        return;
    m_textColor = color;
    restyle();
    update();
}

// Codes: 1 right, 2 centred, 3 justified, any other left. A p component with a known align value
// overrides this one.
void RCLabel::setTextAlignment(int alignment)
{
    m_textAlignment = alignment;
    restyle();
    update();
}

// Codes: 0 breaks at words, and inside a word that is too long for the line; 1 breaks anywhere;
// any other value does not wrap.
void RCLabel::setLineBreakMode(int mode)
{
    m_lineBreakMode = mode;
    restyle();
    update();
}

void RCLabel::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void RCLabel::setFrame(const QRect &frame)
{
    if (frame == geometry())
        return;
    setGeometry(frame);
    update();
}

// Only marks the layout as stale; the work waits for the next layoutCore call, so several resizes
// in a row cost one layout.
void RCLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_laidOut = false;
}

// Rebuilds m_pictures, the formats and the paragraph settings from the components and the label's
// own settings, then marks the layout as stale. It does not measure or repaint, so callers follow
// it with update().
void RCLabel::restyle()
{
    m_pictures.clear();
    if (!m_components) {
        m_core.clear();
        return;
    }
    const RTLabelComponentsStructure &s = *m_components;
    const QString &text = s.plainTextData;
    const int basePixels = pixelSizeOf(m_font);

    richtext::TextLayoutCore::Paragraph paragraph;
    auto alignmentOf = [](int a) -> Qt::Alignment {
        switch (a) {
        case 1: return Qt::AlignRight;
        case 2: return Qt::AlignHCenter;
        case 3: return Qt::AlignJustify;
        default: return Qt::AlignLeft;
        }
    };
    auto wrapOf = [](int m) {
        switch (m) {
        case 0: return QTextOption::WrapAtWordBoundaryOrAnywhere;
        case 1: return QTextOption::WrapAnywhere;
        default: return QTextOption::NoWrap;
        }
    };
    paragraph.alignment = alignmentOf(m_textAlignment);
    paragraph.wrap = wrapOf(m_lineBreakMode);
    paragraph.lineHeightMultiple = kLineHeightMultiple;

    QList<QTextLayout::FormatRange> formats;
    QList<richtext::TextLayoutCore::InlineBox> boxes;
    QTextCharFormat base;
    base.setForeground(m_textColor);
    // The base range covers the whole text and comes first; the components' ranges are appended
    // after it in component order.
    formats.append({0, int(text.size()), base});

    // Bold text is one pixel larger than the base: 15 for the starting font of 14.
    auto boldFormat = [&]() {
        QTextCharFormat f;
        setPixelSize(f, basePixels + 1, true, false, true);
        f.setForeground(m_textColor);
        return f;
    };

    for (const RTLabelComponent &c : s.components) {
        // Position and length are held inside the plain text. With 10 characters, a component at 8
        // with 5 characters of text gets a length of 2; one that starts past the end gets 0 and
        // adds no format.
        const int start = int(qBound<qsizetype>(0, c.position, text.size()));
        const int length = int(qBound<qsizetype>(0, c.text.size(), text.size() - start));
        const QString &tag = c.tagLabel;
        QTextCharFormat f;
        bool apply = true;
        if (tag == QLatin1String("i")) {
            setPixelSize(f, basePixels, false, true, true);
            f.setForeground(m_textColor);
        } else if (tag == QLatin1String("b")) {
            f = boldFormat();
        } else if (tag == QLatin1String("a")) {
            // The first matching attribute decides the look: addresses and users are bold in the
            // link colour, topics and full codes only take the colour. An a component with none of
            // the four keeps the base look.
            if (c.attributes.contains(RCLabelLinkForUrl)) {
                f = boldFormat();
                f.setForeground(linkColor());
            } else if (c.attributes.contains(RCLabelLinkForTopic) || c.attributes.contains(RCLabelLinkForFullcode)) {
                f.setForeground(linkColor());
            } else if (c.attributes.contains(RCLabelLinkForUser)) {
                f = boldFormat();
                f.setForeground(linkColor());
            } else {
                apply = false;
            }
        } else if (tag == QLatin1String("u") || tag == QLatin1String("underlined")) {
            if (tag == QLatin1String("u"))
                f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
            const QColor uc = richtext::colorFromMarkup(attr(c, QStringLiteral("color")));
            if (uc.isValid())
                f.setUnderlineColor(uc);
        } else if (tag == QLatin1String("font")) {
            const QColor color = richtext::colorFromMarkup(attr(c, QStringLiteral("color")));
            if (color.isValid())
                f.setForeground(color);
            const QString stroke = attr(c, QStringLiteral("stroke"));
            // The stroke is a percentage of the base size: 5 at 14 pixels gives an outline 0.7
            // wide. A positive value makes the fill transparent, leaving the outline alone; a
            // negative one keeps the fill as well.
            if (!stroke.isEmpty() && stroke.toInt() != 0) {
                const int w = stroke.toInt();
                f.setTextOutline(QPen(color.isValid() ? color : m_textColor, qAbs(w) * basePixels / 100.0));
                if (w > 0)
                    f.setForeground(Qt::transparent);
            }
            const QString kern = attr(c, QStringLiteral("kern"));
            bool styleGiven = false, bold = false, italic = false;
            const QString style = unquoted(c, QStringLiteral("style"));
            if (style == QLatin1String("bold")) {
                styleGiven = bold = true;
            } else if (style == QLatin1String("italic")) {
                styleGiven = italic = true;
            }
            const QString underline = unquoted(c, QStringLiteral("underline"));
            if (underline == QLatin1String("1")) {
                f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
            } else if (underline == QLatin1String("2")) {
                f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
                f.setProperty(QTextFormat::UserProperty, true); // a second line is drawn under it
            } else if (underline == QLatin1String("3")) {
                f.setUnderlineStyle(QTextCharFormat::DashUnderline);
            }
            const QString face = unquoted(c, QStringLiteral("face"));
            const QString sizeText = unquoted(c, QStringLiteral("size"));
            QFont font;
            bool fontGiven = false;
            // An unknown family is left out here, and the test on the size below then drops its
            // size too.
            if (!face.isEmpty() && knownFamily(face)) {
                font.setFamily(face);
                fontGiven = true;
            }
            // A size counts when it is a whole number above 0 and either no face was named or the
            // named one is known. Text such as "12px" converts to 0 and is passed over.
            if (!sizeText.isEmpty() && sizeText.toInt() > 0 && (face.isEmpty() || fontGiven)) {
                font.setPixelSize(sizeText.toInt());
                fontGiven = true;
            }
            if (styleGiven) {
                font.setBold(bold);
                font.setItalic(italic);
                // Bold without a size of its own gets the same extra pixel as a b component.
                if (bold && sizeText.isEmpty())
                    font.setPixelSize(basePixels + 1);
                if (bold)
                    f.setForeground(color.isValid() ? color : m_textColor);
            }
            if (!kern.isEmpty())
                font.setLetterSpacing(QFont::AbsoluteSpacing, kern.toInt());
            if (fontGiven || styleGiven || !kern.isEmpty())
                f.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
        } else if (tag == QLatin1String("p")) {
            // A p component adds no character format. It changes the one paragraph setting shared
            // by the whole label, so when several name an alignment the last one wins.
            apply = false;
            const QString align = attr(c, QStringLiteral("align"));
            if (align == QLatin1String("left"))
                paragraph.alignment = Qt::AlignLeft;
            else if (align == QLatin1String("right"))
                paragraph.alignment = Qt::AlignRight;
            else if (align == QLatin1String("justify"))
                paragraph.alignment = Qt::AlignJustify;
            else if (align == QLatin1String("center"))
                paragraph.alignment = Qt::AlignHCenter;
            if (c.attributes.contains(QStringLiteral("indent")))
                paragraph.firstLineIndent = attr(c, QStringLiteral("indent")).toDouble();
            // The order matters: a name's index is the mode number given to wrapOf. "charwrap" is
            // 1 and breaks anywhere, while "truncatingtail" is 4 and, like the others from 2 up,
            // does not wrap.
            static const QStringList modes = {QStringLiteral("wordwrap"),       QStringLiteral("charwrap"),
                                              QStringLiteral("clipping"),       QStringLiteral("truncatinghead"),
                                              QStringLiteral("truncatingtail"), QStringLiteral("truncatingmiddle")};
            const qsizetype mode = modes.indexOf(attr(c, QStringLiteral("linebreakmode")));
            if (mode >= 0)
                paragraph.wrap = wrapOf(int(mode));
        } else if (tag == QLatin1String("img")) {
            apply = false;
            const QString key = attr(c, QStringLiteral("self_name_and_Address"));
            bool xOk = false, yOk = false;
            // A padding that is absent or not a number fails the conversion and becomes
            // kNoPadding, which keeps it apart from a real 0.
            const qreal x = unquoted(c, QStringLiteral("xPadding")).toDouble(&xOk);
            const qreal y = unquoted(c, QStringLiteral("yPadding")).toDouble(&yOk);
            m_pictures << Picture{c.position, key, unquoted(c, QStringLiteral("src")), xOk ? x : kNoPadding,
                                  yOk ? y : kNoPadding};
            // Gives the layout the picture's width at its position, so the text leaves room for
            // it. The picture is drawn separately by paintEvent, which gets its rectangle from
            // pictureSlots.
            boxes << richtext::TextLayoutCore::InlineBox{c.position, pictureSize(key).width(), 0, 0};
        } else {
            apply = false;
        }
        if (apply && length > 0)
            formats.append({start, length, f});
    }
    m_core.setContent(text, m_font, formats, boxes, paragraph);
    m_laidOut = false;
}

// A size supplied with the components is used as it stands, without the limits below. Otherwise
// the key up to its last comma names a bundled picture, and one with no usable size counts as 100
// by 80.
QSizeF RCLabel::pictureSize(const QString &key) const
{
    if (m_components) {
        const auto it = m_components->imageSizes.constFind(key);
        if (it != m_components->imageSizes.constEnd())
            return *it;
    }
    const qsizetype comma = key.lastIndexOf(QLatin1Char(','));
    const QString name = comma >= 0 ? key.left(comma) : key;
    QSizeF size = richtext::bundlePictureSize(name);
    if (!size.isValid() || size.isEmpty())
        return QSizeF(100, 80);
    // Fits the width first and then the height, keeping the proportions. A picture of 344 by 200
    // becomes 172 by 100 and then 137.6 by 80. In both steps the other side is computed first,
    // because it needs the old value.
    if (size.width() > 172) {
        size.setHeight(size.height() * 172 / size.width());
        size.setWidth(172);
    }
    if (size.height() > 80) {
        size.setWidth(size.width() * 80 / size.height());
        size.setHeight(80);
    }
    // Very flat or narrow pictures keep at least one pixel each way: 1000 by 2 scales to 172 by
    // 0.344 and ends as 172 by 1.
    size.setHeight(qMax<qreal>(1, size.height()));
    size.setWidth(qMax<qreal>(1, size.width()));
    return size;
}

// Lays out at the present width and remembers that width, which layoutCore compares later. Without
// components it leaves the last optimum size and the flags untouched.
void RCLabel::layoutText() const
{
    if (!m_components)
        return;
    m_optimumSize = m_core.layout(width());
    m_laidOut = true;
    m_laidOutWidth = width();
}

// Readers of lines, runs and rectangles go through here first, since positions in m_core hold only
// for the width they were laid out at. A current layout is returned without new work.
const richtext::TextLayoutCore &RCLabel::layoutCore() const
{
    if (m_components && (!m_laidOut || m_laidOutWidth != width()))
        layoutText();
    return m_core;
}

// Lays the text out on every call, then adds 5 each way: a text of 120 by 40 answers 125 by 45.
// Before any components are set, the answer is the size the label was built with plus 5.
QSizeF RCLabel::optimumSize()
{
    layoutText();
    return m_optimumSize + QSizeF(5, 5);
}

QList<QRectF> RCLabel::highlightRects() const
{
    QList<QRectF> out;
    if (!m_currentLink || !m_components)
        return out;
    layoutCore();
    // A link that wraps can give several boxes; each grows by 2 on its four sides so that the
    // highlight stands clear of the letters.
    for (const QRectF &box : m_core.rangeRects(m_currentLink->position, m_currentLink->text.size()))
        out << box.adjusted(-2, -2, 2, 2);
    return out;
}

QList<RCLabel::PictureSlot> RCLabel::pictureSlots() const
{
    QList<PictureSlot> out;
    if (!m_components)
        return out;
    layoutCore();
    for (const Picture &p : m_pictures) {
        const int line = m_core.lineForIndex(p.position);
        // A picture whose position belongs to no line gets no slot, so the result can be shorter
        // than m_pictures.
        if (line < 0)
            continue;
        const auto &l = m_core.lines().at(line);
        // The x padding moves the picture left and the y padding moves it down from the baseline.
        // With a baseline of 20, a height of 16 and no padding given, the bottom is at 22 and the
        // top at 6.
        const qreal xOffset = qAbs(p.xPadding) < kNoPadding ? p.xPadding : 0;
        const qreal yOffset = qAbs(p.yPadding) < kNoPadding ? p.yPadding : 2;
        const QSizeF size = pictureSize(p.key);
        const qreal left = m_core.xForIndex(p.position) - xOffset;
        const qreal bottom = l.baseline + yOffset;
        const qsizetype comma = p.key.lastIndexOf(QLatin1Char(','));
        out << PictureSlot{p.position, p.key, comma >= 0 ? p.key.left(comma) : p.key,
                           QRectF(left, bottom - size.height(), size.width(), size.height())};
    }
    return out;
}

// Paints from back to front: background, link highlight, pictures, text, second underlines.
// Changing the order would let the highlight or a picture cover the letters.
void RCLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_background.alpha() > 0)
        painter.fillRect(rect(), m_background);
    if (!m_components)
        return;
    layoutCore(); // laid out again only after a restyle or a change of width
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    // The current link's highlight, under everything.
    for (const QRectF &box : highlightRects()) {
        // The corners follow the box: a height of 20 gives a radius of 2. The shadow is the same
        // shape moved by 2 each way, and is filled first so that the highlight lies on top of it.
        const qreal radius = box.height() / 10;
        QPainterPath path;
        path.addRoundedRect(box, radius, radius);
        painter.fillPath(path.translated(2, 2), ui::colors::richTextHighlightShadow);
        painter.fillPath(path, richtext::touchGrey());
    }
    // Pictures, before the text.
    const qreal clip = height();
    for (const PictureSlot &slot : pictureSlots()) {
        const int line = m_core.lineForIndex(slot.position);
        // A picture is left out when its line does not fit in the label's height or the bundle has
        // no such image; the room kept for it in the text stays empty.
        if (!m_core.lineFits(line, clip) || !platform::Bundle::hasImage(slot.name))
            continue;
        painter.drawPixmap(slot.rect, platform::Bundle::image(slot.name), QRectF());
    }
    m_core.draw(&painter, QPointF(0, 0), clip);
    // The second line of double underlines.
    for (const RTLabelComponent &c : m_components->components) {
        if (c.tagLabel != QLatin1String("font") || unquoted(c, QStringLiteral("underline")) != QLatin1String("2"))
            continue;
        for (const QRectF &r : m_core.rangeRects(c.position, c.text.size())) {
            const int line = m_core.lineForIndex(c.position);
            if (!m_core.lineFits(line, clip))
                continue;
            // The second line runs one pixel above the bottom of the range's box, in the
            // component's colour or, without a valid one, the label's text colour.
            const qreal y = r.bottom() - 1;
            const QColor color = richtext::colorFromMarkup(attr(c, QStringLiteral("color")));
            painter.setPen(QPen(color.isValid() ? color : m_textColor, 1));
            painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        }
    }
}

// ---- touches ----

void RCLabel::setDelegate(QObject *context, RTLabelDelegate delegate)
{
    m_delegateContext = context;
    m_hasDelegate = context != nullptr;
    m_delegate = std::move(delegate);
}

// An invalid or null value is ignored and leaves an earlier value under the key in place; use
// removeSaveDataObjectForKey to drop one. The collected values go to the delegate when the whole
// label is tapped or long-pressed.
void RCLabel::setSaveDataWithObject(const QVariant &object, const QString &key)
{
    if (!object.isValid() || object.isNull())
        return;
    m_saveData.insert(key, object);
}

void RCLabel::removeSaveDataObjectForKey(const QString &key)
{
    m_saveData.remove(key);
}

void RCLabel::removeAllSaveData()
{
    m_saveData.clear();
}

// Does nothing unless the label as a whole is clickable. m_pressed is what later lets the release
// send rtLabelSelectSelf.
void RCLabel::grey()
{
    if (!m_canClickTurn)
        return;
    m_pressed = true;
    setBackgroundColor(m_selectColor.isValid() ? m_selectColor : richtext::touchGrey());
}

// Narrows the point down to a line, then to a run in it, then to a link or picture overlapping
// that run. Returns whether the label takes the press; a link or picture does so even when the
// label as a whole is not clickable.
bool RCLabel::touchesBeganWithTouchPoint(QPointF point)
{
    // The background is saved at the first touch only. A later press can arrive while the grey of
    // the previous one is still showing, and would save that grey as the normal colour.
    if (!m_touchedOnce) {
        m_touchedOnce = true;
        m_savedBackground = m_background;
    }
    if (!m_laidOut || !m_components) {
        grey();
        return false;
    }
    layoutCore(); // the label may have been resized since
    const auto &lines = m_core.lines();
    int touched = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const qreal top = lines.at(i).baseline - lines.at(i).ascent;
        if (top <= point.y() && lines.at(i).x <= point.x())
            touched = i;
    }
    // Below the last line no text is hit, and the press counts for the label as a whole.
    if (touched < 0 || lines.isEmpty() || point.y() >= lines.last().bottom()) {
        grey();
        return m_canClickTurn;
    }
    const QList<richtext::TextLayoutCore::Run> runs = m_core.runs(touched);
    const richtext::TextLayoutCore::Run *run = nullptr;
    // Takes the first run whose right edge reaches the point. With runs over 0 to 40 and 40 to 90,
    // x = 55 picks the second; a point beyond the last run finds none.
    for (const auto &r : runs) {
        if (r.x + r.width >= point.x()) {
            run = &r;
            break;
        }
    }
    if (!run) {
        grey();
        return m_canClickTurn;
    }
    const RTLabelComponentsStructure &s = *m_components;
    // Links are tried before pictures, and from the last to the first, so where two overlap the
    // same run the later one is chosen.
    for (qsizetype k = s.linkIndexes.size() - 1; k >= 0; --k) {
        const RTLabelComponent &c = s.components.at(s.linkIndexes.at(k));
        if (overlaps(run->start, run->length, c.position, c.text.size())) {
            m_currentLink = c;
            update();
            return true;
        }
    }
    for (qsizetype k = s.imgIndexes.size() - 1; k >= 0; --k) {
        const RTLabelComponent &c = s.components.at(s.imgIndexes.at(k));
        if (overlaps(run->start, run->length, c.position, c.text.size())) {
            // A picture with this mark in its source is not a target of its own: m_currentImg
            // stays unset and the label greys as it does for plain text.
            if (unquoted(c, QStringLiteral("src")).contains(QLatin1String("QMXFace_"))) {
                grey();
                return false;
            }
            m_currentImg = c;
            update();
            return true;
        }
    }
    grey();
    return m_canClickTurn;
}

// Ends the touch state and removes the link highlight with the repaint. The background is not
// changed here; restoreBackgroundLater does that.
void RCLabel::dismissBoundRectForTouch()
{
    m_currentLink.reset();
    m_currentImg.reset();
    m_pressed = false;
    m_longPressing = false;
    update();
}

// The delay keeps the grey visible after a quick tap. With the label as the timer's context, the
// call is dropped if the label is destroyed first.
void RCLabel::restoreBackgroundLater()
{
    QTimer::singleShot(150, this, [this] { setBackgroundColor(m_savedBackground); });
}

// A press that is not taken is ignored, so Qt offers it to the parent widget.
void RCLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !touchesBeganWithTouchPoint(event->position())) {
        event->ignore();
        return;
    }
    event->accept();
}

void RCLabel::mouseMoveEvent(QMouseEvent *event)
{
    event->ignore();
}

void RCLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // The long press has already been reported, so its release must not count as a tap too.
    if (m_longPressing) {
        event->ignore();
        return;
    }
    // A release far outside the label is the gesture layer taking the press away: a cancel.
    if (!rect().adjusted(-200, -200, 200, 200).contains(event->position().toPoint())) {
        restoreBackgroundLater();
        dismissBoundRectForTouch();
        return;
    }
    const bool delegateAlive = m_hasDelegate && m_delegateContext;
    if (m_currentLink) {
        const RTLabelComponent link = *m_currentLink;
        const QString href = unquoted(link, RCLabelLinkForUrl);
        const QString topic = unquoted(link, RCLabelLinkForTopic);
        const QString fullcode = unquoted(link, RCLabelLinkForFullcode);
        const QString user = unquoted(link, RCLabelLinkForUser);
        // The first address that is not empty decides, in the order URL, topic, full code, user. A
        // URL that cannot be opened ends the search: the link's topic is not tried in its place.
        if (!href.isEmpty()) {
            if (richtext::isOpenableAddress(href) && delegateAlive && m_delegate.didSelectLinkWithURL)
                m_delegate.didSelectLinkWithURL(this, href);
        } else if (!topic.isEmpty()) {
            if (delegateAlive && m_delegate.didSelectLinKWithTopic)
                m_delegate.didSelectLinKWithTopic(this, topic);
        } else if (!fullcode.isEmpty()) {
            if (delegateAlive && m_delegate.didSelectLinkWithFullcode)
                m_delegate.didSelectLinkWithFullcode(this, fullcode);
        } else if (!user.isEmpty()) {
            if (delegateAlive && m_delegate.didSelectLinKWithUserId)
                m_delegate.didSelectLinKWithUserId(this, user);
        }
        event->accept();
    } else if (m_currentImg) {
        // A picture is not an address: nothing is handed over.
        event->accept();
    } else if (m_canClickTurn) {
        restoreBackgroundLater();
        if (m_pressed && delegateAlive && m_delegate.rtLabelSelectSelf)
            m_delegate.rtLabelSelectSelf(this, m_saveData);
        event->accept();
    } else {
        event->ignore();
    }
    // The link highlight stays for another 100 ms so that a short tap can be seen.
    QTimer::singleShot(100, this, [this] { dismissBoundRectForTouch(); });
}

// The recognizer is made once, at the first switch-on, and only disabled afterwards. It fires
// after one second and allows no movement of the pointer.
void RCLabel::setCanLongClick(bool on)
{
    m_canLongClick = on;
    if (on) {
        if (!m_longPress) {
            m_longPress = new ui::LongPressGestureRecognizer(this);
            m_longPress->setMinimumPressDuration(1.0);
            m_longPress->setAllowableMovement(0);
            m_longPress->setTarget([this](ui::GestureRecognizer &) { onLongPress(); });
        }
        m_longPress->addTo(this);
        m_longPress->setEnabled(true);
    } else if (m_longPress) {
        m_longPress->setEnabled(false);
    }
}

void RCLabel::onLongPress()
{
    if (m_longPress->state() == ui::GestureRecognizer::State::Began) {
        // Runs the hit test again at the recognizer's position, which may set a link or the grey.
        // The delegate is told of the label itself, whatever was under the pointer.
        touchesBeganWithTouchPoint(m_longPress->locationInView(this));
        m_longPressing = true;
        if (m_hasDelegate && m_delegateContext && m_delegate.rtLabelSelfLongPress)
            m_delegate.rtLabelSelfLongPress(this, m_saveData);
        // With these cleared, a release that follows finds no link to open and m_pressed false, so
        // no tap is reported even if m_longPressing has been reset by then.
        m_currentLink.reset();
        m_currentImg.reset();
        m_pressed = false;
        update();
    } else {
        dismissBoundRectForTouch();
    }
}
