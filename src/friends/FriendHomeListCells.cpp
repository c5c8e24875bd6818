/*
 * Builds the table cells of the activity, watch and friend lists once in their constructors and
 * refills them for the row they are to show. A constructor tags the parts that change, and fill
 * finds them again by tag, so the cells keep no pointers and a part that is absent is skipped.
 * Since a cell can serve one row after another, fill has to set whatever may differ between rows,
 * including visibility, colour and the arrow's direction. Activity cells take their heights from
 * an ActivityRow, while the other cells have fixed places.
 */
#include "friends/FriendHomeListCells.h"

#include "account/RAJudgement.h"
#include "core/VeDateUtil.h"
#include "friends/FriendHomeTexts.h"
#include "friends/FriendsPalette.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include "friends/TaggedLabel.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

QLabel *plainLabel(QWidget *parent, int tag, qreal fontSize, const QColor &colour, const QRect &frame)
{
    return friends::taggedPlainLabel(parent, tag, fontSize, colour, frame);
}

QLabel *labelAt(QWidget *content, int tag)
{
    // The cast gives null for a view of another type as well as for a null lookup, so callers test
    // the result before using it.
    return qobject_cast<QLabel *>(ui::viewWithTag(content, tag));
}

// The whole text is dropped, not just the "null" in it, which leaves the label blank.
QString unlessNull(const QString &text)
{
    return RAJudgement::isContainNull(text) ? QString() : text;
}

// The friend row's disclosure: a chevron pointing right, turned by the view's transform (a
// quarter turn, pointing down, while the row is open).
class DisclosureArrow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The origin moves to the centre first, and the view's transform is then combined with
        // that shift, so the chevron, drawn around 0,0, turns about its own middle. Without the
        // true argument the transform would replace the shift and the chevron would be drawn
        // around the top left corner.
        p.translate(width() / 2.0, height() / 2.0);
        p.setTransform(ui::transform(this), true);
        QPainterPath chevron;
        chevron.moveTo(-2.5, -5.5);
        chevron.lineTo(2.5, 0);
        chevron.lineTo(-2.5, 5.5);
        p.setPen(QPen(friends::colors::disclosure, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(chevron);
    }
};

QTransform arrowTurn(bool expanded)
{
    QTransform t;
    // Qt's y axis points down, so a turn of 90 degrees takes the tip from (2.5, 0) to (0, 2.5),
    // below the centre. The closed state is the identity transform.
    if (expanded)
        t.rotate(90);
    return t;
}

} // namespace

// ---- activity ------------------------------------------------------------------------------------

ActivityCell::ActivityCell(ActivityRow::Cell kind)
    : ui::TableViewCell(ui::TableViewCell::Style::Default,
                        kind == ActivityRow::Cell::Three ? QStringLiteral("ActivityTableViewThreeCell")
                                                         : QStringLiteral("ActivityTableViewZeroCell"))
{
    // The identifier differs by kind, so a table that reuses cells by identifier does not give a
    // cell without a chart to a row that needs one.
    setObjectName(reuseIdentifier());
    setSelectionStyle(SelectionStyle::None);
    QWidget *content = contentView();
    auto *avatar = new QMXHeadView(QRect(10, 10, 40, 40), content);
    ui::setTag(avatar, AvatarTag);
    plainLabel(content, TimeTag, 12, friends::colors::listCaption,
              QRect(int(ActivityRow::TextLeft), 8, int(ActivityRow::TextWidth), 18));
    // The height of 21 holds only until fill sets the one from the row. Alignment to the top keeps
    // the first line in place when the title wraps.
    QLabel *title = plainLabel(content, TitleTag, ActivityRow::TitleFontSize, friends::colors::listCaption,
                              QRect(int(ActivityRow::TextLeft), int(ActivityRow::TitleTop), int(ActivityRow::TextWidth), 21));
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Font size and, later, height both come from ActivityRow; a different size here would no
    // longer match the height given.
    QLabel *text = plainLabel(content, ContentTag, ActivityRow::ContentFontSize, friends::colors::listText,
                             QRect(int(ActivityRow::TextLeft), 56, int(ActivityRow::TextWidth), 21));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Only this kind owns a chart view. In the other kind the lookup by ChartTag in fill finds
    // none and the chart step is skipped.
    if (kind == ActivityRow::Cell::Three) {
        auto *chart = new QMXImageAndDownFile(QRect(int(ActivityRow::TextLeft), 60, int(ActivityRow::ChartWidth),
                                                    int(ActivityRow::ChartHeight)),
                                              content);
        ui::setTag(chart, ChartTag);
    }
}

