/*
 * Shows a panel of turning wheels over a host view and hands the chosen rows or date-time to a
 * callback. User input on a wheel ends in choose(), which emits rowSelected, while the setters
 * stay silent; the sheets can therefore write to their wheels from inside that signal without
 * looping. The date sheet keeps its state in m_value: a turn is read off the wheels, clamped to
 * the range and written back to them. The two-column sheet keeps its state in the wheels
 * themselves, so the second must be refilled before a row is set in it. Confirming and cancelling
 * run the callback first and dismiss afterwards.
 */
#include "platform/PickerSheet.h"

#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWheelEvent>
#include <QtMath>

namespace ui {

namespace {

void fill(QWidget *w, const QColor &color)
{
    // A plain child widget does not paint its own Window colour unless this is on.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
}

QString toolbarButtonStyle(bool bold)
{
    // The four values go in with one arg() call, so a percent sign inside one of them is not taken
    // for a placeholder.
    return QStringLiteral("QPushButton { border: none; background: transparent; color: %1; padding: 0 14px;"
                          " font-family: \"%2\"; font-size: 16px; %3 }"
                          "QPushButton:pressed { color: %4; }")
        .arg(colors::css(colors::overlayButtonText), QString::fromLatin1(overlayFontFamily),
             bold ? QStringLiteral("font-weight: bold;") : QString(), colors::css(colors::systemTintPressed));
}

// Both ends are included, and the result is empty when `from` is past `to`. Numbers are padded
// with zeros to `width`: 0 to 23 with width 2 gives "00" to "23".
QStringList numbered(int from, int to, const QString &format, int width = 0)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << format.arg(i, width, 10, QLatin1Char('0'));
    return out;
}

} // namespace

// ---- PickerWheel ----

PickerWheel::PickerWheel(QWidget *parent) : QWidget(parent) {}

void PickerWheel::setItems(const QStringList &items)
{
    m_items = items;
    // The inner qMax keeps the upper bound at 0 for an empty list, so the stored index never goes
    // negative; currentIndex() reports -1 for that case itself.
    m_index = qBound(0, m_index, qMax(0, int(items.size()) - 1));
    // Index and offset must change together, or the rows drawn in the band would differ from the
    // index reported. This also ends the turn of a drag in progress.
    m_offset = m_index * RowHeight;
    update();
}

void PickerWheel::setCurrentIndex(int index)
{
    if (m_items.isEmpty())
        return;
    m_index = qBound(0, index, int(m_items.size()) - 1);
    m_offset = m_index * RowHeight;
    update();
}

// The end of every user action on the wheel. The row is clamped, so callers may pass one step past
// either end.
void PickerWheel::choose(int index)
{
    if (m_items.isEmpty())
        return;
    index = qBound(0, index, int(m_items.size()) - 1);
    const bool changed = index != m_index;
    m_index = index;
    // Done even when the row is unchanged: a short drag that rounds back to the same row still has
    // to settle in the band.
    m_offset = index * RowHeight;
    update();
    // Emitted last, with the wheel already at rest, because a listener may refill this wheel or
    // move it again.
    if (changed)
        emit rowSelected(index);
}

