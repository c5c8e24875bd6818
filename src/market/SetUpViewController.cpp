/*
 * Lets the user reorder, delete and add watch-list stocks in a table that is kept in editing mode.
 * The rows are m_list->stocks: a fetch refills them, moves and confirmed deletions change them in
 * place, and the table methods read them directly. A deletion passes through an alert and a
 * request before its row goes. Moves are only marked, and updateMyStockSort sends the whole order
 * when the user leaves or starts adding. An added stock is not inserted here; it arrives with the
 * fetch that follows the keyboard's dismissal.
 */
#include "market/SetUpViewController.h"

#include "core/QMXBaseTitleView.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "market/MyStockParser.h"
#include "market/QuoteRefreshCycle.h"
#include "market/WatchListOrder.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/AlertView.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/Window.h"
#include "toolkit/NewbieHelpView.h"
#include "platform/Fonts.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QString kSetUpCellIdentifier = QStringLiteral("SetUpCell");
const QString kSetUpModel = QStringLiteral("SetUpMyStock");

QLabel *setUpLabel(QWidget *parent, int pixels, const QColor &color)
{
    auto *label = new QLabel(parent);
    // Stock names come from the server; as plain text, characters such as "<" are shown and not
    // taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::systemFont(pixels));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(ui::colors::css(color)));
    return label;
}

// Reads a flag that may be a string, a number or a bool. Strings are compared here because
// QVariant would take "yes" for true; " TRUE " and "1" count as true, other strings as false. A
// missing value is false.
bool setUpFlag(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toLower();
        return t == QLatin1String("1") || t == QLatin1String("true");
    }
    return v.toBool();
}

// One row: the delete control, code, name, pinyin initials and the move handle.
class SetUpCell : public ui::TableViewCell {
public:
    explicit SetUpCell(SetUpViewController *screen) : ui::TableViewCell(kSetUpCellIdentifier)
    {
        setSelectionStyle(SelectionStyle::None);
        QWidget *content = contentView();
        remove = new QPushButton(QStringLiteral("−"), content);
        remove->setObjectName(QStringLiteral("deleteControl"));
        remove->setGeometry(10, 13, 24, 24);
        remove->setFont(ui::systemFont(18, true));
        // The radius of 12 is half the side of 24, which makes the button a circle.
        remove->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border:none;border-radius:12px;}")
                                  .arg(ui::colors::css(ui::colors::destructive)));
        // The cell is captured, not a row number: cells are reused, so row is read at the moment
        // of the click. With screen as context the connection ends when the screen is destroyed.
        QObject::connect(remove, &QPushButton::clicked, screen, [this, screen] { screen->askDelete(row); });
        code = setUpLabel(content, 15, ui::colors::white);
        code->setObjectName(QStringLiteral("code")); // 1
        code->setGeometry(44, 0, 90, SetUpViewController::kRowHeight);
        name = setUpLabel(content, 16, ui::colors::white);
        name->setObjectName(QStringLiteral("name")); // 2
        name->setGeometry(136, 0, 90, SetUpViewController::kRowHeight);
        py = setUpLabel(content, 13, ui::colors::gridCodeText);
        py->setObjectName(QStringLiteral("py")); // 3
        py->setGeometry(228, 0, 50, SetUpViewController::kRowHeight);
        auto *handle = setUpLabel(content, 20, ui::colors::gridCodeText);
        handle->setObjectName(QStringLiteral("moveHandle"));
        handle->setText(QStringLiteral("≡"));
        handle->setAlignment(Qt::AlignCenter);
        // Covers the strip at the right edge of a 320 wide row, as wide as the table's own move
        // handle.
        handle->setGeometry(320 - int(ui::TableView::moveHandleWidth), 0, int(ui::TableView::moveHandleWidth),
                            SetUpViewController::kRowHeight);
        // The label only draws the sign. Presses pass through it to what lies beneath; otherwise
        // it would take the press that starts a drag.
        handle->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QPushButton *remove;
    QLabel *code;
    QLabel *name;
    QLabel *py;
    // Stays -1 until cellForRowAtIndexPath fills the cell; askDelete refuses a negative row.
    int row = -1;
};

} // namespace

SetUpViewController::SetUpViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::black);
    setPalette(pal);
}

SetUpViewController::~SetUpViewController()
{
    // The observers, the table and the keyboard all hold a way back to this object. The table is a
    // child widget and is deleted only by the base destructor, when this class's part is already
    // gone, so its pointers are cleared here.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
}

const QList<MyStock> &SetUpViewController::stocks() const
{
    // Gives the reference something to point to before the first fetch, when there is no list and
    // the table has no rows.
    static const QList<MyStock> none;
    return m_list ? m_list->stocks : none;
}

