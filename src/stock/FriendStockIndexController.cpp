/*
 * Shows the index and rate of the user's friends in a table, with a title menu, a refresh button
 * and a bottom bar. getNetWork() asks for the list, friendStockFinish() turns the reply into
 * m_rows and reloads the table, and fillLabels() writes one row into a cell with the help of the
 * static text and colour functions. Row numbers are positions in m_rows, so the rows and the table
 * must change together. From here a row leads to the friend's details, the keyboard to a stock,
 * and the title menu or bottom bar to another form.
 */
#include "stock/FriendStockIndexController.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseTitleView.h"
#include "core/QMXUser.h"
#include "market/FriendDataParser.h"
#include "market/FriendStockDetailsViewController.h"
#include "market/QuotationSkip.h"
#include "market/QuoteNavigation.h"
#include "market/ViewListSQL.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Used both for the bar and for the height taken off the table, so the two meet without a gap or
// an overlap.
constexpr int kFriendIndexBarHeight = 44;

const QStringList &friendMenuItems()
{
    // The positions are the menu ids that menuClicked() tests; reordering the entries changes what
    // each one does.
    static const QStringList items{QStringLiteral("我的自选"), QStringLiteral("我的板块"), QStringLiteral("好友的自选"),
                                   QStringLiteral("好友的板块")};
    return items;
}

} // namespace

QString FriendStockIndexController::indexText(const FriendData &row)
{
    // The rate, not the index, tells whether there is a quote, so the index and rate columns show
    // dashes for the same rows.
    if (row.msRate.toDouble() <= kNoQuoteRate)
        return QStringLiteral("----");
    return QString::asprintf("%.2f", row.msIndex);
}

QString FriendStockIndexController::rateText(const FriendData &row)
{
    const double rate = row.msRate.toDouble();
    if (rate <= kNoQuoteRate)
        return QStringLiteral("----");
    // The detour through float can change the last digit: "1.115" is just above 1.115 as a float
    // and gives "1.12%", while the double lies just below and would give "1.11%".
    return QString::asprintf("%.2f%%", double(float(rate)));
}

QColor FriendStockIndexController::rateColor(const FriendData &row)
{
    // Tested before the colour lookup, so the no-quote marker is not coloured as if it were a real
    // rate.
    if (row.msRate.toDouble() <= kNoQuoteRate)
        return ui::colors::white;
    return CommonUtil::getRateColorForString(row.msRate);
}

FriendStockIndexController::FriendStockIndexController(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::gridBackground);
    setPalette(pal);
}

FriendStockIndexController::~FriendStockIndexController()
{
    // The table is a child widget and is destroyed after this class's own members, so it must lose
    // its way back to this object first.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
    if (m_titleMenu)
        m_titleMenu->setDelegate(nullptr);
    if (m_keyboard) {
        m_keyboard->setDelegate(nullptr);
        // A keyboard with a parent is deleted by that parent; one without has no other owner here
        // and is deleted directly.
        if (!m_keyboard->parent())
            delete m_keyboard.data();
    }
    QuotationSkip::quotationSkipRelease();
}

QString FriendStockIndexController::userId() const
{
    const QMXUser *u = user();
    return u ? u->userId : QString();
}

void FriendStockIndexController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    buildBars();
    m_table = new ui::TableView(ui::TableView::Style::Plain, this);
    m_table->setObjectName(QStringLiteral("tvFriendStock"));
    // The table fills the space between tableTop() and the bottom bar: a 568-point screen with
    // tableTop() at 100 leaves 568 - 100 - 44 = 424.
    m_table->setGeometry(0, tableTop(), ui::metrics::screenWidth,
                         ui::Window::mainScreenBounds().height() - tableTop() - kFriendIndexBarHeight);
    m_table->setRowHeight(kRowHeight);
    m_table->setSeparatorColor(ui::colors::gridSeparator);
    m_table->setBackgroundColor(ui::colors::gridBackground);
    QPalette pal = m_table->palette();
    pal.setColor(QPalette::Base, ui::colors::gridBackground);
    pal.setColor(QPalette::Window, ui::colors::gridBackground);
    m_table->setPalette(pal);
    // Connected last, so the table has its row height and colours before it can ask this object
    // for anything. m_rows holds nothing until the first reply.
    m_table->setDataSource(this);
    m_table->setDelegate(this);
}

