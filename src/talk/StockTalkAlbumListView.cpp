/*
 * Lays out column rings three to a row and passes their taps and deletions on to the delegate. The
 * owner sets the list, may put the special entries in front, and then calls reloadView() for the
 * animated grid or addDelAlbumList() for the one with delete badges. Both remove the old rings and
 * build new ones from m_albumList, so a change to the list shows only after one of them runs.
 */
#include "talk/StockTalkAlbumListView.h"

#include "platform/Animation.h"
#include "platform/View.h"

#include <QPointer>
#include <QPushButton>

#include <algorithm>

StockTalkAlbumListView::StockTalkAlbumListView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
}

// Rounds up to full rows: 7 rings take (7 + 2) / 3 = 3 rows, 3 * 105 + 12 = 327 high. One row
// would give 117 and is raised to 202.
int StockTalkAlbumListView::getHeightByItemCount(qint64 count)
{
    if (count < 2)
        return LeastHeight;
    const qint64 rows = (count + 2) / 3;
    return int(std::max<qint64>(rows * Pitch + Margin, LeastHeight));
}

// Index 4 is column 1 of row 1, so its corner lies at (117, 117).
QRect StockTalkAlbumListView::getRectByIndex(int index)
{
    return QRect((index % 3) * Pitch + Margin, (index / 3) * Pitch + Margin, RingSize, RingSize);
}

void StockTalkAlbumListView::setAlbumListData(const QList<StockTalkAlbumItem> &list) { m_albumList = list; }

// The entry is known by its talkId of -1, the one below by -2. Each goes to the front, so the one
// added last comes first.
void StockTalkAlbumListView::addOrderAlbumBtn()
{
    StockTalkAlbumItem entry;
    entry.talkId = QString::number(-1);
    m_albumList.prepend(entry);
}

void StockTalkAlbumListView::addCreateAlbumBtn()
{
    StockTalkAlbumItem entry;
    entry.talkId = QString::number(-2);
    m_albumList.prepend(entry);
}

QList<StockTalkAlbumView *> StockTalkAlbumListView::rings() const
{
    QList<StockTalkAlbumView *> out = findChildren<StockTalkAlbumView *>(QString(), Qt::FindDirectChildrenOnly);
    // Sorting by y and then x gives back the index order of getRectByIndex().
    std::sort(out.begin(), out.end(), [](const StockTalkAlbumView *a, const StockTalkAlbumView *b) {
        const QRect ra = ui::frame(a), rb = ui::frame(b);
        return ra.y() != rb.y() ? ra.y() < rb.y() : ra.x() < rb.x();
    });
    return out;
}

void StockTalkAlbumListView::removeShownRings()
{
    // Every ring of the list shown before goes, whatever its tag: two rings never share a place.
    for (StockTalkAlbumView *ring : findChildren<StockTalkAlbumView *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (QPushButton *badge = ring->deleteButton())
            badge->hide();
        ring->hide();
        // Deletion waits for the event loop, as a rebuild may start from the ring's own tap;
        // losing its parent takes the ring out of rings() at once.
        ring->deleteLater();
        ring->setParent(nullptr);
    }
}

StockTalkAlbumView *StockTalkAlbumListView::makeRing(int index, const StockTalkAlbumItem &item)
{
    auto *ring = new StockTalkAlbumView(getRectByIndex(index), this);
    ring->setAlbumItem(item);
    ring->setDelegate(this);
    ui::setTag(ring, item.talkId.toInt());
    return ring;
}

void StockTalkAlbumListView::reloadView()
{
    if (m_albumList.isEmpty())
        return;
    removeShownRings();
    for (int i = 0; i < m_albumList.size(); ++i)
        poppingShowView(makeRing(i, m_albumList.at(i)), popDelay(i));
    m_preAlbumList = m_albumList;
}

// Made transparent before it is shown, so the ring doesn't flash ahead of its delay (0.75 s for
// ring 0, 1.5 s for ring 3). A rebuild may delete it before the animation ends, hence the guarded
// pointer at the end.
void StockTalkAlbumListView::poppingShowView(StockTalkAlbumView *view, double delay)
{
    ui::setAlpha(view, 0);
    view->show();
    const QPointer<StockTalkAlbumView> ring(view);
    ui::animate(PopSeconds, delay, [view] { ui::setAlpha(view, 1); }, [ring](bool) {
        if (ring)
            ring->setRotate();
    });
}

void StockTalkAlbumListView::addDelAlbumList()
{
    removeShownRings();
    for (int i = 0; i < m_albumList.size(); ++i) {
        StockTalkAlbumView *ring = makeRing(i, m_albumList.at(i));
        ring->show();
        ring->addDeleteBtn();
    }
    m_preAlbumList = m_albumList;
    const int last = int(m_albumList.size()) - 1;
    // The grid fits its last ring: with 5 rings that is 117 + 93 + 12 = 222, and an empty list
    // leaves just the margin of 12.
    const int bottom = last >= 0 ? getRectByIndex(last).y() + RingSize + Margin : Margin;
    setGeometry(x(), y(), width(), bottom);
}

void StockTalkAlbumListView::StockTalkAlbumViewItemSelected(const StockTalkAlbumItem &item)
{
    if (m_delegate)
        m_delegate->StockTalkAlbumListViewItemSelected(item);
}

void StockTalkAlbumListView::StockTalkAlbumViewItemDeleteed(const StockTalkAlbumItem &item)
{
    if (m_delegate)
        m_delegate->StockTalkAlbumListViewItemDeleted(item);
}
