/*
 * Builds a dimmed overlay with one row of buttons and reports the chosen one to a delegate. Both
 * constructors lay out the children through build(), which numbers the buttons by position and
 * then styles them. A click runs btnClickAction(), which closes the overlay before it passes the
 * number on. Closing also schedules the overlay's deletion, so a holder must drop its pointer by
 * then.
 */
#include "stock/KLineCycleMenu.h"

#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QPushButton>

namespace {

const QColor kCycleMenuPressed(89, 184, 228);
const QColor kCycleMenuPanel(31, 29, 29);
constexpr int kCycleMenuButtonWidth = 50;

} // namespace

KLineCycleMenu::KLineCycleMenu(QWidget *parent) : QWidget(parent) { build(); }

KLineCycleMenu::KLineCycleMenu(KLineCycleMenuDelegate *delegate, QWidget *parent) : QWidget(parent), m_delegate(delegate)
{
    build();
    // On a screen higher than 480 the row's x goes from 10 to 98. The constructor without a
    // delegate leaves it at 10.
    if (ui::Window::mainScreenBounds().height() > kShortScreenHeight)
        m_cycleView->move(m_cycleView->x() + kTallScreenShift, m_cycleView->y());
}

void KLineCycleMenu::build()
{
    setGeometry(parentWidget() ? parentWidget()->rect() : ui::Window::mainScreenBounds());
    setAttribute(Qt::WA_StyledBackground);
    // The selector names the class so that the dimming does not cascade into the panel and the
    // buttons.
    setStyleSheet(QStringLiteral("KLineCycleMenu{background: rgba(0,0,0,120);}"));
    m_allView = new QWidget(this);
    m_allView->setObjectName(QStringLiteral("allView"));
    m_allView->setAttribute(Qt::WA_StyledBackground);
    m_allView->setGeometry(10, (height() - 60) / 2, width() - 20, 60);
    m_allView->setStyleSheet(QStringLiteral("#allView{background:%1;border:2px solid transparent;border-radius:10px;}")
                                 .arg(ui::colors::css(kCycleMenuPanel)));
    m_cycleView = new QWidget(m_allView);
    m_cycleView->setObjectName(QStringLiteral("cycleView"));
    const QStringList titles = {QStringLiteral("5分"), QStringLiteral("10分"), QStringLiteral("15分"),
                                QStringLiteral("30分"), QStringLiteral("60分"), QStringLiteral("日线"),
                                QStringLiteral("周线"), QStringLiteral("月线")};
    m_cycleView->setGeometry(10, 10, kCycleMenuButtonWidth * int(titles.size()), 40);
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new QPushButton(titles.at(i), m_cycleView);
        button->setObjectName(QStringLiteral("cycle%1").arg(i));
        // The position in titles is the answer sent to the delegate, so reordering the titles
        // changes what a tap means: the daily button is i = 5, at x = 250.
        ui::setTag(button, i);
        button->setFont(ui::systemFont(13));
        button->setGeometry(i * kCycleMenuButtonWidth, 0, kCycleMenuButtonWidth, 40);
        connect(button, &QPushButton::clicked, this, [this, button] { btnClickAction(button); });
    }
    // Must follow the loop, because the buttons are found by searching cycleView.
    setButtonFeedback();
}

void KLineCycleMenu::setButtonFeedback()
{
    for (QPushButton *button : m_cycleView->findChildren<QPushButton *>()) {
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                             "QPushButton:pressed{background:%2;}")
                                  .arg(ui::colors::css(ui::colors::white), ui::colors::css(kCycleMenuPressed)));
    }
}

void KLineCycleMenu::btnClickAction(QPushButton *button)
{
    const int tag = ui::tag(button);
    // Copied first and called last, so nothing here touches a member once the delegate has
    // control.
    KLineCycleMenuDelegate *delegate = m_delegate;
    closeCycleMenu();
    if (delegate)
        delegate->KLineCycleMenuClick(tag);
}

void KLineCycleMenu::closeCycleMenu()
{
    hide();
    // Detached from the parent, the picker can no longer be deleted along with it. The deletion
    // itself waits for the event loop because this can run inside a button's clicked signal.
    setParent(nullptr);
    deleteLater();
}
