#include "platform/SoftKeyboard.h"

#include "platform/InputViewHost.h"
#include "platform/NotificationCenter.h"
#include "platform/InputPalette.h"
#include "platform/Palette.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace ui {

namespace {

const char *const kHostName = "softKeyboardHost";
const char *const kInputViewProperty = "softKeyboardInputView";
const char *const kAccessoryProperty = "softKeyboardInputAccessory";
const char *const kReturnKeyProperty = "softKeyboardReturnKey";
const char *const kRaisedOnTapProperty = "softKeyboardRaisedOnTap";

// The plain keyboard: the phone's letter layout or its number pad, drawn; the keys themselves are
// the desktop's.
class PlainKeyboard : public QWidget {
public:
    using QWidget::QWidget;

    void setPad(SoftKeyboard::Pad pad)
    {
        if (pad != m_pad) {
            m_pad = pad;
            update();
        }
    }

    void setReturnTitle(const QString &title)
    {
        if (title != m_returnTitle) {
            m_returnTitle = title;
            update();
        }
    }
    QString returnTitle() const { return m_returnTitle; }

    // Where the keys stand: the own key ("Done", "搜索", "确定") at the right of the bottom row.
    QRectF doneKey() const { return SoftKeyboard::plainDoneKey(size(), m_pad); }

protected:
    // The own key ends the field's editing; the other keys are the desktop's.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (doneKey().contains(event->position()))
            SoftKeyboard::shared().pressReturnKey();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), colors::softKeyboardBackground);
        p.setRenderHint(QPainter::Antialiasing);
        static const QStringList rows = {QStringLiteral("QWERTYUIOP"), QStringLiteral("ASDFGHJKL"),
                                         QStringLiteral("ZXCVBNM")};
        const qreal gap = 6;
        const qreal keyW = (width() - gap * 11) / 10.0;
        const qreal rowH = (height() - gap * 5) / 4.0;
        QFont font = p.font();
        font.setPixelSize(int(rowH * 0.45));
        p.setFont(font);
        auto key = [&](const QRectF &r, const QColor &fill, const QString &label) {
            QPainterPath path;
            path.addRoundedRect(r, 4, 4);
            p.fillPath(path, fill);
            p.setPen(colors::softKeyboardKeyText);
            p.drawText(r, Qt::AlignCenter, label);
        };
        if (m_pad != SoftKeyboard::Pad::Letters) {
            // 1 to 9 in three rows, then the point (decimal pad only), 0 and Done.
            const qreal padW = (width() - gap * 4) / 3.0;
            const auto cell = [&](int row, int column) {
                return QRectF(gap + column * (padW + gap), gap + row * (rowH + gap), padW, rowH);
            };
            for (int digit = 1; digit <= 9; ++digit)
                key(cell((digit - 1) / 3, (digit - 1) % 3), colors::softKeyboardKey, QString::number(digit));
            if (m_pad == SoftKeyboard::Pad::Decimal)
                key(cell(3, 0), colors::softKeyboardFunctionKey, QStringLiteral("."));
            key(cell(3, 1), colors::softKeyboardKey, QStringLiteral("0"));
            key(doneKey(), colors::softKeyboardFunctionKey, m_returnTitle);
            return;
        }
        for (int row = 0; row < rows.size(); ++row) {
            const QString &letters = rows[row];
            const qreal total = letters.size() * keyW + (letters.size() - 1) * gap;
            qreal x = (width() - total) / 2.0;
            const qreal y = gap + row * (rowH + gap);
            for (const QChar c : letters) {
                key(QRectF(x, y, keyW, rowH), colors::softKeyboardKey, QString(c));
                x += keyW + gap;
            }
        }
        const qreal y = gap + 3 * (rowH + gap);
        const qreal side = keyW * 2.4;
        key(QRectF(gap, y, side, rowH), colors::softKeyboardFunctionKey, QStringLiteral("123"));
        key(QRectF(gap * 2 + side, y, width() - side * 2 - gap * 4, rowH), colors::softKeyboardKey,
            QStringLiteral("space"));
        key(doneKey(), colors::softKeyboardFunctionKey, m_returnTitle);
    }

private:
    SoftKeyboard::Pad m_pad = SoftKeyboard::Pad::Letters;
    QString m_returnTitle = SoftKeyboard::returnKeyTitle(SoftKeyboard::ReturnKey::Done);
};

