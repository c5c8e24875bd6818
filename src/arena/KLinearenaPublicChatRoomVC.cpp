/*
 * Shows the discussion board as a table of posts and loads its pages. First load, pull-down,
 * pull-up and the return from the composer all go through send, which admits one request at a
 * time. The answer is handled in requestFinished, where the list's bDragDir decides whether the
 * page replaces m_tableData or is appended to it, so callers set that flag before they ask. Row
 * heights and cell layouts are computed separately from the same text width and must stay in step.
 */
#include "arena/KLinearenaPublicChatRoomVC.h"

#include "arena/ArenaPalette.h"
#include "arena/ArenaViews.h"
#include "arena/KLinearenaPublicMainVC.h"
#include "arena/PublicHomePalette.h"
#include "core/Session.h"
#include "core/VeDateUtil.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <qdrawutil.h>

#include <algorithm>

namespace {

// The caps are the picture's unstretched left and top margins; paintEvent derives the right and
// bottom ones so that a single pixel is left to stretch. A picture 50 wide gives 21 on the left,
// 50 - 21 - 1 = 28 on the right and 1 in the middle.
constexpr int LeftCap = 21;
constexpr int TopCap = 25;
constexpr QColor NameText(40, 44, 52);
constexpr QColor PostText(30, 30, 30);

// A bundle picture stretched from its caps: the corners keep their size, the middle stretches.
class CappedPicture : public QWidget {
public:
    CappedPicture(const QString &name, QWidget *parent) : QWidget(parent), m_picture(platform::Bundle::image(name))
    {
        setProperty("picture", name);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QSizeF size = m_picture.deviceIndependentSize();
        // A picture narrower than the cap, or one that failed to load with size 0, would give a
        // negative margin; it is held at 0.
        const int right = std::max(0, int(size.width()) - LeftCap - 1);
        const int bottom = std::max(0, int(size.height()) - TopCap - 1);
        qDrawBorderPixmap(&p, rect(), QMargins(LeftCap, TopCap, right, bottom), m_picture);
    }

private:
    QPixmap m_picture;
};

// A post: 101 avatar, 102 name, 103 text, 104 time, 105 bubble, 107 the key over the bubble.
class PostCell : public ui::TableViewCell {
public:
    PostCell() : ui::TableViewCell(KLinearenaPublicChatRoomVC::CellId)
    {
        setBackgroundColor(arena::colors::room);
        setSelectionStyle(SelectionStyle::None);
        QWidget *content = contentView();
        avatar = new QMXHeadView(QRect(12, 10, 40, 40), content);
        ui::setTag(avatar, 101);
        name = arenaviews::label(content, QRect(64, 4, 260, 18), 12, arena::publiccolors::gold);
        name->setTextFormat(Qt::PlainText);
        ui::setTag(name, 102);
        time = arenaviews::label(content, QRect(330, 4, 220, 18), 11, arena::publiccolors::dimText, Qt::AlignRight | Qt::AlignVCenter);
        ui::setTag(time, 104);
        bubble = new CappedPicture(KLinearenaPublicChatRoomVC::Bubble, content);
        ui::setTag(bubble, 105);
        key = new QPushButton(content);
        key->setFlat(true);
        key->setStyleSheet(QStringLiteral("QPushButton { background:transparent; border:none; }"));
        key->setProperty("picture", KLinearenaPublicChatRoomVC::Bubble);
        ui::setTag(key, 107);
        text = arenaviews::label(content, QRect(78, 30, 100, 20), 14, PostText, Qt::AlignLeft | Qt::AlignTop);
        // Posts are other players' words: plain text, never markup.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        // The label lies over the key, so it lets mouse events through; otherwise a tap on the
        // words would not reach the key.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        ui::setTag(text, 103);
    }
    // Lays the cell out for one post; a reused cell gets its texts and frames set anew. At a width
    // of 568 the time starts at 330, the name gets min(260, 330 - 6 - 64) = 260 and the text 568 -
    // 92 = 476.
    void fill(const KLinearenaPublicDiscuss &post, qreal viewWidth, qreal height)
    {
        avatar->showImageViewWithUserInfo(&post, false);
        name->setText(post.name);
        time->setText(VeDateUtil::dateFormatter(post.createTime));
        // The time stands at the right edge; the name ends clear of it.
        time->setGeometry(int(viewWidth) - 238, 4, 220, 18);
        name->setGeometry(64, 4, std::min(260, time->x() - 6 - 64), 18);
        const int textWidth = int(viewWidth) - KLinearenaPublicChatRoomVC::TextInset;
        text->setText(post.content);
        // The height of 20000 is just a generous bound, so that the wrapped text is measured in
        // full rather than cut.
        const QRect measured = QFontMetrics(text->font()).boundingRect(QRect(0, 0, textWidth, 20000), Qt::TextWordWrap, post.content);
        text->setGeometry(74, 32, textWidth, measured.height());
        // The bubble starts 14 left of the text and ends 12 right of it. For a text 40 high the
        // row is 90 and the bubble 60, reaching from 24 to 84, while the text ends at 72.
        const QRect bubbleFrame(60, 24, textWidth + 26, std::max(36, int(height) - 30));
        bubble->setGeometry(bubbleFrame);
        key->setGeometry(bubbleFrame);
        // The order matters: the key goes to the bottom first, then the bubble below it, which
        // leaves the picture lowest, the key above it and the text on top.
        key->lower();
        bubble->lower();
    }
    QMXHeadView *avatar;
    QLabel *name;
    QLabel *time;
    QWidget *bubble;
    QPushButton *key;
    QLabel *text;
};

} // namespace

