/*
 * Shows the watch list during a first login and changes it through four kinds of request: fetch,
 * add, delete and the first-login update. They share m_bReqFinished: starting one clears it and
 * its answer handler sets it again, so a handler must free it before anything that starts the next
 * request. An accepted fetch replaces m_list, puts back the picks still queued and reloads the
 * table. A pick from the keyboard appears as a local row at once, while addMyStock either sends it
 * or queues it. After an add is answered with nothing left in the queue, a new fetch brings the
 * rows in line with the server.
 */
#include "account/RAAddMyStock.h"

#include "core/ChinaTime.h"

#include "account/LoginBase.h"
#include "account/LoginSQLModel.h"
#include "account/RegisterViews.h"
#include "core/MTADataStatistics.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "market/MyStockParser.h"
#include "market/StockKeyboard.h"
#include "net/NetWorkManage.h"
#include "platform/AlertView.h"
#include "platform/Animation.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "toolkit/FriendListStore.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QDateTime>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kAddStockLoginScreen = QStringLiteral("LoginViewController");
const QString kAddStockHomeScreen = QStringLiteral("HomeViewController");
const QString kAddStockHeaderId = QStringLiteral("RAAddMyStockHeader");
const QString kAddStockFooterId = QStringLiteral("RAAddMyStockFooter");
// Differs from the tags 100 to 102 used in the stock rows, so a lookup by tag cannot mix up the
// two kinds of cell.
constexpr int kAddStockLogoTag = 110;
// Holds the 44 high button with 10 above and 10 below it: 10 + 44 + 10 = 64.
constexpr int kAddStockBottomBar = 64;

// The program's mark in the header: a round seal with its first character.
class AddStockLogo : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ui::colors::quoteUp);
        // The circle is drawn one pixel inside the widget so that its smoothed edge is not cut off
        // at the border.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        QFont f = p.font();
        // The character scales with the widget: the 70 high logo of the header gets a 35 pixel
        // font.
        f.setPixelSize(height() / 2);
        f.setBold(true);
        p.setFont(f);
        p.setPen(ui::colors::white);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("溪"));
    }
};

// A confirmed row's mark: a green tick.
class AddStockTick : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(registerviews::colors::confirmed, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal w = width(), h = height();
        // The points are fractions of the size, so the tick scales with its widget; at 24 by 24 it
        // runs from (3.6, 13.2) through (10.08, 19.2) to (20.4, 6).
        p.drawPolyline(QPolygonF{{w * 0.15, h * 0.55}, {w * 0.42, h * 0.8}, {w * 0.85, h * 0.25}});
    }
};

} // namespace

QString RAAddMyStock::rowText(const MyStock &stock)
{
    // Both values go into one arg() call, so a "%2" inside a stock name is not taken for a
    // placeholder; two chained calls would replace it.
    return QStringLiteral("%1     %2").arg(stock.stockname, stock.fullcode);
}

// The list exists from construction on, because the accessors and the table callbacks read m_list
// without a null check.
RAAddMyStock::RAAddMyStock(QWidget *parent) : QMXBaseViewController(parent), m_list(std::make_shared<WatchList>()) {}

RAAddMyStock::~RAAddMyStock()
{
    // The keyboard is not created as a child of this screen and may outlive it, so it must lose
    // its pointer to the screen here.
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
    // The table is a child widget and is destroyed only by the base class, after this class's part
    // is gone; without the reset it could still call into that part.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

QString RAAddMyStock::userId() const
{
    // Read afresh on each call, so a request uses the login that is current when it starts. The
    // root user must exist.
    return LoginBase::getRootLoginUser()->userId;
}

void RAAddMyStock::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    if (ui::Window *window = ui::Window::mainWindow())
        window->setStatusBarHidden(false);
    setCanDragBack(false);
    m_list = std::make_shared<WatchList>();
    // Must be true before getMyCustomStock, which returns without fetching while it is false.
    m_bReqFinished = true;
    // The views come before the fetch because the answer handlers use the table and the back
    // button without checking for null.
    buildViews();
    getMyCustomStock(userId());
    m_selectedRow = 0;
    trackForType(false);
}