// Esc on the field being edited is the desktop's way of putting the keyboard away.
class EscapeKey : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        SoftKeyboard &keyboard = SoftKeyboard::shared();
        if (event->type() == QEvent::KeyPress && watched == keyboard.firstResponder()
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            keyboard.resignFirstResponder(keyboard.firstResponder());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

QObject *escapeKey()
{
    static EscapeKey *filter = new EscapeKey;
    return filter;
}

bool isLandscape(const QWidget *window)
{
    return window->width() > window->height();
}

} // namespace

bool SoftKeyboard::takesText(const QWidget *field)
{
    if (!field || !field->isEnabled() || !field->isVisible())
        return false;
    if (auto *line = qobject_cast<const QLineEdit *>(field))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(field))
        return !text->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(field))
        return !plain->isReadOnly();
    return false;
}

namespace {

// The field that takes text a mouse event on `object` is for: a line edit, or a text edit whose
// viewport got it; nullptr for anything else.
QWidget *textFieldOf(QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (qobject_cast<QLineEdit *>(widget))
        return SoftKeyboard::takesText(widget) ? widget : nullptr;
    auto *area = qobject_cast<QAbstractScrollArea *>(widget->parentWidget());
    if (!area || area->viewport() != widget)
        return nullptr;
    return SoftKeyboard::takesText(area) ? area : nullptr;
}

// Every tap on a field that takes text is watched from the start.
void watchTaps()
{
    QCoreApplication::instance()->installEventFilter(&SoftKeyboard::shared());
}
Q_COREAPP_STARTUP_FUNCTION(watchTaps)

} // namespace

void SoftKeyboard::setReturnKey(QWidget *field, ReturnKey key)
{
    if (!field)
        return;
    field->setProperty(kReturnKeyProperty, int(key));
    if (auto *plain = dynamic_cast<PlainKeyboard *>(SoftKeyboard::shared().currentPanel());
        plain && SoftKeyboard::shared().firstResponder() == field)
        plain->setReturnTitle(returnKeyTitle(key));
}

SoftKeyboard::ReturnKey SoftKeyboard::returnKey(const QWidget *field)
{
    if (!field)
        return ReturnKey::Plain;
    const QVariant set = field->property(kReturnKeyProperty);
    if (set.isValid())
        return ReturnKey(set.toInt());
    return qobject_cast<const QLineEdit *>(field) ? ReturnKey::Done : ReturnKey::Plain;
}

QString SoftKeyboard::returnKeyTitle(ReturnKey key)
{
    switch (key) {
    case ReturnKey::Search:
        return QStringLiteral("搜索");
    case ReturnKey::Confirm:
        return QStringLiteral("确定");
    case ReturnKey::Plain:
    case ReturnKey::Done:
        break;
    }
    return QStringLiteral("Done");
}

void SoftKeyboard::setRaisedOnTap(QWidget *field, bool on)
{
    if (field)
        field->setProperty(kRaisedOnTapProperty, on);
}

bool SoftKeyboard::isRaisedOnTap(const QWidget *field)
{
    const QVariant set = field ? field->property(kRaisedOnTapProperty) : QVariant();
    return !set.isValid() || set.toBool();
}

QString SoftKeyboard::plainReturnTitle() const
{
    return returnKeyTitle(returnKey(m_firstResponder));
}

void SoftKeyboard::pressReturnKey()
{
    const QPointer<QWidget> field = m_firstResponder;
    if (!field)
        return;
    const ReturnKey key = returnKey(field);
    // On an empty line the key has nothing to send, search or confirm: it only puts the keyboard
    // away, as a phone's return key stands disabled until something is typed.
    const auto *line = qobject_cast<const QLineEdit *>(field.data());
    const bool empty = line && line->text().trimmed().isEmpty();
    if (key != ReturnKey::Plain && !empty) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(field, &press);
        if (field) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(field, &release);
        }
        if (key != ReturnKey::Done)
            return;
        // The field handed its editing on to another field (a form whose return key leads to the
        // next one): the keyboard goes with the focus.
        if (field && field->window()->focusWidget() != field) {
            followFocusFrom(field);
            return;
        }
    }
    if (field && m_firstResponder == field)
        resignFirstResponder(field);
}

bool SoftKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusOut && watched == m_firstResponder
        && static_cast<QFocusEvent *>(event)->reason() == Qt::OtherFocusReason) {
        // The screen took the focus from the field (clearFocus, or another widget's setFocus):
        // its editing ends and the keyboard goes down with it, unless the focus came back or
        // moved on to another field that takes text, which then has the keyboard.
        QWidget *field = m_firstResponder;
        QTimer::singleShot(0, field, [this, field] { followFocusFrom(field); });
        return QObject::eventFilter(watched, event);
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return QObject::eventFilter(watched, event);
    // A press the field lets pass on to its parents is seen again there: only a field's own counts.
    QWidget *field = textFieldOf(watched);
    if (!field)
        return QObject::eventFilter(watched, event);
    if (type == QEvent::MouseButtonPress) {
        m_tapField = field;
        m_responderAtPress = m_firstResponder;
    } else if (field == m_tapField) {
        m_tapField = nullptr;
        raiseTapped(field);
    }
    return QObject::eventFilter(watched, event);
}

