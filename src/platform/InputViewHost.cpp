#include "platform/InputViewHost.h"

#include "platform/Animation.h"
#include "platform/SoftKeyboard.h"

#include <QEvent>

namespace ui {

InputViewHost::InputViewHost(QWidget *hostView) : QObject(hostView), m_host(hostView)
{
    m_panel = new QWidget(hostView);
    m_panel->setObjectName(QStringLiteral("inputViewPanel"));
    m_panel->hide();
    hostView->installEventFilter(this);
}

InputViewHost::~InputViewHost()
{
    if (m_host)
        m_host->removeEventFilter(this);
    if (m_field)
        m_field->removeEventFilter(this);
}

void InputViewHost::setField(QWidget *field)
{
    if (m_field)
        m_field->removeEventFilter(this);
    m_field = field;
    if (field) {
        field->installEventFilter(this);
        // This host raises the field's own input view on a click; the phone keyboard stays down.
        SoftKeyboard::setRaisedOnTap(field, false);
    }
}

void InputViewHost::setInputView(QWidget *view)
{
    if (view == m_inputView)
        return;
    if (m_inputView && m_inputView->parentWidget() == m_panel)
        m_inputView->hide();
    m_inputView = view;
    if (view) {
        view->setParent(m_panel);
        view->move(0, 0);
        view->show();
    }
    reloadInputViews();
}

QRect InputViewHost::raisedFrame() const
{
    if (!m_host)
        return {};
    const int height = m_inputView ? m_inputView->height() : 0;
    return QRect(0, m_host->height() - height, m_host->width(), height);
}

QRect InputViewHost::loweredFrame() const
{
    if (!m_host)
        return {};
    const int height = m_inputView ? m_inputView->height() : 0;
    return QRect(0, m_host->height(), m_host->width(), height);
}

void InputViewHost::reloadInputViews()
{
    place(false);
}

void InputViewHost::place(bool animated)
{
    if (!m_host)
        return;
    if (m_inputView)
        m_inputView->move((m_host->width() - m_inputView->width()) / 2, 0);
    const QRect target = m_raised ? raisedFrame() : loweredFrame();
    if (m_raised) {
        m_panel->show();
        m_panel->raise();
    }
    // Without animations the panel goes at once, not on the next turn of the event loop, and not
    // recorded into a caller's animation block either: that change would be animated after a slide
    // started within the same block and take the keyboard back below the window.
    if (!animated || !ui::animationsEnabled()) {
        ui::removeAllAnimations(m_panel);
        ui::animate(0, [this, target] { ui::setFrame(m_panel, target); });
        m_panel->setVisible(m_raised);
        return;
    }
    QPointer<QWidget> panel(m_panel);
    QPointer<InputViewHost> self(this);
    ui::animate(
        SlideSeconds,
        [panel, target] {
            if (panel)
                ui::setFrame(panel, target);
        },
        [self, panel](bool finished) {
            // A slide overtaken by the opposite one leaves the panel to that one.
            if (finished && self && panel && !self->m_raised)
                panel->hide();
        });
}

void InputViewHost::raiseInputView(bool animated)
{
    if (m_field && !m_field->hasFocus())
        m_field->setFocus(Qt::OtherFocusReason);
    if (m_raised)
        return;
    // The slide starts below the window at once, even inside a caller's animation block.
    if (!m_panel->isVisible())
        ui::animate(0, [this] { ui::setFrame(m_panel, loweredFrame()); });
    m_raised = true;
    place(animated);
    emit raisedChanged(true);
}

void InputViewHost::lowerInputView(bool animated)
{
    if (m_field && m_field->hasFocus())
        m_field->clearFocus();
    if (!m_raised)
        return;
    m_raised = false;
    place(animated);
    emit raisedChanged(false);
}

bool InputViewHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize) {
        place(false);
    } else if (watched == m_field && event->type() == QEvent::MouseButtonPress) {
        // A tap into the field brings its keys back.
        raiseInputView();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