KLinearenaPublicChatRoomVC::KLinearenaPublicChatRoomVC(QWidget *parent) : ArenaLandscapeScreen(parent)
{
    const arenaviews::TopBar bar = arenaviews::topBar(this, landscapeWidth(), TopBarHeight, QStringLiteral("擂台讨论区"));
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    m_write = arenaviews::button(bar.bar, QRect(landscapeWidth() - 76, 5, 66, 30), QStringLiteral("kline_buy_btn_bg"), QStringLiteral("发言"));
    m_write->setObjectName(QStringLiteral("btnWrite"));
    connect(m_write, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

    m_list = new QMXRefreshTableView(QRect(0, TopBarHeight, landscapeWidth(), landscapeHeight() - TopBarHeight), QMXRefreshTableView::HeaderAndFooter, this);
    m_list->setObjectName(QStringLiteral("refreshTableView"));
    m_list->setTableViewStyle(QMXRefreshTableView::StyleBlack);
    m_list->tableView()->setBackgroundColor(arena::colors::room);
    m_list->tableView()->registerCellFactory(CellId, [] { return new PostCell; });
}

KLinearenaPublicChatRoomVC::~KLinearenaPublicChatRoomVC()
{
    // The table is a child widget and outlives this destructor's body, being deleted later by the
    // QWidget base. Without the detaching it could call back into an object whose overrides and
    // posts are already gone.
    m_list->tableView()->setDataSource(nullptr);
    m_list->tableView()->setDelegate(nullptr);
}

void KLinearenaPublicChatRoomVC::viewDidLoad()
{
    ArenaLandscapeScreen::viewDidLoad();
    // The longer side is taken because the widget may still have its portrait size here; row
    // heights and cells both use this value.
    m_viewWidth = std::max(width(), height());
    m_list->setRefreshTableViewDelegate(this);
    m_tableData.clear();
    m_list->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_bReqFinished = true;
    // Marks the first load as a newest page, so its answer replaces the list's content.
    m_list->bDragDir = true;
    m_list->hide();
    requestLastestData(QStringLiteral("0"));
}

void KLinearenaPublicChatRoomVC::viewDidAppear(bool animated)
{
    ArenaLandscapeScreen::viewDidAppear(animated);
    if (getValueFromModelDictionary(publichomekeys::Model, publichomekeys::AddDiscuss).isValid()) {
        m_list->bDragDir = true;
        requestLastestData(QStringLiteral("0"));
        // The value is removed once used; left in place, it would reload the board at each later
        // appearance.
        removeParamFromModelDictionary(publichomekeys::Model, publichomekeys::AddDiscuss);
    }
}

void KLinearenaPublicChatRoomVC::requestLastestData(const QString &time) { send(true, time); }

void KLinearenaPublicChatRoomVC::requestMoreData(const QString &time) { send(false, time); }

void KLinearenaPublicChatRoomVC::send(bool newest, const QString &time)
{
    // A call made while another request runs is dropped, not queued.
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    QPointer<KLinearenaPublicChatRoomVC> self(this);
    const auto finish = [self](const QVariant &reply) {
        if (self)
            self->requestFinished(reply);
    };
    const auto fail = [self](const QMXHttpError &) {
        if (self)
            self->requestFailed();
    };
    ComponentsNetWorkManage *net = ComponentsNetWorkManage::shareSingleNetWork();
    const QString user = Session::current().userId();
    const QPointer<QMXHttpRequest> sent = newest ? net->reqKlinePublicGameDiscussLastestList(this, user, time, finish, fail)
                                                 : net->reqKlinePublicGameDiscussMoreList(this, user, time, finish, fail);
    // No request object means that no callback will come, so the failure path has to reopen the
    // gate and end the loading state.
    if (!sent)
        requestFailed();
}

void KLinearenaPublicChatRoomVC::requestFinished(const QVariant &reply)
{
    ++m_answers;
    dismissProgress();
    m_bReqFinished = true;
    QList<KLinearenaPublicDiscuss> posts;
    for (const QVariant &item : reply.toMap().value(QStringLiteral("list")).toList()) {
        // Entries that are not maps are skipped, so a malformed item costs one post and not the
        // page.
        if (item.typeId() == QMetaType::QVariantMap)
            posts << m_parser.parserKLinearenaPublicDiscuss(item);
    }
    if (!posts.isEmpty()) {
        // The flag is read when the answer arrives. A newest page clears the old posts before the
        // common append below; an older page is added behind them.
        if (m_list->bDragDir) {
            m_list->bRDLoading = false;
            m_list->headerViewFinish();
            m_tableData.clear();
        } else {
            m_list->bNDLoading = false;
            m_list->footerViewFinish();
        }
        m_list->show();
        m_tableData << posts;
        m_list->reloadData();
    } else {
        // An empty page ends both loading states, whichever way the user pulled, and keeps the
        // posts already held. The footer then shows that there is no more.
        m_list->bRDLoading = false;
        m_list->bNDLoading = false;
        m_list->headerViewFinish();
        m_list->footerViewNoData();
    }
    // Has the last word on visibility: the list is hidden when no post is held, as after an empty
    // first page.
    m_list->setVisible(!m_tableData.isEmpty());
}

void KLinearenaPublicChatRoomVC::requestFailed()
{
    ++m_answers;
    dismissProgress();
    m_bReqFinished = true;
    showToastWithGravity(QStringLiteral("查询信息失败"), QMXToastGravityBottom, 1500);
    m_list->bRDLoading = false;
    m_list->bNDLoading = false;
    // The posts stay untouched; just the loading flags and the header and footer are reset so that
    // another pull can start.
    m_list->headerViewFinish();
    m_list->footerViewNoData();
}

void KLinearenaPublicChatRoomVC::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    m_list->bRDLoading = true;
    m_list->bDragDir = true;
    requestLastestData(QStringLiteral("0"));
}