void RAAddMyStock::buildViews()
{
    // A phone rectangle without a width or height falls back to the general screen size, each
    // dimension on its own.
    const int w = phoneRectScreen().width() > 0 ? phoneRectScreen().width() : ui::metrics::screenWidth;
    const int h = phoneRectScreen().height() > 0 ? phoneRectScreen().height() : ui::Window::mainScreenBounds().height();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::groupedTableBackground);
    setPalette(pal);

    m_tableView = new ui::TableView(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(0, ui::metrics::titleBarHeight, w, h - ui::metrics::titleBarHeight - kAddStockBottomBar);
    m_tableView->setBackgroundColor(ui::colors::groupedTableBackground);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    auto *bottom = new QWidget(this);
    bottom->setGeometry(0, h - kAddStockBottomBar, w, kAddStockBottomBar);
    m_nextBtn = registerviews::makeActionButton(bottom, QStringLiteral("进入溪石港"));
    m_nextBtn->setObjectName(QStringLiteral("nextBtn"));
    m_nextBtn->setGeometry(20, 10, w - 40, 44);
    connect(m_nextBtn, &QPushButton::clicked, this, &RAAddMyStock::nextStep);

    m_titleBar = registerviews::makeTitleBar(this, w, QStringLiteral("添加自选股"));
    m_leftBtn = registerviews::backButton(m_titleBar);
    m_leftBtn->setObjectName(QStringLiteral("leftBtn"));
    connect(m_leftBtn, &QPushButton::clicked, this, &RAAddMyStock::goBackPressed);
}

// ---- the list ----

int RAAddMyStock::numberOfRowsInSection(ui::TableView *, int section)
{
    // Section 0 is the header and section 2 the "add" row, one row each; section 1 follows the
    // list directly, so m_list has to be changed before the table is told about it.
    return section == 1 ? int(m_list->stocks.size()) : 1;
}

qreal RAAddMyStock::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    return indexPath.section == 0 ? HeaderHeight : indexPath.section == 1 ? RowHeight : FooterHeight;
}