// No user, an empty id and the id "0" all come back as an empty string, so callers have one test
// for having no account to send for.
QString SetUpViewController::userId() const
{
    const QMXUser *u = user();
    if (!u || u->userId.isEmpty() || u->userId == QLatin1String("0"))
        return QString();
    return u->userId;
}

void SetUpViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(false);
    buildTitleBar();
    m_table = new ui::TableView(ui::TableView::Style::Plain, this);
    m_table->setObjectName(QStringLiteral("tvMyStock"));
    m_table->setGeometry(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth, height() - ui::metrics::titleBarHeight);
    m_table->setBackgroundColor(ui::colors::black);
    m_table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // Rows react through the delete button and the move handle alone.
    m_table->setAllowsSelection(false);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    // Registered before the first reload. The factory makes SetUpCell objects only, and
    // cellForRowAtIndexPath casts on the strength of that.
    m_table->registerCellFactory(kSetUpCellIdentifier, [this] { return new SetUpCell(this); });
    m_table->setEditing(true);

    // The outcome of an order upload arrives as a notification and not through a callback. The
    // same notifications can tell of other background requests, so those without a true
    // OrderUploadKey are passed over.
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, RootBackgroundChatFinished, [this](const platform::Notification &n) {
        if (n.userInfo.value(WatchListOrder::OrderUploadKey).toBool())
            uploadOutcome(true, n.userInfo);
    });
    center.addObserver(this, RootBackgroundChatFailed, [this](const platform::Notification &n) {
        if (n.userInfo.value(WatchListOrder::OrderUploadKey).toBool())
            uploadOutcome(false, n.userInfo);
    });
    getMyStock();
    // The first time, the coach marks tell how rows are moved and deleted.
    if (NewbieHelpView::checkIsNewbieWithNHType(NewbieHelpView::WatchListOrder)) {
        auto *help = new NewbieHelpView;
        help->ShowNewbieHelpByNHType(NewbieHelpView::WatchListOrder, this);
    }
}

void SetUpViewController::buildTitleBar()
{
    auto *title = new QMXBaseTitleView(QMXBaseTitleView::DarkTag, this);
    title->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);
    const QString css = QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                       "QPushButton:pressed{color:%2;}")
                            .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::textPressedOnDark));
    auto *back = new QPushButton(QStringLiteral("完成"), title);
    back->setObjectName(QStringLiteral("backButton"));
    back->setGeometry(0, ui::metrics::statusBarHeight, 56, ui::metrics::navigationBarHeight);
    back->setFont(ui::systemFont(15));
    back->setStyleSheet(css);
    connect(back, &QPushButton::clicked, this, [this] { backAction(); });
    auto *caption = setUpLabel(title, 18, ui::colors::textOnDark);
    caption->setFont(ui::systemFont(18, true));
    caption->setAlignment(Qt::AlignCenter);
    caption->setText(QStringLiteral("编辑自选股"));
    // 70 + 180 / 2 = 160 puts the caption in the middle of a 320 wide bar, clear of the buttons,
    // which end at 56 and begin at 256.
    caption->setGeometry(70, ui::metrics::statusBarHeight, 180, ui::metrics::navigationBarHeight);
    auto *add = new QPushButton(QStringLiteral("+ 添加"), title);
    add->setObjectName(QStringLiteral("addButton"));
    add->setGeometry(256, ui::metrics::statusBarHeight, 64, ui::metrics::navigationBarHeight);
    add->setFont(ui::systemFont(15));
    add->setStyleSheet(css);
    connect(add, &QPushButton::clicked, this, [this] { addStockAction(); });
}

void SetUpViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // The launch flag is read once and its model removed, so a later appearance does not raise the
    // keyboard again. m_isShowKeyboard keeps the answer, because keyboardDismiss needs it to
    // decide whether to leave.
    if (!m_isShow) {
        m_isShow = true;
        const QVariant flag = getValueFromModelDictionary(kSetUpModel, QStringLiteral("showStockKeyboard"));
        removeModelDictionaryFromParamDictionary(kSetUpModel);
        m_isShowKeyboard = setUpFlag(flag);
        if (m_isShowKeyboard)
            showKeyboard();
    }
    m_table->setEditing(true, animated);
}

// ---- the list ------------------------------------------------------------------------------------

void SetUpViewController::getMyStock()
{
    const QString id = userId();
    if (id.isEmpty())
        return;
    // An order the server has not confirmed goes out first, so this fetch sees it.
    WatchListOrder::shared().resendPending(id);
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getMyStock(
        this, id, [this](const QVariant &reply) { getMyStockFinish(reply); },
        [this](const QMXHttpError &) {
            dismissProgress();
            httpBaseFalid();
        });
    // Without a request handle the progress display is closed here, in the same way as in the
    // failure callback.
    if (!sent) {
        dismissProgress();
        httpBaseFalid();
    }
}