void SoftKeyboard::followFocusFrom(QWidget *field)
{
    QWidget *now = field->window()->focusWidget();
    if (m_firstResponder != field || now == field)
        return;
    if (now && takesText(now) && isRaisedOnTap(now))
        becomeFirstResponder(now);
    else
        resignFirstResponder(field);
}

void SoftKeyboard::raiseTapped(QWidget *field)
{
    if (!isRaisedOnTap(field) || !(field->focusPolicy() & Qt::ClickFocus))
        return;
    // After the tap's own handling: a screen that raised this field's keyboard (or another
    // field's, in answer to the tap) keeps what it chose.
    const QPointer<QWidget> responderAtPress = m_responderAtPress;
    QTimer::singleShot(0, field, [this, field, responderAtPress] {
        if (m_firstResponder == field || m_firstResponder != responderAtPress || !takesText(field))
            return;
        becomeFirstResponder(field);
    });
}

SoftKeyboard::Pad SoftKeyboard::padFor(const QWidget *field)
{
    const Qt::InputMethodHints hints = field ? field->inputMethodHints() : Qt::ImhNone;
    if (hints & (Qt::ImhDigitsOnly | Qt::ImhDialableCharactersOnly))
        return Pad::Digits;
    if (hints & Qt::ImhFormattedNumbersOnly)
        return Pad::Decimal;
    return Pad::Letters;
}

QRectF SoftKeyboard::plainDoneKey(QSize panel, Pad pad)
{
    const qreal gap = 6;
    const qreal rowH = (panel.height() - gap * 5) / 4.0;
    if (pad != Pad::Letters) {
        const qreal padW = (panel.width() - gap * 4) / 3.0;
        return QRectF(gap * 3 + padW * 2, gap + 3 * (rowH + gap), padW, rowH);
    }
    const qreal keyW = (panel.width() - gap * 11) / 10.0;
    const qreal side = keyW * 2.4;
    return QRectF(panel.width() - gap - side, gap + 3 * (rowH + gap), side, rowH);
}

SoftKeyboard &SoftKeyboard::shared()
{
    static SoftKeyboard *keyboard = new SoftKeyboard;
    return *keyboard;
}

SoftKeyboard::SoftKeyboard() : QObject(nullptr) {}

void SoftKeyboard::setInputView(QWidget *field, QWidget *inputView)
{
    if (!field)
        return;
    field->setProperty(kInputViewProperty, QVariant::fromValue(QPointer<QWidget>(inputView)));
}

QWidget *SoftKeyboard::inputView(const QWidget *field) const
{
    if (!field)
        return nullptr;
    return field->property(kInputViewProperty).value<QPointer<QWidget>>().data();
}

void SoftKeyboard::setInputAccessoryView(QWidget *field, QWidget *accessory)
{
    if (field)
        field->setProperty(kAccessoryProperty, QVariant::fromValue(QPointer<QWidget>(accessory)));
}

QWidget *SoftKeyboard::inputAccessoryView(const QWidget *field) const
{
    if (!field)
        return nullptr;
    return field->property(kAccessoryProperty).value<QPointer<QWidget>>().data();
}

void SoftKeyboard::hideAccessory()
{
    if (m_accessory)
        m_accessory->hide();
    m_accessory = nullptr;
}

InputViewHost *SoftKeyboard::hostFor(QWidget *window)
{
    auto *host = window->findChild<InputViewHost *>(QLatin1String(kHostName), Qt::FindDirectChildrenOnly);
    if (!host) {
        host = new InputViewHost(window);
        host->setObjectName(QLatin1String(kHostName));
    }
    return host;
}

QWidget *SoftKeyboard::plainKeyboard(QWidget *window)
{
    // The panel is reparented into the host's panel while shown: look for it anywhere inside.
    auto *plain = window->findChild<QWidget *>(SoftKeyboard::PlainPanelName);
    if (!plain) {
        plain = new PlainKeyboard(window);
        plain->setObjectName(SoftKeyboard::PlainPanelName);
        plain->hide();
    }
    plain->resize(window->width(), isLandscape(window) ? kLandscapeHeight : kPortraitHeight);
    return plain;
}

