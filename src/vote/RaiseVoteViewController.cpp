/*
 * Lets a user compose a stock-pick vote and send it. Stocks come in from the stock keyboard and
 * friends from the selector, both through delegate calls, and are held in m_tableData, m_friendIds
 * and m_friendNames until raisePressed() checks them. A valid vote may first be announced on the
 * square and is then launched; raiseFinished() or raiseFailed() ends the attempt. m_bReqFinished
 * and m_bCanRaise together block a second launch, while m_bCanOperate blocks the back key once the
 * vote has been accepted.
 */
#include "vote/RaiseVoteViewController.h"

#include "vote/RoraduroDict.h"
#include "vote/StockPickPalette.h"
#include "vote/VoteChrome.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXScrollView.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "market/StockKeyboard.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/NetWorkManage.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

const QString CellIdentifier = QStringLiteral("stockListCellIdentifier");
enum StockTag { CodeTag = 1000, NameTag = 1001, SpareTag = 1002 };

constexpr int kTitleTop = 96;
constexpr int kListTop = 172;
// Below the stock list, in order: the friends' row, the square-post option and the raise key,
// with this much room under the key. The list takes what the window leaves (220 points on the
// taller phone); its rows scroll, so on the smaller phone the raise key stays in view.
constexpr int kFriendsGap = 12;
constexpr int kShareGap = 46;
constexpr int kRaiseGap = 44;
constexpr int kRaiseHeight = 40;
constexpr int kBottomMargin = 34;
// Adds up to 12 + 46 + 44 + 40 + 34 = 176. In a window 568 high the list, which starts at 172,
// gets 568 - 172 - 176 = 220.
constexpr int kBelowList = kFriendsGap + kShareGap + kRaiseGap + kRaiseHeight + kBottomMargin;
// The lower bound wins in a very short window; the rows below the list then move down past the
// space reserved for them.
constexpr int kMinListHeight = 88; // two rows
constexpr int kNamesHeight = 30;

// A small grey label at a fixed place; the parent widget owns it, so callers may ignore the
// result.
QLabel *caption(const QString &text, QWidget *parent, const QRect &frame)
{
    auto *l = new QLabel(text, parent);
    l->setFont(ui::systemFont(13));
    ui::setTextColor(l, stockpick::colors::rowMeta);
    l->setGeometry(frame);
    return l;
}

// One chosen stock: its code (1000) and name (1001); 1002 stays empty. The list is always being
// edited: the round red control on the left asks for the row's delete confirmation, as a swipe
// does.
class StockListCell : public ui::TableViewCell {
public:
    StockListCell() : ui::TableViewCell(Style::Default, CellIdentifier)
    {
        setBackgroundColor(Qt::white);
        QWidget *content = contentView();
        m_deleteControl = new QPushButton(QStringLiteral("−"), content);
        m_deleteControl->setObjectName(QStringLiteral("deleteControl"));
        m_deleteControl->setFocusPolicy(Qt::NoFocus);
        m_deleteControl->setFont(ui::systemFont(16, true));
        m_deleteControl->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border-radius:10px;padding:0 0 2px 0;}")
                                           .arg(ui::colors::css(stockpick::colors::notVoted)));
        // The cell keeps no pointer to its table, so it climbs the parents to find it. The row is
        // asked for at the moment of the tap, because cells are reused and rows move up after a
        // deletion.
        QObject::connect(m_deleteControl, &QPushButton::clicked, this, [this] {
            for (QWidget *p = parentWidget(); p; p = p->parentWidget()) {
                if (auto *table = qobject_cast<ui::TableView *>(p)) {
                    table->showDeleteConfirmationForRow(table->indexPathForCell(this), true);
                    return;
                }
            }
        });
        const auto label = [content](int tag, int size, const QColor &color) {
            auto *l = new QLabel(content);
            // Plain text, so that characters such as "<" in a stock's name are shown and not read
            // as markup.
            l->setTextFormat(Qt::PlainText);
            l->setFont(ui::systemFont(size));
            ui::setTextColor(l, color);
            ui::setTag(l, tag);
            return l;
        };
        m_code = label(CodeTag, 13, stockpick::colors::rowMeta);
        m_name = label(NameTag, 15, stockpick::colors::rowTitle);
        m_spare = label(SpareTag, 13, stockpick::colors::rowMeta);
    }
    // Cells are reused, so each label is set here, the empty one included; otherwise text from an
    // earlier row could remain.
    void fill(const StockInformation &stock)
    {
        m_code->setText(stock.fdm);
        m_name->setText(stock.jc);
        m_spare->setText(QString());
        layoutSubviews();
    }

