/*
 * Draws a home card's header as one flat button with the logo, title and arrow laid over it, and
 * turns a tap into a call of the stored callback with the header's current section. The widgets on
 * top let the mouse through, so the button alone sees press, release and click. These signals
 * drive paintPress, which keeps the highlight flag and the button's style in step. Filling in a
 * card and setting whether it takes taps are separate calls, both left to the host.
 */
#include "home/HomeViewHeaderView.h"

#include "platform/Palette.h"
#include "toolkit/ElidedLabel.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr QColor kPressed(229, 229, 229);
constexpr QColor kHeaderBackground(247, 247, 247);
constexpr QColor kHeaderTitle(34, 34, 34);

} // namespace

HomeViewHeaderView::HomeViewHeaderView(QWidget *parent) : QWidget(parent)
{
    resize(ui::metrics::screenWidth, Height);
    m_allView = new QWidget(this);
    m_allView->setGeometry(0, 0, ui::metrics::screenWidth, Height);
    m_allView->setAutoFillBackground(true);
    QPalette pal = m_allView->palette();
    pal.setColor(QPalette::Window, kHeaderBackground);
    m_allView->setPalette(pal);

    // Made before the logo, title and arrow: later siblings stack higher, so the grey fill stays
    // behind them.
    m_btnColor = new QPushButton(m_allView);
    m_btnColor->setObjectName(QStringLiteral("btnColor"));
    m_btnColor->setGeometry(0, 0, ui::metrics::screenWidth, Height);
    m_btnColor->setFlat(true);
    m_btnColor->setFocusPolicy(Qt::NoFocus);
    paintPress(false);

    // 8 + 24 + 8 = 40 centres the logo in the header's height.
    m_ivLogo = new QMXImageAndDownFile(QRect(ui::metrics::cellMargin, 8, 24, 24), m_allView);
    m_ivLogo->setIsFitImageView(true);
    m_ivLogo->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A long card title ends in "…" before the arrow.
    m_lbTitle = new ElidedLabel(m_allView);
    // Ends at 47 + 240 = 287; on a 320-wide screen the arrow's box starts at 290.
    m_lbTitle->setGeometry(47, 0, 240, Height);
    m_lbTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = m_lbTitle->font();
    font.setPixelSize(14);
    font.setBold(true);
    m_lbTitle->setFont(font);
    QPalette titlePal = m_lbTitle->palette();
    titlePal.setColor(QPalette::WindowText, kHeaderTitle);
    m_lbTitle->setPalette(titlePal);
    m_ivMore = new QLabel(QStringLiteral("›"), m_allView);
    m_ivMore->setGeometry(ui::metrics::screenWidth - 30, 0, 20, Height);
    m_ivMore->setAlignment(Qt::AlignCenter);
    m_ivMore->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont moreFont = m_ivMore->font();
    moreFont.setPixelSize(22);
    m_ivMore->setFont(moreFont);
    QPalette morePal = m_ivMore->palette();
    morePal.setColor(QPalette::WindowText, ui::colors::textSecondary);
    m_ivMore->setPalette(morePal);
    m_ivMore->hide();

    connect(m_btnColor, &QPushButton::pressed, this, [this] { paintPress(true); });
    connect(m_btnColor, &QPushButton::clicked, this, [this] {
        // The grey stays a moment after the finger lifts, so that a quick tap is seen.
        QPointer<HomeViewHeaderView> self(this);
        // Started before the callback runs, and tied to this header, so nothing fires if the
        // header is destroyed within the 200 ms.
        QTimer::singleShot(200, this, [self] {
            if (self)
                self->paintPress(false);
        });
        // The section is read at tap time, so a header given a new section reports the new one.
        if (m_onTap)
            m_onTap(section);
    });
    // Qt emits released before clicked, so a completed tap passes here with the pointer still over
    // the button and keeps its grey for the timer to clear.
    connect(m_btnColor, &QPushButton::released, this, [this] {
        // A press given up (dragged off or cancelled) clears at once; a tap clears later.
        if (!m_btnColor->underMouse())
            paintPress(false);
    });
}

void HomeViewHeaderView::paintPress(bool pressed)
{
    m_pressed = pressed;
    m_btnColor->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:none;}")
                                  .arg(pressed ? ui::colors::css(kPressed) : QStringLiteral("transparent")));
}

QColor HomeViewHeaderView::pressColor() const
{
    return m_pressed ? kPressed : QColor(Qt::transparent);
}

void HomeViewHeaderView::setShowTitleWithMsg(const Msg &card)
{
    m_lbTitle->setText(card.title);
    m_ivLogo->showImageViewWithURL(card.headOrLogo, false);
    m_ivMore->setVisible(!card.view.isEmpty());
}

void HomeViewHeaderView::setTappable(bool tappable)
{
    m_btnColor->setEnabled(tappable);
    // With the attribute set, the header and its children are skipped by mouse events, which go to
    // the widget behind instead of stopping at a disabled button.
    setAttribute(Qt::WA_TransparentForMouseEvents, !tappable);
}