void SetUpViewController::getMyStockFinish(const QVariant &reply)
{
    // The list object is made once and refilled by later replies, so whoever shares the pointer
    // sees the new rows.
    if (!m_list)
        m_list = std::make_shared<WatchList>();
    m_list->stocks.clear();
    QList<MyStock> parsed;
    MyStockParser().parserAllStockWithoutCache(reply, &parsed);
    // Deleting and matching go by code, so an entry without one could not be handled and is left
    // out.
    for (const MyStock &s : parsed)
        if (!s.fullcode.isEmpty())
            m_list->stocks.append(s);
    WatchList::install(m_list);
    // From now on backAction may install this list for the application.
    m_fetched = true;
    m_table->reloadData();
    dismissProgress();
    // Set by keyboardDismiss when the editor was opened just for adding: it closes itself once the
    // fresh list is in.
    if (m_isGoback)
        backAction();
}

void SetUpViewController::moveRowAtIndexPath(ui::TableView *, const ui::IndexPath &from, const ui::IndexPath &to)
{
    // A drop on the same row returns before m_isMoveCell is set, so it causes no upload.
    if (!m_list || from.row == to.row || from.row < 0 || to.row < 0 || from.row >= m_list->stocks.size()
        || to.row >= m_list->stocks.size())
        return;
    m_isMoveCell = true;
    // The target is the row's final position: with A, B, C, D, a move from 0 to 2 gives B, C, A,
    // D.
    m_list->stocks.move(from.row, to.row);
}

// ---- deleting ------------------------------------------------------------------------------------

void SetUpViewController::askDelete(int row)
{
    // Refuses a row outside the list, and a second alert while one is open, since m_delStock has
    // room for one stock.
    if (!m_list || row < 0 || row >= m_list->stocks.size() || m_alert)
        return;
    const MyStock stock = m_list->stocks.at(row);
    // A copy is kept because the list may be refilled or reordered while the alert is open.
    m_delStock = stock;
    auto *alert = new ui::AlertView(QStringLiteral("删除自选股"),
                                          QStringLiteral("是否删除 %1%2").arg(stock.stockname, stock.fullcode),
                                          QStringLiteral("删除"), {QStringLiteral("取消")}, window());
    alert->setClickedCallback([this](ui::AlertView &, int index) { alertClicked(index); });
    m_alert = alert;
    alert->show();
}

// Button 0 confirms. Each way out that sends nothing clears m_delStock; after a request has gone
// out it stays set until the reply or the failure, because deleteStockFinish needs the code.
void SetUpViewController::alertClicked(int buttonIndex)
{
    if (buttonIndex != 0 || !m_delStock) {
        m_delStock.reset();
        return;
    }
    const QString id = userId();
    if (id.isEmpty()) {
        m_delStock.reset();
        return;
    }
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->deleteMyStockByFdms(
        this, id, m_delStock->fullcode, [this](const QVariant &reply) { deleteStockFinish(reply); },
        [this](const QMXHttpError &) {
            m_delStock.reset();
            dismissProgress();
            httpBaseFalid();
        });
    if (!sent) {
        m_delStock.reset();
        dismissProgress();
        httpBaseFalid();
    }
}

// The row goes only after the server reports success, so a refused deletion leaves the table as it
// was. m_delStock is cleared in both cases, ready for the next alert.
void SetUpViewController::deleteStockFinish(const QVariant &reply)
{
    if (setUpFlag(reply.toMap().value(QStringLiteral("success"))) && m_delStock && m_list) {
        showToast(QStringLiteral("删除自选股成功..."));
        // By its code: the rows may have moved since the alert.
        const QString code = m_delStock->fullcode;
        m_list->stocks.removeIf([&](const MyStock &s) { return s.fullcode == code; });
        m_table->reloadData();
    } else {
        showToast(QStringLiteral("删除自选股失败..."));
    }
    m_delStock.reset();
    dismissProgress();
}

// ---- the order -----------------------------------------------------------------------------------

void SetUpViewController::updateMyStockSort()
{
    // Without a moved row there is nothing to send.
    if (!m_isMoveCell || !m_list)
        return;
    // Set before the upload starts, so that uploadOutcome accepts the answer however soon it
    // comes.
    m_waitingForUpload = true;
    WatchListOrder::shared().upload(userId(), WatchListOrder::sortNums(m_list->stocks));
}

