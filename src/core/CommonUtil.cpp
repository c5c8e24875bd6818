/*
 * Turns quote figures, codes and server texts into what the screens show, and supplies the
 * pictures, masks, measurements and packed files those screens use. Number texts are scanned to a
 * value first, then formatted with a Chinese unit or mapped to a rise, fall or flat colour. The
 * widget helpers keep their state on the widget itself, as named direct children and dynamic
 * properties, so a repeated call finds and updates the earlier decoration. Event filters then hold
 * those decorations to the widget's size, and background pictures end in StretchableImage::draw().
 * File packing works inside the program folder alone.
 */
#include "core/CommonUtil.h"

#include "core/Encryption.h"
#include "core/PinyinLetters.h"
#include "core/QMXBaseParserJson.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Palette.h"
#include "platform/Paths.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QSysInfo>
#include <QWidget>

#include <minizip/zip.h>

#include <cmath>
#include <cstdio>

namespace {

// `format` must hold exactly one floating-point conversion. The callers here pass literals; a
// format that comes from outside goes through formatDataForStringComplete(), which checks each
// conversion itself.
QString printfDouble(const char *format, double value)
{
    return QString::asprintf(format, value);
}

// ---- views used by the decoration helpers ------------------------------------------------------

// Paints a stretchable picture over its whole rectangle.
class StretchImageView : public QWidget {
public:
    explicit StretchImageView(QWidget *parent) : QWidget(parent) {}
    void setImage(const StretchableImage &image)
    {
        m_image = image;
        update();
    }
    const StretchableImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_image.draw(&p, QRectF(rect()));
    }

private:
    StretchableImage m_image;
};

// Keeps a child covering its parent as the parent is resized.
class FillParentFilter : public QObject {
public:
    // The filter is owned by the child, so it goes when the child goes, and Qt then drops it from
    // the parent's filter list.
    FillParentFilter(QWidget *child, QWidget *parent) : QObject(child), m_child(child)
    {
        parent->installEventFilter(this);
        // The filter hears later resizes only, so the size the parent has now must be applied by
        // hand.
        child->setGeometry(parent->rect());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The parent is asked for afresh each time: once the child has moved to another parent,
        // resizes of the old one no longer touch it.
        if (event->type() == QEvent::Resize && m_child && watched == m_child->parentWidget())
            m_child->setGeometry(m_child->parentWidget()->rect());
        // False lets the parent go on to handle its own resize.
        return false;
    }

private:
    QPointer<QWidget> m_child;
};

// The rounded border drawn over a view whose corners are rounded.
class BorderOverlay : public QWidget {
public:
    explicit BorderOverlay(QWidget *parent) : QWidget(parent)
    {
        // The overlay lies above the whole view; without this it would take the clicks meant for
        // the controls beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    QColor color;
    qreal radius = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!color.isValid() || color.alpha() == 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color, 0.5));
        p.setBrush(Qt::NoBrush);
        // The pen is 0.5 wide and centred on the path. Moving the path in by 0.25 makes the stroke
        // cover 0 to 0.5, wholly inside the widget, where a path on the edge would lose its outer
        // half.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
    }
};