ui::TableViewCell *RAAddMyStock::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    const int w = tableView->width();
    if (indexPath.section == 0) {
        // Each of the three row kinds has its own reuse identifier, so a reused cell already has
        // the right subviews. Fixed parts are made once with the cell; whatever can change is set
        // again on every call.
        ui::TableViewCell *cell = tableView->dequeueReusableCell(kAddStockHeaderId);
        if (!cell) {
            cell = new ui::TableViewCell(kAddStockHeaderId);
            cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
            auto *title = new QLabel(QStringLiteral("添加你关注的股票"), cell->contentView());
            title->setGeometry(20, 28, w - 120, 24);
            title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: bold;")
                                     .arg(ui::colors::css(registerviews::colors::rowText)));
            auto *detail = new QLabel(QStringLiteral("至少添加1只自选股，行情变化第一时间知道"), cell->contentView());
            detail->setWordWrap(true);
            detail->setGeometry(20, 58, w - 120, 40);
            detail->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(ui::colors::css(ui::colors::cellDetailText)));
            auto *logo = new AddStockLogo(cell->contentView());
            ui::setTag(logo, kAddStockLogoTag);
            logo->setObjectName(QStringLiteral("loginLogo"));
            logo->setGeometry(w - 90, 25, 70, 70);
        }
        // Set outside the creation branch because a reused header still carries the visibility of
        // its last use. m_logoShown keeps the state while no header cell exists.
        if (QWidget *logo = ui::viewWithTag(cell, kAddStockLogoTag))
            logo->setVisible(m_logoShown);
        return cell;
    }
    if (indexPath.section == 2) {
        ui::TableViewCell *cell = tableView->dequeueReusableCell(kAddStockFooterId);
        if (!cell) {
            cell = new ui::TableViewCell(kAddStockFooterId);
            auto *label = new QLabel(QStringLiteral("＋  添加自选股"), cell->contentView());
            label->setAlignment(Qt::AlignCenter);
            label->setGeometry(0, 0, w, FooterHeight);
            label->setStyleSheet(QStringLiteral("color: %1; font-size: 16px;").arg(ui::colors::css(ui::colors::actionBlue)));
        }
        return cell;
    }
    ui::TableViewCell *cell = tableView->dequeueReusableCell(CellIdentifier);
    if (!cell) {
        cell = new ui::TableViewCell(CellIdentifier);
        auto *label = new QLabel(cell->contentView());
        ui::setTag(label, NameLabelTag);
        // Stock names come from outside; plain text keeps a name with markup characters from being
        // shown as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(20, 0, w - 80, RowHeight);
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 16px;").arg(ui::colors::css(registerviews::colors::rowText)));
        auto *tick = new AddStockTick(cell->contentView());
        ui::setTag(tick, ConfirmedTag);
        // The tick and the spinner take the same square, centred in the row (18 + 24 + 18 = 60),
        // so only one of them may be visible at a time.
        tick->setGeometry(w - 48, 18, 24, 24);
        auto *spinner = new QMXActivityIndicator(cell->contentView());
        ui::setTag(spinner, SpinnerTag);
        spinner->setGeometry(w - 48, 18, 24, 24);
    }
    // A row beyond the list gets the cell as it is, without reading the list out of range.
    if (indexPath.row < 0 || indexPath.row >= m_list->stocks.size())
        return cell;
    const MyStock &stock = m_list->stocks.at(indexPath.row);
    if (auto *label = qobject_cast<QLabel *>(ui::viewWithTag(cell, NameLabelTag)))
        label->setText(rowText(stock));
    // appendUnconfirmed gives a local row the id 0, which shows the spinner; an id of 1 or more
    // from the server's list shows the tick.
    const bool confirmed = stock.mystockid >= 1;
    if (QWidget *tick = ui::viewWithTag(cell, ConfirmedTag))
        tick->setVisible(confirmed);
    if (auto *spinner = qobject_cast<QMXActivityIndicator *>(ui::viewWithTag(cell, SpinnerTag))) {
        spinner->setVisible(!confirmed);
        if (confirmed)
            spinner->stopAnimating();
        else
            spinner->startAnimating();
    }
    return cell;
}

void RAAddMyStock::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The highlight is removed first, for every section; a tap on the header then has no further
    // effect.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 1)
        askToDelete(indexPath.row);
    else if (indexPath.section == 2)
        footerTapped();
}

QWidget *RAAddMyStock::loginLogo() const
{
    ui::TableViewCell *header = m_tableView ? m_tableView->cellForRowAtIndexPath(ui::IndexPath(0, 0)) : nullptr;
    return header ? ui::viewWithTag(header, kAddStockLogoTag) : nullptr;
}

// ---- the picture ----

void RAAddMyStock::updateLogoVisibility()
{
    // The state is stored even when the header has no cell at the moment; cellForRowAtIndexPath
    // applies it when the header is next asked for.
    m_logoShown = !m_list->stocks.isEmpty();
    if (QWidget *logo = loginLogo())
        logo->setVisible(m_logoShown);
}

void RAAddMyStock::showLogo()
{
    // Visibility is settled before the blink, so an empty list hides the picture and starts no
    // animation.
    updateLogoVisibility();
    if (m_logoShown)
        blink(0);
}