// Here ok means that the request got through; whether the order was accepted stands in the reply's
// "success", which picks the toast. A failed request shows none. Either way m_isMoveCell is
// cleared, and updateMyStockSort sends nothing until moveRowAtIndexPath sets it again.
void SetUpViewController::uploadOutcome(bool ok, const QVariantMap &info)
{
    // Outcomes of uploads this editor did not start, such as the pending order resent by
    // getMyStock, are ignored.
    if (!m_waitingForUpload)
        return;
    m_waitingForUpload = false;
    if (ok)
        showToast(setUpFlag(info.value(QStringLiteral("success"))) ? QStringLiteral("同步自选股排序成功...")
                                                                : QStringLiteral("同步自选股排序失败..."));
    m_isMoveCell = false;
}

// ---- adding --------------------------------------------------------------------------------------

void SetUpViewController::addStockAction()
{
    // The order goes out before the keyboard comes up, because its dismissal fetches the list
    // again and the rows moved here are replaced by the reply.
    updateMyStockSort();
    showKeyboard();
}

void SetUpViewController::showKeyboard()
{
    // Created on first use and then shown again, with this screen as its delegate.
    if (!m_keyboard) {
        m_keyboard = StockKeyboard::createStockKeyboard();
        m_keyboard->setDelegate(this);
    }
    m_keyboard->showKeyboard();
}

// Sends the picked stock's code and leaves m_list alone. Messages appear on the keyboard, which is
// what the user is looking at during the pick.
void SetUpViewController::keyboardSelectStock(const StockInformation &info, int)
{
    const QString id = userId();
    if (id.isEmpty()) {
        if (m_keyboard)
            m_keyboard->showToast(QStringLiteral("添加自选股失败...请重试..."));
        return;
    }
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->addMyStock(
        this, id, info.fdm, [this](const QVariant &reply) { addStockFinish(reply); },
        [this](const QMXHttpError &) {
            dismissProgress();
            if (m_keyboard)
                m_keyboard->showToast(QStringLiteral("获取数据失败，网络不给力!"));
        });
    if (!sent)
        dismissProgress();
}

// Chooses one message from the reply. "success" with a true "repeat" means the stock was already
// there. Without success a non-blank "errmsg" is shown trimmed, so " x " appears as "x"; a missing
// or blank one gives the general failure text.
void SetUpViewController::addStockFinish(const QVariant &reply)
{
    const QVariantMap map = reply.toMap();
    QString text;
    if (setUpFlag(map.value(QStringLiteral("success"))))
        text = setUpFlag(map.value(QStringLiteral("repeat"))) ? QStringLiteral("已经是自选股,不需要再次添加...")
                                                          : QStringLiteral("添加自选股成功...");
    else if (const QVariant m = map.value(QStringLiteral("errmsg")); m.typeId() == QMetaType::QString && !m.toString().trimmed().isEmpty())
        text = m.toString().trimmed();
    else
        text = QStringLiteral("添加自选股失败...请重试...");
    if (m_keyboard)
        m_keyboard->showToast(text);
    else
        showToast(text);
    dismissProgress();
}

// Fetches the list whether or not something was added, as this is how new stocks reach the table.
// If the keyboard was raised by the launch flag, getMyStockFinish then leaves the editor;
// otherwise the user stays with the fresh rows.
void SetUpViewController::keyboardDismiss(bool)
{
    m_isGoback = m_isShowKeyboard;
    getMyStock();
}

// ---- leaving -------------------------------------------------------------------------------------

void SetUpViewController::backAction()
{
    // Goes first, while the list still holds the order the user made.
    updateMyStockSort();
    // Only a list this editor fetched replaces the application's list.
    if (m_fetched && m_list)
        WatchList::install(m_list);
    if (RootController *root = QuoteRefreshCycle::root()) {
        root->setRepeat(true);
        root->setHomeRefresh(true);
    }
    goBack();
}

// ---- the table -----------------------------------------------------------------------------------

int SetUpViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(stocks().size());
}

ui::TableViewCell *SetUpViewController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // A reused cell still carries its former stock, so row, texts and background are all set
    // again.
    auto *cell = static_cast<SetUpCell *>(tableView->dequeueReusableCell(kSetUpCellIdentifier, indexPath));
    const MyStock &stock = stocks().at(indexPath.row);
    // The delete button passes this number to askDelete, so it has to match the stock shown.
    cell->row = indexPath.row;
    cell->code->setText(stock.fullcode);
    cell->name->setText(stock.stockname);
    cell->py->setText(stock.stockpy);
    // Rows 0, 2 and 4 are black and the ones between take the other colour.
    cell->setBackgroundColor(indexPath.row % 2 == 0 ? ui::colors::black : kOddRow);
    return cell;
}
