/*
 * Lists the player's friends in one table section and a footer in a second one. Each appearance
 * sends a request whose reply replaces the friend array and reloads the table. A friend's type
 * then decides what his row shows and whether a tap opens his fund or the invite key sends him a
 * message. Taps are traced back to a friend through the row number, so the array and the table
 * must stay in step: the array is filled before each reload, and row numbers are checked against
 * it before use.
 */
#include "investor/ListOfFundViewController.h"

#include "core/CommonUtil.h"
#include "core/QMXUser.h"
#include "investor/InvestorFundPage.h"
#include "investor/InvestorGameParams.h"
#include "investor/InvestorPalette.h"
#include "investor/InvestorTitleBar.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/NetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

const QString kFundRowId = QStringLiteral("ListOfFundCell");
const QString kFundFootId = QStringLiteral("ListOfFundFootCell");

// The list's blue keys: "邀请" on a row, the footer's "添加好友".
QPushButton *filledButton(QWidget *parent, const QRect &frame, const QString &title)
{
    auto *b = new QPushButton(title, parent);
    b->setGeometry(frame);
    b->setFont(ui::systemFont(14));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border:none;border-radius:4px;}"
                                    "QPushButton:pressed{background:%2;}")
                         .arg(ui::colors::css(investor::colors::tabOn), ui::colors::css(investor::colors::buttonPressed)));
    return b;
}

// A friend's row: avatar (1), name (2), units held (3), net value (4), invite key (6), chevron (8),
// the net value's caption (7) and the rule before it (10).
class ListOfFundCell : public ui::TableViewCell {
public:
    // Builds the labels for both kinds of friend at once. cellForRowAtIndexPath finds them by tag
    // and shows either the fund's labels or the invite key, so one cell can serve either kind when
    // it is reused.
    explicit ListOfFundCell(ListOfFundViewController *owner) : ui::TableViewCell(Style::Default, kFundRowId)
    {
        QWidget *c = contentView();
        auto *head = new QMXHeadView(QRect(10, 8, 44, 44), c);
        ui::setTag(head, 1);
        head->setObjectName(QStringLiteral("tag1"));
        auto add = [c](int tag, const QRect &frame, double size, const QColor &colour, Qt::Alignment align) {
            return InvestorFundPage::taggedLabel(c, tag, frame, size, colour, align);
        };
        add(2, QRect(64, 8, 150, 22), 16, investor::colors::rowTitle, Qt::AlignLeft | Qt::AlignVCenter);
        // A thin rule between the fund and its net value.
        QLabel *rule = add(10, QRect(216, 14, 1, 32), 12, investor::colors::rowCaption, Qt::AlignLeft);
        // The label has no text; its background, one point wide and 32 high, is the rule.
        rule->setStyleSheet(QStringLiteral("background:%1;").arg(ui::colors::css(investor::colors::flat)));
        add(3, QRect(64, 32, 150, 20), 12, investor::colors::rowCaption, Qt::AlignLeft | Qt::AlignVCenter);
        add(7, QRect(214, 8, 80, 20), 12, investor::colors::rowCaption, Qt::AlignRight | Qt::AlignVCenter)
            ->setText(QStringLiteral("净值"));
        add(4, QRect(194, 30, 100, 22), 15, investor::colors::rise, Qt::AlignRight | Qt::AlignVCenter);
        auto *more = InvestorFundPage::moreArrow();
        more->setParent(c);
        more->move(302, 24);
        ui::setTag(more, 8);
        more->setObjectName(QStringLiteral("tag8"));
        // The key covers x 240 to 303 and so lies over the caption and the net value, which both
        // end at 293. cellForRowAtIndexPath shows one or the other.
        QPushButton *invite = filledButton(c, QRect(240, 15, 64, 30), QStringLiteral("邀请"));
        invite->setObjectName(QStringLiteral("tag6"));
        ui::setTag(invite, ListOfFundViewController::InviteTag);
        // Wired once, when the cell is made: a reused cell keeps its one connection.
        QObject::connect(invite, &QPushButton::clicked, owner, [owner, invite] { owner->inviteJoin(invite); });
    }
};

QWidget *rowTag(ui::TableViewCell *cell, int tag)
{
    return ui::viewWithTag(cell->contentView(), tag);
}

} // namespace

ListOfFundViewController::ListOfFundViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    // A child widget paints its palette's Window colour only with auto-fill on; without it the
    // page colour set below would not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, investor::colors::page);
    setPalette(pal);
    const InvestorTitleBar titleBar = InvestorTitleBar::create(this, QStringLiteral("好友基金"));
    connect(titleBar.back, &QPushButton::clicked, this, [this] { goBack(); });

    m_tvListOfFund = new ui::TableView(this);
    m_tvListOfFund->setObjectName(QStringLiteral("tvListOfFund"));
    m_tvListOfFund->setGeometry(0, ui::metrics::titleBarHeight, InvestorFundPage::ScreenWidth,
                                ui::Window::mainScreenBounds().height() - ui::metrics::titleBarHeight);
    m_tvListOfFund->setDataSource(this);
    m_tvListOfFund->setDelegate(this);

    makeFooterView();
}

