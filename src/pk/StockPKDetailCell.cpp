/*
 * Builds the rows of a contest page and loads contest data into them. A status and level pair is
 * turned into a kind, and the kind alone decides the reuse identifier, the row height and which
 * child views the constructor creates. Those views carry tags, and later calls find the labels
 * again by tag, so the tags set at construction and the ones used when filling must agree. Filling
 * only changes the content of existing views, which lets one cell serve item after item of its
 * kind. The fold row takes its content from setFolded instead of from an item.
 */
#include "pk/StockPKDetailCell.h"

#include "pk/PkPalette.h"
#include "pk/PkScreenChrome.h"

#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXImageAndDownFile.h"

#include "platform/Animation.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// Side of the square player pictures; the award picture has its own size of 50.
constexpr int kAvatar = 44;

// The fold row's arrow, drawn turned by its transform about its centre.
class FoldArrow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Taken from a QRectF because QRect::center() rounds to whole pixels: a 14 by 14 widget
        // gives (7, 7) here but (6, 6) there, and the turned arrow would sit off its place.
        const QPointF centre = QRectF(rect()).center();
        // The painter applies these to a point in reverse order: centre to the origin, turn, then
        // back. With a quarter turn the corner (0, 0) goes to (-7, -7), then (7, -7), and lands on
        // (14, 0), so the picture stays inside the widget.
        p.translate(centre);
        p.setTransform(ui::transform(this), true);
        p.translate(-centre);
        p.drawPixmap(rect(), platform::Bundle::image(QStringLiteral("stock_pk_spread_arrow"), size()));
    }
};

} // namespace

// The enum value is the index, here and in height(), so both tables must keep the order of Kind
// and gain an entry whenever a kind is added.
QString StockPKDetailCell::identifier(Kind kind)
{
    static const char *const names[] = {"StockPKNoBeginChallengeCell", "StockPKNoBeginTimeCell", "StockPKNoBeginAwardCell",
                                        "StockPKNoBeginAcceptWarCell", "StockPKNoBeginPlayerCell", "StockPKFightDateRangeCell",
                                        "StockPKFightPlayerCell",      "StockPKResultRankCell",  "StockPKResultCell",
                                        "StockPKResultSpreadCell"};
    return QString::fromLatin1(names[int(kind)]);
}

int StockPKDetailCell::height(Kind kind)
{
    static const int heights[] = {96, 44, 70, 64, 66, 44, 66, 66, 64, 44};
    return heights[int(kind)];
}

// Status picks the table and level the entry: status 1 with level 2 gives Award, while status 2
// with level 2 returns false and leaves *kind untouched. Spread is in none of the tables, so a
// caller has to choose the fold row itself. `kind` must not be null.
bool StockPKDetailCell::kindOf(int status, int level, Kind *kind)
{
    static const Kind noBegin[] = {Kind::Challenge, Kind::Time, Kind::Award, Kind::AcceptWar, Kind::NoBeginPlayer};
    static const Kind fight[] = {Kind::FightDate, Kind::FightPlayer, Kind::Award};
    static const Kind result[] = {Kind::ResultRank, Kind::Result};
    if (status == 0 && level >= 0 && level < 5)
        *kind = noBegin[level];
    else if (status == 1 && level >= 0 && level < 3)
        *kind = fight[level];
    else if (status == 2 && level >= 0 && level < 2)
        *kind = result[level];
    else
        return false;
    return true;
}

// The score is already in percent and is not multiplied: 3.14159 becomes "3.14%". A loss keeps its
// minus sign, a gain gets no plus.
QString StockPKDetailCell::gainText(double score)
{
    return QString::asprintf("%.2f%%", score);
}

QLabel *StockPKDetailCell::label(int tag, const QRect &frame, int size, bool bold)
{
    auto *l = new QLabel(contentView());
    // Names and descriptions come from the item, so any markup in them is shown as typed.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame);
    l->setFont(ui::systemFont(size, bold));
    ui::setTextColor(l, pk::colors::rowTitle);
    ui::setTag(l, tag);
    return l;
}

// Null if the tag belongs to something other than a label, such as the accept button (101) or the
// fold arrow (102).
QLabel *StockPKDetailCell::text(int tag) const
{
    return qobject_cast<QLabel *>(ui::viewWithTag(contentView(), tag));
}