void RAAddMyStock::blink(int step)
{
    // Four half-second steps: to 0.1, back to 1.0, to 0.1, back to 1.0.
    if (step >= 4)
        return;
    // Looked up again at each step, since a reload may have given the header another cell in
    // between. Without a header the chain simply ends.
    QWidget *logo = loginLogo();
    if (!logo)
        return;
    ++m_blinkSteps;
    const qreal target = step % 2 == 0 ? 0.1 : 1.0;
    // The animation's callbacks run later, when the picture or the whole screen may be gone; the
    // guarded pointers turn them into no-ops then.
    QPointer<QWidget> guard(logo);
    QPointer<RAAddMyStock> self(this);
    ui::animate(BlinkStepSeconds, [guard, target] {
        if (guard)
            ui::setAlpha(guard, target);
    }, [self, step](bool) {
        // The completion's bool is ignored, so the next step follows whatever it says; the check
        // at the top of blink ends the chain at step 4.
        if (self)
            self->blink(step + 1);
    });
}

// ---- requests ----

void RAAddMyStock::getMyCustomStock(const QString &userId)
{
    // A fetch asked for while another request runs is dropped, not queued like an add.
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    m_request = NetWorkManage::shareSingleNetWork()->getMyStock(this, userId, &RAAddMyStock::getMyStockFinish,
                                                              &RAAddMyStock::getMyStockFalid);
}

void RAAddMyStock::getMyStockFinish(const QVariant &reply)
{
    dismissProgress();
    // Freed before the answer is handled, because sendQueuedAdd at the end does nothing while this
    // is false.
    m_bReqFinished = true;
    m_request.clear();
    // A refused fetch is a failure: the cached list stays as it was.
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        getMyStockFalid();
        return;
    }
    // The cached list object is emptied and refilled in place, so this must stay behind the check
    // for a refusal above.
    std::shared_ptr<WatchList> list = WatchList::cachedOrNew();
    list->stocks.clear();
    MyStockParser().parserAllStock(reply, list);
    // An entry without a code is nothing a quote screen can show.
    list->stocks.removeIf([](const MyStock &s) { return s.fullcode.isEmpty(); });
    // From here on local rows go into the shared list. If the server returns A and B while C is
    // still queued, the loop below gives A, B, C, with C under its remembered name and id 0; a
    // code the server already returned is not added twice.
    m_list = list;
    // Stocks picked meanwhile and not sent yet stay, still unconfirmed.
    for (const QString &code : std::as_const(m_queuedAdds))
        if (!m_list->contains(code))
            appendUnconfirmed(code, m_queuedNames.value(code));
    // The reload comes before showLogo, which looks up the header cell through the table and needs
    // the one that stays on screen.
    m_tableView->reloadData();
    m_selectedRow = 0;
    showLogo();
    sendQueuedAdd();
}

// Serves transport failures and, through getMyStockFinish, refusals, for the first fetch as well
// as for the one after an add. The back button goes off so that a tap cannot leave the screen a
// second time before the timer does, 1000 ms later. The timer is bound to this object and does not
// fire once the screen is destroyed.
void RAAddMyStock::getMyStockFalid()
{
    dismissProgress();
    m_bReqFinished = true;
    m_request.clear();
    showToastCenter(FetchFailedText);
    m_leftBtn->setEnabled(false);
    QTimer::singleShot(BackDelayMs, this, &RAAddMyStock::goBackPressed);
}

// Does not look for duplicates: callers check contains() first and reload the table afterwards.
void RAAddMyStock::appendUnconfirmed(const QString &fullcode, const QString &name)
{
    MyStock stock;
    stock.fullcode = fullcode;
    stock.stockname = name;
    stock.mystockid = 0;
    m_list->stocks.append(stock);
}

void RAAddMyStock::addMyStock(const QString &fullcode, const QString &userId)
{
    // While a request runs the code is only noted, once per code however often it is picked; the
    // progress display and the back button stay as they are.
    if (!m_bReqFinished) {
        // Sent when the running request ends.
        if (!m_queuedAdds.contains(fullcode))
            m_queuedAdds.append(fullcode);
        return;
    }
    m_queuedAdds.removeAll(fullcode);
    m_bReqFinished = false;
    showProgressDefaultText();
    m_request = NetWorkManage::shareSingleNetWork()->addMyStock(this, userId, fullcode, &RAAddMyStock::addFinished,
                                                              &RAAddMyStock::addFailed);
    // Off until the answer arrives. Both addFinished and addFailed turn it on again, and any new
    // way out of this request must do so too.
    m_leftBtn->setEnabled(false);
}