void FriendStockIndexController::buildBars()
{
    auto *title = new QMXBaseTitleView(QMXBaseTitleView::DarkTag, this);
    title->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);
    const QString css = QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                       "QPushButton:pressed{color:%2;}")
                            .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::textPressedOnDark));
    // Capturing by reference is fine because `make` is used only inside this method; the click
    // handlers outlive it and capture just `this`.
    auto make = [&](QWidget *parent, const QString &name, const QString &text, const QRect &rect) {
        auto *b = new QPushButton(text, parent);
        b->setObjectName(name);
        b->setGeometry(rect);
        b->setFont(ui::systemFont(15));
        b->setStyleSheet(css);
        // Without this a click would move the keyboard focus to the button.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    const int top = ui::metrics::statusBarHeight;
    const int h = ui::metrics::navigationBarHeight;
    connect(make(title, QStringLiteral("backButton"), QStringLiteral("返回"), QRect(0, top, 50, h)),
            &QPushButton::clicked, this, [this] { backAction(true); });
    m_titleButton = make(title, QStringLiteral("titleButton"), QStringLiteral("好友的自选 ▾"), QRect(85, top, 150, h));
    // Overrides the 15-point font that make() gives every button.
    m_titleButton->setFont(ui::systemFont(17, true));
    connect(m_titleButton, &QPushButton::clicked, this, [this] { titleAction(); });
    connect(make(title, QStringLiteral("refreshButton"), QStringLiteral("刷新"), QRect(270, top, 50, h)),
            &QPushButton::clicked, this, [this] { refreshAction(); });

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setGeometry(0, ui::Window::mainScreenBounds().height() - kFriendIndexBarHeight, ui::metrics::screenWidth,
                     kFriendIndexBarHeight);
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, ui::colors::titleBarDark);
    bar->setPalette(barPalette);
    const int w = ui::metrics::screenWidth / 2;
    connect(make(bar, QStringLiteral("keyboardButton"), QStringLiteral("搜索"), QRect(0, 0, w, kFriendIndexBarHeight)),
            &QPushButton::clicked, this, [this] { keyboardAction(); });
    // The button's text is read once, when the bar is built, while otherForm() is asked again at
    // each click.
    connect(make(bar, QStringLiteral("formButton"), otherFormText(), QRect(w, 0, w, kFriendIndexBarHeight)),
            &QPushButton::clicked, this, [this] { pageToOrBackWithName(otherForm()); });
}

bool FriendStockIndexController::gestureDragBack()
{
    // The same exit as the back button, with the form saved too, but without the animation.
    backAction(false);
    return true;
}

// Failure can show up in two ways, through the error callback or as a null request when nothing
// was sent, and both lead to httpBaseFalid(). Neither path touches m_rows, so the former rows
// stay.
void FriendStockIndexController::getNetWork()
{
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->findMyFrStockIndex(
        this, userId(), [this](const QVariant &reply) { friendStockFinish(reply); },
        [this](const QMXHttpError &) { httpBaseFalid(); });
    if (!sent)
        httpBaseFalid();
}

void FriendStockIndexController::friendStockFinish(const QVariant &reply)
{
    // The rows are replaced, not merged, so a refresh cannot produce duplicates. A reply without a
    // "list" array leaves the table empty.
    m_rows.clear();
    const QVariant list = reply.toMap().value(QStringLiteral("list"));
    if (list.typeId() == QMetaType::QVariantList) {
        FriendDataParser parser;
        for (const QVariant &item : list.toList()) {
            const FriendData row = parser.parser(item);
            // "0" and "1" are the server's own entries, not friends.
            if (row.userId == QLatin1String("0") || row.userId == QLatin1String("1"))
                continue;
            m_rows.append(row);
        }
    }
    // Called when m_rows is complete and before the table reads it, so work that depends on the
    // whole list is done by the time cells are filled.
    rowsChanged();
    m_table->reloadData();
}

