/*
 * Takes a picture of a view, cuts it at a height into two labels and slides one of them aside to
 * uncover a panel. openFolderAtPoint builds the folder, borrows the panel from its parent and
 * starts the slide; a mouse release on the still label reaches eventFilter, which calls close. The
 * end of the closing animation hands the panel back, schedules the folder's deletion and runs the
 * caller's callback.
 */
#include "toolkit/QMXFolderOpenView.h"

#include "platform/Animation.h"

#include <QEvent>
#include <QLabel>

QMXFolderOpenView::QMXFolderOpenView(QWidget *baseView) : QWidget(baseView) {}

QMXFolderOpenView *QMXFolderOpenView::openFolderAtPoint(const QPoint &point, QWidget *panel, QWidget *baseView,
                                                        int direction, std::function<void()> closed)
{
    if (!panel || !baseView)
        return nullptr;
    const QPixmap picture = baseView->grab();
    const qreal ratio = picture.devicePixelRatio();
    const int w = baseView->width();
    const int h = baseView->height();
    // A cut outside the view moves to the nearest edge: y 500 in a view 480 high gives 480, and
    // the lower part is 0 high.
    const int cut = qBound(0, point.y(), h);
    auto *folder = new QMXFolderOpenView(baseView);
    folder->setObjectName(QStringLiteral("folderOpenView"));
    folder->setGeometry(0, 0, w, h);
    folder->m_closed = std::move(closed);
    const auto part = [&](const QRect &rect) {
        auto *label = new QLabel(folder);
        // The copy counts in device pixels, the label in points: at ratio 2 a part at y 69 of 320
        // x 411 is copied from y 138 as 640 x 822.
        label->setPixmap(picture.copy(QRectF(rect.topLeft() * ratio, rect.size() * ratio).toRect()));
        label->setGeometry(rect);
        return label;
    };
    const QRect above(0, 0, w, cut);
    const QRect below(0, cut, w, h - cut);
    const int panelHeight = panel->height();
    const bool down = direction == Down;
    folder->m_still = part(down ? above : below);
    folder->m_sliding = part(down ? below : above);
    folder->m_still->setObjectName(QStringLiteral("stillPart"));
    folder->m_sliding->setObjectName(QStringLiteral("slidingPart"));
    folder->m_panel = panel;
    // Noted before setParent replaces them; close puts both back.
    folder->m_panelParent = panel->parentWidget();
    folder->m_panelFrame = panel->geometry();
    panel->setParent(folder);
    panel->setGeometry(0, down ? cut : cut - panelHeight, w, panelHeight);
    // Needed because setParent hides a widget.
    panel->show();
    // The sliding part covers the panel until it moves away.
    folder->m_sliding->raise();
    folder->m_slidingRest = folder->m_sliding->geometry();
    folder->m_still->installEventFilter(folder);
    folder->show();
    folder->raise();
    folder->m_open = true;
    QLabel *sliding = folder->m_sliding;
    const QRect open = folder->m_slidingRest.translated(0, down ? panelHeight : -panelHeight);
    ui::animate(SlideSeconds, [sliding, open] { ui::setFrame(sliding, open); });
    return folder;
}

void QMXFolderOpenView::close()
{
    if (!m_open)
        return;
    // Cleared before the slide starts, so a second tap on the way neither starts another slide nor
    // runs the callback twice.
    m_open = false;
    QLabel *sliding = m_sliding;
    const QRect rest = m_slidingRest;
    ui::animate(SlideSeconds, [sliding, rest] { ui::setFrame(sliding, rest); },
                [self = QPointer<QMXFolderOpenView>(this)](bool) {
                    // The base view may have been destroyed during the slide, and the folder with
                    // it.
                    if (!self)
                        return;
                    if (self->m_panel) {
                        self->m_panel->hide();
                        self->m_panel->setParent(self->m_panelParent);
                        self->m_panel->setGeometry(self->m_panelFrame);
                    }
                    // Moved to a local first: the callback may destroy the base view, and so the
                    // folder, while it runs.
                    const auto closed = std::move(self->m_closed);
                    self->hide();
                    self->deleteLater();
                    if (closed)
                        closed();
                });
}

bool QMXFolderOpenView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_still && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