// Starts at most one request, because addMyStock takes m_bReqFinished at once; the handler of that
// request calls back here. The result tells addFinished whether to put off its fetch.
bool RAAddMyStock::sendQueuedAdd()
{
    if (!m_bReqFinished || m_queuedAdds.isEmpty())
        return false;
    addMyStock(m_queuedAdds.first(), userId());
    return true;
}

void RAAddMyStock::addFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    m_request.clear();
    m_leftBtn->setEnabled(true);
    // A refusal only shows its message and the flow goes on: the later fetch rebuilds the rows
    // from the server's list, so the local row of a refused stock disappears with it.
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        const QString message = QMXBaseParserJson::stringParser(reply, QStringLiteral("errmsg"));
        showToastCenter(message.isEmpty() ? AddFailedText : message);
    }
    // The queue first; the server's list replaces the local rows once nothing waits.
    if (sendQueuedAdd())
        return;
    getMyCustomStock(userId());
}

// Unlike addFinished, this starts no fetch when the queue is empty; a fetch that failed as well
// would end in getMyStockFalid and leave the screen.
void RAAddMyStock::addFailed()
{
    m_leftBtn->setEnabled(true);
    m_bReqFinished = true;
    m_request.clear();
    dismissProgress();
    showToastCenter(AddFailedText);
    sendQueuedAdd();
}

void RAAddMyStock::askToDelete(int row)
{
    if (row < 0 || row >= m_list->stocks.size())
        return;
    // A copy, not a reference, since the list can be replaced or changed while the question is
    // open.
    const MyStock stock = m_list->stocks.at(row);
    m_selectedRow = row;
    auto *alert = new ui::AlertView(AlertTitle, AlertMessage.arg(stock.stockname, stock.fullcode), QStringLiteral("取消"),
                                    {QStringLiteral("确定")}, window());
    alert->setObjectName(QStringLiteral("deleteAlert"));
    // The callback carries the code because row numbers can shift before the answer: asked about B
    // in A, B, C, a fetch that returns C, A, B moves it from row 1 to row 2.
    const QString code = stock.fullcode;
    // The alert belongs to the window, not to this screen, so its answer can come after the screen
    // is gone.
    QPointer<RAAddMyStock> self(this);
    alert->setClickedCallback([self, code](ui::AlertView &, int index) {
        if (!self)
            return;
        self->m_deletingCode = code;
        self->deleteAnswered(index);
    });
    alert->show();
}

void RAAddMyStock::deleteAnswered(int buttonIndex)
{
    if (buttonIndex != 1)
        return;
    // Only without a code does the selected row supply one, checked against the list's present
    // size. If the code is still empty, deleteMyStock returns without a request.
    if (m_deletingCode.isEmpty() && m_selectedRow >= 0 && m_selectedRow < m_list->stocks.size())
        m_deletingCode = m_list->stocks.at(m_selectedRow).fullcode;
    deleteMyStock(m_deletingCode, userId());
    // Runs before the server has answered, so the row to be deleted still counts for the picture's
    // visibility.
    showLogo();
}

void RAAddMyStock::deleteMyStock(const QString &fullcode, const QString &userId)
{
    // A delete during another request is dropped, not queued; the user has to ask again.
    if (!m_bReqFinished || fullcode.isEmpty())
        return;
    m_deletingCode = fullcode;
    m_bReqFinished = false;
    showProgressDefaultText();
    m_request = NetWorkManage::shareSingleNetWork()->deleteMyStockByFdms(
        this, userId, fullcode, &RAAddMyStock::deleteMyStockFinished, &RAAddMyStock::deleteMyStockFailed);
    m_leftBtn->setEnabled(false);
}