void PickerWheel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal cy = height() / 2.0;
    p.setPen(QPen(colors::pickerSheetSelectionLine, 1));
    p.drawLine(QPointF(0, cy - RowHeight / 2.0), QPointF(width(), cy - RowHeight / 2.0));
    p.drawLine(QPointF(0, cy + RowHeight / 2.0), QPointF(width(), cy + RowHeight / 2.0));
    if (m_items.isEmpty())
        return;
    p.setFont(overlayFont(width() >= 90 ? 20 : 16));
    // During a drag this is the row that a release would choose, so the highlight runs ahead of
    // m_index.
    const int nearest = qBound(0, qRound(m_offset / RowHeight), int(m_items.size()) - 1);
    // Only rows that can touch the widget are drawn. At height 216 and offset 360, cy is 108, so
    // the rows run from floor(252 / 36) = 7 to ceil(468 / 36) = 13, with row 10 in the middle.
    const int first = qMax(0, int(std::floor((m_offset - cy) / RowHeight)));
    const int last = qMin(int(m_items.size()) - 1, int(std::ceil((m_offset + cy) / RowHeight)));
    for (int i = first; i <= last; ++i) {
        const qreal y = cy + i * RowHeight - m_offset;
        const qreal distance = qMin(1.0, std::abs(y - cy) / qMax(1.0, cy));
        QColor color = i == nearest ? colors::pickerSheetRowText : colors::pickerSheetOtherRowText;
        // Opacity falls from 1.0 at the middle to 0.3 at the edges.
        color.setAlphaF(1.0 - 0.7 * distance);
        p.setPen(color);
        p.drawText(QRectF(0, y - RowHeight / 2.0, width(), RowHeight), Qt::AlignCenter, m_items.at(i));
    }
    // The rows fade into the edges, as on a turning drum.
    const qreal fade = qMin(cy - RowHeight / 2.0, RowHeight * 1.2);
    QLinearGradient top(0, 0, 0, fade), bottom(0, height(), 0, height() - fade);
    for (QLinearGradient *g : {&top, &bottom}) {
        g->setColorAt(0, colors::pickerSheetFade);
        g->setColorAt(1, colors::pickerSheetFadeClear);
    }
    p.fillRect(QRectF(0, 0, width(), fade), top);
    p.fillRect(QRectF(0, height() - fade, width(), fade), bottom);
}

void PickerWheel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    m_pressed = true;
    m_dragged = false;
    m_pressY = event->position().toPoint().y();
    // Moves are measured from the offset at the press, not from the last move, so rounding does
    // not add up over a long drag.
    m_pressOffset = m_offset;
}

void PickerWheel::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_pressed)
        return;
    const int dy = event->position().toPoint().y() - m_pressY;
    // Up to 4 pixels of movement still count as a tap. Once passed, the press stays a drag even if
    // the pointer comes back.
    if (std::abs(dy) > 4)
        m_dragged = true;
    if (!m_dragged || m_items.isEmpty())
        return;
    const qreal lowest = -RowHeight / 2.0;
    // The rows can be pulled half a row past either end: ten rows allow offsets from -18 to 342.
    // The clamp in choose() brings them back on release.
    const qreal highest = (m_items.size() - 1) * RowHeight + RowHeight / 2.0;
    m_offset = qBound(lowest, m_pressOffset - dy, highest);
    update();
}

void PickerWheel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_dragged) {
        choose(qRound(m_offset / RowHeight));
        return;
    }
    // A tap chooses the row under it.
    const qreal y = event->position().y();
    // The inverse of the row position in paintEvent(). At height 216 and offset 360, a tap at y =
    // 160 gives (160 - 108 + 360) / 36 = 11.4, so row 11. A tap beyond the first or last row is
    // ignored, not clamped.
    const int row = qRound((y - height() / 2.0 + m_offset) / RowHeight);
    if (row >= 0 && row < m_items.size())
        choose(row);
}

void PickerWheel::wheelEvent(QWheelEvent *event)
{
    event->accept();
    const int dy = event->angleDelta().y();
    // One row for each event, whatever its size; a positive delta goes to the row before.
    if (dy != 0)
        choose(m_index + (dy > 0 ? -1 : 1));
}

// ---- PickerSheet ----

PickerSheet::PickerSheet(QWidget *host) : OverlayLayer(host)
{
    setOutsideTouch(OutsideTouch::TapDismisses);
    m_panel = new QWidget(this);
    fill(m_panel, colors::pickerSheetBackground);
    m_toolbar = new QWidget(m_panel);
    fill(m_toolbar, colors::pickerSheetToolbar);
    m_wheelArea = new QWidget(m_panel);
    m_titleLabel = new QLabel(m_toolbar);
    m_titleLabel->setFont(overlayFont(15, true));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_cancel = new QPushButton(QStringLiteral("取消"), m_toolbar);
    m_confirm = new QPushButton(QStringLiteral("确定"), m_toolbar);
    m_cancel->setStyleSheet(toolbarButtonStyle(false));
    m_confirm->setStyleSheet(toolbarButtonStyle(true));
    // A click on a button leaves the keyboard focus where it was.
    for (QPushButton *b : {m_cancel, m_confirm})
        b->setFocusPolicy(Qt::NoFocus);
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
}