void ListOfFundViewController::makeFooterView()
{
    // The footer row: a word on what the list is and the way to find more friends. It lives in
    // the screen until the footer cell takes it.
    m_footerView = new QWidget(this);
    // Hidden until the footer cell takes it; otherwise it would appear with the screen, at the top
    // left corner where a new child widget lies.
    m_footerView->hide();
    m_footerView->setObjectName(QStringLiteral("footerView"));
    m_footerView->resize(InvestorFundPage::ScreenWidth, RowHeight);
    InvestorFundPage::label(m_footerView, QRect(15, 0, 170, RowHeight), 13, investor::colors::rowCaption)
        ->setText(QStringLiteral("好友越多，可投资的基金越多"));
    // The key is 34 high at y 13, which leaves 13 under it in the row of 60, so it sits in the
    // middle.
    QPushButton *find = filledButton(m_footerView, QRect(200, 13, 105, 34), QStringLiteral("添加好友"));
    find->setObjectName(QStringLiteral("btnInviteRegistration"));
    connect(find, &QPushButton::clicked, this, [this] { inviteRegistrationAction(); });
}

bool ListOfFundViewController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const
{
    return orientation == platform::InterfaceOrientation::Portrait;
}

void ListOfFundViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // Asked at every appearance: back from a fund page, its orders show in the units held.
    if (!m_isShow)
        showProgressDefaultText();
    // With no user the request still goes out, with an empty id.
    const QMXUser *u = user();
    // The reply may come after the screen is gone. The QPointer is null by then and the callbacks
    // do nothing.
    QPointer<ListOfFundViewController> self(this);
    ComponentsNetWorkManage::shareSingleNetWork()->findFriendsFund(
        this, u ? u->userId : QString(), [self](const QVariant &r) { if (self) self->requestFinish(r); },
        [self](const QMXHttpError &) { if (self) self->httpBaseFalid(); });
    // Set as soon as the request is out, whatever becomes of it, so a failed first request does
    // not bring the progress display back at the next appearance.
    m_isShow = true;
}

void ListOfFundViewController::requestFinish(const QVariant &reply)
{
    // The list is replaced whole. As the request is repeated at every appearance, appending would
    // show each friend twice.
    m_friendFundArray.clear();
    for (const QVariant &v : QMXBaseParserJson::arrayParser(reply, QStringLiteral("fList")))
        m_friendFundArray << m_userFundParser.parser(v.toMap());
    // Comes after the array is complete, because row counts and cell contents are read from it
    // during the reload.
    m_tvListOfFund->reloadData();
    dismissProgress();
}

int ListOfFundViewController::numberOfSections(ui::TableView *)
{
    return 2;
}

int ListOfFundViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    // Section 1 is the footer. Its single row is there even when there are no friends to list.
    return section == 0 ? int(m_friendFundArray.size()) : 1;
}

qreal ListOfFundViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return RowHeight;
}

