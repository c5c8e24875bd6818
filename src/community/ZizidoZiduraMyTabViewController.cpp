/*
 * Shows the user's own community page: a follower count on top and two menus below, with an unread
 * badge on the first menu row. The counts come from one request, repeated on each appearance until
 * a usable reply has set m_myInfoFinish. After that an appearance only looks for CleanMyTabMsgNum,
 * which the messages screen leaves in the shared key store once it has refreshed, and then clears
 * the badge here and on the tab bar. A tap puts what the next screen needs into the same store and
 * then opens that screen by its class name.
 */
#include "community/ZizidoZiduraMyTabViewController.h"

#include "community/CommunityTitleBar.h"
#include "community/ZizidoZiduraViewController.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "core/ZizidoZiduraKeys.h"
#include "net/NetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/ScreenRegistry.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/QMXTabBarController.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcMyTab, "qmx.community.mytab")

namespace {

// The two kinds of cell need separate identifiers: tag 2 is the count in one and the title in the
// other.
const QString kHeaderCell = QStringLiteral("ZizidoZiduraMyTabFansCell");
const QString kMenuCell = QStringLiteral("ZizidoZiduraMyTabCell");
// Where the badge may lie in its row: its right edge is fixed at 250 + 40 = 290, and a wider count
// grows to the left.
constexpr int kBadgeAreaX = 250;
constexpr int kBadgeAreaY = 15;
constexpr int kBadgeAreaWidth = 40;
constexpr int kBadgeHeight = 13;
constexpr int kBadgeMinWidth = 12;

// One menu entry. The screen is a class name, which openScreen looks up in the registry.
QVariantMap menuRow(const QString &icon, const QString &title, const QString &screen)
{
    return {{ZizidoZiduraMyTabViewController::IconKey, icon},
            {ZizidoZiduraMyTabViewController::TitleKey, title},
            {ZizidoZiduraMyTabViewController::ScreenKey, screen}};
}

// Changes the text colour alone by editing a copy of the label's palette; the other colours stay.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The count on the stretched red badge picture.
class CountBadge : public QWidget {
public:
    explicit CountBadge(QWidget *parent) : QWidget(parent)
    {
        // QMarginsF takes left, top, right, bottom, so 7 and 8 are the ends kept in shape while
        // the middle stretches with the count.
        m_image = CommonUtil::stretchableImageWithName(ZizidoZiduraMyTabViewController::BadgeImage,
                                                       QMarginsF(7, 0, 8, 13));
        // Lets a tap on the badge reach the row beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Only the text changes here; the caller sizes the badge with badgeFrame for the same text.
    void setText(const QString &text)
    {
        m_text = text;
        update();
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Without the picture a red pill is drawn instead, its corner radius half the height: 6.5
        // for a badge 13 high.
        if (!m_image.isNull()) {
            m_image.draw(&p, QRectF(rect()));
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(232, 64, 52));
            p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        }
        // The pill branch has switched the pen off, and text is drawn with the pen, so it must be
        // set again here.
        p.setPen(ui::colors::white);
        // badgeFrame measures with this same font; change both together or the count no longer
        // fits its badge.
        p.setFont(ui::systemFont(12));
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    StretchableImage m_image;
    QString m_text;
};

} // namespace

ZizidoZiduraMyTabViewController::ZizidoZiduraMyTabViewController(QWidget *parent) : QMXBaseViewController(parent) {}

// The request callbacks hold a bare this, so the requests must not outlive the page.
ZizidoZiduraMyTabViewController::~ZizidoZiduraMyTabViewController() { removeAllQMXHttpRequest(); }

void ZizidoZiduraMyTabViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    community::setScreenBackground(this, QColor(239, 239, 244));
    CommunityTitleBar title = CommunityTitleBar::create(this, QStringLiteral("我"));
    connect(title.back, &QPushButton::clicked, this, &ZizidoZiduraMyTabViewController::backAction);
    // The order matters. didSelectRowAtIndexPath and cellForRowAtIndexPath go by position: row 0
    // here carries the badge and row 1 is opened as the list of followed users.
    m_firstArray = {menuRow(QStringLiteral("zizidozidura_icon_my_msg"), QStringLiteral("我的消息"),
                            QStringLiteral("ZizidoZiduraMyMessageVC")),
                    menuRow(QStringLiteral("zizidozidura_icon_my_follow"), QStringLiteral("我的关注"), FollowListScreen),
                    menuRow(QStringLiteral("zizidozidura_icon_my_talkie"), QStringLiteral("我的贴子"),
                            QStringLiteral("ZizidoZiduraPlazaAllCreateViewController")),
                    menuRow(QStringLiteral("zizidozidura_icon_my_comment"), QStringLiteral("我的评论"),
                            QStringLiteral("ZizidoZiduraMyCommentVC"))};
    // Here too the position counts: row 0 is opened with the user's id, row 1 without it.
    m_secondArray = {menuRow(QStringLiteral("zizidozidura_icon_my_keep"), QStringLiteral("我的收藏"),
                             QStringLiteral("FavoritesForZizidoZiduraViewController")),
                     menuRow(QStringLiteral("zizidozidura_icon_topic"), QStringLiteral("话题"),
                             QStringLiteral("ZizidoZiduraInsertTopicVC"))};
    m_isShow = true;
    m_tvResult = new ui::TableView(ui::TableView::Style::Plain, this);
    m_tvResult->setObjectName(QStringLiteral("tvResult"));
    // A provisional height; layoutList sets the real one on the first appearance.
    m_tvResult->setGeometry(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth, 100);
    m_tvResult->setBackgroundColor(QColor(239, 239, 244));
    m_tvResult->setDataSource(this);
    m_tvResult->setDelegate(this);
}

void ZizidoZiduraMyTabViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    if (!m_sized) {
        m_sized = true;
        layoutList();
    }
}

// Fills the page below the title bar, with at least 100 of height on a very short page.
void ZizidoZiduraMyTabViewController::layoutList()
{
    m_tvResult->setGeometry(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth,
                            std::max(100, height() - ui::metrics::titleBarHeight));
}

void ZizidoZiduraMyTabViewController::resizeEvent(QResizeEvent *event)
{
    QMXBaseViewController::resizeEvent(event);
    // A resize may come before viewDidLoad has made the table. m_sized is set only on appearing,
    // when the table exists.
    if (m_sized)
        layoutList();
}

void ZizidoZiduraMyTabViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // Until the counts have been loaded, each appearance asks for them again, so a failed load is
    // retried by coming back to the page.
    if (!m_myInfoFinish) {
        getMyInfoWithHttp();
        return;
    }
    const QVariant clean = zizidozidura::value(zizidozidura::CleanMyTabMsgNum);
    // Suppose the badge shows 3 and the user opens his messages: their refresh puts this key, and
    // on return the count goes without a new request.
    if (clean.isValid() && clean.toBool()) {
        m_msgNum.clear();
        m_tvResult->reloadData();
        if (QMXTabBarController *tabs = qmxTabBarController(this)) {
            const QList<QMXTabBarItem *> items = tabs->tabBarView()->items();
            // The tab bar may hold fewer items than expected, so the index is checked before use.
            if (items.size() > ZizidoZiduraViewController::kMyTab)
                items.at(ZizidoZiduraViewController::kMyTab)->setBadgeValue(QString());
        }
        // Spent after one use; left in place, it would wipe a newer count on a later appearance.
        zizidozidura::remove(zizidozidura::CleanMyTabMsgNum);
    }
}

// Fetches the counts again even if they are already loaded, unlike viewDidAppear.
void ZizidoZiduraMyTabViewController::selfAuroRefresh() { getMyInfoWithHttp(); }

void ZizidoZiduraMyTabViewController::backAction() { goBack(); }

void ZizidoZiduraMyTabViewController::getMyInfoWithHttp()
{
    showProgressDefaultText();
    // Taken back until a usable reply arrives, so that a failed reload is tried again on the next
    // appearance. The numbers already shown stay meanwhile.
    m_myInfoFinish = false;
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieGetSquareMyInfo(
        this, Session::current().userId(), [this](const QVariant &reply) { getMyInfoHttpFinish(reply); },
        [this](const QMXHttpError &) { getMyInfoHttpFalid(); });
    // No request object means no reply to wait for, so the progress display started above is ended
    // here.
    if (!sent)
        getMyInfoHttpFalid();
}

