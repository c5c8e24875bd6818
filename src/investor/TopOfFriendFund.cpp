/*
 * Ranks the user's friends by assets in a table under three tabs, and turns the standing into
 * share texts. Loading builds the tabs and the table, the first appearance requests the list, and
 * the reply fills one array sorted by total assets. Switching tabs sorts that same array in place
 * and reloads the table without a new request. Rows and share texts both read the array in its
 * current order, so the place shared is the one for the ranking last applied.
 */
#include "investor/TopOfFriendFund.h"

#include "core/CommonUtil.h"
#include "core/QMXUser.h"
#include "investor/InvestorFundPage.h"
#include "investor/InvestorPalette.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

const QString kRankCellId = QStringLiteral("TopOfFriendFundCell");
const char *const kTabTitles[] = {"总资产", "股票账户", "基金账户"};
constexpr int kTabTop = ui::metrics::titleBarHeight;
// The table starts where the tab strip ends, so a change of strip height moves both.
constexpr int kListTop = kTabTop + TopOfFriendFund::TabHeight;

// A player's row: avatar (1), name (2), the tab's amount (3).
class TopOfFriendFundCell : public ui::TableViewCell {
public:
    TopOfFriendFundCell() : ui::TableViewCell(Style::Default, kRankCellId)
    {
        setSelectionStyle(SelectionStyle::None);
        QWidget *c = contentView();
        auto *head = new QMXHeadView(QRect(12, 7, 43, 43), c);
        ui::setTag(head, 1);
        head->setObjectName(QStringLiteral("tag1"));
        InvestorFundPage::taggedLabel(c, 2, QRect(66, 0, 130, TopOfFriendFund::RowHeight), 16, investor::colors::rowTitle);
        InvestorFundPage::taggedLabel(c, 3, QRect(196, 0, 110, TopOfFriendFund::RowHeight), 15, investor::colors::rise,
                                      Qt::AlignRight | Qt::AlignVCenter);
        InvestorShareScreen::addRowRule(c, QRect(12, TopOfFriendFund::RowHeight - 1, 308, 1));
    }
};

} // namespace

TopOfFriendFund::TopOfFriendFund(QWidget *parent) : InvestorShareScreen(parent) {}

QString TopOfFriendFund::ownUserId() const
{
    const QMXUser *u = user();
    return u ? u->userId : QString();
}

void TopOfFriendFund::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // A second call would otherwise lay another strip and table over the first.
    if (m_loaded)
        return;
    m_loaded = true;
    buildChrome(QStringLiteral("好友排行"));

    // The three tabs: a clear key that darkens while pressed, its marker under it.
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("tabStrip"));
    strip->setGeometry(0, kTabTop, ui::metrics::screenWidth, TabHeight);
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, ui::colors::white);
    strip->setPalette(pal);
    const int width = ui::metrics::screenWidth / 3;
    for (int i = 0; i < 3; ++i) {
        const int x = i * width;
        // The last tab takes what the division leaves over: a width of 320 gives 106, 106 and 108.
        const int w = i == 2 ? ui::metrics::screenWidth - x : width;
        auto *key = new QPushButton(QString::fromUtf8(kTabTitles[i]), strip);
        key->setObjectName(QStringLiteral("btnTab%1").arg(i + 1));
        key->setGeometry(x, 0, w, TabHeight - 3);
        key->setFont(ui::systemFont(15));
        key->setCursor(Qt::PointingHandCursor);
        // Tags count from 1 while m_showType and the arrays count from 0; btnChangeAction()
        // converts between them.
        ui::setTag(key, i + 1);
        key->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;color:%1;}"
                                          "QPushButton:pressed{background:%2;}")
                               .arg(ui::colors::css(i == 0 ? investor::colors::tabOn : investor::colors::tabOff),
                                    ui::colors::css(investor::colors::buttonPressed)));
        connect(key, &QPushButton::clicked, this, [this, i] { btnChangeAction(i + 1); });
        auto *marker = new QLabel(strip);
        marker->setObjectName(QStringLiteral("ivTab%1").arg(i + 1));
        marker->setGeometry(x, TabHeight - 3, w, 3);
        marker->setScaledContents(true);
        m_tabs[size_t(i)] = key;
        m_markers[size_t(i)] = marker;
    }
    // Only the chosen tab's marker holds a picture; the other two are empty labels until
    // btnChangeAction() moves it to them.
    qobject_cast<QLabel *>(m_markers[0])->setPixmap(InvestorFundPage::picture(QStringLiteral("main_tag"), QSize(width, 3)));
    // These must name the first tab from the start, as the first switch uses them to find which
    // key to dim and which marker to clear.
    m_pastButton = m_tabs[0];
    m_pastImage = m_markers[0];
    m_showType = 0;

    m_tvTop = new ui::TableView(this);
    m_tvTop->setObjectName(QStringLiteral("tvTop"));
    m_tvTop->setGeometry(0, kListTop, ui::metrics::screenWidth, ui::Window::mainScreenBounds().height() - kListTop);
    m_tvTop->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_tvTop->setDataSource(this);
    m_tvTop->setDelegate(this);

    enableSharing();
}

