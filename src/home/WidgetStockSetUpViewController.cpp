/*
 * Lets the user pick and order stocks by dragging rows between a shown and a hidden section, and
 * keeps the shown ones as comma-joined codes in the shared defaults. The stored text is read
 * before the watch list is requested, because the reply is split and ordered by it. Drags change
 * only the two lists in memory; the text is written in backAction, and only once a watch list has
 * been loaded.
 */
#include "home/WidgetStockSetUpViewController.h"

#include "core/QMXBaseTitleView.h"
#include "core/QMXUser.h"
#include "home/WidgetSuite.h"
#include "market/MyStockParser.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

const QString kWidgetStockCellId = QStringLiteral("AAAA");

// A default-style row with the stock's name and, while the table edits, the move handle.
class WidgetStockCell : public ui::TableViewCell {
public:
    WidgetStockCell() : ui::TableViewCell(Style::Default, kWidgetStockCellId)
    {
        setSelectionStyle(SelectionStyle::None);
        handle = new QLabel(QStringLiteral("≡"), contentView());
        handle->setObjectName(QStringLiteral("moveHandle"));
        handle->setAlignment(Qt::AlignCenter);
        handle->setFont(ui::systemFont(20));
        ui::setTextColor(handle, ui::colors::textSecondary);
        // Uses the table's own handle width, so the sign fills a strip of that width at the right
        // edge.
        handle->setGeometry(ui::metrics::screenWidth - int(ui::TableView::moveHandleWidth), 0,
                            int(ui::TableView::moveHandleWidth), WidgetStockSetUpViewController::kWidgetStockRowHeight);
        // Presses on the sign pass through to the widgets beneath, so the label doesn't swallow
        // the start of a drag.
        handle->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Owned by the content view as its Qt parent; cellForRowAtIndexPath switches its visibility.
    QLabel *handle;
};

} // namespace

WidgetStockSetUpViewController::WidgetStockSetUpViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::groupedTableBackground);
    setPalette(pal);
}

WidgetStockSetUpViewController::~WidgetStockSetUpViewController()
{
    // The table is created in viewDidLoad, so it may still be null. As a child widget it is
    // destroyed by the base class, after this object's lists are gone; detaching it first keeps it
    // from calling back into them.
    if (m_tvStock) {
        m_tvStock->setDataSource(nullptr);
        m_tvStock->setDelegate(nullptr);
    }
}

void WidgetStockSetUpViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    buildTitleBar();
    m_tvStock = new ui::TableView(ui::TableView::Style::Plain, this);
    m_tvStock->setObjectName(QStringLiteral("tvStock"));
    m_tvStock->setGeometry(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth,
                           height() - ui::metrics::titleBarHeight);
    m_tvStock->setAllowsSelection(false);
    m_tvStock->setDataSource(this);
    m_tvStock->setDelegate(this);
    m_tvStock->registerCellFactory(kWidgetStockCellId, [] { return new WidgetStockCell; });
    getUserFullcodes();
    getMyStock();
}

void WidgetStockSetUpViewController::buildTitleBar()
{
    auto *title = new QMXBaseTitleView(QMXBaseTitleView::DarkTag, this);
    title->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);
    auto *back = new QPushButton(QStringLiteral("返回"), title);
    back->setObjectName(QStringLiteral("backButton"));
    back->setGeometry(0, ui::metrics::statusBarHeight, 56, ui::metrics::navigationBarHeight);
    back->setFont(ui::systemFont(15));
    back->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                       "QPushButton:pressed{color:%2;}")
                            .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::textPressedOnDark)));
    connect(back, &QPushButton::clicked, this, [this] { backAction(); });
    auto *caption = new QLabel(QStringLiteral("小部件股票"), title);
    caption->setObjectName(QStringLiteral("caption"));
    caption->setFont(ui::systemFont(18, true));
    ui::setTextColor(caption, ui::colors::textOnDark);
    caption->setAlignment(Qt::AlignCenter);
    caption->setGeometry(70, ui::metrics::statusBarHeight, 180, ui::metrics::navigationBarHeight);
}

// ---- the stored choice and the watch list ------------------------------------------------------

void WidgetStockSetUpViewController::getUserFullcodes()
{
    const platform::SharedDefaults &suite = platform::SharedDefaults::shared();
    // Kept apart from the text itself: backAction has to tell "nothing stored yet" from a stored
    // choice that is equal to the current one.
    m_hasHistory = widgetsuite::hasStoredFullcodes(suite);
    m_historyStock = widgetsuite::storedFullcodes(suite);
    m_historyArray.clear();
    // Splitting an empty string would give one empty code, so the array stays empty instead.
    if (!m_historyStock.isEmpty())
        m_historyArray = m_historyStock.split(QLatin1Char(','));
}

void WidgetStockSetUpViewController::getMyStock()
{
    showProgressDefaultText();
    const QMXUser *u = user();
    // Without a user id no request goes out; failed() also takes down the progress display raised
    // just above.
    if (!u || u->userId.isEmpty()) {
        failed();
        return;
    }
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getMyStock(
        this, u->userId, [this](const QVariant &reply) { getMyStockFinish(reply); },
        [this](const QMXHttpError &) { failed(); });
    if (!sent)
        failed();
}

// Common end for a missing user, an unsent request, a request error and a refusal. It leaves
// m_loaded alone, so after a failed first load backAction doesn't touch the stored text.
void WidgetStockSetUpViewController::failed()
{
    dismissProgress();
    httpBaseFalid();
}

