/*
 * Draws an emblem of three coloured squares around a ring and flies the squares onto the ring. The
 * constructor lays the pieces out once, from the view's size, in a container that becomes the base
 * view. Starting looks the pieces up by tag in the base view set at that moment, so a replacement
 * takes part if its children carry the same tags.
 */
#include "toolkit/OverlapButton.h"

#include "core/CommonUtil.h"
#include "platform/Animation.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

// One piece of the emblem: a filled rounded square, or a ring for the target.
class Piece : public QWidget {
public:
    Piece(const QColor &color, bool ring, QWidget *parent) : QWidget(parent), m_color(color), m_ring(ring) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset is half the ring's 3-point pen, so the outer edge of the line just reaches the
        // widget's border instead of being clipped.
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        if (m_ring) {
            painter.setPen(QPen(m_color, 3));
            painter.drawEllipse(r);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_color);
            painter.drawRoundedRect(r, 3, 3);
        }
    }

private:
    QColor m_color;
    bool m_ring;
};

constexpr int PieceSide = 16;
constexpr int TargetSide = 36;

QRect centredOn(const QWidget *view, const QPointF &centre)
{
    const QRect frame = ui::frame(view);
    return QRect(int(std::lround(centre.x() - frame.width() / 2.0)), int(std::lround(centre.y() - frame.height() / 2.0)),
                 frame.width(), frame.height());
}

// Moves the piece to `first` over `firstSeconds`, then to `centre` over 0.4 s.
void converge(QWidget *piece, const QPointF &first, double firstSeconds, const QPointF &centre)
{
    if (!piece)
        return;
    // Replacing the base view deletes the piece, possibly during the first step, so the second
    // step checks that it still exists.
    const QPointer<QWidget> guard(piece);
    ui::animate(
        firstSeconds, [piece, first] { ui::setFrame(piece, centredOn(piece, first)); },
        [guard, centre](bool) {
            if (guard)
                ui::animate(0.4, [guard, centre] { ui::setFrame(guard, centredOn(guard, centre)); });
        });
}

} // namespace

OverlapButton::OverlapButton(const QRect &frame, QWidget *parent) : QMXBaseView(frame, parent)
{
    initButtonView();
}

OverlapButton::~OverlapButton() = default;

void OverlapButton::initButtonView()
{
    auto *view = new QWidget(this);
    view->setGeometry(rect());
    const int w = width();
    const int h = height();
    // Works from centres: in a 100 by 60 view the ring's centre is (50, 30), which puts its
    // 36-point square at (32, 12).
    auto place = [view](QWidget *piece, int tag, double cx, double cy, int side) {
        ui::setTag(piece, tag);
        piece->setGeometry(int(std::lround(cx - side / 2.0)), int(std::lround(cy - side / 2.0)), side, side);
        ui::addSubview(view, piece);
    };
    place(new Piece(ui::colors::accent, true, view), TargetTag, w * 0.5, h * 0.5, TargetSide);
    place(new Piece(CommonUtil::riseColor(), false, view), FirstPieceTag, w * 0.2, h * 0.2, PieceSide);
    place(new Piece(CommonUtil::fallColor(), false, view), SecondPieceTag, w * 0.2, h * 0.8, PieceSide);
    place(new Piece(ui::colors::highlightYellow, false, view), ThirdPieceTag, w * 0.8, h * 0.5, PieceSide);
    setBaseView(view);
}

void OverlapButton::setBaseView(QWidget *view)
{
    // Without this check, setting the current view again would delete it and then add the freed
    // pointer.
    if (view == m_baseView)
        return;
    delete m_baseView;
    m_baseView = view;
    if (view)
        ui::addSubview(this, view);
}

QPointF OverlapButton::centerOf(const QWidget *view)
{
    // QRectF halves the size exactly: (32, 12, 36, 36) gives (50, 30), where QRect::center() gives
    // (49, 29).
    return view ? QRectF(ui::frame(view)).center() : QPointF();
}

void OverlapButton::start()
{
    QWidget *target = ui::viewWithTag(m_baseView, TargetTag);
    if (!target)
        return;
    const QPointF c = centerOf(target);
    // Each square first stops beside the centre, on its own side. With the shared 0.4 s second
    // step they land after about 1.0, 0.8 and 1.1 s.
    converge(ui::viewWithTag(m_baseView, FirstPieceTag), QPointF(c.x(), c.y() - 5), 0.6, c);
    converge(ui::viewWithTag(m_baseView, SecondPieceTag), QPointF(c.x() - 5, c.y() + 5), 0.4, c);
    converge(ui::viewWithTag(m_baseView, ThirdPieceTag), QPointF(c.x() + 5, c.y()), 0.7, c);
}