// Each early return leaves m_myInfoFinish false, so the next appearance asks again, and keeps the
// earlier counts.
void ZizidoZiduraMyTabViewController::getMyInfoHttpFinish(const QVariant &reply)
{
    // Comes before the checks so that the progress display ends on each way out.
    dismissProgress();
    if (reply.metaType().id() != QMetaType::QVariantMap || reply.toMap().isEmpty())
        return;
    const QVariantMap map = reply.toMap();
    // A reply without the user object carries no counts; at most it has a message to show.
    if (!map.contains(QStringLiteral("squareUser"))) {
        const QString msg = QMXBaseParserJson::stringParser(map, QStringLiteral("msg"));
        if (!msg.isEmpty())
            showToast(msg);
        return;
    }
    const QVariant user = map.value(QStringLiteral("squareUser"));
    if (user.metaType().id() != QMetaType::QVariantMap || user.toMap().isEmpty())
        return;
    m_myInfoFinish = true;
    // Both counts stay text: this one is shown as it is, and badgeFrame turns the other into a
    // number only to decide whether a badge is due.
    m_atMyNum = QMXBaseParserJson::stringParser(user, QStringLiteral("atMyCount"));
    m_msgNum = QMXBaseParserJson::stringParser(user, QStringLiteral("msgCount"));
    m_tvResult->reloadData();
}

void ZizidoZiduraMyTabViewController::getMyInfoHttpFalid()
{
    m_myInfoFinish = false;
    httpBaseFalid();
    dismissProgress();
}

// An empty rectangle means no badge. That is the answer for an empty text, for one that is no
// whole number such as "abc", and for "0" or less.
QRect ZizidoZiduraMyTabViewController::badgeFrame(const QString &msgNum)
{
    bool ok = false;
    const qint64 count = msgNum.toLongLong(&ok);
    if (msgNum.isEmpty() || !ok || count < 1)
        return {};
    const int textWidth = QFontMetrics(ui::systemFont(12)).horizontalAdvance(msgNum);
    // Room for the picture's round caps around the count.
    const int width = std::min(kBadgeAreaWidth, std::max(kBadgeMinWidth, textWidth + 12));
    // Aligned right. A count 7 wide gives a badge of 7 + 12 = 19 at x 271; one 35 wide would need
    // 47, is cut to 40 and starts at 250.
    return QRect(kBadgeAreaX + kBadgeAreaWidth - width, kBadgeAreaY, width, kBadgeHeight);
}

// ---- the table ----------------------------------------------------------------------------------

int ZizidoZiduraMyTabViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    // Section 0 is the follower count, 1 the first menu and 2 the second. The cell and tap methods
    // use the same mapping.
    return section == 0 ? 1 : section == 1 ? int(m_firstArray.size()) : section == 2 ? int(m_secondArray.size()) : 0;
}

qreal ZizidoZiduraMyTabViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // The follower cell's labels end at 24 + 34 = 58, within 65. In a menu row of 44 the 24-high
    // icon has 10 above and below.
    return indexPath.section == 0 ? 65 : 44;
}

qreal ZizidoZiduraMyTabViewController::heightForHeaderInSection(ui::TableView *, int section)
{
    return section == 0 ? 20 : 0;
}