void TopOfFriendFund::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    if (m_isShow)
        return;
    showProgressDefaultText();
    // The reply may come after the screen is gone; the guarded pointer is null by then and the
    // callbacks do nothing.
    QPointer<TopOfFriendFund> self(this);
    ComponentsNetWorkManage::shareSingleNetWork()->getMyFriendRank(
        this, ownUserId(), [self](const QVariant &r) { if (self) self->httpFinish(r); },
        [self](const QMXHttpError &) { if (self) self->httpBaseFalid(); });
    // Set on sending, without waiting for the reply, so coming back to the screen while the
    // request is still running does not send another.
    m_isShow = true;
}

void TopOfFriendFund::httpFinish(const QVariant &reply)
{
    m_friendArray.clear();
    for (const QVariant &v : QMXBaseParserJson::arrayParser(reply.toMap(), QStringLiteral("fList"))) {
        // Entries that are not maps are skipped, so there can be fewer rows than entries in the
        // reply. The elements stored must not be null, as standing() and the cells dereference
        // them unchecked.
        if (v.typeId() == QMetaType::QVariantMap)
            m_friendArray << m_userFundParser.parser(v.toMap());
    }
    // A reply is ranked by total assets, whatever tab shows.
    sortForTab(m_friendArray, 0);
    m_tvTop->reloadData();
    dismissProgress();
}

// Has to choose the same figure for each tab as sortForTab(), or the column would show amounts
// other than those the rows are ordered by.
double TopOfFriendFund::amountOn(const UserFund &fund, int tab)
{
    return tab == 1 ? fund.stockAssets : tab == 2 ? fund.fundAssets : fund.tolAssets;
}

void TopOfFriendFund::sortForTab(QList<std::shared_ptr<UserFund>> &funds, int tab)
{
    const auto compare = tab == 1 ? &UserFund::compareStockAssetsByDes
                         : tab == 2 ? &UserFund::compareFundAssetsByDes
                                    : &UserFund::compareTolAssetsByDes;
    // Equal amounts keep the order they had before. As the array is sorted in place, tied players
    // on one tab stay in the order of the ranking applied before it.
    std::stable_sort(funds.begin(), funds.end(), compare);
}

QPushButton *TopOfFriendFund::tabButton(int tag) const
{
    return tag >= 1 && tag <= 3 ? m_tabs[size_t(tag - 1)] : nullptr;
}

QWidget *TopOfFriendFund::tabMarker(int tag) const
{
    return tag >= 1 && tag <= 3 ? m_markers[size_t(tag - 1)] : nullptr;
}