protected:
    void layoutSubviews() override
    {
        // The base class lays out first and the fixed frames follow, so these have the last word.
        // From left to right: the control from 12, the name from 44, the code from 160 and the
        // spare label from 250.
        ui::TableViewCell::layoutSubviews();
        m_deleteControl->setGeometry(12, 12, 20, 20);
        m_name->setGeometry(44, 12, 110, 20);
        m_code->setGeometry(160, 12, 90, 20);
        m_spare->setGeometry(250, 12, 40, 20);
    }

private:
    QPushButton *m_deleteControl;
    QLabel *m_code;
    QLabel *m_name;
    QLabel *m_spare;
};

} // namespace

RaiseVoteViewController::RaiseVoteViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = votechrome::setUp(this, QStringLiteral("发起选股投票"));
    // Goes through backPressed() and not straight to goBack(), so that the key can be blocked
    // after a successful raise.
    connect(bar.back, &QPushButton::clicked, this, [this] { backPressed(); });
}

// The selector, the keyboard and the table each hold a pointer to this screen. They are detached
// first so that none of them calls back into a destroyed object; each may still be null if it was
// never created.
RaiseVoteViewController::~RaiseVoteViewController()
{
    if (m_friendSelector)
        m_friendSelector->setSelectorDelegate(nullptr);
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
    if (m_viewStockTableView) {
        m_viewStockTableView->setDataSource(nullptr);
        m_viewStockTableView->setDelegate(nullptr);
    }
}

void RaiseVoteViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const int w = ui::metrics::screenWidth;
    // The list takes the height left over, and everything below is placed from its lower edge. The
    // frames are worked out once, from the height the window has at this moment.
    const int listHeight = std::max(kMinListHeight, height() - kListTop - kBelowList);
    const int friendsTop = kListTop + listHeight + kFriendsGap;
    const int shareTop = friendsTop + kShareGap;
    caption(QStringLiteral("投票标题"), this, QRect(15, 72, 120, 20));
    m_raiseVoteTitle = new QLineEdit(this);
    m_raiseVoteTitle->setObjectName(QStringLiteral("raiseVoteTitle"));
    m_raiseVoteTitle->setGeometry(15, kTitleTop, w - 30, 36);
    m_raiseVoteTitle->setFont(ui::systemFont(15));
    m_raiseVoteTitle->setPlaceholderText(QStringLiteral("例如：下周最看好哪只（最多16个字）"));
    m_raiseVoteTitle->setStyleSheet(QStringLiteral("QLineEdit{background:%1;border:1px solid %2;border-radius:4px;padding:0 6px;color:%3;}")
                                        .arg(ui::colors::css(stockpick::colors::field), ui::colors::css(stockpick::colors::fieldEdge),
                                             ui::colors::css(stockpick::colors::rowTitle)));
    // Return only closes the keyboard; the vote is sent by the raise key alone.
    connect(m_raiseVoteTitle, &QLineEdit::returnPressed, this, [this] { endEditing(); });

    caption(QStringLiteral("候选股票（2-10只）"), this, QRect(15, kListTop - 26, 160, 20));
    m_addStockButton = votechrome::outlineKey(QStringLiteral("+ 添加股票"), this, QRect(w - 105, kListTop - 31, 90, 26));
    m_addStockButton->setObjectName(QStringLiteral("addStockButton"));
    connect(m_addStockButton, &QPushButton::clicked, this, [this] { addStockPressed(); });

    m_viewStockTableView = new ui::TableView(ui::TableView::Style::Plain, this);
    m_viewStockTableView->setObjectName(QStringLiteral("viewStockTableView"));
    m_viewStockTableView->setGeometry(0, kListTop, w, listHeight);
    m_viewStockTableView->setBackgroundColor(Qt::white);
    m_viewStockTableView->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    m_viewStockTableView->setSeparatorColor(stockpick::colors::separator);
    // Registered before the data source is set, so the factory is known by the time a row is asked
    // for. cellForRowAtIndexPath() relies on it: its cast is valid only because this identifier
    // yields StockListCell objects.
    m_viewStockTableView->registerCellFactory(CellIdentifier, [] { return new StockListCell; });
    m_viewStockTableView->setDataSource(this);
    m_viewStockTableView->setDelegate(this);
    // Keeps the rows in editing mode; a confirmed deletion comes back through
    // commitEditingStyle().
    m_viewStockTableView->setEditing(true);

    m_inviteButton = votechrome::outlineKey(QStringLiteral("邀请好友"), this, QRect(15, friendsTop, 80, kNamesHeight));
    m_inviteButton->setObjectName(QStringLiteral("inviteButton"));
    connect(m_inviteButton, &QPushButton::clicked, this, [this] { inviteFriendsPressed(); });
    m_namelbScrollView = new QMXScrollView(QRect(105, friendsTop, w - 120, kNamesHeight), this);
    m_namelbScrollView->setObjectName(QStringLiteral("namelbScrollView"));

    m_ivShareIndicate = new QLabel(this);
    m_ivShareIndicate->setObjectName(QStringLiteral("ivShareIndicate"));
    m_ivShareIndicate->setGeometry(15, shareTop + 4, 20, 20);
    m_ivShareIndicate->setScaledContents(true);
    caption(QStringLiteral("同时发布到股友广场"), this, QRect(42, shareTop + 4, 200, 20));
    // A transparent button over both the tick and its caption. It is created after them and so
    // lies on top, which makes the whole 230 by 28 area one switch.
    m_shareButton = new QPushButton(this);
    m_shareButton->setObjectName(QStringLiteral("shareButton"));
    m_shareButton->setGeometry(10, shareTop, 230, 28);
    m_shareButton->setFlat(true);
    m_shareButton->setFocusPolicy(Qt::NoFocus);
    m_shareButton->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    connect(m_shareButton, &QPushButton::clicked, this, [this] { shareTogglePressed(); });

    m_raiseButton = votechrome::actionKey(QStringLiteral("发起投票"), this, QRect(15, shareTop + kRaiseGap, w - 30, kRaiseHeight));
    m_raiseButton->setObjectName(QStringLiteral("raiseButton"));
    connect(m_raiseButton, &QPushButton::clicked, this, [this] { raisePressed(); });

    // Posting to the square is on by default. The flag and the picture are set separately and must
    // agree, here as in shareTogglePressed().
    m_bShareTalkie = true;
    m_ivShareIndicate->setPixmap(platform::Bundle::image(QStringLiteral("qmxpublic_btn1_select1"), QSize(20, 20)));
}