ui::TableViewCell *ListOfFundViewController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section != 0) {
        ui::TableViewCell *cell = tableView->dequeueReusableCell(kFundFootId);
        // A footer cell the table let go took the view with it.
        if (!m_footerView)
            makeFooterView();
        if (!cell) {
            cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, kFundFootId);
            cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        }
        // There is one footer view, moved into whichever cell is in use. Qt hides a widget when
        // its parent changes, so the show() below is needed every time.
        m_footerView->setParent(cell->contentView());
        m_footerView->move(0, 0);
        m_footerView->show();
        return cell;
    }
    ui::TableViewCell *cell = tableView->dequeueReusableCell(kFundRowId);
    if (!cell)
        cell = new ListOfFundCell(this);
    // A row outside the array gets the cell as it is, so nothing is read past the end of the list.
    if (indexPath.row < 0 || indexPath.row >= m_friendFundArray.size())
        return cell;
    const UserFund &f = *m_friendFundArray.at(indexPath.row);
    if (auto *head = qobject_cast<QMXHeadView *>(rowTag(cell, 1)))
        head->showImageViewWithUserInfo(&f, false);
    auto *name = qobject_cast<QLabel *>(rowTag(cell, 2));
    auto *more = qobject_cast<QLabel *>(rowTag(cell, 8));
    // Null when the cell has no such child, which is why the player branch tests it before hiding
    // it.
    auto *cellBackground = cell->findChild<QWidget *>(QStringLiteral("cellBackgroundView"), Qt::FindDirectChildrenOnly);
    const bool player = f.type;
    // Visibility is set both ways at every fill, because a reused cell may last have shown the
    // other kind of friend.
    for (int tag : {3, 4, 7, 10})
        rowTag(cell, tag)->setVisible(player);
    rowTag(cell, InviteTag)->setVisible(!player);
    if (player) {
        name->setText(QStringLiteral("%1基金").arg(f.name));
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::Default);
        // Set again at every fill, since the other branch clears this label and the cell may come
        // from there.
        more->setPixmap(InvestorFundPage::picture(QStringLiteral("cell_more"), QSize(8, 13)));
        // Both texts read the phones' way: the value as a single-precision number, the units by
        // their leading integer ("12.7" holds 12, "abc" nothing).
        const float value = float(QMXBaseParserJson::doubleValue(f.fundValue));
        // The rounding is that of the single-precision value: "1.2345" becomes about 1.23450005
        // and shows as 1.235元.
        qobject_cast<QLabel *>(rowTag(cell, 4))->setText(QString::asprintf("%.3f元", double(value)));
        const qint64 units = QMXBaseParserJson::longLongValue(f.fundNum);
        // The integer only decides whether there is a text; the text itself shows fundNum as
        // received. "12.7" counts as 12 and reads 您持有12.7份, while "0.5" counts as 0 and leaves the
        // label empty.
        qobject_cast<QLabel *>(rowTag(cell, 3))->setText(units >= 1 ? QStringLiteral("您持有%1份").arg(f.fundNum) : QString());
        if (cellBackground)
            cellBackground->hide();
        cell->setBackgroundColor(ui::colors::white);
    } else {
        name->setText(f.name);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        // The chevron starts at x 302, where the invite key still reaches to 303, and a tap on
        // this row opens nothing.
        more->clear();
        cell->setBackgroundColor(ui::colors::white);
        CommonUtil::setTableViewCellSeparatorLineWithCell(cell, QStringLiteral("investorGame_cell_back_bg"),
                                                          QStringLiteral("png"));
        cell->setAccessoryView(nullptr);
    }
    return cell;
}

void ListOfFundViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // Done before the checks, so that rows which open nothing, the footer among them, do not stay
    // marked either.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= m_friendFundArray.size())
        return;
    const auto &fund = m_friendFundArray.at(indexPath.row);
    // A friend who does not play has no fund to open; his row offers only the invite key.
    if (!fund->type)
        return;
    // Stored before the page change, so the fund is in place when the next screen is made.
    investorgame::putFriendFund(fund);
    pageToOrBackWithName(QStringLiteral("FriendFundViewController"));
}

void ListOfFundViewController::inviteJoin(QWidget *sender)
{
    // The key does not know its friend. The way leads from the key to the cell around it, from the
    // cell to the row it stands for now, and from there to the array. A friend remembered when the
    // cell was made would be wrong after reuse.
    auto *cell = qobject_cast<ui::TableViewCell *>(CommonUtil::getTableViewCellWithContainView(sender));
    if (!cell)
        return;
    const ui::IndexPath path = m_tvListOfFund->indexPathForCell(cell);
    // Also catches a cell that no longer stands for a friend's row, for example when a newer reply
    // has made the list shorter.
    if (path.section != 0 || path.row < 0 || path.row >= m_friendFundArray.size())
        return;
    const UserFund &f = *m_friendFundArray.at(path.row);
    const QMXUser *u = user();
    // Taken down again in sendMsgFinished or sendMsgFailed, depending on how the request ends.
    showProgressDefaultText();
    QPointer<ListOfFundViewController> self(this);
    NetWorkManage::shareSingleNetWork()->sendMsgInfoMy(
        this, f.userId, QStringLiteral("fund"), QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("2"), QString(),
        QStringLiteral("%1邀请你一起玩rorev").arg(u ? u->name : QString()), QStringLiteral("赶紧安装和好友买卖对方基金吧!"),
        QStringLiteral("com.pellum.vazazoravo"), QStringLiteral("com.pellum.vazazoravo.MainActivity"), QString(),
        QStringLiteral("MyAccountViewController"), [self](const QVariant &r) { if (self) self->sendMsgFinished(r); },
        [self](const QMXHttpError &) { if (self) self->sendMsgFailed(); });
}

void ListOfFundViewController::sendMsgFinished(const QVariant &reply)
{
    dismissProgress();
    // A reply that arrives without a true "success" is told with the same words as a request that
    // failed.
    showToastCenter(QMXBaseParserJson::boolParser(reply, QStringLiteral("success")) ? QStringLiteral("发送邀请成功...")
                                                                                       : QStringLiteral("发送邀请失败..."));
}

void ListOfFundViewController::sendMsgFailed()
{
    dismissProgress();
    showToastCenter(QStringLiteral("发送邀请失败..."));
}

void ListOfFundViewController::inviteRegistrationAction()
{
    pageToOrBackWithName(QStringLiteral("FindMainController"));
}
