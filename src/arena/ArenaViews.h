#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <Qt>

class QLabel;
class QPushButton;
class QWidget;

// The small views the arena's screens are built from, laid out in code.
namespace arenaviews {

// A transparent label in one colour.
QLabel *label(QWidget *parent, const QRect &frame, double size, const QColor &color,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false);
// Such a label that shows its text as it is (names and phrases that come from other users).
QLabel *plainLabel(QWidget *parent, const QRect &frame, double size, const QColor &color,
                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false);
// The text colour, and a ground with rounded corners when the ground colour is not clear.
void setLabelColor(QLabel *label, const QColor &color, const QColor &ground = QColor(0, 0, 0, 0));
// A key on a bundle picture (ArenaPictureButton) with a white title.
QPushButton *button(QWidget *parent, const QRect &frame, const QString &picture, const QString &title = QString());
// Another picture and title for such a key; the icon goes.
void setButtonPicture(QPushButton *button, const QString &picture, const QString &title = QString());
// The title bar of the arena's list screens: its ground across `width`, a back key on the left
// and a centred bold title (plain text).
struct TopBar {
    QWidget *bar = nullptr;
    QPushButton *back = nullptr;
    QLabel *title = nullptr;
};
TopBar topBar(QWidget *parent, int width, int height, const QString &title);
// The trade keys for the position held (0 none, 1 long, -1 short): the key that would open the
// same position again is off and hidden, the other one closes ("平仓"); with none both open one
// (shown unless `showWhenFlat` is false, as in a replay).
void showTradeButtons(QPushButton *buy, QPushButton *sell, int type, bool showWhenFlat = true);
// A position as a short text on its ground: 1 "多", -1 "空", 0 "平"; other values change nothing.
void showPosition(QLabel *label, int type);

// ui::fitTextToWidth for a label whose text is set again and again (a price or a score on every
// bar of a match): the size found is kept against the text and the label's width, so a text is
// measured when it, the width or the sizes asked for change, not each time it is set.
class FittedText {
public:
    void fit(QLabel *label, int pixelSize, int leastPixelSize);

private:
    QString m_text;
    int m_width = -1;
    int m_pixelSize = 0;
    int m_leastPixelSize = 0;
    int m_fittedPixelSize = 0;
};

} // namespace arenaviews
