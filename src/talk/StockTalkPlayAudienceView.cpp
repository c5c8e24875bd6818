/*
 * Draws the strip and fills it through three setters. The constructor makes the fixed labels, the
 * button and the indicator once, hiding all but the indicator, and the setters then show and place
 * them. setAudienceList replaces the heads and names, lays them out from the heading's frame and
 * sets the strip's own height. setOtherCount hangs its button from that height, so it belongs
 * after the list, while setPlayCount touches the heading row alone and does not depend on the
 * order. Each new head and name passes through showView, a chain of three animations.
 */
#include "talk/StockTalkPlayAudienceView.h"

#include "core/CommonUtil.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/View.h"
#include "talk/StockTalkBaseVC.h"
#include "talk/TalkPalette.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

// Light enough for the strip's darkest to lightest ground (5:1 at the least).
const QColor kStripGrey(215, 215, 215);
const QColor kStripBlue = talk::colors::linkText;
constexpr int StripFontSize = 14;

// Measures with the font createLabel sets; if the two differed, labels placed end to end would
// clip or leave gaps. The result is capped at within.
int stripTextWidth(const QString &text, int within)
{
    const QFontMetrics fm(ui::systemFont(StripFontSize));
    return qMin(within, int(std::ceil(fm.horizontalAdvance(text))));
}


} // namespace

StockTalkPlayAudienceView::StockTalkPlayAudienceView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    // m_activityView does not exist yet, but Qt holds back a hidden widget's resize event until it
    // is shown, so resizeEvent finds it made.
    setGeometry(frame);
    setObjectName(QStringLiteral("StockTalkPlayAudienceView"));
    m_activityView = new QMXActivityIndicator(this);
    m_activityView->setColor(Qt::white);
    m_activityView->resize(20, 20);
    m_activityView->startAnimating();

    m_labelOne = createLabel(HeadingText);
    m_labelOne->setGeometry(10, 10, stripTextWidth(HeadingText, 300), 20);
    // Hidden explicitly, because a child made before its parent is shown would appear with it.
    m_labelOne->hide();
    m_labelTwo = createLabel(PlayCountFormat.arg(CommonUtil::formatDateForLong(0)));
    ui::setTextColor(m_labelTwo, kStripBlue);
    m_labelTwo->setGeometry(m_labelOne->geometry().right() + 1, 10, stripTextWidth(m_labelTwo->text(), 2000), 20);
    m_labelTwo->hide();
    m_labelThree = createLabel(ColonText);
    m_labelThree->setGeometry(m_labelTwo->geometry().right() + 1, 10, stripTextWidth(ColonText, 2000), 20);
    m_labelThree->hide();

    m_btnFour = new QPushButton(this);
    m_btnFour->setObjectName(QStringLiteral("moreButton"));
    m_btnFour->setFlat(true);
    m_btnFour->setFont(ui::systemFont(StripFontSize));
    m_btnFour->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: rgb(%1,%2,%3); }"
                                            " QPushButton:pressed { color: rgb(0,122,255); }")
                                 .arg(kStripBlue.red())
                                 .arg(kStripBlue.green())
                                 .arg(kStripBlue.blue()));
    m_btnFour->setGeometry(width() - 200, height() - 25, 200, 20);
    m_btnFour->hide();
    connect(m_btnFour, &QPushButton::clicked, this, [this] { moreBtnPressed(); });
    m_isFirst = true;
}

StockTalkPlayAudienceView::~StockTalkPlayAudienceView() = default;

QLabel *StockTalkPlayAudienceView::createLabel(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setGeometry(0, 0, 200, 20);
    label->setFont(ui::systemFont(StripFontSize));
    label->setAttribute(Qt::WA_TranslucentBackground);
    ui::setTextColor(label, kStripGrey);
    return label;
}

// 47 is the 40 above the first row plus 7 below the last; a row is a head of 32 and a name of 20,
// with 10 between rows. Five listeners give 52 + 47 = 99; six start a second row and give 104 + 47
// + 10 + 30 = 191. An empty list is as high as one row.
double StockTalkPlayAudienceView::getHeightByListCount(int count)
{
    const int a = count < 1 ? 0 : count - 1;
    const int r = a / PerRow;
    float height = 52.0f * float(r + 1) + 47.0f + 10.0f * float(r);
    if (a >= PerRow)
        height += 30.0f;
    return double(height);
}

// The list's size sets the pace: five listeners start at 0, 0.4, 0.8, 1.2 and 1.6 seconds.
double StockTalkPlayAudienceView::appearDelay(int index, int count)
{
    return count > 0 ? index * (AppearSeconds / count) : 0.0;
}

void StockTalkPlayAudienceView::setPlayCount(qint64 count)
{
    m_playCount = count;
    // A count of zero or less is stored, but labels already shown keep their former text.
    if (count <= 0)
        return;
    m_labelOne->show();
    m_labelTwo->show();
    m_labelThree->show();
    m_labelTwo->setText(PlayCountFormat.arg(CommonUtil::formatDateForLong(count)));
    m_labelTwo->setGeometry(m_labelOne->geometry().right() + 1, m_labelOne->y(), stripTextWidth(m_labelTwo->text(), 2000), 20);
    m_labelThree->move(m_labelTwo->geometry().right() + 1, m_labelOne->y());
}

