/*
 * Makes styled widgets for the dark account forms and draws the stretchable box behind their
 * fields. Each builder makes its widget a child of the parent it is given, so Qt deletes it with
 * that parent. Fields and action buttons come back without a geometry or connections, which the
 * caller adds, while the title bar lays itself out. Its buttons are found again by object name, so
 * the names set in makeTitleBar and looked up in backButton and rightButton must stay the same.
 */
#include "account/RegisterViews.h"

#include "core/CommonUtil.h"
#include "platform/Bundle.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <qdrawutil.h>

namespace registerviews {

StretchImageView::StretchImageView(const QString &imageName, int leftCap, int topCap, QWidget *parent)
    : QWidget(parent), m_imageName(imageName), m_leftCap(leftCap), m_topCap(topCap)
{
    // The picture is only decoration: a press on it goes on to whatever lies beneath, as if the
    // box weren't there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StretchImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen one wide is centred on its path, so half of it would fall outside the widget. Moved in
    // by 0.5, the outline of a 280 by 44 box runs from 0.5 to 279.5 and 0.5 to 43.5 and stays
    // whole.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (!platform::Bundle::hasImage(m_imageName)) {
        p.setPen(QPen(colors::fieldBorder, 1));
        p.setBrush(colors::fieldBackground);
        p.drawRoundedRect(r, 6, 6);
        return;
    }
    const QPixmap pix = platform::Bundle::image(m_imageName);
    const qreal dpr = pix.devicePixelRatio();
    // Converts device pixels to layout units: a pixmap 200 pixels wide at a ratio of 2 counts as
    // 100.
    const int pw = int(pix.width() / dpr);
    const int ph = int(pix.height() / dpr);
    // At least one column and one row must remain to stretch. A picture 100 wide with a left cap
    // of 50 keeps 50 and 49 at the sides; one only 40 wide has its cap cut to 39 and no right
    // part.
    const int l = qMin(m_leftCap, pw - 1);
    const int t = qMin(m_topCap, ph - 1);
    // The caps stay; the one column after the left cap and the one row after the top cap stretch.
    const int rw = qMax(0, pw - l - 1);
    const int bh = qMax(0, ph - t - 1);
    const QMargins src(l, t, rw, bh);
    qDrawBorderPixmap(&p, rect(), src, pix);
}

QWidget *makeTitleBar(QWidget *parent, int width, const QString &title, const QString &rightTitle)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setGeometry(0, 0, width, ui::metrics::statusBarHeight + ui::metrics::navigationBarHeight);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, ui::colors::titleBarDark);
    bar->setPalette(pal);
    const QString linkStyle =
        QStringLiteral("QPushButton { color: %1; background: transparent; border: none; font-size: 16px; }"
                       "QPushButton:pressed { color: %2; } QPushButton:disabled { color: %2; }")
            .arg(ui::colors::css(ui::colors::white), ui::colors::css(ui::colors::textSecondaryOnDark));
    // The controls start below the status bar, though the bar's background reaches up behind it.
    auto *back = new QPushButton(QStringLiteral("‹ 返回"), bar);
    back->setObjectName(QStringLiteral("backButton"));
    back->setGeometry(4, ui::metrics::statusBarHeight, 72, ui::metrics::navigationBarHeight);
    back->setStyleSheet(linkStyle);
    auto *label = new QLabel(title, bar);
    label->setObjectName(QStringLiteral("titleLabel"));
    label->setAlignment(Qt::AlignCenter);
    // Equal margins of 80 keep the title centred on the screen and clear of the buttons. At a
    // width of 320 they take 4 to 76 and 244 to 316, and the title takes 80 to 240.
    label->setGeometry(80, ui::metrics::statusBarHeight, width - 160, ui::metrics::navigationBarHeight);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: bold;").arg(ui::colors::css(ui::colors::white)));
    // Without a right title no button is made, and rightButton then returns null for this bar.
    if (!rightTitle.isEmpty()) {
        auto *right = new QPushButton(rightTitle, bar);
        right->setObjectName(QStringLiteral("rightButton"));
        right->setGeometry(width - 76, ui::metrics::statusBarHeight, 72, ui::metrics::navigationBarHeight);
        right->setStyleSheet(linkStyle);
    }
    return bar;
}

// Null for a null bar or when no child has the name, so the result has to be tested where that can
// happen.
QPushButton *backButton(QWidget *bar)
{
    return bar ? bar->findChild<QPushButton *>(QStringLiteral("backButton")) : nullptr;
}

QPushButton *rightButton(QWidget *bar)
{
    return bar ? bar->findChild<QPushButton *>(QStringLiteral("rightButton")) : nullptr;
}

QLineEdit *makeField(QWidget *parent, const QString &placeholder)
{
    auto *edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    edit->setFrame(false);
    // Background and frame are switched off so that the box drawn behind the field shows through.
    // No text colour is named here, which leaves it to the palette below.
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; font-size: 16px; }"));
    QPalette pal = edit->palette();
    // Typed into the white field boxes: dark, and the hint in the placeholders' grey.
    pal.setColor(QPalette::Text, ui::colors::textPrimary);
    edit->setPalette(pal);
    CommonUtil::setUITextFieldPlaceholderColor(edit, ui::colors::placeholderText);
    return edit;
}

QPushButton *makeActionButton(QWidget *parent, const QString &title)
{
    auto *button = new QPushButton(title, parent);
    button->setCursor(Qt::PointingHandCursor);
    // A style sheet with its own background and border replaces the native look, so the pressed
    // and disabled states need rules here or they would look like the resting one.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 6px; font-size: 17px;"
                       " font-weight: bold; }"
                       "QPushButton:pressed { background: %3; } QPushButton:disabled { background: %4; }")
            .arg(ui::colors::css(ui::colors::white), ui::colors::css(ui::colors::actionBlue),
                 ui::colors::css(ui::colors::actionBluePressed), ui::colors::css(ui::colors::textSubdued)));
    return button;
}

void paintDark(QWidget *screen)
{
    // A child widget doesn't fill its background by default; without this the palette colour would
    // not show.
    screen->setAutoFillBackground(true);
    QPalette pal = screen->palette();
    pal.setColor(QPalette::Window, ui::colors::signInBackground);
    screen->setPalette(pal);
}

} // namespace registerviews