void RAAddMyStock::deleteMyStockFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    m_request.clear();
    m_leftBtn->setEnabled(true);
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        const QString message = QMXBaseParserJson::stringParser(reply, QStringLiteral("errmsg"));
        showToastCenter(message.isEmpty() ? DeleteFailedText : message);
    } else {
        // The row of the code asked about, wherever it is now.
        int row = -1;
        for (int i = 0; i < m_list->stocks.size(); ++i)
            if (m_list->stocks.at(i).fullcode == m_deletingCode) {
                row = i;
                break;
            }
        if (row >= 0) {
            // The list shrinks before the table is told, so numberOfRowsInSection already gives
            // the new count when deleteRows runs: with three rows it returns 2. If no row has the
            // code, neither is touched.
            m_list->stocks.removeAt(row);
            m_tableView->deleteRows({ui::IndexPath(1, row)}, ui::TableView::RowAnimation::Right);
        }
        // Deleting the last stock hides the picture here; there is no blink after a delete's
        // answer.
        updateLogoVisibility();
        m_selectedRow = 0;
    }
    // Cleared after a refusal too, because deleteAnswered falls back to the selected row only when
    // no code is left over.
    m_deletingCode.clear();
    sendQueuedAdd();
}

// The rows stay as they are, since a row is removed only after the server has accepted the delete.
void RAAddMyStock::deleteMyStockFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    m_request.clear();
    m_leftBtn->setEnabled(true);
    m_deletingCode.clear();
    showToastCenter(DeleteFailedText);
    sendQueuedAdd();
}

// ---- the keyboard ----

void RAAddMyStock::footerTapped()
{
    // Made on the first tap and reused afterwards; the guarded pointer becomes null if the
    // keyboard is destroyed, and the next tap then makes a new one.
    if (!m_keyboard) {
        m_keyboard = StockKeyboard::createStockKeyboard();
        m_keyboard->setDelegate(this);
        m_keyboard->setKeyboardMatchMode(KeyboardMatchMode);
        m_keyboard->setIsClickOkDimiss(true);
    }
    m_keyboard->showKeyboard();
}

void RAAddMyStock::keyboardSelectStock(const StockInformation &info, int position)
{
    Q_UNUSED(position);
    if (info.fdm.isEmpty())
        return;
    // The name is kept before addMyStock may queue the code: if a fetch is running, its answer
    // replaces the list, and getMyStockFinish needs the name to build the row again.
    if (!m_list->contains(info.fdm))
        m_queuedNames.insert(info.fdm, info.jc);
    addMyStock(info.fdm, userId());
    // Picking a stock that already has a row, confirmed or not, adds no second one, though its
    // code still goes through addMyStock.
    if (!m_list->contains(info.fdm)) {
        appendUnconfirmed(info.fdm, info.jc);
        m_tableView->reloadData();
    }
    // The first stock makes the picture appear, without the blink that showLogo would start.
    updateLogoVisibility();
}

// ---- going on ----

void RAAddMyStock::trackForType(bool goingOn) const
{
    struct Events {
        const char *entering, *enteringText, *goingOn, *goingOnText;
    };
    static const QHash<QString, Events> table{
        {QStringLiteral("mb"), {"MTAPhoneRegToStockPage", "(4-4-3)手机进入自选股页面", "MTAPhoneRegOnClickHome", "(4-4-4)点击进入首页按钮"}},
        {QStringLiteral("sinawb"), {"MTAWeiboRegToStockPage", "(3-3-3)Weibo进入自选股页面", "MTAWeiboRegOnClickHome", "(3-3-4)点击进入首页按钮"}},
        {QStringLiteral("qq"), {"MTAQQRegToStockPage", "(2-3-3)QQ进入自选股页面", "MTAQQRegOnClickHome", "(2-3-4)点击进入首页按钮"}},
        {QStringLiteral("weixin"), {"MTAWeiXinRegToStockPage", "(1-3-3)微信进入自选股页面", "MTAWeiXinRegOnClickHome", "(1-3-4)点击进入首页按钮"}},
    };
    // The login type picks the pair of events; a type outside the table sends no statistics at
    // all.
    const auto it = table.constFind(LoginBase::getRootLoginUser()->type);
    if (it == table.constEnd())
        return;
    const QString name = QString::fromUtf8(goingOn ? it->goingOn : it->entering);
    const QString text = QString::fromUtf8(goingOn ? it->goingOnText : it->enteringText);
    MTADataStatistics::trackCustomKeyValueEvent(name, QVariantMap{{QStringLiteral("ClickType"), text}});
}

