/*
 * Loads a user's stocks and then their quotes in two chained requests, and shows one row for each
 * stock that got a quote. Control runs from reqUserStock through stockListFinished to
 * quotesFinished, and a failure at either step ends in failed. m_stockInfoArray and m_rowStocks
 * are filled together, so the same index means the same stock in both; m_stockArray can be longer.
 * m_bReqStock closes when a load starts and is reopened only by failed, while m_request holds
 * whichever of the two requests is running.
 */
#include "friends/MyStockTableView.h"

#include "core/QMXCache.h"
#include "friends/FriendHomeListCells.h"
#include "friends/FriendsPalette.h"
#include "friends/TagSelectViewDelegate.h"
#include "market/MyStockParser.h"
#include "market/StockMaxChangeAmtParser.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QLabel>

MyStockTableView::MyStockTableView(const QRect &frame, QWidget *parent) : QMXBaseTableView(frame, Style::Plain, parent)
{
    setObjectName(QStringLiteral("myStockTableView"));
    setBackgroundColor(friends::colors::listBackground);
    setSeparatorStyle(SeparatorStyle::SingleLine);
    setDataSource(this);
    setDelegate(this);
}

MyStockTableView::~MyStockTableView()
{
    // The table base class is destroyed after this part of the object, so it is detached first and
    // cannot call overrides that no longer exist.
    setDataSource(nullptr);
    setDelegate(nullptr);
}

void MyStockTableView::reqUserStock(const QString &userId)
{
    if (!m_bReqStock)
        return;
    // Closed before the request goes out: selecting the tab again during the load, or after a
    // successful one, starts nothing.
    m_bReqStock = false;
    if (m_delegate)
        m_delegate->showReqHUD();
    m_request = NetWorkManage::shareSingleNetWork()->getMyStock(
        this, userId, [this](const QVariant &reply) { stockListFinished(reply); },
        [this](const QMXHttpError &) { failed(ListFailedText); });
    if (!m_request)
        failed(ListFailedText);
}

void MyStockTableView::stockListFinished(const QVariant &reply)
{
    m_request = nullptr;
    // A refusal (the user is no friend of the viewer's) is a failure, not an empty list.
    const QVariant success = reply.toMap().value(QStringLiteral("success"));
    // Only a "success" that is present, not null and false is a refusal. A reply without the key
    // goes on as a normal list.
    if (success.isValid() && !success.isNull() && !success.toBool()) {
        failed(ListFailedText);
        return;
    }
    m_stockArray.clear();
    MyStockParser().parserAllStockWithoutCache(reply, &m_stockArray);
    m_codeString.clear();
    // Every code is followed by a comma, the last one too: codes A and B give "A,B,".
    for (const MyStock &stock : std::as_const(m_stockArray))
        m_codeString += stock.stockreals + QLatin1Char(',');
    // The second request takes over m_request, so isLoading turns true again, and the progress
    // display stays up until the quotes arrive or fail.
    m_request = NetWorkManage::shareSingleNetWork()->getFullcodes(
        this, m_codeString, [this](const QVariant &r) { quotesFinished(r); },
        [this](const QMXHttpError &) { failed(QuoteFailedText); });
    if (!m_request)
        failed(QuoteFailedText);
}

void MyStockTableView::quotesFinished(const QVariant &reply)
{
    m_request = nullptr;
    if (m_delegate)
        m_delegate->hideReqHUD();
    m_stockInfoArray.clear();
    m_rowStocks.clear();
    const QVariantMap quotes = reply.toMap();
    StockMaxChangeAmtParser parser;
    for (const MyStock &stock : std::as_const(m_stockArray)) {
        // The quote reply is keyed by the same stockreals text that was sent in m_codeString.
        const QVariant value = quotes.value(stock.stockreals);
        // Only an object is a quote; anything else leaves the stock without a row.
        if (stock.stockreals.isEmpty() || value.typeId() != QMetaType::QVariantMap)
            continue;
        // Both lists must grow in the same pass. With stocks A, B, C and no quote for B, row 1 is
        // C, although m_stockArray.at(1) is B.
        m_stockInfoArray.append(parser.parser(value));
        m_rowStocks.append(stock);
    }
    reloadData();
}

void MyStockTableView::failed(const QString &text)
{
    m_request = nullptr;
    // Reopened before the delegate is told, so a new reqUserStock from there on is let through.
    m_bReqStock = true;
    if (m_delegate) {
        m_delegate->hideReqHUD();
        m_delegate->showMessageToast(text);
    }
}

ui::TableViewCell *MyStockTableView::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The cast relies on MyStockCell::Identifier being used for no other kind of cell in this
    // table.
    auto *cell = static_cast<MyStockCell *>(tableView->dequeueReusableCell(MyStockCell::Identifier));
    if (!cell)
        cell = new MyStockCell;
    if (indexPath.row >= 0 && indexPath.row < m_stockInfoArray.size())
        cell->fill(m_stockInfoArray.at(indexPath.row));
    return cell;
}

qreal MyStockTableView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return MyStockCell::Height;
}

QWidget *MyStockTableView::viewForHeaderInSection(ui::TableView *, int)
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("myStockHeader"));
    header->resize(320, HeaderHeight);
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, ui::colors::white);
    header->setPalette(pal);
    const struct {
        int x;
        const char *title;
    } titles[] = {{12, "名 称"}, {135, "最新价"}, {258, "涨幅%"}};
    // The three titles start at x 12, 135 and 258, each 50 wide, on a header 320 wide.
    for (const auto &t : titles) {
        auto *label = new QLabel(QString::fromUtf8(t.title), header);
        QFont font(QStringLiteral("Helvetica"));
        font.setPixelSize(15); // points of the 320-point canvas
        label->setFont(font);
        ui::setTextColor(label, ui::colors::black);
        label->setGeometry(t.x, 12, 50, 18);
    }
    return header;
}

void MyStockTableView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Checking m_rowStocks also covers the reads from m_stockInfoArray below, since both have the
    // same length.
    if (!m_delegate || indexPath.row < 0 || indexPath.row >= m_rowStocks.size())
        return;
    // The stock the row shows, not the watch-list entry of the same position.
    const MyStock &stock = m_rowStocks.at(indexPath.row);
    // The name from the quote wins; the one from the watch list is used when the quote has none.
    const QString name = m_stockInfoArray.at(indexPath.row).jc.isEmpty() ? stock.stockname
                                                                        : m_stockInfoArray.at(indexPath.row).jc;
    // The parameters go in before the page change, so the stock screen finds them when it opens.
    m_delegate->setParamToDictionary(QuotationStock, stock.fullcode, QStringLiteral("fullcode"));
    m_delegate->setParamToDictionary(QuotationStock, name, QStringLiteral("stockName"));
    m_delegate->goToOtherPage(QStringLiteral("StockViewController"));
}