void RaiseVoteViewController::mousePressEvent(QMouseEvent *event)
{
    // A press that lands on the page itself, outside the controls, closes the keyboard.
    endEditing();
    QMXBaseViewController::mousePressEvent(event);
}

void RaiseVoteViewController::endEditing()
{
    // The title field does not exist before viewDidLoad().
    if (!m_raiseVoteTitle)
        return;
    // Two separate things: the app's own soft keyboard is told to go, and the field gives up its
    // Qt focus.
    ui::SoftKeyboard::shared().resignFirstResponder(m_raiseVoteTitle);
    m_raiseVoteTitle->clearFocus();
}

void RaiseVoteViewController::backPressed()
{
    // After a successful raise the flag is false and raiseFinished() has already called goBack();
    // without this test a tap in that moment would go back a second time.
    if (m_bCanOperate)
        goBack();
}

// ---- stocks ----

void RaiseVoteViewController::addStockPressed()
{
    // Created on first use and kept, so the delegate is set only once and later presses just show
    // the same keyboard.
    if (!m_keyboard) {
        m_keyboard = StockKeyboard::createStockKeyboard();
        m_keyboard->setDelegate(this);
        m_keyboard->setIsClickOkDimiss(true);
    }
    m_keyboard->showKeyboard();
}

void RaiseVoteViewController::keyboardSelectStock(const StockInformation &info, int)
{
    // The limit is tested before the duplicates, so with a full list even a stock that is already
    // in it brings up the "too many" toast.
    if (m_tableData.size() >= kMaxStocks) {
        showToastCenter(TooManyToast);
        return;
    }
    for (const StockInformation &s : m_tableData) {
        // A stock is identified by its code alone; the comparison is exact and case-sensitive, and
        // the name plays no part.
        if (s.fdm == info.fdm) {
            showToastCenter(DuplicateToast);
            return;
        }
    }
    m_tableData.append(info);
    reloadStocks();
}

void RaiseVoteViewController::removeStockAt(int row)
{
    // The row comes from the table's editing callback; one that no longer matches the data is
    // ignored.
    if (row < 0 || row >= m_tableData.size())
        return;
    m_tableData.removeAt(row);
    reloadStocks();
}