ui::TableViewCell *ZizidoZiduraMyTabViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                        const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        ui::TableViewCell *cell = tableView->dequeueReusableCell(kHeaderCell);
        // The labels are built once per cell; a reused cell only gets a new text, found through
        // its tag.
        if (!cell) {
            cell = new ui::TableViewCell(kHeaderCell);
            auto *caption = new QLabel(QStringLiteral("粉丝"), cell->contentView());
            caption->setGeometry(0, 6, ui::metrics::screenWidth, 16);
            caption->setAlignment(Qt::AlignCenter);
            caption->setFont(ui::systemFont(12));
            setTextColor(caption, QColor(177, 178, 164));
            auto *count = new QLabel(cell->contentView());
            ui::setTag(count, 2);
            count->setGeometry(0, 24, ui::metrics::screenWidth, 34);
            count->setAlignment(Qt::AlignCenter);
            count->setFont(ui::systemFont(27));
            setTextColor(count, QColor(76, 152, 255));
        }
        // The cast is unchecked, so tag 2 in a cell with this identifier must remain a QLabel.
        static_cast<QLabel *>(ui::viewWithTag(cell->contentView(), 2))->setText(m_atMyNum);
        return cell;
    }
    const QList<QVariantMap> &rows = indexPath.section == 1 ? m_firstArray : m_secondArray;
    ui::TableViewCell *cell = tableView->dequeueReusableCell(kMenuCell);
    if (!cell) {
        cell = new ui::TableViewCell(kMenuCell);
        cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
        auto *icon = new QLabel(cell->contentView());
        // Tags 1, 2 and 3 are the icon, the title and the badge. The filling code below finds and
        // casts them by these numbers.
        ui::setTag(icon, 1);
        icon->setGeometry(15, 10, 24, 24);
        icon->setScaledContents(true);
        auto *title = new QLabel(cell->contentView());
        ui::setTag(title, 2);
        title->setGeometry(52, 0, 180, 44);
        title->setFont(ui::systemFont(16));
        setTextColor(title, QColor(76, 76, 76));
        auto *badge = new CountBadge(cell->contentView());
        ui::setTag(badge, 3);
        badge->hide();
    }
    if (indexPath.row < 0 || indexPath.row >= rows.size())
        return cell;
    const QVariantMap &row = rows.at(indexPath.row);
    static_cast<QLabel *>(ui::viewWithTag(cell->contentView(), 1))
        ->setPixmap(QPixmap::fromImage(CommonUtil::bundleImage(row.value(IconKey).toString())));
    static_cast<QLabel *>(ui::viewWithTag(cell->contentView(), 2))->setText(row.value(TitleKey).toString());
    auto *badge = static_cast<CountBadge *>(ui::viewWithTag(cell->contentView(), 3));
    // Only the first row of the first menu can have a badge; the others get the empty rectangle.
    const QRect frame = indexPath.section == 1 && indexPath.row == 0 ? badgeFrame(m_msgNum) : QRect();
    // Set for hiding as well as showing, since a reused cell may still carry the badge of the row
    // it served before.
    badge->setVisible(!frame.isEmpty());
    if (!frame.isEmpty()) {
        badge->setGeometry(frame);
        badge->setText(m_msgNum);
    }
    return cell;
}

void ZizidoZiduraMyTabViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    using namespace zizidozidura;
    const QString me = Session::current().userId();
    if (indexPath.section == 0) {
        // Followers and followed users share one screen, which is told apart by this title and
        // flag. They are put before it opens; row 1 of the first menu puts the opposite flag.
        put(MyFollowListTitle, QStringLiteral("粉丝"));
        put(MyFollowListIsAtMy, true);
        put(PlazaUserId, me);
        openScreen(FollowListScreen);
        return;
    }
    const QList<QVariantMap> &rows = indexPath.section == 1 ? m_firstArray : m_secondArray;
    if (indexPath.row < 0 || indexPath.row >= rows.size())
        return;
    const QString screen = rows.at(indexPath.row).value(ScreenKey).toString();
    if (indexPath.section == 1) {
        // Each row of the first menu is opened for the user himself, so his id is put whichever
        // one is tapped.
        put(PlazaUserId, me);
        if (indexPath.row == 1) {
            put(MyFollowListTitle, QStringLiteral("关注"));
            put(MyFollowListIsAtMy, false);
        }
    } else if (indexPath.row == 0) {
        put(PlazaUserId, me);
    }
    openScreen(screen);
}

// A menu row may name a class that is not registered, so the registry is asked before any
// navigation.
void ZizidoZiduraMyTabViewController::openScreen(const QString &className)
{
    if (!ui::ScreenRegistry::instance().contains(className)) {
        // Pages still to come: the tap is noted, nothing opens.
        qCInfo(lcMyTab) << "no screen" << className << "yet";
        return;
    }
    pageToNotOnlyOnePageWithName(className);
}
