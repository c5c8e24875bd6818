#pragma once

// Pieces the registration screens share: the dark title bar with its back button, the rounded
// field background, the text field and button looks.
#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace registerviews {

// The colours of the registration screens alone (the shared ones come from the palette).
namespace colors {
// The SMS-code button's title while it counts down (white at rest).
inline constexpr QColor codeButtonCountingText(150, 150, 150);
// The rounded field backgrounds of the forms.
inline constexpr QColor fieldBackground(255, 255, 255, 30);
inline constexpr QColor fieldBorder(255, 255, 255, 70);
inline constexpr QColor headBorder(0, 0, 0);
// The first watch-list step's rows and a confirmed row's tick.
inline constexpr QColor rowText(40, 40, 40);
inline constexpr QColor confirmed(46, 170, 80);
} // namespace colors

// A picture of the bundle stretched over the view with fixed left and top caps (the middle column
// and row stretch); without such a picture a rounded translucent field background is drawn.
class StretchImageView : public QWidget {
    Q_OBJECT
public:
    StretchImageView(const QString &imageName, int leftCap, int topCap, QWidget *parent = nullptr);
    QString imageName() const { return m_imageName; }
    int leftCap() const { return m_leftCap; }
    int topCap() const { return m_topCap; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imageName;
    int m_leftCap = 0;
    int m_topCap = 0;
};

// The bar under the status bar: the back button on the left, the title, the right button when one
// is named. The back button answers to backButton(bar).
QWidget *makeTitleBar(QWidget *parent, int width, const QString &title, const QString &rightTitle = QString());
QPushButton *backButton(QWidget *bar);
QPushButton *rightButton(QWidget *bar);

// A plain text field on the dark forms, with the 0.8 grey placeholder.
QLineEdit *makeField(QWidget *parent, const QString &placeholder);
// The wide action button of the forms.
QPushButton *makeActionButton(QWidget *parent, const QString &title);
// The dark background of the forms.
void paintDark(QWidget *screen);

} // namespace registerviews