StockPKDetailCell::StockPKDetailCell(Kind kind, QWidget *parent)
    : ui::TableViewCell(Style::Default, identifier(kind), parent), m_kind(kind)
{
    setSelectionStyle(SelectionStyle::None);
    const int h = height(kind);
    // Starts centred vertically at the left margin; the kinds that need another place move it
    // afterwards.
    const auto avatar = [this, h] {
        m_avatar = new QMXImageAndDownFile(QRect(12, (h - kAvatar) / 2, kAvatar, kAvatar), contentView());
        ui::setTag(m_avatar, 101);
    };
    switch (kind) {
    case Kind::Challenge:
        avatar();
        // Centring in this 96 high row would put the picture at 26; it is raised to stand beside
        // the name and the description.
        m_avatar->move(12, 12);
        label(102, QRect(66, 10, 240, 22), 16, true);
        label(103, QRect(66, 34, 244, 36), 14)->setWordWrap(true);
        label(104, QRect(66, 70, 244, 20), 13);
        ui::setTextColor(text(104), pk::colors::challenge);
        break;
    case Kind::Time:
    case Kind::FightDate:
    case Kind::Result:
        label(101, QRect(12, 0, 296, h), kind == Kind::Result ? 15 : 14, kind == Kind::Result)->setWordWrap(true);
        break;
    case Kind::Award:
        m_avatar = new QMXImageAndDownFile(QRect(12, 10, 50, 50), contentView());
        ui::setTag(m_avatar, 101);
        label(102, QRect(74, 0, 230, h), 15);
        break;
    case Kind::AcceptWar:
        m_accept = new QPushButton(QStringLiteral("应战"), contentView());
        m_accept->setObjectName(QStringLiteral("acceptWarButton"));
        m_accept->setGeometry(60, 12, 200, 40);
        m_accept->setFocusPolicy(Qt::NoFocus);
        m_accept->setFont(ui::systemFont(17, true));
        m_accept->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border:none;border-radius:5px;}")
                                    .arg(ui::colors::css(ui::colors::white), ui::colors::css(pk::colors::sendKey)));
        ui::setTag(m_accept, 101);
        break;
    case Kind::NoBeginPlayer:
    case Kind::FightPlayer:
    case Kind::ResultRank: {
        // Ranked rows start further right to leave room for the medal or place text. The texts
        // begin 54 after this edge, which is the avatar's width plus a gap of 10.
        const int left = kind == Kind::ResultRank ? 44 : 12;
        if (kind == Kind::ResultRank) {
            m_medal = pkchrome::pictureView(contentView(), QString(), QRect(8, (h - 30) / 2, 30, 30));
            ui::setTag(m_medal, 100);
        }
        avatar();
        m_avatar->move(left, (h - kAvatar) / 2);
        label(102, QRect(left + 54, 10, 130, 22), 15, true);
        label(103, QRect(left + 54, 34, 150, 20), 13);
        ui::setTextColor(text(103), pk::colors::rowMeta);
        if (kind == Kind::NoBeginPlayer) {
            // Widened from 150 because this line holds a caption in front of the stock.
            text(103)->setGeometry(left + 54, 34, 240, 20);
            label(104, QRect(180, 10, 130, 22), 13)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        } else {
            label(104, QRect(200, 0, 86, h), 17, true)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (kind == Kind::FightPlayer) {
                m_picture = pkchrome::pictureView(contentView(), QString(), QRect(292, (h - 14) / 2, 12, 14));
                ui::setTag(m_picture, 105);
            } else {
                // Lies over the medal's area; fill() gives content to only one of the two. Tag 105
                // is a picture in a running contest's row but a label here.
                label(105, QRect(8, 0, 36, h), 12, true)->setAlignment(Qt::AlignCenter);
            }
        }
        break;
    }
    case Kind::Spread:
        label(101, QRect(0, 0, 300, h), 14)->setAlignment(Qt::AlignCenter);
        // Created after the full-width label so that it is stacked above it.
        m_arrow = new FoldArrow(contentView());
        m_arrow->setGeometry(200, 15, 14, 14);
        ui::setTag(m_arrow, 102);
        break;
    }
}

