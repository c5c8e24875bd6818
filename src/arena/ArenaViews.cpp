/*
 * Builds the arena's labels, keys and title bar from explicit frames, and switches the trade keys
 * and position tag as the held position changes. The builders hand the parent to Qt, which deletes
 * the widgets with it, so callers only borrow the pointers. Label colours and key pictures go
 * through setLabelColor and setButtonPicture, both when a view is made and when it changes later.
 * FittedText stands apart: it remembers the last measurement so that repeated texts cost little.
 */
#include "arena/ArenaViews.h"

#include "arena/ArenaPalette.h"
#include "arena/ArenaPictureButton.h"
#include "platform/Fonts.h"

#include <QLabel>
#include <QPushButton>

namespace arenaviews {

QLabel *label(QWidget *parent, const QRect &frame, double size, const QColor &color, Qt::Alignment align, bool bold)
{
    auto *l = new QLabel(parent);
    l->setGeometry(frame);
    l->setFont(ui::systemFont(size, bold));
    l->setAlignment(align);
    setLabelColor(l, color);
    return l;
}

QLabel *plainLabel(QWidget *parent, const QRect &frame, double size, const QColor &color, Qt::Alignment align,
                   bool bold)
{
    QLabel *l = label(parent, frame, size, color, align, bold);
    l->setTextFormat(Qt::PlainText);
    return l;
}

void setLabelColor(QLabel *label, const QColor &color, const QColor &ground)
{
    // A new style sheet replaces the old one whole, so text colour and ground are written together
    // and a call without a ground clears an earlier one.
    label->setStyleSheet(QStringLiteral("color:%1; background:%2; border-radius:3px;")
                             .arg(ui::colors::css(color),
                                  ground.alpha() ? ui::colors::css(ground) : QStringLiteral("transparent")));
}

TopBar topBar(QWidget *parent, int width, int height, const QString &title)
{
    TopBar t;
    t.bar = new QWidget(parent);
    t.bar->setGeometry(0, 0, width, height);
    t.bar->setObjectName(QStringLiteral("topBar"));
    t.bar->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget, so the ground does not spread to the back key and title
    // inside it.
    t.bar->setStyleSheet(QStringLiteral("QWidget#topBar { background:%1; }").arg(ui::colors::css(arena::colors::bar)));
    t.back = new QPushButton(QStringLiteral("‹ 返回"), t.bar);
    t.back->setObjectName(QStringLiteral("btnBack"));
    t.back->setGeometry(6, (height - 30) / 2, 70, 30);
    t.back->setFont(ui::systemFont(15));
    t.back->setFlat(true);
    t.back->setStyleSheet(QStringLiteral("QPushButton { color:%1; border:none; background:transparent; text-align:left; }")
                              .arg(ui::colors::css(ui::colors::white)));
    // Equal margins of 90 keep the title centred on the bar and clear of the back key, which ends
    // at x 76; a bar 375 wide gives the title 195.
    t.title = label(t.bar, QRect(90, 0, width - 180, height), 17, ui::colors::white, Qt::AlignCenter, true);
    t.title->setTextFormat(Qt::PlainText);
    t.title->setText(title);
    return t;
}

QPushButton *button(QWidget *parent, const QRect &frame, const QString &picture, const QString &title)
{
    auto *b = new ArenaPictureButton(parent);
    b->setGeometry(frame);
    b->setFont(ui::systemFont(15, true));
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, ui::colors::white);
    b->setPalette(pal);
    setButtonPicture(b, picture, title);
    return b;
}

void setButtonPicture(QPushButton *button, const QString &picture, const QString &title)
{
    // A key of another class gets the title alone; the picture name is then ignored.
    if (auto *key = qobject_cast<ArenaPictureButton *>(button))
        key->setPicture(picture);
    button->setText(title);
    button->setIcon(QIcon());
}

void showTradeButtons(QPushButton *buy, QPushButton *sell, int type, bool showWhenFlat)
{
    // The closing key's enabled and visible states are left as they were; the flat branch below is
    // the one that turns them on.
    if (type == 1) {
        setButtonPicture(buy, QStringLiteral("kline_layer_later_bg"), QStringLiteral("做多"));
        buy->setEnabled(false);
        buy->hide();
        setButtonPicture(sell, QStringLiteral("kline_sell_btn_bg"), QStringLiteral("平仓"));
    } else if (type == -1) {
        setButtonPicture(sell, QStringLiteral("kline_layer_later_bg"), QStringLiteral("做空"));
        sell->setEnabled(false);
        sell->hide();
        setButtonPicture(buy, QStringLiteral("kline_buy_btn_bg"), QStringLiteral("平仓"));
    } else {
        setButtonPicture(buy, QStringLiteral("kline_buy_btn_bg"), QStringLiteral("做多"));
        setButtonPicture(sell, QStringLiteral("kline_sell_btn_bg"), QStringLiteral("做空"));
        buy->setEnabled(true);
        sell->setEnabled(true);
        // False leaves both keys as visible or hidden as they were; it does not hide them.
        if (showWhenFlat) {
            buy->show();
            sell->show();
        }
    }
}

void showPosition(QLabel *label, int type)
{
    using namespace arena::colors;
    if (type == -1) {
        label->setText(QStringLiteral("空"));
        setLabelColor(label, ui::colors::white, shortGround);
    } else if (type == 1) {
        label->setText(QStringLiteral("多"));
        setLabelColor(label, ui::colors::white, longGround);
    } else if (type == 0) {
        label->setText(QStringLiteral("平"));
        setLabelColor(label, ui::colors::white, flatTag);
    }
}

void FittedText::fit(QLabel *label, int pixelSize, int leastPixelSize)
{
    const int width = label->contentsRect().width();
    // The label's own font still at the size found last: nothing has changed that would move it.
    if (label->text() == m_text && width == m_width && pixelSize == m_pixelSize && leastPixelSize == m_leastPixelSize
        && label->font().pixelSize() == m_fittedPixelSize)
        return;
    ui::fitTextToWidth(label, pixelSize, leastPixelSize);
    m_text = label->text();
    m_width = width;
    m_pixelSize = pixelSize;
    m_leastPixelSize = leastPixelSize;
    // Read back from the label, so a font set elsewhere at another size fails the comparison above
    // and the text is measured again.
    m_fittedPixelSize = label->font().pixelSize();
}

} // namespace arenaviews
