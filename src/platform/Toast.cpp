#include "platform/Toast.h"

#include "platform/AlertView.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/KeyWindow.h"
#include "platform/PaintedTexts.h"
#include "platform/Palette.h"

#include <QChildEvent>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {

constexpr int ToastPaddingX = 12;
constexpr int ToastPaddingY = 8;
constexpr int ToastRadius = 6;
constexpr int ToastAlertGap = 12; // between a centred toast and an alert's box

} // namespace

Toast *Toast::show(QWidget *view, const QString &text, Position position, int durationMs)
{
    if (!view)
        view = keyWindow();
    if (!view || text.isEmpty())
        return nullptr;
    if (Toast *old = current(view))
        old->dismiss(false);
    auto *toast = new Toast(view, text, position, durationMs);
    toast->QWidget::show();
    toast->raise();
    return toast;
}

Toast *Toast::current(const QWidget *view)
{
    if (!view)
        return nullptr;
    const auto toasts = view->window()->findChildren<Toast *>(QString(), Qt::FindDirectChildrenOnly);
    for (Toast *t : toasts)
        if (!t->m_leaving && t->m_view == view)
            return t;
    return nullptr;
}

Toast::Toast(QWidget *view, const QString &text, Position position, int durationMs)
    : QWidget(view->window()), m_view(view), m_text(text), m_position(position),
      m_durationMs(qMax(0, durationMs))
{
    // On the window rather than in the view: an alert or sheet covers the window, and the toast
    // must stay readable above its dimmed layer.
    keepAboveOverlays(this);
    if (view != parentWidget())
        connect(view, &QObject::destroyed, this, [this] { dismiss(false); });
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFont(overlayFont(14));
    place();
    // An alert that comes later (its box is laid out when it shows) moves a centred toast aside.
    if (m_position == Position::Center) {
        parentWidget()->installEventFilter(this);
        for (AlertView *alert : parentWidget()->findChildren<AlertView *>())
            alert->installEventFilter(this);
    }
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { dismiss(true); });
    m_timer.start(m_durationMs);
}

void Toast::place()
{
    const QWidget *view = m_view;
    const QPoint origin = view->mapTo(parentWidget(), QPoint(0, 0));
    const int maxTextWidth = qMax(20, int(view->width() * 0.8) - 2 * ToastPaddingX);
    const QFontMetrics fm(font());
    const QRect bounds = fm.boundingRect(QRect(0, 0, maxTextWidth, 100000),
                                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_text);
    const int w = bounds.width() + 2 * ToastPaddingX;
    const int h = bounds.height() + 2 * ToastPaddingY;
    int y = 0;
    switch (m_position) {
    case Position::Top: y = TopMargin; break;
    case Position::Center: y = (view->height() - h) / 2; break;
    case Position::Bottom: y = view->height() - BottomMargin - h; break;
    }
    y = qBound(0, y, qMax(0, view->height() - h));
    setGeometry(origin.x() + (view->width() - w) / 2, origin.y() + y, w, h);
    m_textRect = QRect(ToastPaddingX, ToastPaddingY, bounds.width(), bounds.height());
    if (m_position == Position::Center)
        keepClearOfAlerts();
}

void Toast::keepClearOfAlerts()
{
    QWidget *host = parentWidget();
    if (!host || !m_view)
        return;
    const QRect area(m_view->mapTo(host, QPoint(0, 0)), m_view->size());
    for (const AlertView *alert : host->findChildren<AlertView *>()) {
        if (!alert->isVisibleTo(host))
            continue;
        const QRect box(alert->mapTo(host, alert->boxRect().topLeft()), alert->boxRect().size());
        if (!geometry().intersects(box))
            continue;
        // Below the box when the view has room for it there, else above it.
        QRect moved = geometry();
        moved.moveTop(box.bottom() + 1 + ToastAlertGap);
        if (moved.bottom() > area.bottom())
            moved.moveBottom(box.top() - 1 - ToastAlertGap);
        setGeometry(moved);
    }
}

bool Toast::eventFilter(QObject *watched, QEvent *event)
{
    bool recheck = false;
    if (watched == parentWidget()
        && (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)) {
        // An alert may be made now and shown later: its showing is watched too. (While it is
        // being made it is not an alert yet; it is one by the time it is polished, before it shows.)
        if (auto *alert = qobject_cast<AlertView *>(static_cast<QChildEvent *>(event)->child()))
            alert->installEventFilter(this);
        recheck = true;
    } else if (qobject_cast<AlertView *>(watched)) {
        const QEvent::Type type = event->type();
        recheck = type == QEvent::Show || type == QEvent::Resize || type == QEvent::Move;
    }
    if (recheck && !m_leaving) {
        QPointer<Toast> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && !self->m_leaving)
                self->keepClearOfAlerts();
        });
    }
    return QWidget::eventFilter(watched, event);
}

void Toast::dismiss(bool animated)
{
    if (m_leaving)
        return;
    m_leaving = true;
    m_timer.stop();
    if (!animated) {
        hide();
        deleteLater();
        return;
    }
    animate(0.25, [this] { setAlpha(this, 0.0); }, [this](bool) { deleteLater(); });
}

void Toast::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), ToastRadius, ToastRadius);
    p.fillPath(box, colors::toastBackground);
    p.setPen(colors::toastText);
    p.setFont(font());
    paintedtexts::drawText(p, this, m_textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_text);
}

} // namespace ui