void KLinearenaPublicChatRoomVC::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    m_list->bNDLoading = true;
    m_list->bDragDir = false;
    // The last post is the oldest one held, and its time is the point from which older posts are
    // asked. The empty case is tested first because last() must not be called on an empty list.
    requestMoreData(m_tableData.isEmpty() ? QString() : m_tableData.last().createTime);
}

// Works without a cell, so the table can ask for heights before any cell exists. Width, wrapping
// and font size have to match those in PostCell::fill, or the text would outgrow its bubble. A
// text 17 high gives 67 and is raised to 72; one 34 high gives 84.
qreal KLinearenaPublicChatRoomVC::rowHeightFor(const QString &content, qreal viewWidth)
{
    const QFontMetrics metrics(ui::systemFont(14));
    const QRect box = metrics.boundingRect(QRect(0, 0, int(viewWidth) - TextInset, 20000), Qt::TextWordWrap, content);
    return std::max<qreal>(CellHeight, box.height() + 50);
}

qreal KLinearenaPublicChatRoomVC::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return CellHeight;
    return rowHeightFor(m_tableData.at(indexPath.row).content, m_viewWidth);
}

ui::TableViewCell *KLinearenaPublicChatRoomVC::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The cast relies on the constructor having registered a PostCell factory for this id.
    auto *cell = static_cast<PostCell *>(tableView->dequeueReusableCell(CellId, indexPath));
    if (indexPath.row >= 0 && indexPath.row < m_tableData.size())
        cell->fill(m_tableData.at(indexPath.row), m_viewWidth, heightForRowAtIndexPath(tableView, indexPath));
    return cell;
}

void KLinearenaPublicChatRoomVC::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void KLinearenaPublicChatRoomVC::leftButtonClicked() { dismissModalLandscapeViewController(); }

void KLinearenaPublicChatRoomVC::rightButtonClicked()
{
    // The composer is opened by name and returns nothing directly; viewDidAppear learns of a sent
    // post through the shared dictionary.
    pagePresentModalLandscapeViewControllerForName(QStringLiteral("KLinearenaPublicAddChatVC"));
}