// Every pixel that a rounded rectangle of `size` touches, partly covered ones included: a view
// that paints its own rounded edge with antialiasing (reading "cornerRadius") keeps the soft edge
// pixels, which a mask of whole pixels inside the curve would cut away.
QRegion roundedRectCoverage(const QSize &size, qreal radius)
{
    // With one alpha byte per pixel, a scan line can be read directly as coverage: 0 is outside
    // the curve, anything else is touched by it.
    QImage coverage(size, QImage::Format_Alpha8);
    coverage.fill(0);
    {
        // The inner block ends the painter before the pixels are read below.
        QPainter p(&coverage);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
        p.fillPath(path, Qt::black);
    }
    QRegion region;
    const int w = size.width();
    for (int y = 0; y < size.height(); ++y) {
        const uchar *line = coverage.constScanLine(y);
        int x = 0;
        // Each run of touched pixels becomes one rectangle a pixel high. A row 0 0 90 255 90 0
        // starts its run at x = 2 and ends it at 5, which adds a rectangle 3 wide.
        while (x < w) {
            while (x < w && !line[x])
                ++x;
            const int start = x;
            while (x < w && line[x])
                ++x;
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

// Re-clips a view to its rounded rectangle whenever it changes size.
class RoundedMaskFilter : public QObject {
public:
    // Owned by the view, like the filter above by its child. The constructor clips nothing yet:
    // the caller sets `radius` and then calls apply().
    RoundedMaskFilter(QWidget *view, BorderOverlay *overlay) : QObject(view), m_view(view), m_overlay(overlay)
    {
        view->installEventFilter(this);
    }
    qreal radius = 0;

    void apply()
    {
        if (!m_view)
            return;
        // A radius of zero or less takes the clip away again, so one filter serves both rounding a
        // view and undoing it.
        if (radius <= 0) {
            m_view->clearMask();
        } else {
            m_view->setMask(roundedRectCoverage(m_view->size(), radius));
        }
        if (m_overlay) {
            m_overlay->setGeometry(m_view->rect());
            m_overlay->radius = radius;
            // Children added to the view since the last call would otherwise cover the border.
            m_overlay->raise();
            m_overlay->update();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::Resize)
            apply();
        return false;
    }

private:
    // Guarded pointers, because the overlay is a separate child of the view and may be destroyed
    // before this filter is.
    QPointer<QWidget> m_view;
    QPointer<BorderOverlay> m_overlay;
};

void setBackgroundImageView(QWidget *cell, const QString &imageName, qreal capTop, bool interactive)
{
    if (!cell)
        return;
    // A picture that cannot be found leaves the cell as it was, with any earlier background still
    // in place.
    const QImage image = CommonUtil::bundleImage(imageName);
    if (image.isNull())
        return;
    const QSizeF size = image.deviceIndependentSize();
    // These insets reach the picture's full size on both axes, so draw() keeps no fixed caps and
    // stretches the whole picture. For one 40 points high with capTop 1.35, top and bottom make
    // 1.35 + 39 = 40.35, not less than 40; left and right make 0 plus the full width.
    const QMarginsF insets(0, capTop, size.width(), size.height() - 1);
    // Both the cell background and the separator line use this one name, so a cell holds a single
    // such view and the later call replaces the picture of the earlier.
    auto *view = dynamic_cast<StretchImageView *>(
        cell->findChild<QWidget *>(QStringLiteral("cellBackgroundView"), Qt::FindDirectChildrenOnly));
    if (!view) {
        view = new StretchImageView(cell);
        view->setObjectName(QStringLiteral("cellBackgroundView"));
        new FillParentFilter(view, cell);
    }
    view->setImage(CommonUtil::stretchableImageWithImage(image, insets));
    // Set on each call and not just on creation, since a reused view may have been made with the
    // other choice.
    view->setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
    view->setGeometry(cell->rect());
    // Puts the picture beneath the cell's labels and controls.
    view->lower();
    // A child added to a parent that is already visible stays hidden until it is shown.
    view->show();
}

// `width` is where lines wrap; the 20000 is only room for the height. The result is the extent of
// the laid-out text, not the box it was given.
QSizeF textSize(const QString &text, qreal fontSize, qreal width, int wrapFlag)
{
    QFont font = QGuiApplication::font();
    // Qt refuses a pixel size of zero or less, so a size such as 0.3, which rounds to 0, is raised
    // to 1.
    font.setPixelSize(qMax(1, qRound(fontSize)));
    const QFontMetricsF fm(font);
    const QRectF r = fm.boundingRect(QRectF(0, 0, width, 20000), int(Qt::AlignLeft | Qt::AlignTop) | wrapFlag, text);
    return r.size();
}

// The first run of characters other than quotes that follows `attr` and a quote, for each match.
QStringList quotedAttributeValues(const QString &text, const QString &attr, bool caseInsensitive)
{
    // The attribute name is escaped so that its characters stand for themselves. At least one
    // character must follow the quote, so an empty value such as src="" gives no entry at all.
    QRegularExpression re(QRegularExpression::escape(attr) + QStringLiteral("[\"']([^\"']+)"),
                          caseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                          : QRegularExpression::NoPatternOption);
    QStringList out;
    auto it = re.globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

bool isPlainFileName(const QString &name)
{
    // A name passes only as a single path component: "a.png" does, "../a.png" and "x/a.png" do
    // not. Joined to a folder path, it therefore names an entry of that very folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

} // namespace

// ---- StretchableImage ---------------------------------------------------------------------------

void StretchableImage::draw(QPainter *painter, const QRectF &target) const
{
    // Cuts the picture into nine parts: corners keep their size, edges stretch along one axis, the
    // centre along both. For a picture 20 wide with caps of 8, the source columns lie at 0, 8, 12,
    // 20; in a target 100 wide they go to 0, 8, 92, 100, so the middle 4 points spread over 84.
    if (!painter || image.isNull() || target.isEmpty())
        return;
    const qreal dpr = image.devicePixelRatio();
    const QSizeF src = image.deviceIndependentSize();
    const QMarginsF m = capInsets;
    // Caps that meet, overlap or are negative leave no middle to stretch. The axis then has no
    // caps: its outer strips get zero width and the middle strip takes the full picture.
    const bool stretchX = m.left() + m.right() >= src.width() || m.left() < 0 || m.right() < 0;
    const bool stretchY = m.top() + m.bottom() >= src.height() || m.top() < 0 || m.bottom() < 0;
    // Column and row edges in the source (points) and in the target.
    const qreal sx[4] = {0, stretchX ? 0 : m.left(), stretchX ? src.width() : src.width() - m.right(), src.width()};
    const qreal sy[4] = {0, stretchY ? 0 : m.top(), stretchY ? src.height() : src.height() - m.bottom(), src.height()};
    // Caps are measured from both ends of the target at their source size, so all stretching falls
    // to the middle strip.
    const qreal tx[4] = {target.left(), target.left() + (sx[1] - sx[0]), target.right() - (sx[3] - sx[2]), target.right()};
    const qreal ty[4] = {target.top(), target.top() + (sy[1] - sy[0]), target.bottom() - (sy[3] - sy[2]), target.bottom()};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // drawImage() takes the source rectangle in pixels, while the insets are in points,
            // hence the factor.
            const QRectF s(sx[c] * dpr, sy[r] * dpr, (sx[c + 1] - sx[c]) * dpr, (sy[r + 1] - sy[r]) * dpr);
            const QRectF t(tx[c], ty[r], tx[c + 1] - tx[c], ty[r + 1] - ty[r]);
            // Skips the empty strips, and also a middle turned inside out when the target is
            // narrower than its caps: caps of 8 and 8 in a width of 10 give edges 0, 8, 2, 10, and
            // only the outer strips are drawn.
            if (s.width() > 0 && s.height() > 0 && t.width() > 0 && t.height() > 0)
                painter->drawImage(t, image, s);
        }
    }
}

// ---- JSON text ----------------------------------------------------------------------------------

QVariant CommonUtil::jsonValue(const QString &text)
{
    // Empty, malformed and null input all come back as an invalid QVariant, so a caller has one
    // case to test.
    if (text.isEmpty())
        return QVariant();
    QString cleaned = text;
    // Takes out raw carriage returns wherever they stand, inside string values too. One written as
    // an escape sequence is left for the parser to decode.
    cleaned.remove(QLatin1Char('\r'));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(cleaned.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || doc.isNull())
        return QVariant();
    return doc.toVariant();
}

QString CommonUtil::jsonToString(const QVariant &object)
{
    // Only maps, hashes and lists can be the root of a document here; a plain number or text, like
    // an invalid variant, gives the null string.
    switch (object.metaType().id()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    case QMetaType::QVariantHash:
    case QMetaType::QStringList: {
        const QJsonDocument doc = QJsonDocument::fromVariant(object);
        if (doc.isNull())
            return QString();
        return QString::fromUtf8(doc.toJson(QJsonDocument::Indented));
    }
    default:
        return QString();
    }
}

// ---- numbers, amounts and codes -------------------------------------------------------------------

QString CommonUtil::formatNumberForString(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("0.00");
    // The value passes through single precision, which holds about seven digits: 16777217 comes
    // out as "16777216.00".
    const float value = static_cast<float>(QMXBaseParserJson::scanDouble(text));
    return printfDouble("%.2f", double(value));
}

QString CommonUtil::formatVolume(qint64 volume)
{
    // The result counts in hundreds, so each threshold is a hundred times its unit: 1000000 is
    // 10000 hundreds, which is 1万. 1234567 gives "1.23万".
    if (volume >= 10000000000LL)
        return printfDouble("%.2f", double(volume) / 10000000000.0) + QStringLiteral("亿");
    if (volume >= 1000000LL)
        return printfDouble("%.2f", double(volume) / 1000000.0) + QStringLiteral("万");
    // Integer division drops the remainder: 99999 gives "999", and anything under 100 gives "0".
    // Negative volumes also end here, without a unit.
    return QString::number(volume / 100);
}

QString CommonUtil::formatDateForLong(qint64 amount)
{
    // Amounts pass through single precision before dividing, as the quote screens always showed.
    const double value = double(static_cast<float>(amount));
    // The unit is chosen from the exact integer, and only the printed figure uses the rounded one.
    // 123456789 is held as 123456792 and prints "1.23亿". Negative amounts pass every test and are
    // written out in full.
    if (amount >= 1000000000000LL)
        return printfDouble("%.2f", value / 1000000000000.0) + QStringLiteral("万亿");
    if (amount >= 100000000LL)
        return printfDouble("%.2f", value / 100000000.0) + QStringLiteral("亿");
    if (amount >= 10000LL)
        return printfDouble("%.2f", value / 10000.0) + QStringLiteral("万");
    return QString::number(amount);
}

QString CommonUtil::formatDataForString(const QString &text)
{
    // A null text stays null, which keeps a missing value apart from a zero amount.
    if (text.isNull())
        return QString();
    return formatDateForLong(QMXBaseParserJson::scanLongLong(text));
}

QString CommonUtil::formatDateForDouble(double amount)
{
    // Unlike the integer form there is no 万亿 step, so 2000000000000 prints "20000.00亿". Below
    // 10000 the unrounded amount is printed with two decimals.
    const double rounded = double(static_cast<float>(amount));
    if (amount >= 100000000.0)
        return printfDouble("%.2f", rounded / 100000000.0) + QStringLiteral("亿");
    if (amount >= 10000.0)
        return printfDouble("%.2f", rounded / 10000.0) + QStringLiteral("万");
    return printfDouble("%.2f", amount);
}

// Fills a printf-like format with one value, parsing it by hand so that no conversion can ask for
// an argument that was not passed. With "%.2f%%" and 1.5 the result is "+1.50%". The plus stands
// before the whole text, not before the number, and zero gets none.
QString CommonUtil::formatDataForStringComplete(const QString &format, float value)
{
    QString out;
    if (value > 0)
        out += QLatin1Char('+');
    // Working on UTF-8 bytes is sound because the byte for '%' never occurs inside a multi-byte
    // character, so Chinese text in the format is copied intact.
    const QByteArray f = format.toUtf8();
    QByteArray result;
    for (qsizetype i = 0; i < f.size();) {
        if (f.at(i) != '%') {
            result.append(f.at(i++));
            continue;
        }
        if (i + 1 < f.size() && f.at(i + 1) == '%') {
            result.append('%');
            i += 2;
            continue;
        }
        // One conversion: flags, width, precision, then the conversion letter.
        qsizetype j = i + 1;
        while (j < f.size() && QByteArrayView("-+ #0").contains(f.at(j)))
            ++j;
        while (j < f.size() && f.at(j) >= '0' && f.at(j) <= '9')
            ++j;
        if (j < f.size() && f.at(j) == '.') {
            ++j;
            while (j < f.size() && f.at(j) >= '0' && f.at(j) <= '9')
                ++j;
        }
        // The length limit means at most 16 bytes are copied into the 20 zeroed ones, so the
        // conversion is always terminated.
        if (j < f.size() && QByteArrayView("fFeEgG").contains(f.at(j)) && j - i < 16) {
            char conversion[20] = {};
            memcpy(conversion, f.constData() + i, size_t(j - i + 1));
            char buf[512];
            // snprintf() returns the length it wanted, not the length it wrote. A wide field can
            // exceed the buffer, so the copy below is held to the 511 characters that are really
            // there.
            const int n = std::snprintf(buf, sizeof buf, conversion, double(value));
            if (n > 0)
                result.append(buf, qMin(n, int(sizeof buf) - 1));
            i = j + 1;
        } else {
            // Anything else is shown as written: no other argument exists to fill it.
            result.append(f.mid(i, j - i + (j < f.size() ? 1 : 0)));
            // When the format ends in the middle of a conversion, j equals its size, and j + 1
            // ends the loop.
            i = j + 1;
        }
    }
    return out + QString::fromUtf8(result);
}

QString CommonUtil::keeepDecimalPlaces(int count, double value)
{
    // Counts outside 0 to 3 fall back to six decimals: 1.5 with a count of 4 gives "1.500000".
    switch (count) {
    case 0: return printfDouble("%.0f", value);
    case 1: return printfDouble("%.1f", value);
    case 2: return printfDouble("%.2f", value);
    case 3: return printfDouble("%.3f", value);
    default: return printfDouble("%f", value);
    }
}

int CommonUtil::quotationKeepDecimalPlacesWithFullcode(const QString &fullcode)
{
    const QString digits = getDMFromFullcode(fullcode);
    // Only a code of exactly six digits is judged by its prefix. "SH510300" reduces to "510300"
    // and gets 3 places, "SZ000001" gets 2, and a code of any other length gets 2.
    if (digits.size() != 6)
        return 2;
    if (digits.startsWith(QLatin1Char('9')) || digits.startsWith(QLatin1String("51"))
        || digits.startsWith(QLatin1String("15")))
        return 3;
    return 2;
}

QString CommonUtil::getDMFromFullcode(const QString &fullcode)
{
    QString out;
    for (QChar c : fullcode) {
        // Tests for the ASCII digits alone; QChar::isDigit() would also accept full-width and
        // other scripts' digits.
        if (c >= u'0' && c <= u'9')
            out += c;
    }
    // A text without digits gives an empty string that is not null.
    return out.isNull() ? QString(QLatin1String("")) : out;
}

// ---- colours ------------------------------------------------------------------------------------

QColor CommonUtil::riseColor() { return ui::colors::quoteUp; }
QColor CommonUtil::fallColor() { return ui::colors::quoteDown; }
QColor CommonUtil::flatColor() { return ui::colors::quoteFlat; }

QColor CommonUtil::getRateColor(float value)
{
    return getRateColor(value, flatColor());
}

QColor CommonUtil::getRateColor(float value, const QColor &zeroColor)
{
    // NaN fails every comparison below and would otherwise come out in the fall colour.
    if (std::isnan(value))
        return zeroColor;
    if (value > 0)
        return riseColor();
    if (value == 0)
        return zeroColor;
    // A fall of more than 99 % is no real quote (a missing price read as 0): show it as flat.
    if (value < -99)
        return zeroColor;
    return fallColor();
}

QColor CommonUtil::getRateColorForString(const QString &text)
{
    return getRateColor(static_cast<float>(QMXBaseParserJson::scanDouble(text)));
}

QColor CommonUtil::getRateColorWithTodayOpen(double today, double yesterday)
{
    return getRateColor(static_cast<float>(today - yesterday));
}

QColor CommonUtil::getDataColor(float value)
{
    // Goes by the sign alone, without the -99 limit of getRateColor(), as a difference in points
    // or money can well be larger. NaN fails both tests and shows flat.
    if (value > 0)
        return riseColor();
    if (value < 0)
        return fallColor();
    return flatColor();
}

QColor CommonUtil::getDataColorWithTodayOpen(double today, double yesterday)
{
    // Today 1400 against yesterday 1500 makes -100, which is a fall here but would be flat as a
    // rate.
    return getDataColor(static_cast<float>(today - yesterday));
}

QColor CommonUtil::getNatureColor(const QString &nature)
{
    // Compared exactly: a lower-case letter, an empty text or any other mark is flat.
    if (nature == QLatin1String("B"))
        return riseColor();
    if (nature == QLatin1String("S"))
        return fallColor();
    return flatColor();
}

QString CommonUtil::getMyStockRateImageName(float value)
{
    // There is no picture for an unchanged rate, so zero takes the red one.
    return value < 0 ? QStringLiteral("quotation_btn_rate_green@2x.png") : QStringLiteral("quotation_btn_rate_red@2x.png");
}

// ---- chart ratios -------------------------------------------------------------------------------

float CommonUtil::getCharPixelY(float top, float spanY, float value)
{
    // The result is the distance below the top of the chart as a share of the span: with top 12
    // and span 4, a value of 11 gives 0.25. A zero span has no such share and gives 0.
    if (spanY == 0)
        return 0;
    // Values of zero or less are all placed where 0 would be.
    if (value <= 0)
        return top / spanY;
    // A value at the very top gives 0.1, not the 0 of the formula.
    if (value == top)
        return 0.1f;
    return (top - value) / spanY;
}

float CommonUtil::getCharPixelYCanNegative(float top, float spanY, float value)
{
    // Takes negative values as they are, for charts that cross zero: with top 3 and span 6, a
    // value of -3 gives 1, the bottom edge. The top value gives a plain 0.
    if (spanY == 0)
        return 0;
    return (top - value) / spanY;
}

float CommonUtil::getVolumeY(float top, float spanY, qint64 value)
{
    // Without a usable span the answer is 2, outside the 0 to 1 that values within the span give.
    if (spanY <= 0)
        return 2;
    if (value <= 0)
        return top / spanY;
    // Compared in single precision because `top` already is: a volume of 16777217 becomes 16777216
    // and so still equals a top taken from it.
    if (static_cast<float>(value) == top)
        return 0.1f;
    return (top - static_cast<float>(value)) / spanY;
}

// ---- folders and packing --------------------------------------------------------------------------

QString CommonUtil::documentsPath()
{
    // Asked each time: a test program gives every case a home folder of its own.
    return platform::documentsPath();
}

QString CommonUtil::programPath()
{
    const QString path = documentsPath() + QStringLiteral("/qmx");
    // Creates the folder on first use and does nothing when it exists, so callers can write into
    // the path straight away.
    QDir().mkpath(path);
    return path;
}

QString CommonUtil::TTPathForDocumentsResource(const QString &name)
{
    return documentsPath() + QLatin1Char('/') + name;
}

QString CommonUtil::TTPathForDocumentsResourceEtag(const QString &name)
{
    return programPath() + QLatin1Char('/') + name;
}

// Packs files of the program folder into an archive in that same folder. It is all or nothing:
// names are checked before anything is written, and a failure at any file removes the archive and
// leaves the source files alone.
bool CommonUtil::createZipWithZipName(const QString &zipName, const QStringList &fileArray, bool deleteFile)
{
    if (!isPlainFileName(zipName))
        return false;
    QStringList names;
    for (const QString &name : fileArray) {
        // Empty entries are skipped, while a bad name fails the whole call.
        if (name.isEmpty())
            continue;
        // Only files of the program folder are packed; a name that reaches elsewhere is refused.
        if (!isPlainFileName(name) || name == zipName)
            return false;
        names << name;
    }
    if (names.isEmpty())
        return false;

    const QString folder = programPath();
    const QString zipPath = folder + QLatin1Char('/') + zipName;
    const QByteArray nativeZipPath = QFile::encodeName(zipPath);
    // The create mode replaces an existing archive of that name. This is why the archive's own
    // name is refused in the list: it would be emptied before it could be read.
    zipFile zf = zipOpen64(nativeZipPath.constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return false;

    // Failures leave the loop instead of returning, so that the archive is closed and then removed
    // below.
    bool ok = true;
    for (const QString &name : std::as_const(names)) {
        QFile in(folder + QLatin1Char('/') + name);
        if (!in.open(QIODevice::ReadOnly)) {
            ok = false;
            break;
        }
        const QByteArray data = in.readAll();
        // readAll() returns what it got before an error, so a short read shows only here.
        if (in.error() != QFileDevice::NoError) {
            ok = false;
            break;
        }
        zip_fileinfo info = {};
        const QDateTime modified = QFileInfo(in).lastModified();
        info.tmz_date.tm_sec = uInt(modified.time().second());
        info.tmz_date.tm_min = uInt(modified.time().minute());
        info.tmz_date.tm_hour = uInt(modified.time().hour());
        info.tmz_date.tm_mday = uInt(modified.date().day());
        // minizip counts months from 0 and QDate from 1, so March goes in as 2. Days and the full
        // year are passed unchanged.
        info.tmz_date.tm_mon = uInt(modified.date().month() - 1);
        info.tmz_date.tm_year = uInt(modified.date().year());
        const QByteArray entryName = name.toUtf8();
        if (zipOpenNewFileInZip64(zf, entryName.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, data.size() >= 0xffffffffLL ? 1 : 0)
            != ZIP_OK) {
            ok = false;
            break;
        }
        // An empty file has nothing to write but still gets its entry in the archive.
        const bool written = data.isEmpty()
            || zipWriteInFileInZip(zf, data.constData(), unsigned(data.size())) == ZIP_OK;
        // Closed before either result is looked at, so a failed write does not leave the entry
        // open.
        const bool closed = zipCloseFileInZip(zf) == ZIP_OK;
        if (!written || !closed) {
            ok = false;
            break;
        }
    }
    // Closing writes the archive's directory, so a failure here spoils the archive even when every
    // entry went in. It must also come before the removal, as some systems will not delete an open
    // file.
    if (zipClose(zf, nullptr) != ZIP_OK)
        ok = false;
    if (!ok) {
        // A partial archive would upload fewer pictures than the user chose.
        QFile::remove(zipPath);
        return false;
    }
    // The sources go only once the archive is complete and closed. A file that cannot be deleted
    // does not turn the result into a failure.
    if (deleteFile) {
        for (const QString &name : std::as_const(names))
            QFile::remove(folder + QLatin1Char('/') + name);
    }
    return true;
}

// ---- views and images -----------------------------------------------------------------------------

void CommonUtil::setCellBackground(QWidget *cell)
{
    setCellBackground(cell, QStringLiteral("CellBackground"));
}

void CommonUtil::setCellBackground(QWidget *cell, const QString &imageName)
{
    setBackgroundImageView(cell, imageName, 1.35, true);
}

void CommonUtil::setTableViewCellSeparatorLineDefaultWithCell(QWidget *cell)
{
    setTableViewCellSeparatorLineWithCell(cell, QStringLiteral("quotation_mystockview_cell_bg"), QStringLiteral("png"));
}

void CommonUtil::setTableViewCellSeparatorLineWithCell(QWidget *cell, const QString &lineImageName,
                                                       const QString &imageType)
{
    if (lineImageName.isEmpty() || imageType.isEmpty())
        return;
    setBackgroundImageView(cell, lineImageName + QLatin1Char('.') + imageType, 1.0, false);
}

void CommonUtil::cellSelectedColorWichCell(QWidget *cell, const QColor &color)
{
    if (!cell)
        return;
    auto *view = cell->findChild<QWidget *>(QStringLiteral("cellSelectedBackgroundView"), Qt::FindDirectChildrenOnly);
    if (!view) {
        view = new QWidget(cell);
        view->setObjectName(QStringLiteral("cellSelectedBackgroundView"));
        // A plain child widget does not paint its palette's window colour unless this is set.
        view->setAutoFillBackground(true);
        new FillParentFilter(view, cell);
        // This call only prepares the view. It stays hidden, and the cell's
        // "selectedBackgroundView" property hands it to the code that deals with selection.
        view->hide();
    }
    QPalette pal = view->palette();
    pal.setColor(QPalette::Window, color);
    view->setPalette(pal);
    view->setGeometry(cell->rect());
    // lower() goes beneath all siblings, "cellBackgroundView" included. Of the two, the one whose
    // helper ran last lies at the bottom.
    view->lower();
    cell->setProperty("selectedBackgroundView", QVariant::fromValue(view));
}

QImage CommonUtil::createImageWithColor(const QColor &color, const QSize &size)
{
    // A size with either side at zero or below gives the null image.
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QImage CommonUtil::createImageWithColor(const QColor &color, const QWidget *viewForSize)
{
    return viewForSize ? createImageWithColor(color, viewForSize->size()) : QImage();
}

QImage CommonUtil::bundleImage(const QString &name)
{
    if (name.isEmpty() || !platform::Bundle::hasImage(name))
        return QImage();
    const QString path = platform::Bundle::imagePath(name);
    QImage image(path);
    // A "@2x" file holds two pixels per point: 40 x 20 pixels then measure 20 x 10, and cap insets
    // are counted in those points. The name tested is that of the file found, not the one asked
    // for.
    if (!image.isNull() && QFileInfo(path).completeBaseName().endsWith(QLatin1String("@2x")))
        image.setDevicePixelRatio(2.0);
    return image;
}

StretchableImage CommonUtil::stretchableImageWithName(const QString &name, const QMarginsF &insets)
{
    if (name.isEmpty())
        return {};
    return stretchableImageWithImage(bundleImage(name), insets);
}

StretchableImage CommonUtil::stretchableImageWithImage(const QImage &image, const QMarginsF &insets)
{
    if (image.isNull())
        return {};
    return StretchableImage{image, insets};
}

StretchableImage CommonUtil::stretchableImageWithLeftCap(const QString &name, qreal leftCap, qreal topCap)
{
    const QImage image = bundleImage(name);
    if (image.isNull())
        return {};
    const QSizeF size = image.deviceIndependentSize();
    // A cap leaves a middle of one point to stretch: for a picture 21 wide with leftCap 10, the
    // right inset is 21 - 10 - 1 = 10. A cap of 0 sets both insets of its axis to 0, and that axis
    // stretches as a whole.
    return StretchableImage{image, QMarginsF(leftCap, topCap, leftCap > 0 ? size.width() - leftCap - 1 : 0,
                                             topCap > 0 ? size.height() - topCap - 1 : 0)};
}

void CommonUtil::buttonOnClickAnimation(QWidget *view)
{
    if (!view)
        return;
    // The view may be destroyed during the first quarter second, so the second step checks this
    // before it touches it.
    QPointer<QWidget> guard(view);
    // Remembered so that the view returns to the transform it had, which need not be the identity.
    // The enlargement is applied on top of it.
    const QTransform base = ui::transform(view);
    ui::animate(0.25, [view, base] { ui::setTransform(view, QTransform::fromScale(1.5, 1.5) * base); },
                [guard, base](bool) {
                    if (guard)
                        ui::animate(0.25, [guard, base] { ui::setTransform(guard, base); });
                });
}

void CommonUtil::viewMasksToBounds(QWidget *view, const QColor &borderColor, qreal cornerRadius)
{
    if (!view)
        return;
    // The overlay is found or made first, because a new filter takes the pointer to it.
    auto *overlay = dynamic_cast<BorderOverlay *>(
        view->findChild<QWidget *>(QStringLiteral("maskBorderView"), Qt::FindDirectChildrenOnly));
    if (!overlay) {
        overlay = new BorderOverlay(view);
        overlay->setObjectName(QStringLiteral("maskBorderView"));
        overlay->show();
    }
    // An invalid colour means no border: the overlay paints nothing when its colour is fully
    // transparent.
    overlay->color = borderColor.isValid() ? borderColor : ui::colors::clear;
    auto *filter = dynamic_cast<RoundedMaskFilter *>(
        view->findChild<QObject *>(QStringLiteral("roundedMaskFilter"), Qt::FindDirectChildrenOnly));
    if (!filter) {
        filter = new RoundedMaskFilter(view, overlay);
        filter->setObjectName(QStringLiteral("roundedMaskFilter"));
    }
    filter->radius = cornerRadius;
    // The filter acts by itself only on a resize, so a changed radius or colour needs this call to
    // show.
    filter->apply();
    // Widgets that paint themselves read these to match the clip.
    view->setProperty("cornerRadius", cornerRadius);
    view->setProperty("borderWidth", 0.5);
    view->setProperty("borderColor", overlay->color);
}

QWidget *CommonUtil::getTableViewCellWithContainView(QWidget *view)
{
    for (QWidget *w = view; w; w = w->parentWidget()) {
        // Compares class names through the meta-object, so the cell's header is not needed. The
        // search starts at `view` itself and tests a window before giving up at it.
        if (w->inherits("ui::TableViewCell"))
            return w;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

void CommonUtil::setUITextFieldPlaceholderColor(QLineEdit *field, const QColor &color)
{
    if (!field)
        return;
    QPalette pal = field->palette();
    pal.setColor(QPalette::PlaceholderText, color);
    field->setPalette(pal);
}

QSizeF CommonUtil::getPerfectSizeByText(const QString &text, qreal fontSize, qreal width)
{
    // Breaks between any two characters, so a long number or unspaced text also stays within the
    // width.
    return textSize(text, fontSize, width, Qt::TextWrapAnywhere);
}

QSizeF CommonUtil::getPerfectSizeByTextByWord(const QString &text, qreal fontSize, qreal width)
{
    // Breaks between words only. A single word wider than `width` is not split, and the returned
    // width can then exceed it.
    return textSize(text, fontSize, width, Qt::TextWordWrap);
}

// ---- text ---------------------------------------------------------------------------------------

bool CommonUtil::isMatched(const QString &text, const QString &regex)
{
    if (text.isNull() || regex.isEmpty())
        return false;
    // The whole text must match, not a part of it: \d{6} accepts "600000" and refuses "6000001".
    // An invalid pattern matches nothing.
    const QRegularExpression re(QRegularExpression::anchoredPattern(regex));
    return re.isValid() && re.match(text).hasMatch();
}

QString CommonUtil::createNamePinYin(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The position is passed along with the character. Characters for which no letter comes
        // back are left out, so the result can be shorter than the text.
        const char letter = pinyinWithName(text.at(i).unicode(), int(i));
        if (letter != 0)
            out += QChar(uchar(letter));
    }
    return out.toUpper();
}

int CommonUtil::getChineseLength(const QString &text)
{
    qsizetype bytes = 0;
    // GB18030 is not among Qt's built-in converters and depends on how Qt was built, hence the
    // test and the count by hand below.
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    if (encoder.isValid()) {
        const QByteArray encoded = encoder.encode(text);
        if (encoder.hasError())
            return 0;
        bytes = encoded.size();
    } else {
        // Without the converter: ASCII takes one byte, the rest of the basic plane two, and
        // characters beyond it four.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.unicode() < 0x80) {
                bytes += 1;
            } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                // The pair is one character held in two units; the extra step keeps its second
                // half from being taken for a stray one.
                bytes += 4;
                ++i;
            } else if (c.isSurrogate()) {
                // A lone half of a pair is no character; the text counts as 0, as it does when the
                // converter reports an error.
                return 0;
            } else {
                bytes += 2;
            }
        }
    }
    // Two bytes make one unit of length and an odd byte is rounded up: "A股" has 1 + 2 = 3 bytes
    // and a length of 2.
    return int((bytes + 1) / 2);
}

QString CommonUtil::getMD5(const QString &text)
{
    // Empty text gives an empty result, not the digest of zero bytes.
    if (text.isEmpty())
        return QString(QLatin1String(""));
    return Encryption::toMd5Str(text);
}

QStringList CommonUtil::getHtmlImgTagList(const QString &html)
{
    QStringList out;
    if (html.isEmpty())
        return out;
    // The lazy parts stop each match at the first closing bracket after the src value, so
    // neighbouring tags stay separate entries. The whole tag is returned.
    static const QRegularExpression re(QStringLiteral("<img.*?src=[\"'](.*?)[\"'].*?>"),
                                       QRegularExpression::CaseInsensitiveOption);
    auto it = re.globalMatch(html);
    while (it.hasNext())
        out << it.next().captured(0);
    return out;
}

QStringList CommonUtil::getHtmlImgSrcList(const QString &html)
{
    QStringList out;
    const QStringList tags = getHtmlImgTagList(html);
    for (const QString &tag : tags) {
        // Gives one address per tag, in page order and with repeats kept. A tag with src="" is in
        // the tag list but adds nothing here, so positions in the two lists need not agree.
        const QStringList values = quotedAttributeValues(tag, QStringLiteral("src="), true);
        if (!values.isEmpty())
            out << values.first();
    }
    return out;
}

QRectF CommonUtil::geImgWidthHeightValue(const QString &imgTag)
{
    const QStringList widths = quotedAttributeValues(imgTag, QStringLiteral("width="), false);
    const QStringList heights = quotedAttributeValues(imgTag, QStringLiteral("height="), false);
    // The last quoted value in the tag wins, and a missing one counts as 0. Only the size of the
    // returned rectangle carries meaning; its origin is 0, 0.
    const float w = widths.isEmpty() ? 0.0f : static_cast<float>(QMXBaseParserJson::scanDouble(widths.last()));
    const float h = heights.isEmpty() ? 0.0f : static_cast<float>(QMXBaseParserJson::scanDouble(heights.last()));
    return QRectF(0, 0, w, h);
}

// ---- device -------------------------------------------------------------------------------------

QString CommonUtil::getNetWorkType()
{
    // Each match overwrites the one before, so the last matching interface in the system's order
    // decides. With no match the result is empty but not null.
    QString result;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const QString name = iface.name();
        const auto type = iface.type();
        // "en*" is the phone's Wi-Fi; a desktop's wired and wireless links count the same.
        if (name.startsWith(QLatin1String("en")) || name.startsWith(QLatin1String("wl"))
            || type == QNetworkInterface::Wifi || type == QNetworkInterface::Ethernet)
            result = QStringLiteral("WIFI");
        else if (name.startsWith(QLatin1String("pdp_ip")) || name.startsWith(QLatin1String("wwan"))
                 || type == QNetworkInterface::Ppp)
            result = QStringLiteral("3G/GPRS");
    }
    return result.isNull() ? QString(QLatin1String("")) : result;
}

bool CommonUtil::isJailbroken()
{
    return QFileInfo::exists(QStringLiteral("/Applications/Cydia.app"))
        || QFileInfo::exists(QStringLiteral("/private/var/lib/apt/"));
}

bool CommonUtil::isPadDevice()
{
    return QSysInfo::prettyProductName().contains(QLatin1String("iPad"))
        || QSysInfo::productType().contains(QLatin1String("ipad"), Qt::CaseInsensitive);
}

// ---- owner class token ------------------------------------------------------------------------------

quint32 CommonUtil::getDelegateIsa(const QObject *object)
{
    // The token is the low 32 bits of the class's meta-object address: objects of one class share
    // it, and it has no meaning in another run of the program. 0 stands for no object.
    if (!object)
        return 0;
    return quint32(reinterpret_cast<quintptr>(object->metaObject()) & 0xffffffffu);
}

bool CommonUtil::cheackDelegateIsNotRelease(const QObject *object, quint32 oldClassIsa)
{
    return object && oldClassIsa != 0 && getDelegateIsa(object) == oldClassIsa;
}
