#pragma once

// What the column creation form and the column settings share: the dark field look (the stretched
// "stock_talk_textfield_bg.png" behind a text view with light grey text), the logo's source sheet
// ("提示" / "取消" / "从相册中选取" / "拍摄照片") with the picker behind it, and the trimming both
// checks apply before counting. The desktop picker has no camera: that row takes the picker's
// failure path, and nothing is picked.
#include <QImage>
#include <QString>

#include <functional>

class HPGrowingTextView;
class QRect;
class QWidget;

namespace talkform {

inline const QString FieldPicture = QStringLiteral("stock_talk_textfield_bg.png");
inline const QString SheetTitle = QStringLiteral("提示");
inline const QString SheetCancel = QStringLiteral("取消");
inline const QString SheetAlbum = QStringLiteral("从相册中选取");
inline const QString SheetCamera = QStringLiteral("拍摄照片");

// Puts the field picture (stretched around caps `leftCap` x `topCap`) behind `field`, in its
// frame, and gives the field a clear background and `textColor` text.
void styleField(HPGrowingTextView *field, double leftCap, double topCap, const QColor &textColor);

// A one-line field of the forms at `frame`: the placeholder, no count label, the field look.
HPGrowingTextView *oneLineField(QWidget *parent, const QRect &frame, const QString &objectName,
                                const QString &placeholder, const QColor &textColor);

// Shows the source sheet over `host`; a picked picture comes to `picked` (on the main thread,
// unless `context` is gone by then). Answers the sheet (it deletes itself once dismissed).
QWidget *chooseLogo(QWidget *host, const QObject *context, std::function<void(const QImage &)> picked);

// White space and line breaks off both ends.
QString trimmed(const QString &text);

} // namespace talkform