// Call this on a fold row only: the text is written before the arrow is checked, so a date or
// result row would have its own text replaced.
void StockPKDetailCell::setFolded(bool folded, bool animated)
{
    if (QLabel *l = text(101))
        l->setText(folded ? QStringLiteral("查看更多排名") : QStringLiteral("缩起"));
    if (!m_arrow)
        return;
    // The turn is absolute, not added to the present one: identity when folded, 90 degrees when
    // unfolded. Repeating a call with the same state therefore changes nothing.
    QTransform turn;
    if (!folded)
        turn.rotate(90);
    if (animated)
        ui::animate(0.25, [this, turn] { ui::setTransform(m_arrow, turn); });
    else
        ui::setTransform(m_arrow, turn);
}

// Each kind rewrites all the item-dependent texts and pictures it owns, with empty values where
// needed, because a reused cell still shows its previous item. `beginTime` and `place` are ignored
// by the kinds that don't use them.
void StockPKDetailCell::fill(const StockPKDetailItem &item, const QString &beginTime, const QString &place)
{
    if (m_avatar) {
        if (m_kind == Kind::Award)
            m_avatar->showImageViewWithURL(item.alogo);
        else
            m_avatar->showImageViewWithURL(item.headurl, true, item.userId, true);
    }
    switch (m_kind) {
    case Kind::Challenge:
        text(102)->setText(item.name);
        text(103)->setText(item.desc);
        text(104)->setText(item.sdesc);
        break;
    case Kind::Time:
        text(101)->setText(item.tdesc);
        break;
    case Kind::Award:
        text(102)->setText(item.adesc);
        break;
    case Kind::NoBeginPlayer:
        text(102)->setText(item.name);
        text(104)->setText(item.fight ? QStringLiteral("已确定应战") : QStringLiteral("未应战"));
        ui::setTextColor(text(104), item.fight ? pk::colors::fighting : pk::colors::rowMeta);
        // Emptied for a player who has not accepted, or a reused row would keep the stock of an
        // earlier one.
        text(103)->setText(item.fight ? QStringLiteral("出战股：%1").arg(item.sdesc) : QString());
        break;
    case Kind::FightDate:
        text(101)->setText(QStringLiteral("起始时间：%1还有%2个交易日").arg(beginTime).arg(item.trads));
        break;
    case Kind::FightPlayer: {
        text(102)->setText(item.name);
        text(103)->setText(item.sdesc);
        text(104)->setText(gainText(item.score));
        // A score of exactly zero counts as neither gain nor loss: it gets the plain title colour
        // and, below, an empty picture name.
        const QColor colour = item.score > 0 ? pk::colors::gainRise : item.score < 0 ? pk::colors::gainFall : pk::colors::rowTitle;
        ui::setTextColor(text(104), colour);
        pkchrome::setPicture(m_picture, item.score > 0   ? QStringLiteral("stock_pk_fight_up.png")
                                        : item.score < 0 ? QStringLiteral("stock_pk_fight_down.png")
                                                         : QString());
        break;
    }
    case Kind::ResultRank: {
        text(102)->setText(item.name);
        text(103)->setText(item.sdesc);
        text(104)->setText(gainText(item.score));
        ui::setTextColor(text(104), item.score > 0   ? pk::colors::gainRise
                                    : item.score < 0 ? pk::colors::gainFall
                                                     : pk::colors::rowTitle);
        // The two words are matched exactly and select a medal; any other place, for example "4",
        // is shown as text with the medal's picture name left empty.
        const bool first = place == QLatin1String("first");
        const bool loser = place == QLatin1String("loser");
        pkchrome::setPicture(m_medal, first ? QStringLiteral("stock_pk_result_no1.png")
                                      : loser ? QStringLiteral("stock_pk_result_loser.png")
                                              : QString());
        text(105)->setText(first || loser ? QString() : place);
        break;
    }
    case Kind::Result:
        text(101)->setText(item.winDesc);
        break;
    // Nothing here depends on the item: the accept key has a fixed caption and the fold row is set
    // through setFolded().
    case Kind::AcceptWar:
    case Kind::Spread:
        break;
    }
}