// The cell must already hold QLabels under tags 1 and 2 in its content view, since the casts are
// unchecked. The colour is set on every call because a reused cell still carries that of its
// previous row.
void FriendStockIndexController::fillLabels(ui::TableViewCell *cell, const FriendData &row) const
{
    auto *name = static_cast<QLabel *>(ui::viewWithTag(cell->contentView(), 1));
    auto *index = static_cast<QLabel *>(ui::viewWithTag(cell->contentView(), 2));
    name->setText(row.name);
    index->setText(indexText(row));
    ui::setTextColor(index, rateColor(row));
}

void FriendStockIndexController::refreshAction()
{
    // Scrolls to the top at once; the old rows stay visible until the reply replaces them.
    m_table->setContentOffset(QPointF(0, 0));
    getNetWork();
}

void FriendStockIndexController::titleAction()
{
    // The menu is built on the first tap and reused afterwards, so its entries and delegate are
    // set only once.
    if (!m_titleMenu) {
        m_titleMenu = std::make_unique<QMXDropdownMenu>(ui::TableView::Style::Plain);
        m_titleMenu->setTableData(friendMenuItems());
        m_titleMenu->setMenuBlackgroud(2);
        m_titleMenu->setDelegate(this);
    }
    m_titleMenu->presentPopoverFromView(m_titleButton);
}

void FriendStockIndexController::menuClicked(QObject *, qint64 menuId)
{
    // Id 0 asks QuotationSkip which screen to open for this user and does nothing when the name is
    // empty. Ids 1 and 3 only show a toast, for example "我的板块功能即将开放,敬请期待!". Id 2 is this screen's
    // own entry and has no branch.
    if (menuId == 0) {
        const QString name = QuotationSkip::quotationJumpToViewOrListWithUserId(userId(), 0);
        if (!name.isEmpty())
            pageToOrBackWithName(name);
    } else if (menuId == 1 || menuId == 3) {
        showToastCenter(QStringLiteral("%1功能即将开放,敬请期待!").arg(friendMenuItems().at(int(menuId))));
    }
}

void FriendStockIndexController::keyboardAction()
{
    if (!m_keyboard) {
        m_keyboard = StockKeyboard::createStockKeyboardWithMatchMode(5);
        m_keyboard->setDelegate(this);
        m_keyboard->setIsSpeakSkip(true);
        m_keyboard->setIsClickOkDimiss(true);
    } else {
        // The keyboard is kept between uses, so its match mode is set again before each showing.
        m_keyboard->setKeyboardMatchMode(5);
    }
    m_keyboard->showKeyboard();
}

void FriendStockIndexController::keyboardSelectStock(const StockInformation &info, int)
{
    QuotationSkip::shareQuotationSkip()->keyboardSkip(this, QuotationSkip::Portrait, &info);
}

void FriendStockIndexController::backAction(bool animated)
{
    // The form is saved under the user's id before the screen is left; without a user id there is
    // nothing to save it under, and only the navigation happens.
    if (const QString id = userId(); !id.isEmpty())
        ViewListSQL::updateViewOrList(id, 3, formValue());
    goBackToHomeScreen(this, animated);
}

void FriendStockIndexController::jumpToFriendStockDetails(int row)
{
    // Guards against a row number that no longer fits m_rows, for instance after a reply with
    // fewer friends.
    if (row < 0 || row >= m_rows.size())
        return;
    // The friend's id goes into the parameter cache first, so it is in place when the details
    // screen opens.
    putValueToParamDictionary(FriendStockDetailsModel, m_rows.at(row).userId, FRIENDID);
    pageToOrBackWithName(QStringLiteral("FriendStockDetailsViewController"));
}
