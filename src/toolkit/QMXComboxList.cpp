/*
 * A field with a button that opens a table of choices beneath it, inside the same widget. The
 * widget grows by the list's height while open and shrinks back when closed, with m_fieldHeight
 * remembering how much of it is the field. Changes follow one path: adjustControls lays out the
 * parts, creating the list on first need, then followList fits the widget around them. The table
 * asks this class for its rows, and the delegate fills the cells and hears of the choice.
 */
#include "toolkit/QMXComboxList.h"

#include "core/CommonUtil.h"
#include "platform/Bundle.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

// Used both to ask for a reusable cell and to create one; the two must match for cells to be found
// again.
const QString CellIdentifier = QStringLiteral("Cell");

// Draws a stretched bundle picture over its whole frame, or the bundle's placeholder when the
// picture is missing.
void drawPicture(QPainter &painter, const QRect &rect, const StretchableImage &image)
{
    if (!image.isNull())
        image.draw(&painter, rect);
    else if (!rect.isEmpty())
        painter.drawPixmap(rect, platform::Bundle::placeholder(rect.size()));
}

// A passive picture, used for the field and for the list's border. The image is loaded once and
// stretched to the current frame at each paint, so resizing needs no reload.
class ComboxPictureView : public QWidget {
public:
    ComboxPictureView(const QString &name, qreal leftCap, qreal topCap, QWidget *parent)
        : QWidget(parent), m_image(CommonUtil::stretchableImageWithLeftCap(name, leftCap, topCap))
    {
        setProperty("imageName", name);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        drawPicture(painter, rect(), m_image);
    }

private:
    StretchableImage m_image;
};

class ComboxPictureButton : public QAbstractButton {
public:
    ComboxPictureButton(const QString &name, qreal leftCap, qreal topCap, QWidget *parent)
        : QAbstractButton(parent), m_image(CommonUtil::stretchableImageWithLeftCap(name, leftCap, topCap))
    {
        setProperty("imageName", name);
        // Pressing the button leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        drawPicture(painter, rect(), m_image);
        // The pressed tint goes over the picture but under the text, which keeps its colour.
        if (isDown())
            painter.fillRect(rect(), ui::colors::pressedOverlayLight);
        painter.setPen(ui::colors::textPrimary);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    StretchableImage m_image;
};

} // namespace

QMXComboxList::QMXComboxList(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    m_fieldHeight = frame.height();
    // The button is 1.2 times as wide as the field is high: a 200 by 30 frame gives a button of 36
    // and leaves 164 for the picture.
    const int buttonWidth = qRound(1.2 * frame.height());

    m_comboxImageView = new ComboxPictureView(QStringLiteral("date_input_view_left"), 6, 8, this);
    m_comboxImageView->setGeometry(0, 0, frame.width() - buttonWidth, frame.height());

    m_textLabel = new QLabel(m_comboxImageView);
    m_textLabel->setGeometry(4, 2, m_comboxImageView->width() - 4, m_comboxImageView->height() - 6);
    QFont font = m_textLabel->font();
    font.setPixelSize(14);
    m_textLabel->setFont(font);
    m_textLabel->setText(QStringLiteral("请选择"));

    m_handleButton = new ComboxPictureButton(QStringLiteral("date_input_view_right"), 16, 29, this);
    m_handleButton->setGeometry(frame.width() - buttonWidth, 0, buttonWidth, frame.height());
    m_handleButton->setText(QStringLiteral("▼"));
    // Bound to pressed rather than clicked, so the list opens as the button goes down, not on
    // release.
    connect(m_handleButton, &QAbstractButton::pressed, this, &QMXComboxList::handleButtonClicked);
}