// Called after each change to m_tableData, since the table shows a change only when told to
// reload. The reload comes first so that the content height below is that of the new rows.
void RaiseVoteViewController::reloadStocks()
{
    m_viewStockTableView->reloadData();
    // The end of the list stays in view.
    const qreal content = m_viewStockTableView->contentSize().height();
    const qreal view = m_viewStockTableView->height();
    // With 220 of content in a view 132 high the offset is 88, which puts the last row at the
    // lower edge. Content that fits gets 0, as a negative offset would push the rows down.
    m_viewStockTableView->setContentOffset(QPointF(0, content > view ? content - view : 0));
}

ui::TableViewCell *RaiseVoteViewController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<StockListCell *>(tableView->dequeueReusableCell(CellIdentifier, indexPath));
    // For a row outside the data the cell is returned without being filled.
    if (indexPath.row >= 0 && indexPath.row < m_tableData.size())
        cell->fill(m_tableData.at(indexPath.row));
    return cell;
}

void RaiseVoteViewController::commitEditingStyle(ui::TableView *, ui::TableViewEditingStyle style, const ui::IndexPath &indexPath)
{
    // Other editing styles are ignored. removeStockAt() drops the stock and reloads the table, so
    // the row needs no separate removal.
    if (style == ui::TableViewEditingStyle::Delete)
        removeStockAt(indexPath.row);
}

// ---- friends and the square ----

void RaiseVoteViewController::inviteFriendsPressed()
{
    endEditing();
    if (!m_friendSelector) {
        // The same selector is presented again each time, and its answer arrives in
        // FriendObjsSelectorRightButtonClicked().
        m_friendSelector = new FriendObjsSelector;
        m_friendSelector->setSelectorDelegate(this);
    }
    pagePresentModalViewController(m_friendSelector);
}

// Only the two ready-made strings are used, not the list of friends: the ids go out with the vote,
// the names are shown in the strip. A new choice replaces the previous one as a whole.
void RaiseVoteViewController::FriendObjsSelectorRightButtonClicked(QAbstractButton *, const QList<FriendBaseItem> &,
                                                                   const QString &nameStr, const QString &userIdsStr)
{
    m_friendIds = userIdsStr;
    m_friendNames = nameStr;
    QWidget *content = m_namelbScrollView->contentView();
    // The label of the previous choice is removed first, or the two would be drawn over each
    // other. Only direct children are taken, because deleting a label also deletes what is nested
    // in it.
    qDeleteAll(content->findChildren<QLabel *>(Qt::FindDirectChildrenOnly));
    const QFont font = ui::systemFont(13);
    // Measured with the same font the label gets, so the names fit on one line without being cut.
    const int textWidth = QFontMetrics(font).horizontalAdvance(nameStr);
    auto *names = new QLabel(nameStr, content);
    names->setObjectName(QStringLiteral("friendNamesLabel"));
    names->setTextFormat(Qt::PlainText);
    names->setFont(font);
    ui::setTextColor(names, stockpick::colors::names);
    names->setStyleSheet(QStringLiteral("background:transparent;"));
    names->setGeometry(0, 5, textWidth, 20);
    names->show();
    const int stripWidth = m_namelbScrollView->width();
    // Never narrower than the strip: in a strip 200 wide, names of 80 give a content of 200 and
    // nothing to scroll, while names of 350 give 350.
    m_namelbScrollView->setContentSize(QSizeF(std::max(textWidth, stripWidth), m_namelbScrollView->height()));
}

void RaiseVoteViewController::shareTogglePressed()
{
    m_bShareTalkie = !m_bShareTalkie;
    m_ivShareIndicate->setPixmap(platform::Bundle::image(
        m_bShareTalkie ? QStringLiteral("qmxpublic_btn1_select1") : QStringLiteral("qmxpublic_btn1_unselect1"), QSize(20, 20)));
}

QString RaiseVoteViewController::squareText(const QList<StockInformation> &stocks)
{
    QString say = SquareSay;
    // A stock named Foo with the code sh600000 adds "$Foo(SH600000)$ ", with a space to part it
    // from the next. Both values go into one arg() call, so a "%2" inside a name is not taken for
    // a placeholder.
    for (const StockInformation &s : stocks)
        say += QStringLiteral("$%1(%2)$ ").arg(s.jc, s.fdm.toUpper());
    return say;
}