void RAAddMyStock::nextStep()
{
    // Local rows count as well, so one stock that the server has not confirmed yet is enough to go
    // on.
    if (m_list->stocks.isEmpty()) {
        showToastCenter(EmptyListText);
        return;
    }
    // While another request runs no update is sent and the button stays on, yet the tap is still
    // tracked below.
    if (m_bReqFinished) {
        m_nextBtn->setEnabled(false);
        m_bReqFinished = false;
        showProgressDefaultText();
        m_request = NetWorkManage::shareSingleNetWork()->reqUpdateUserFirstLogin(
            this, userId(), &RAAddMyStock::reqUpdateUserFirstLoginFinished, &RAAddMyStock::reqUpdateUserFirstLoginFaild);
    }
    trackForType(true);
}

void RAAddMyStock::reqUpdateUserFirstLoginFinished(const QVariant &reply)
{
    const bool ok = QMXBaseParserJson::parseBaseIsOk(reply);
    dismissProgress();
    m_bReqFinished = true;
    m_request.clear();
    if (!ok) {
        // Turned on again only after a refusal or a failure; after a success it stays off while
        // the home screen is on its way.
        m_nextBtn->setEnabled(true);
        const QString message = QMXBaseParserJson::stringParser(reply, QStringLiteral("errmsg"));
        if (message.isEmpty())
            showToastCenter(EnterFailedText);
        else
            showToast(message);
        sendQueuedAdd();
        return;
    }
    const std::shared_ptr<QMXUser> user = LoginBase::getRootLoginUser();
    // The flag is set on the user object first, so the copy written to the stored logins carries
    // the new value.
    user->isFirstLogin = 1;
    LoginSQLModel::updateLoginInfo(*user);
    showToastCenter(EnteringText);
    // The half second leaves the message on screen before the page changes. The timer ends with
    // this object, so a destroyed screen opens nothing.
    QTimer::singleShot(HomeDelayMs, this, &RAAddMyStock::delayGoToHome);
}

void RAAddMyStock::reqUpdateUserFirstLoginFaild()
{
    m_nextBtn->setEnabled(true);
    m_bReqFinished = true;
    m_request.clear();
    dismissProgress();
    showToastCenter(EnterFailedText);
    sendQueuedAdd();
}

void RAAddMyStock::delayGoToHome()
{
    const QString id = userId();
    // The time is stored per user, so it is skipped without an id, and also when there is no
    // store.
    if (!id.isEmpty())
        if (FriendListStore *store = FriendListStore::shared())
            store->setPutTime(id, ChinaTime::nowText());
    // Put down before the page is opened, so the value is already there when the home screen
    // starts.
    putValueToParamDictionary(HomeContactDict, QStringLiteral("yes"), QStringLiteral("HomeContactValue"));
    pageToViewControllerForName(kAddStockHomeScreen);
}

void RAAddMyStock::goBackPressed()
{
    // Only the cache entry goes; m_list still holds the list object, so the table stays valid
    // until the screen is destroyed. The timer in getMyStockFalid takes this path as well.
    QMXCache::shareQMXCache().removeCacheValueForKey(MyStockParser::CacheKey);
    pageToOrBackWithName(kAddStockLoginScreen);
}

StockKeyboard *RAAddMyStock::keyboard() const
{
    // Null until the footer is first tapped, and again after the keyboard has been destroyed.
    return m_keyboard.data();
}