PickerSheet::~PickerSheet() = default;

void PickerSheet::setTitle(const QString &title) { m_titleLabel->setText(title); }
QString PickerSheet::title() const { return m_titleLabel->text(); }

void PickerSheet::setConfirmButtonTitle(const QString &title)
{
    m_confirm->setText(title);
    // The button widths follow their texts, and the title gets what is left between them.
    relayout();
}

void PickerSheet::setCancelButtonTitle(const QString &title)
{
    m_cancel->setText(title);
    relayout();
}

QRect PickerSheet::panelRect() const
{
    const int h = ToolbarHeight + WheelAreaHeight;
    return QRect(0, height() - h, width(), h);
}

void PickerSheet::relayout()
{
    const int w = width();
    m_toolbar->setGeometry(0, 0, w, ToolbarHeight);
    const int cancelW = qMax(60, m_cancel->sizeHint().width());
    const int confirmW = qMax(60, m_confirm->sizeHint().width());
    m_cancel->setGeometry(0, 0, cancelW, ToolbarHeight);
    m_confirm->setGeometry(w - confirmW, 0, confirmW, ToolbarHeight);
    m_titleLabel->setGeometry(cancelW, 0, qMax(0, w - cancelW - confirmW), ToolbarHeight);
    m_wheelArea->setGeometry(0, ToolbarHeight, w, WheelAreaHeight);
    layoutWheels();
    // A running slide is left alone, since setting the frame here would cut it short. Otherwise
    // the panel goes to its rest, or to just below the bottom edge when the sheet is not
    // presented.
    if (!isAnimating(m_panel)) {
        const QRect rest = panelRect();
        const bool resting = isPresented();
        setFrame(m_panel, resting ? rest : rest.translated(0, rest.height()));
    }
}

void PickerSheet::show() { showInView(host()); }

void PickerSheet::showInView(QWidget *view)
{
    if (isShowing())
        return;
    presentOver(view);
}

void PickerSheet::prepareShowing()
{
    OverlayLayer::prepareShowing();
    // The starting place of the slide, one panel height below the rest; animateShowing() sets the
    // end.
    setFrame(m_panel, panelRect().translated(0, panelRect().height()));
}

void PickerSheet::animateShowing()
{
    OverlayLayer::animateShowing();
    setFrame(m_panel, panelRect());
}

void PickerSheet::animateHiding()
{
    OverlayLayer::animateHiding();
    setFrame(m_panel, panelRect().translated(0, panelRect().height()));
}

void PickerSheet::confirm()
{
    if (!isPresented())
        return;
    // The callback may delete the sheet, so the pointer is checked before dismiss() touches it.
    QPointer<PickerSheet> self(this);
    deliverChoice();
    if (self)
        dismiss(true);
}

void PickerSheet::cancel()
{
    if (!isPresented())
        return;
    QPointer<PickerSheet> self(this);
    if (m_cancelCallback) {
        // The copy keeps the running function alive if the callback sets another one or deletes
        // the sheet.
        const auto callback = m_cancelCallback;
        callback();
    }
    if (self)
        dismiss(true);
}

// ---- DatePickerSheet ----

namespace {

const QDateTime &defaultMinimum()
{
    static const QDateTime min(QDate(1900, 1, 1), QTime(0, 0));
    return min;
}

const QDateTime &defaultMaximum()
{
    // The last second of the day, so that every hour and minute of the final date can be chosen.
    static const QDateTime max(QDate(2100, 12, 31), QTime(23, 59, 59));
    return max;
}

} // namespace