void StockTalkPlayAudienceView::setOtherCount(qint64 count)
{
    m_otherCount = count;
    if (count <= 0) {
        m_btnFour->hide();
        return;
    }
    const QString title = MoreFormat.arg(CommonUtil::formatDateForLong(count));
    m_btnFour->setText(title);
    const QFontMetrics fm(ui::systemFont(StripFontSize));
    const QSize size(int(std::ceil(fm.horizontalAdvance(title))) + 4, fm.height());
    // Placed once from the present size, ending 10 above the bottom: at a height of 191 it ends at
    // 181. resizeEvent does not move it, so a later change of height needs another call.
    m_btnFour->setGeometry(width() - size.width(), height() - 10 - size.height(), size.width(), size.height());
    m_btnFour->show();
}

void StockTalkPlayAudienceView::setAudienceList(const QList<QMXUser> &list)
{
    // An empty list leaves the heads shown before, the stored list and isFirst as they were.
    if (list.isEmpty()) {
        m_activityView->startAnimating();
        return;
    }
    m_isFirst = false;
    m_audienceList = list;
    m_activityView->stopAnimating();
    // Heads and names go by their tag ranges, so the fixed children stay. Taking direct children
    // only matters: a head deletes its own inner widgets, and those would be left dangling in this
    // list.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const int tag = ui::tag(child);
        if ((tag >= HeadTagBase && tag < HeadTagBase + 1000) || (tag >= NameTagBase && tag < NameTagBase + 1000))
            delete child;
    }
    const int count = int(list.size());
    const QRect one = m_labelOne->geometry();
    for (int i = 0; i < count; ++i) {
        const QMXUser &user = list.at(i);
        // The heading's frame is the origin even while it is hidden: listener 7 stands in column 2
        // of row 1, at x = 2 * 63 + 20 = 146 and y = 62 + 40 = 102.
        const int x = (i % PerRow) * 63 + one.x() + 10;
        const int y = (i / PerRow) * 62 + one.bottom() + 1 + 10;
        auto *head = new QMXHeadView(QRect(x, y, HeadSide, HeadSide), this);
        ui::setTag(head, HeadTagBase + i);
        head->setObjectName(QStringLiteral("audienceHead%1").arg(i));
        head->showImageViewWithURL(user.headurl, true, user.userId, false, user.userLevel);
        StockTalkBaseVC::setHeadIVByColor(Qt::white, head);
        auto *name = createLabel(user.name);
        ui::setTag(name, NameTagBase + i);
        name->setObjectName(QStringLiteral("audienceName%1").arg(i));
        name->setGeometry(x + HeadSide / 2 - 27, y + HeadSide, 55, 20);
        name->setAlignment(Qt::AlignCenter);
        StockTalkBaseVC::shrinkToFit(name, 0.5);
        head->show();
        name->show();
        const double delay = appearDelay(i, count);
        showView(head, delay);
        showView(name, delay);
    }
    resize(width(), int(getHeightByListCount(count)));
}

void StockTalkPlayAudienceView::showView(QWidget *view, double delay)
{
    // From a tenth of its size to a little larger, a little smaller and its own size, fading in.
    const QRect home = view->geometry();
    // Scales around the centre of the final frame, so the view grows in place. At least one pixel
    // is kept each way; a head of 32 starts at 3, swells to 38, shrinks to 28 and ends at 32.
    const auto scaled = [home](double s) {
        const QSize size(qMax(1, int(home.width() * s)), qMax(1, int(home.height() * s)));
        QRect r(QPoint(0, 0), size);
        r.moveCenter(home.center());
        return r;
    };
    ui::setAlpha(view, 0);
    ui::setFrame(view, scaled(0.1));
    // A new list may delete this view while it is still animating, so the completions check it
    // before starting the next step.
    const QPointer<QWidget> alive(view);
    ui::animate(0.5, delay, [view, scaled] {
        ui::setAlpha(view, 1);
        ui::setFrame(view, scaled(1.2));
    }, [alive, scaled](bool) {
        if (!alive)
            return;
        ui::animate(0.5, [alive, scaled] { ui::setFrame(alive, scaled(0.9)); }, [alive, scaled](bool) {
            if (alive)
                ui::animate(0.5, [alive, scaled] { ui::setFrame(alive, scaled(1.0)); });
        });
    });
}

void StockTalkPlayAudienceView::moreBtnPressed()
{
    if (m_delegate)
        m_delegate->StockTalkPlayAudienceViewMoreOtherPressed();
}

void StockTalkPlayAudienceView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(rect(), platform::Bundle::image(QStringLiteral("stock_talk_bg_2"), size()));
}

void StockTalkPlayAudienceView::resizeEvent(QResizeEvent *)
{
    m_activityView->move((width() - m_activityView->width()) / 2, (height() - m_activityView->height()) / 2);
}