QWidget *SoftKeyboard::currentPanel() const
{
    if (!m_firstResponder || !m_host)
        return nullptr;
    return m_host->inputView();
}

void SoftKeyboard::show(QWidget *field)
{
    QWidget *window = field->window();
    InputViewHost *host = hostFor(window);
    m_host = host;
    m_panel = host->panel();
    QWidget *view = inputView(field);
    if (!view) {
        m_plainPad = padFor(field);
        view = plainKeyboard(window);
        static_cast<PlainKeyboard *>(view)->setPad(m_plainPad);
        static_cast<PlainKeyboard *>(view)->setReturnTitle(returnKeyTitle(returnKey(field)));
    } else if (view->width() != window->width())
        view->resize(window->width(), view->height());
    host->setInputView(view);
    m_endFrame = host->raisedFrame();
    QWidget *accessory = inputAccessoryView(field);
    if (m_accessory != accessory)
        hideAccessory();
    if (accessory && accessory->parentWidget()) {
        // On top of the keyboard, as wide as the screen that holds the bar.
        QWidget *screen = accessory->parentWidget();
        const int height = accessory->height();
        const QPoint top = screen->mapFrom(window, QPoint(0, m_endFrame.top() - height));
        accessory->setGeometry(0, top.y(), screen->width(), height);
        accessory->show();
        accessory->raise();
        m_accessory = accessory;
        m_endFrame.setTop(m_endFrame.top() - height);
    }
    post(WillShowNotification);
    host->raiseInputView();
}

bool SoftKeyboard::becomeFirstResponder(QWidget *field)
{
    if (!field || !field->window())
        return false;
    if (m_firstResponder == field) {
        field->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (m_firstResponder && m_firstResponder->window() != field->window())
        lowerQuietly(); // another window's keyboard goes down with its field
    const QPointer<QWidget> previous = m_firstResponder;
    if (previous)
        previous->removeEventFilter(escapeKey());
    m_firstResponder = field;
    m_window = field->window();
    disconnect(m_fieldGone);
    // A field that goes away takes the keyboard with it.
    m_fieldGone = connect(field, &QObject::destroyed, this, [this](QObject *gone) {
        if (m_firstResponder.isNull() || m_firstResponder.data() == gone) {
            m_firstResponder = nullptr;
            lowerQuietly();
        }
    });
    field->installEventFilter(escapeKey());
    field->setFocus(Qt::OtherFocusReason);
    show(field);
    if (previous)
        emit editingEnded(previous.data());
    return true;
}



void SoftKeyboard::lowerQuietly()
{
    // Both the host and its panel must still stand: the window may be on its way out.
    hideAccessory();
    if (m_host && m_panel)
        m_host->lowerInputView(false);
}

bool SoftKeyboard::resignFirstResponder(QWidget *field)
{
    if (!field || m_firstResponder != field)
        return false;
    m_firstResponder = nullptr;
    field->removeEventFilter(escapeKey());
    field->clearFocus();
    disconnect(m_fieldGone);
    hideAccessory();
    if (m_host && m_panel) {
        m_endFrame = m_host->loweredFrame();
        post(WillHideNotification);
        m_host->lowerInputView();
    }
    emit editingEnded(field);
    return true;
}

void SoftKeyboard::reloadInputViews(QWidget *field)
{
    if (!field || m_firstResponder != field)
        return;
    show(field);
}

bool SoftKeyboard::endEditing(QWidget *window)
{
    QWidget *field = m_firstResponder.data();
    if (!field || !window || field->window() != window)
        return false;
    const auto handler = m_endEditing.constFind(field);
    if (handler != m_endEditing.constEnd()) {
        const std::function<void()> call = handler.value();
        call();
    }
    // A handler that left the field editing (or none at all): the field resigns.
    if (m_firstResponder == field)
        resignFirstResponder(field);
    return true;
}

void SoftKeyboard::setEndEditingHandler(QWidget *field, std::function<void()> handler)
{
    if (!field)
        return;
    if (!handler) {
        m_endEditing.remove(field);
        return;
    }
    if (!m_endEditing.contains(field))
        connect(field, &QObject::destroyed, this, [this](QObject *gone) { m_endEditing.remove(gone); });
    m_endEditing.insert(field, std::move(handler));
}

void SoftKeyboard::post(const QString &name)
{
    platform::NotificationCenter::defaultCenter().post(
        name, nullptr, {{FrameEndUserInfoKey, m_endFrame}, {AnimationDurationUserInfoKey, kSlideSeconds}});
}

} // namespace ui