// The range is set before the body runs because setDateTime() clamps to it, and the wheels must
// exist before that call fills and turns them.
DatePickerSheet::DatePickerSheet(Mode mode, QWidget *host)
    : PickerSheet(host), m_mode(mode), m_min(defaultMinimum()), m_max(defaultMaximum())
{
    QList<Component> components;
    // Year, month and day come as a group, and so do hour and minute. wheelChanged() relies on
    // this when it uses the month, day and minute wheels without a null check.
    if (mode != Mode::Time)
        components << Component::Year << Component::Month << Component::Day;
    if (mode != Mode::Date)
        components << Component::Hour << Component::Minute;
    for (Component c : components) {
        auto *w = new PickerWheel(wheelArea());
        connect(w, &PickerWheel::rowSelected, this, [this] { wheelChanged(); });
        m_wheels << qMakePair(c, w);
    }
    if (PickerWheel *month = wheel(Component::Month))
        month->setItems(numbered(1, 12, QStringLiteral("%1月")));
    if (PickerWheel *h = wheel(Component::Hour))
        h->setItems(numbered(0, 23, QStringLiteral("%1"), 2));
    if (PickerWheel *m = wheel(Component::Minute))
        m->setItems(numbered(0, 59, QStringLiteral("%1"), 2));
    setDateTime(QDateTime::currentDateTime());
}

PickerWheel *DatePickerSheet::wheel(Component component) const
{
    for (const auto &pair : m_wheels)
        if (pair.first == component)
            return pair.second;
    return nullptr;
}

void DatePickerSheet::setMinimumDateTime(const QDateTime &minimum)
{
    m_min = minimum.isValid() ? minimum : defaultMinimum();
    // A minimum past the maximum pulls the maximum along, so the range is never reversed. The two
    // limits can be set in either order with the same result.
    if (m_max < m_min)
        m_max = m_min;
    // Brings the value into the new range and refills the year wheel, whose first row is the
    // minimum's year.
    setDateTime(m_value);
}

void DatePickerSheet::setMaximumDateTime(const QDateTime &maximum)
{
    m_max = maximum.isValid() ? maximum : defaultMaximum();
    if (m_min > m_max)
        m_min = m_max;
    setDateTime(m_value);
}

// An invalid argument keeps the present value, though the value is still clamped and the wheels
// set again.
void DatePickerSheet::setDateTime(const QDateTime &dateTime)
{
    if (dateTime.isValid())
        m_value = dateTime;
    if (!m_value.isValid())
        m_value = QDateTime::currentDateTime();
    if (m_value < m_min)
        m_value = m_min;
    if (m_value > m_max)
        m_value = m_max;
    syncWheels();
}

void DatePickerSheet::syncWheels()
{
    const QDate d = m_value.date();
    const QTime t = m_value.time();
    if (PickerWheel *y = wheel(Component::Year)) {
        y->setItems(numbered(m_min.date().year(), m_max.date().year(), QStringLiteral("%1年")));
        // Rows count from the minimum's year: with a minimum in 1900, 2024 is row 124.
        y->setCurrentIndex(d.year() - m_min.date().year());
    }
    if (PickerWheel *m = wheel(Component::Month))
        m->setCurrentIndex(d.month() - 1);
    if (PickerWheel *day = wheel(Component::Day)) {
        // Refilled for the length of the month, and before the index is set, because
        // setCurrentIndex() clamps to the rows present: day 31 would be lost on a wheel still
        // holding 30.
        day->setItems(numbered(1, d.daysInMonth(), QStringLiteral("%1日")));
        day->setCurrentIndex(d.day() - 1);
    }
    if (PickerWheel *h = wheel(Component::Hour))
        h->setCurrentIndex(t.hour());
    if (PickerWheel *m = wheel(Component::Minute))
        m->setCurrentIndex(t.minute());
}

void DatePickerSheet::wheelChanged()
{
    QDate date = m_value.date();
    QTime time = m_value.time();
    if (PickerWheel *y = wheel(Component::Year)) {
        const int year = m_min.date().year() + y->currentIndex();
        const int month = wheel(Component::Month)->currentIndex() + 1;
        const int days = QDate(year, month, 1).daysInMonth();
        // The day is cut to the month's length: turning from 31 January 2024 to February gives the
        // 29th. The day wheel still has the old month's rows at this point.
        date = QDate(year, month, qMin(wheel(Component::Day)->currentIndex() + 1, days));
    }
    if (PickerWheel *h = wheel(Component::Hour))
        time = QTime(h->currentIndex(), wheel(Component::Minute)->currentIndex(), time.second());
    const QDateTime chosen(date, time);
    // For a combination that is no valid date-time, the old value is set again, which turns the
    // wheels back to it.
    setDateTime(chosen.isValid() ? chosen : m_value);
}