void TopOfFriendFund::btnChangeAction(int tag)
{
    // Tapping the tab already showing changes nothing, and this also keeps the code below from
    // treating one key as both old and new.
    if (tag < 1 || tag > 3 || tag - 1 == m_showType)
        return;
    m_showType = tag - 1;
    QPushButton *key = m_tabs[size_t(tag - 1)];
    auto *marker = qobject_cast<QLabel *>(m_markers[size_t(tag - 1)]);
    const QString pressed = ui::colors::css(investor::colors::buttonPressed);
    auto style = [&pressed](const QColor &colour) {
        return QStringLiteral("QPushButton{background:transparent;border:none;color:%1;}"
                              "QPushButton:pressed{background:%2;}")
            .arg(ui::colors::css(colour), pressed);
    };
    key->setStyleSheet(style(investor::colors::tabOn));
    if (m_pastButton && m_pastButton != key)
        m_pastButton->setStyleSheet(style(investor::colors::tabOff));
    marker->setPixmap(InvestorFundPage::picture(QStringLiteral("main_tag"), marker->size()));
    if (auto *past = qobject_cast<QLabel *>(m_pastImage); past && past != marker)
        past->clear();
    sortForTab(m_friendArray, m_showType);
    m_tvTop->reloadData();
    // Updated last, because the steps above still need the previous key and marker.
    m_pastButton = key;
    m_pastImage = marker;
}

// Walks the list once for the user's own place, counted from 1, and the first three other names.
// For A, the user, B, C, D it gives place 2 and the names A, B and C. Place stays 0 when the user
// is not in the list, and fewer than three others give fewer names.
TopOfFriendFund::Standing TopOfFriendFund::standing() const
{
    Standing s;
    const QString me = ownUserId();
    int named = 0;
    for (int i = 0; i < m_friendArray.size(); ++i) {
        const UserFund &f = *m_friendArray.at(i);
        if (f.userId == me) {
            // Only the first match sets the place; a repeated entry of the user is neither counted
            // again nor listed among the names.
            if (s.place == 0)
                s.place = i + 1;
        } else if (named < 3) {
            // Both strings go in with one arg() call, so a percent marker inside a name is not
            // replaced in turn.
            s.names = named == 0 ? f.name : QStringLiteral("%1、%2").arg(s.names, f.name);
            ++named;
        }
        // With three names found the walk still goes on until the user's own row turns up, which
        // may be far down.
        if (named == 3 && s.place != 0)
            break;
    }
    return s;
}

QString TopOfFriendFund::shortShareText() const
{
    const Standing s = standing();
    return ShortShareText.arg(s.names).arg(s.place);
}

QString TopOfFriendFund::longShareText() const
{
    const Standing s = standing();
    return LongShareText.arg(s.names).arg(s.place);
}

void TopOfFriendFund::WBShareBtnMenuOnClick(int row)
{
    // The texts are built at the moment of the tap, so they follow the ranking then in force.
    share(row, shortShareText(), longShareText());
}

int TopOfFriendFund::numberOfRowsInSection(ui::TableView *, int)
{
    return int(m_friendArray.size());
}

qreal TopOfFriendFund::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return RowHeight;
}

ui::TableViewCell *TopOfFriendFund::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCell(kRankCellId);
    if (!cell)
        cell = new TopOfFriendFundCell;
    // A row outside the list gets the cell as it stands: blank when new, with its earlier content
    // when reused.
    if (indexPath.row < 0 || indexPath.row >= m_friendArray.size())
        return cell;
    const UserFund &f = *m_friendArray.at(indexPath.row);
    QWidget *c = cell->contentView();
    if (auto *head = qobject_cast<QMXHeadView *>(ui::viewWithTag(c, 1)))
        head->showImageViewWithUserInfo(&f, true);
    // A reused cell still holds another player's data, so name and amount are both set on each
    // call.
    qobject_cast<QLabel *>(ui::viewWithTag(c, 2))->setText(f.name);
    qobject_cast<QLabel *>(ui::viewWithTag(c, 3))->setText(CommonUtil::formatDateForDouble(amountOn(f, m_showType)));
    return cell;
}