QString RaiseVoteViewController::trimmedTitle(const QString &title)
{
    // Narrower than QString::trimmed(): only space, tab and newline count as blank, so a
    // full-width space stays part of the title.
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'); };
    qsizetype from = 0;
    qsizetype to = title.size();
    while (from < to && blank(title.at(from)))
        ++from;
    // For " ab c\n" the first loop stops at 1 and this one at 5, which leaves "ab c"; blanks
    // inside the title survive. A title of blanks alone ends with both at the same index and comes
    // out empty.
    while (to > from && blank(title.at(to - 1)))
        --to;
    return title.mid(from, to - from);
}

// ---- raising ----

void RaiseVoteViewController::raisePressed()
{
    // The checks run in a fixed order and stop at the first failure, so one press shows at most
    // one of their toasts: stocks, empty title, long title, friends. No state changes until all
    // have passed.
    endEditing();
    if (m_tableData.size() < 2) {
        showToastCenter(TooFewToast);
        return;
    }
    const QString title = trimmedTitle(m_raiseVoteTitle->text());
    if (title.isEmpty()) {
        showToastCenter(NoTitleToast);
        return;
    }
    // Measured after trimming and in UTF-16 units: a common Chinese character counts as one, a
    // character outside the basic plane, such as an emoji, as two.
    if (title.size() > kMaxTitle) {
        showToastCenter(LongTitleToast);
        return;
    }
    QStringList codes;
    for (const StockInformation &s : m_tableData)
        codes << s.fdm;
    // At least one friend is required, and the names string from the selector tells whether any
    // was chosen.
    if (m_friendNames.isEmpty()) {
        showToastCenter(NoFriendToast);
        return;
    }
    // m_bReqFinished is false while a launch is under way. m_bCanRaise comes back only after a
    // failure or a refusal, so an accepted vote cannot be raised twice.
    if (!m_bReqFinished || !m_bCanRaise)
        return;
    m_bReqFinished = false;
    m_bCanRaise = false;
    showProgressDefaultText();
    const QString me = Session::current().userId();
    const auto user = Session::current().user();
    // The post goes out before the launch and does not wait for its result. m_squarePosted is not
    // reset on failure, which is what keeps a retry from posting again.
    if (m_bShareTalkie && !m_squarePosted) {
        // Its outcome is not shown, and it goes out once however often the raise is retried.
        m_squarePosted = true;
        // The post is handed to the root controller where there is one, because this screen leaves
        // on success and the post may still be under way.
        QObject *owner = getRootController();
        if (!owner)
            owner = this;
        NetWorkManage::shareSingleNetWork()->talkieAddTalkiePlazaShare(
            owner, me, squareText(m_tableData), QStringLiteral("roraduro"), title,
            QStringLiteral("%1发起的评比").arg(user ? user->name : QString()), QStringLiteral("{}"),
            QStringLiteral("com.pellum.roraduro"), QStringLiteral("com.pellum.roraduro.MainActivity"),
            QStringLiteral("RoraduroMain"), nullptr, nullptr);
    }
    // The codes travel as one string with commas between them and no spaces, in the order of the
    // list.
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->launchVoteRequest(
        this, me, codes.join(QLatin1Char(',')), m_friendIds, QStringLiteral("1"), title,
        [this](const QVariant &reply) { raiseFinished(reply); }, [this](const QMXHttpError &) { raiseFailed(); });
    // When no request object comes back, the attempt ends here, so that the progress display goes
    // away and the flags allow another try.
    if (!sent)
        raiseFailed();
}

void RaiseVoteViewController::raiseFinished(const QVariant &reply)
{
    m_bReqFinished = true;
    dismissProgress();
    // A reply that arrives can still be a refusal, so the `success` field decides and not the
    // arrival.
    if (QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        m_bCanOperate = false;
        showToastCenter(SuccessToast);
        // Set before goBack(), so that the screen underneath can find the flag when it appears
        // again.
        roraduro::putFlag(roraduro::ReloadData);
        goBack();
        return;
    }
    // A refusal leaves the form filled in and lets the user try again. The reply's own message is
    // preferred, with RefusedToast when it has none.
    m_bCanRaise = true;
    const QString message = QMXBaseParserJson::stringParser(reply, QStringLiteral("mseeage"));
    showToastCenter(message.isEmpty() ? RefusedToast : message);
}

// Shared by a failed request and by one that could not be created; both flags return, so the raise
// key works again.
void RaiseVoteViewController::raiseFailed()
{
    m_bReqFinished = true;
    m_bCanRaise = true;
    dismissProgress();
    showToastCenter(FailedToast);
}