void DatePickerSheet::layoutWheels()
{
    // Years need more room than the other parts.
    const auto weight = [](Component c) { return c == Component::Year ? 5 : 4; };
    int total = 0;
    for (const auto &pair : m_wheels)
        total += weight(pair.first);
    if (total == 0)
        return;
    const int w = wheelArea()->width(), h = wheelArea()->height();
    int x = 0, used = 0;
    for (int i = 0; i < m_wheels.size(); ++i) {
        used += weight(m_wheels.at(i).first);
        // Edges come from the running sum and the last one is the full width, so rounding leaves
        // no gap. For a date at width 375 the weights 5, 4, 4 put the edges at 144, 259 and 375.
        const int right = (i == m_wheels.size() - 1) ? w : w * used / total;
        m_wheels.at(i).second->setGeometry(x, 0, right - x, h);
        x = right;
    }
}

void DatePickerSheet::deliverChoice()
{
    if (m_confirmCallback) {
        const auto callback = m_confirmCallback;
        callback(m_value);
    }
}

// ---- TwoColumnPickerSheet ----

TwoColumnPickerSheet::TwoColumnPickerSheet(QWidget *host) : PickerSheet(host)
{
    m_first = new PickerWheel(wheelArea());
    m_second = new PickerWheel(wheelArea());
    connect(m_first, &PickerWheel::rowSelected, this, [this] {
        if (m_provider) {
            refillSecond();
            // setItems() keeps the old row where it can, so the return to the first row has to be
            // made here. A fixed second column stays where it is.
            m_second->setCurrentIndex(0);
        }
    });
}

void TwoColumnPickerSheet::setFirstColumn(const QStringList &items)
{
    m_first->setItems(items);
    // The new list may have changed the chosen row or its meaning. The second wheel keeps its row
    // here, clamped to its new rows.
    if (m_provider)
        refillSecond();
}

void TwoColumnPickerSheet::setSecondColumn(const QStringList &items)
{
    // Dropped so that a later turn of the first wheel does not overwrite the fixed list.
    m_provider = nullptr;
    m_second->setItems(items);
}

void TwoColumnPickerSheet::setSecondColumnProvider(std::function<QStringList(int firstRow)> provider)
{
    m_provider = std::move(provider);
    refillSecond();
}

void TwoColumnPickerSheet::refillSecond()
{
    if (!m_provider)
        return;
    const int row = m_first->currentIndex();
    // The provider is not asked when the first wheel is empty; the second is then emptied too.
    m_second->setItems(row >= 0 ? m_provider(row) : QStringList());
}

void TwoColumnPickerSheet::selectRows(int firstRow, int secondRow)
{
    m_first->setCurrentIndex(firstRow);
    // Needed because setCurrentIndex() emits nothing, and needed before the next line because the
    // second row is clamped to the rows then present.
    refillSecond();
    m_second->setCurrentIndex(secondRow);
}

int TwoColumnPickerSheet::selectedFirstRow() const { return m_first->currentIndex(); }
int TwoColumnPickerSheet::selectedSecondRow() const { return m_second->currentIndex(); }

void TwoColumnPickerSheet::layoutWheels()
{
    const int w = wheelArea()->width(), h = wheelArea()->height();
    m_first->setGeometry(0, 0, w / 2, h);
    // Takes the odd pixel: a width of 375 is split into 187 and 188.
    m_second->setGeometry(w / 2, 0, w - w / 2, h);
}

void TwoColumnPickerSheet::deliverChoice()
{
    if (m_confirmCallback) {
        const auto callback = m_confirmCallback;
        callback(selectedFirstRow(), selectedSecondRow());
    }
}

} // namespace ui
