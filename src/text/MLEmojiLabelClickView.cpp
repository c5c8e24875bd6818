/*
 * Shows a grey touch state, reports taps and long presses through one function, and keeps values
 * by key for its owner. A press colours the widget; a release starts the delayed clearing and then
 * decides whether the touch was a tap. An attached long-press recognizer ends in the same report.
 */
#include "text/MLEmojiLabelClickView.h"

#include "platform/Gestures.h"
#include "text/RichTextStyle.h"

#include <QMouseEvent>
#include <QPainter>

MLEmojiLabelClickView::MLEmojiLabelClickView(QWidget *parent) : QWidget(parent) {}

MLEmojiLabelClickView::~MLEmojiLabelClickView() = default;

void MLEmojiLabelClickView::setDelegate(QObject *context, MLEmojiLabelClickViewDelegate delegate)
{
    m_delegateContext = context;
    m_delegate = std::move(delegate);
}

// An invalid or null value is ignored and leaves an earlier entry under the key in place; the
// remove methods delete.
void MLEmojiLabelClickView::setSaveDataWithObject(const QVariant &object, const QString &key)
{
    if (!object.isValid() || object.isNull())
        return;
    m_saveData.insert(key, object);
}

QVariant MLEmojiLabelClickView::getSaveDataWithKey(const QString &key) const
{
    if (key.isEmpty())
        return {};
    return m_saveData.value(key);
}

void MLEmojiLabelClickView::removeSaveDataObjectForKey(const QString &key)
{
    m_saveData.remove(key);
}

void MLEmojiLabelClickView::removeAllSaveData()
{
    m_saveData.clear();
}

void MLEmojiLabelClickView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void MLEmojiLabelClickView::clearLater()
{
    // The timer is bound to this, so it does not fire after the widget is destroyed.
    QTimer::singleShot(250, this, [this] { setBackgroundColor(Qt::transparent); });
}

void MLEmojiLabelClickView::report()
{
    if (m_delegateContext && m_delegate.MLEmojiLabelClickViewOnClick)
        m_delegate.MLEmojiLabelClickViewOnClick(this);
}

void MLEmojiLabelClickView::paintEvent(QPaintEvent *)
{
    if (m_background.alpha() == 0)
        return;
    QPainter p(this);
    p.fillRect(rect(), m_background);
}

void MLEmojiLabelClickView::mousePressEvent(QMouseEvent *event)
{
    setBackgroundColor(richtext::touchGrey());
    // Accepting keeps the press from the parent and brings the release here.
    event->accept();
}

void MLEmojiLabelClickView::mouseReleaseEvent(QMouseEvent *event)
{
    // Runs before the distance test, so a cancelled press loses its grey too. In a widget 40 high,
    // a release at y = 230 can still be a tap and one at y = 250 is not.
    clearLater();
    event->accept();
    // A release far outside is a press taken away by a gesture: a cancel, no tap.
    if (!rect().adjusted(-200, -200, 200, 200).contains(event->position().toPoint()))
        return;
    report();
}

void MLEmojiLabelClickView::longPressGesture(ui::GestureRecognizer &recognizer)
{
    if (recognizer.state() == ui::GestureRecognizer::State::Ended)
        report();
}
