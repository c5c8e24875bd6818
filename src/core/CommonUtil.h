#pragma once

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

class QLineEdit;
class QObject;
class QPainter;
class QWidget;

// A picture with cap insets: the caps keep their size and the middle stretches. Insets that leave
// no middle on an axis stretch the whole picture on that axis.
struct StretchableImage {
    QImage image;
    QMarginsF capInsets;

    bool isNull() const { return image.isNull(); }
    void draw(QPainter *painter, const QRectF &target) const;
};

// Helpers nearly every screen and model uses: JSON text, the display texts of prices, volumes and
// amounts with the units 万, 亿 and 万亿, rise and fall colours, chart ratios, the documents and
// program folders, zip packing for uploads, cell and view decoration, text measurement, HTML
// picture extraction, name initials and the owner-class token of the sockets. All stateless.
class CommonUtil {
public:
    // ---- JSON text ----
    // The map or list of a JSON text ("\r" removed first); an invalid QVariant for an empty text,
    // invalid JSON or a text whose top level is not an object or an array.
    static QVariant jsonValue(const QString &text);
    // A map or list as indented JSON text; a null QString for anything else.
    static QString jsonToString(const QVariant &object);

    // ---- numbers, amounts and codes ----
    static QString formatNumberForString(const QString &text); // "%.2f"; "0.00" for empty
    // A share count: >= 1e10 "%.2f亿" of value / 1e10, >= 1e6 "%.2f万" of value / 1e6, else the
    // count in units of 100 shares.
    static QString formatVolume(qint64 volume);
    // An amount: >= 1e12 "%.2f万亿", >= 1e8 "%.2f亿", >= 1e4 "%.2f万", else the integer.
    static QString formatDateForLong(qint64 amount);
    static QString formatDataForString(const QString &text); // null for a null text
    static QString formatDateForDouble(double amount);
    // "+" for a value above 0, then the value in the caller's printf-style format. Only floating
    // conversions (%f %e %g, with flags, width and precision) and "%%" are expanded.
    static QString formatDataForStringComplete(const QString &format, float value);
    static QString keeepDecimalPlaces(int count, double value);
    // 3 for six-digit codes beginning "9", "51" or "15" (B shares, funds), 2 otherwise.
    static int quotationKeepDecimalPlacesWithFullcode(const QString &fullcode);
    static QString getDMFromFullcode(const QString &fullcode); // only the digits

    // ---- colours ----
    static QColor riseColor();
    static QColor fallColor();
    static QColor flatColor();
    // Above 0 rise, 0 flat, below 0 fall, below -99 (no real change can be) flat.
    static QColor getRateColor(float value);
    static QColor getRateColor(float value, const QColor &zeroColor);
    static QColor getRateColorForString(const QString &text);
    static QColor getRateColorWithTodayOpen(double today, double yesterday);
    static QColor getDataColor(float value); // no -99 rule
    static QColor getDataColorWithTodayOpen(double today, double yesterday);
    static QColor getNatureColor(const QString &nature); // "B" rise, "S" fall
    static QString getMyStockRateImageName(float value);

    // ---- chart ratios (0 = top of the drawing; the caller multiplies by its height) ----
    static float getCharPixelY(float top, float spanY, float value);
    static float getCharPixelYCanNegative(float top, float spanY, float value);
    static float getVolumeY(float top, float spanY, qint64 value);

    // ---- folders and packing ----
    static QString documentsPath();
    static QString programPath(); // "qmx" in the documents folder, created when missing
    static QString TTPathForDocumentsResource(const QString &name);
    static QString TTPathForDocumentsResourceEtag(const QString &name);
    // Packs files of the program folder into the archive `zipName` in that folder, each under its
    // own name; empty names in the list are skipped. Answers false (and leaves no archive) when
    // the archive name is empty or not a plain file name, the list names no file, a file cannot be
    // read or the archive cannot be written. With deleteFile the packed files are removed after
    // a successful packing.
    static bool createZipWithZipName(const QString &zipName, const QStringList &fileArray, bool deleteFile = false);

    // ---- views and images ----
    // Cell decoration: a stretched bundle picture behind the cell's content, following its size.
    static void setCellBackground(QWidget *cell);
    static void setCellBackground(QWidget *cell, const QString &imageName);
    static void setTableViewCellSeparatorLineDefaultWithCell(QWidget *cell);
    static void setTableViewCellSeparatorLineWithCell(QWidget *cell, const QString &lineImageName,
                                                      const QString &imageType);
    // The plain view of that colour the cell shows while selected (dynamic property
    // "selectedBackgroundView" of the cell; hidden until the cell shows it).
    static void cellSelectedColorWichCell(QWidget *cell, const QColor &color);
    static QImage createImageWithColor(const QColor &color, const QSize &size);
    static QImage createImageWithColor(const QColor &color, const QWidget *viewForSize);
    // A bundle picture by name ("x", "x.png" or "x@2x.png"); a null image when absent.
    static QImage bundleImage(const QString &name);
    static StretchableImage stretchableImageWithName(const QString &name, const QMarginsF &insets);
    static StretchableImage stretchableImageWithImage(const QImage &image, const QMarginsF &insets);
    // A bundle picture stretched the phone's way: the left and top caps keep their size, the one
    // point after each cap stretches, the rest is the far caps. A zero cap stretches that whole axis.
    static StretchableImage stretchableImageWithLeftCap(const QString &name, qreal leftCap, qreal topCap);
    // Scales the view up to 1.5 and back, 0.25 s each way (the "scale-layer" animation).
    static void buttonOnClickAnimation(QWidget *view);
    // Rounded corners with a 0.5-point border (none when the colour is invalid), children clipped.
    static void viewMasksToBounds(QWidget *view, const QColor &borderColor, qreal cornerRadius);
    // The nearest table cell among the view and its ancestors; null when a window comes first.
    static QWidget *getTableViewCellWithContainView(QWidget *view);
    static void setUITextFieldPlaceholderColor(QLineEdit *field, const QColor &color);
    // The size a text takes in the system font of that size within the width (lines broken at
    // any character / at word boundaries).
    static QSizeF getPerfectSizeByText(const QString &text, qreal fontSize, qreal width);
    static QSizeF getPerfectSizeByTextByWord(const QString &text, qreal fontSize, qreal width);

    // ---- text ----
    static bool isMatched(const QString &text, const QString &regex); // the whole text
    // The upper-case pinyin initials of a name (surname readings for its first character).
    static QString createNamePinYin(const QString &text);
    // GB18030 bytes halved, rounded up: a Chinese character counts 1, an ASCII one a half.
    static int getChineseLength(const QString &text);
    static QString getMD5(const QString &text); // password digest; "" for ""
    static QStringList getHtmlImgTagList(const QString &html);
    static QStringList getHtmlImgSrcList(const QString &html);
    static QRectF geImgWidthHeightValue(const QString &imgTag);

    // ---- device ----
    static QString getNetWorkType(); // "WIFI", "3G/GPRS" or ""
    static bool isJailbroken();
    static bool isPadDevice();

    // ---- owner class token (sockets) ----
    static quint32 getDelegateIsa(const QObject *object);
    static bool cheackDelegateIsNotRelease(const QObject *object, quint32 oldClassIsa);
};