void ActivityCell::fill(const Msg &msg, const ActivityRow &row)
{
    QWidget *content = contentView();
    if (auto *avatar = qobject_cast<QMXHeadView *>(ui::viewWithTag(content, AvatarTag)))
        avatar->showImageViewWithURL(msg.headOrLogo, false, false, msg.userLevel);
    if (QLabel *time = labelAt(content, TimeTag))
        time->setText(VeDateUtil::dateFormatter(msg.msgTime));
    const int left = int(ActivityRow::TextLeft);
    const int width = int(ActivityRow::TextWidth);
    if (QLabel *title = labelAt(content, TitleTag)) {
        title->setText(row.title);
        title->setGeometry(left, int(ActivityRow::TitleTop), width, qRound(row.titleHeight));
    }
    if (QLabel *text = labelAt(content, ContentTag)) {
        text->setText(row.content);
        // The content follows the title's real height: a title 20 taller moves the content down by
        // 20. The sum is rounded once, after adding, so the fractions of its parts do not pile up.
        text->setGeometry(left, qRound(ActivityRow::TitleTop + row.titleHeight + ActivityRow::ContentGap), width,
                          qRound(row.contentHeight));
        // Set in both directions, because a reused cell may come from a row that had its content
        // hidden.
        text->setVisible(row.contentShown);
    }
    if (auto *chart = qobject_cast<QMXImageAndDownFile *>(ui::viewWithTag(content, ChartTag))) {
        chart->move(left, qRound(row.chartTop()));
        // An empty code hides the chart and starts no load. Without the hiding, a reused cell
        // would go on showing the chart of its previous row.
        chart->setVisible(!row.chartFullcode.isEmpty());
        if (!row.chartFullcode.isEmpty())
            chart->showMsgKlineImage(row.chartFullcode, msg.msgTime);
    }
}

// ---- watch list ----------------------------------------------------------------------------------

MyStockCell::MyStockCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, Identifier)
{
    setObjectName(QStringLiteral("myStockCell"));
    QWidget *content = contentView();
    // The three columns span x 12 to 127, 135 to 225 and 230 to 310, each over the full row
    // height. The rise colour given to price and rate is only a start, as fill sets both again.
    plainLabel(content, NameTag, 16, friends::colors::listText, QRect(12, 0, 115, Height));
    QLabel *price = plainLabel(content, PriceTag, 16, friends::colors::stockRise, QRect(135, 0, 90, Height));
    QLabel *rate = plainLabel(content, RateTag, 16, friends::colors::stockRise, QRect(230, 0, 80, Height));
    price->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rate->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void MyStockCell::fill(const StockMaxChangeAmt &quote)
{
    // One colour serves price and rate, and it is chosen from the rate before rounding: a rate of
    // -0.004 is printed as "-0.00" and still gets the fall colour.
    QWidget *content = contentView();
    // Zero counts as a rise.
    const QColor colour = quote.rate >= 0 ? friends::colors::stockRise : friends::colors::stockFall;
    if (QLabel *name = labelAt(content, NameTag))
        name->setText(quote.jc);
    if (QLabel *price = labelAt(content, PriceTag)) {
        price->setText(QString::asprintf("%.2f", double(quote.zjcj)));
        ui::setTextColor(price, colour);
    }
    if (QLabel *rate = labelAt(content, RateTag)) {
        rate->setText(QString::asprintf("%.2f", double(quote.rate)));
        ui::setTextColor(rate, colour);
    }
}

// ---- friends -------------------------------------------------------------------------------------

FriendHomeFriendsMainCell::FriendHomeFriendsMainCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, Identifier)
{
    setObjectName(QStringLiteral("FriendHomeFriendsMainCell"));
    QWidget *content = contentView();
    auto *avatar = new QMXHeadView(QRect(12, 8, 49, 49), content);
    ui::setTag(avatar, AvatarTag);
    plainLabel(content, NameTag, 16, friends::colors::listText, QRect(72, 10, 210, 24));
    plainLabel(content, DescriptionTag, 13, friends::colors::listCaption, QRect(72, 36, 210, 20));
    // The arrow starts with no turn, that is, closed; its direction is held in the view's
    // transform and not in the cell.
    auto *arrow = new DisclosureArrow(content);
    ui::setTag(arrow, ArrowTag);
    arrow->setGeometry(290, 22, 20, 20);
}