QMXComboxList::~QMXComboxList()
{
    // The table is freed with the control; it must not ask a half-destroyed control for rows.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

// Asks isHidden, not isVisible, so an open list still counts as open while the window around it is
// not shown.
bool QMXComboxList::isListOpen() const { return m_listImageView && !m_listImageView->isHidden(); }

QRect QMXComboxList::fieldRect() const
{
    // While closed the whole widget is the field; while open its height includes the list, so the
    // remembered height is used instead.
    return isListOpen() ? QRect(0, 0, width(), m_fieldHeight) : QRect(0, 0, width(), height());
}

void QMXComboxList::setListData(const QVariantList &list)
{
    if (list == m_listData)
        return;
    m_listData = list;
    // Comes first because it creates the table when there is none yet; the reload below relies on
    // that.
    adjustControls(fieldRect());
    m_tableView->reloadData();
    followList();
}

void QMXComboxList::setListItemHeight(qint64 height)
{
    if (height == m_listItemHeight)
        return;
    m_listItemHeight = height;
    adjustControls(fieldRect());
    followList();
}

void QMXComboxList::adjustControls(const QRect &rect)
{
    const int w = rect.width();
    const int h = rect.height();
    const int buttonWidth = qRound(1.2 * h);
    m_comboxImageView->setGeometry(0, 0, w - buttonWidth, h);
    m_handleButton->setGeometry(w - buttonWidth, 0, buttonWidth, h);

    // Multiplied in 64 bits, so a long list cannot overflow before the height is limited.
    const qint64 total = qint64(m_listData.size()) * m_listItemHeight;
    if (!m_listImageView)
        createListView(rect);
    // An empty list totals 0 and still gets the minimum height. A long one stops at the maximum
    // and scrolls, since the content size below keeps the full total.
    const int listHeight = int(std::max<qint64>(std::min<qint64>(total, MaximumListHeight), MinimumListHeight));
    m_listImageView->setGeometry(0, h, w, listHeight);
    // Laid over the border picture at the same origin but shorter, leaving the picture's bottom
    // edge uncovered.
    m_tableView->setGeometry(0, h, w, listHeight - ListBorderBottom);
    m_tableView->setContentSize(QSizeF(m_tableView->width(), qreal(total)));
}

void QMXComboxList::createListView(const QRect &)
{
    if (m_listImageView)
        return;
    m_listImageView = new ComboxPictureView(QStringLiteral("drop_down_border"), 20, 20, this);
    m_listImageView->setGeometry(0, 0, 0, 0);

    m_tableView = new ui::TableView(ui::TableView::Style::Plain, this);
    m_tableView->setGeometry(0, 0, 0, 0);
    m_tableView->setDelegate(this);
    m_tableView->setDataSource(this);
    m_tableView->setBackgroundColor(ui::colors::clear);
    m_tableView->setSeparatorColor(ui::colors::darkMenuSeparator);
    m_tableView->raise();

    // Hidden by explicit calls, because Qt shows a parent's other children along with it;
    // isListOpen depends on this state.
    m_listImageView->hide();
    m_tableView->hide();
}

void QMXComboxList::handleButtonClicked()
{
    // Read before the list is toggled, since fieldRect depends on whether it is open. A height
    // given to the closed control from outside is thus taken over as the new field height.
    const QRect field = fieldRect();
    adjustControls(field);
    m_fieldHeight = field.height();
    const bool open = !isListOpen();
    m_listImageView->setVisible(open);
    m_tableView->setVisible(open);
    followList();
}

void QMXComboxList::followList()
{
    if (!m_listImageView)
        return;
    if (isListOpen()) {
        // Child widgets are clipped to their parent, so the control must grow for the list to be
        // seen and touched: a field of 30 with a list of 120 makes 150.
        resize(width(), m_fieldHeight + m_listImageView->height());
        // Above the views placed after it, which the list would otherwise slide under.
        raise();
    } else if (height() != m_fieldHeight) {
        resize(width(), m_fieldHeight);
    }
}

int QMXComboxList::numberOfRowsInSection(ui::TableView *, int) { return int(m_listData.size()); }

// One height for all rows, the same value adjustControls multiplies to get the content size.
qreal QMXComboxList::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) { return qreal(m_listItemHeight); }

ui::TableViewCell *QMXComboxList::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCell(CellIdentifier);
    if (!cell)
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, CellIdentifier);
    // The cell's contents come from the delegate alone; without one the cell is returned as it is.
    if (!m_listData.isEmpty() && m_delegate)
        m_delegate->comboxTableViewForRowAtIndexPath(cell, m_listData, indexPath);
    return cell;
}

void QMXComboxList::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    m_selectedIndex = indexPath.row;
    m_listImageView->hide();
    m_tableView->hide();
    followList();
    // Told last, when the choice is recorded and the list closed. The field's text is not changed
    // here, and no member is used after the call.
    if (m_delegate)
        m_delegate->comboxTableViewDidSelectRowAtIndexPath(tableView, m_listData, indexPath);
}