void WidgetStockSetUpViewController::getMyStockFinish(const QVariant &reply)
{
    const QVariantMap map = reply.toMap();
    // Only a "success" that is present and false counts as a refusal; a reply without the key is
    // parsed as usual.
    if (map.contains(QStringLiteral("success")) && !map.value(QStringLiteral("success")).toBool()) {
        failed(); // a refusal is no empty watch list
        return;
    }
    QList<MyStock> parsed;
    MyStockParser().parserAllStockWithoutCache(reply, &parsed);
    // A stock without a code can't be matched against the stored text and would put an empty entry
    // into the saved one.
    parsed.removeIf([](const MyStock &s) { return s.fullcode.isEmpty(); });
    // Set before the check for an empty list, so a valid but empty watch list also counts as
    // loaded and leaving may then store an empty choice.
    m_loaded = true;
    if (parsed.isEmpty()) {
        dismissProgress();
        return;
    }
    QList<MyStock> chosen;
    m_showArray.clear();
    m_hideArray.clear();
    // Splits the watch list by the stored codes. With "C,X,A" stored and A, B, C on the list,
    // chosen becomes A, C and B is hidden; the loop over the stored codes below then gives C, A. X
    // is no longer on the list, so it drops out and is missing from the next saved text.
    for (const MyStock &stock : std::as_const(parsed)) {
        if (m_historyArray.contains(stock.fullcode))
            chosen.append(stock);
        else
            m_hideArray.append(stock);
    }
    if (chosen.size() < 2) {
        m_showArray = chosen;
    } else {
        // The widget's order, which the stored text keeps.
        for (const QString &code : std::as_const(m_historyArray)) {
            for (const MyStock &stock : std::as_const(chosen)) {
                if (stock.fullcode == code)
                    m_showArray.append(stock);
            }
        }
    }
    // A stored text some other writer made longer than the widget shows: the rest is hidden.
    while (m_showArray.size() > widgetsuite::kMaxStocks)
        m_hideArray.prepend(m_showArray.takeLast());
    // Editing first, so that the rows come with their handles.
    if (!m_showArray.isEmpty() || !m_hideArray.isEmpty())
        m_tvStock->setEditing(true, true);
    // Reloads only when both lists are final, since the row counts and cells are read straight
    // from them.
    m_tvStock->reloadData();
    dismissProgress();
}

// ---- table -------------------------------------------------------------------------------------

int WidgetStockSetUpViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    // Section 0 is the shown list and the other one the hidden list; the cell, header and move
    // methods use the same mapping.
    return int(section == 0 ? m_showArray.size() : m_hideArray.size());
}

ui::TableViewCell *WidgetStockSetUpViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                         const ui::IndexPath &indexPath)
{
    // The cast relies on the factory registered under this id in viewDidLoad, which makes
    // WidgetStockCell objects.
    auto *cell = static_cast<WidgetStockCell *>(tableView->dequeueReusableCell(kWidgetStockCellId, indexPath));
    const QList<MyStock> &list = indexPath.section == 0 ? m_showArray : m_hideArray;
    // value() gives a default stock instead of failing when the row is out of range.
    const MyStock stock = list.value(indexPath.row);
    cell->textLabel()->setText(stock.stockname.isEmpty() ? stock.fullcode : stock.stockname);
    // Set each time, because a reused cell still has the visibility of its earlier use.
    cell->handle->setVisible(tableView->isEditing());
    return cell;
}

QString WidgetStockSetUpViewController::titleForHeaderInSection(ui::TableView *, int section)
{
    return section == 0 ? QStringLiteral("显示的自选股") : QStringLiteral("不显示的自选股");
}

void WidgetStockSetUpViewController::moveRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &from,
                                                        const ui::IndexPath &to)
{
    if (from == to)
        return;
    // References, so the move changes the member lists themselves; within one section both name
    // the same list.
    QList<MyStock> &source = from.section == 0 ? m_showArray : m_hideArray;
    QList<MyStock> &target = to.section == 0 ? m_showArray : m_hideArray;
    if (from.row < 0 || from.row >= source.size())
        return;
    // The limit applies only to rows coming from the hidden section; a full shown list can still
    // be reordered. Nothing has been taken out yet, so the reload restores the old picture.
    if (from.section == 1 && to.section == 0 && m_showArray.size() >= widgetsuite::kMaxStocks) {
        tableView->reloadData(); // a sixth stock: the row jumps back
        return;
    }
    const MyStock stock = source.takeAt(from.row);
    // The bound is the size after the removal. Moving row 0 of A, B, C to row 2 leaves B, C, and
    // inserting at 2 gives B, C, A; a larger row would also end up at 2.
    target.insert(std::clamp(to.row, 0, int(target.size())), stock);
}

// ---- leaving -----------------------------------------------------------------------------------

QString WidgetStockSetUpViewController::createWidgetFullcodes() const
{
    // The order of the codes is the row order of the shown section; an empty section gives an
    // empty text.
    QStringList codes;
    for (const MyStock &stock : m_showArray)
        codes << stock.fullcode;
    return codes.join(QLatin1Char(','));
}

void WidgetStockSetUpViewController::saveUserFullcodes(const QString &text)
{
    platform::SharedDefaults &suite = platform::SharedDefaults::shared();
    suite.setString(QLatin1String(widgetsuite::kUserFullcodes), text);
    suite.synchronize();
}

void WidgetStockSetUpViewController::backAction()
{
    // Without the watch list the screen knows nothing to choose from: the stored choice stays.
    const QString text = createWidgetFullcodes();
    // With "A,B" stored, an unchanged list writes nothing, while a reordering to "B,A" is saved.
    // When nothing was stored before, even an empty choice is written.
    if (m_loaded && (!m_hasHistory || text != m_historyStock))
        saveUserFullcodes(text);
    goBack();
}