QWidget *FriendHomeFriendsMainCell::arrow() const
{
    return ui::viewWithTag(contentView(), ArrowTag);
}

void FriendHomeFriendsMainCell::fill(const FriendDetailItem &item, bool expanded)
{
    QWidget *content = contentView();
    if (auto *avatar = qobject_cast<QMXHeadView *>(ui::viewWithTag(content, AvatarTag)))
        avatar->showImageViewWithURL(item.headurl, false, item.userId, true, item.userLevel);
    if (QLabel *name = labelAt(content, NameTag))
        name->setText(item.name);
    if (QLabel *description = labelAt(content, DescriptionTag))
        description->setText(unlessNull(item.selfDescription));
    // Set without animation, since a reused cell would otherwise be seen turning from the state of
    // its previous row.
    setExpanded(expanded, false);
}

void FriendHomeFriendsMainCell::setExpanded(bool expanded, bool animated)
{
    QWidget *view = arrow();
    if (!view)
        return;
    if (!animated) {
        // A turn still running from an earlier tap is stopped first, so that it cannot go on
        // changing the transform after the final one is set.
        ui::removeAllAnimations(view);
        ui::setTransform(view, arrowTurn(expanded));
        return;
    }
    // Only the end state is given here, so opening and closing share this line: true leads to 90
    // degrees, false back to 0.
    ui::animate(0.25, [view, expanded] { ui::setTransform(view, arrowTurn(expanded)); });
}

FriendHomeFriendsDetailCell::FriendHomeFriendsDetailCell()
    : ui::TableViewCell(ui::TableViewCell::Style::Default, Identifier)
{
    setObjectName(QStringLiteral("friendsCell"));
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(friends::colors::profileBackground);
    QWidget *content = contentView();
    // Our captions beside the three values.
    const struct {
        // The two-character captions hold two full-width spaces, which makes them four characters
        // wide like the first one, so their edges line up.
        const char *caption;
        int tag;
    } rows[] = {{"投资风格", StyleTag}, {"职　　业", ProfessionTag}, {"股　　龄", StockAgeTag}};
    int y = 10;
    for (const auto &r : rows) {
        // Captions never change, so they share tag 0 and fill does not look them up. The rows
        // start at y 10, 40 and 70, and the last ends at 94, 12 above the button.
        plainLabel(content, 0, 14, friends::colors::listCaption, QRect(72, y, 70, 24))->setText(QString::fromUtf8(r.caption));
        plainLabel(content, r.tag, 14, friends::colors::listText, QRect(145, y, 165, 24));
        y += 30;
    }
    // The cell connects nothing to this button; whoever uses the cell reaches it through
    // addButton() and handles the click.
    auto *add = new QPushButton(QStringLiteral("加为好友"), content);
    add->setObjectName(QStringLiteral("addFriendButton"));
    ui::setTag(add, AddTag);
    add->setFont(ui::systemFont(15, true));
    add->setGeometry(72, 106, 140, 36);
    // The pressed colour is derived from the normal one: darker(120) divides its brightness by
    // 1.2, so a change of addKey carries over to both states.
    add->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:5px;}"
                                      "QPushButton:pressed{background:%3;}")
                           .arg(ui::colors::css(friends::colors::addKey), ui::colors::css(ui::colors::white),
                                ui::colors::css(friends::colors::addKey.darker(120))));
}

QPushButton *FriendHomeFriendsDetailCell::addButton() const
{
    return qobject_cast<QPushButton *>(ui::viewWithTag(contentView(), AddTag));
}

// Style and stock age go through the same text functions as the profile tab, so both places word a
// value alike. The button is left untouched, so its state is not reset when the cell is reused.
void FriendHomeFriendsDetailCell::fill(const FriendDetailItem &item)
{
    QWidget *content = contentView();
    if (QLabel *style = labelAt(content, StyleTag))
        style->setText(friendhome::investmentStyleText(item.investmentStyle));
    if (QLabel *profession = labelAt(content, ProfessionTag))
        profession->setText(unlessNull(item.profession));
    if (QLabel *age = labelAt(content, StockAgeTag))
        age->setText(friendhome::stockAgeText(item.stockAge));
}
