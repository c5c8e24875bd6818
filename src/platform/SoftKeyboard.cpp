#include "platform/SoftKeyboard.h"

#include "platform/InputViewHost.h"
#include "platform/NotificationCenter.h"
#include "platform/InputPalette.h"
#include "platform/Palette.h"

#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace ui {

namespace {

const char *const kHostName = "softKeyboardHost";
const char *const kInputViewProperty = "softKeyboardInputView";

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

    // Where the keys stand: the "Done" key at the right of the bottom row.
    QRectF doneKey() const { return SoftKeyboard::plainDoneKey(size(), m_pad); }

protected:
    // "Done" puts the keyboard away; the other keys are the desktop's.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (doneKey().contains(event->position())) {
            SoftKeyboard &keyboard = SoftKeyboard::shared();
            keyboard.resignFirstResponder(keyboard.firstResponder());
        }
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
            key(doneKey(), colors::softKeyboardFunctionKey, QStringLiteral("Done"));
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
        key(QRectF(width() - gap - side, y, side, rowH), colors::softKeyboardFunctionKey, QStringLiteral("Done"));
    }

private:
    SoftKeyboard::Pad m_pad = SoftKeyboard::Pad::Letters;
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

SoftKeyboard::Pad SoftKeyboard::padFor(const QWidget *field)
{
    const Qt::InputMethodHints hints = field ? field->inputMethodHints() : Qt::ImhNone;
    if (hints & Qt::ImhDigitsOnly)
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
    } else if (view->width() != window->width())
        view->resize(window->width(), view->height());
    host->setInputView(view);
    m_endFrame = host->raisedFrame();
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
