/*
 * Shows the stock queries of another user as a list with tappable stock names, with keys below for
 * chatting with that user and opening their watch list. viewDidLoad takes the user from the
 * parameters and starts the first load; later loads come from pulling the header or footer. The
 * direction flag bDragDir and the cursor m_msgTime, set before a request, decide what is asked for
 * and whether the reply replaces or extends m_tableData. Rows keep two texts: content for
 * measuring, and htmlContent with links for display.
 */
#include "chat/MsgStockOppViewController.h"

#include "chat/ChatTitleBar.h"
#include "chat/MsgParser.h"
#include "chat/OneToOneChat.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/VeDateUtil.h"
#include "market/KeyboardDB.h"
#include "market/StockInformation.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "text/QMXCommentString.h"
#include "text/RCLabel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kOppMsgParams = QStringLiteral("msg_params");
constexpr int kLabelX = 15;
constexpr int kLabelY = 24;
constexpr int kMinLabelHeight = 21;
// Equals the minimum label height plus the extra, 21 + 39, so a short text gets the same row as a
// label of exactly 21.
constexpr int kShortRowHeight = 60;
// The label starts 24 below the row's top, which leaves 15 free under the text.
constexpr int kRowExtra = 39;
constexpr int kBottomBarHeight = 49;

QString oppParamText(const QVariant &value)
{
    // Missing and null parameters become an empty string, which viewDidLoad treats as having no
    // user.
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

} // namespace

// ---- the row ----

MsgStockOppCell::MsgStockOppCell(QWidget *parent) : ui::TableViewCell(Identifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_time = new QLabel(contentView());
    ui::setTag(m_time, 1);
    m_time->setFont(ui::systemFont(12));
    ui::setTextColor(m_time, ui::colors::textSecondary);
    m_time->setGeometry(kLabelX, 4, MsgStockOppViewController::LabelWidth, 18);
    m_content = new RCLabel(QRect(kLabelX, kLabelY, MsgStockOppViewController::LabelWidth, kMinLabelHeight),
                            contentView());
    ui::setTag(m_content, 2);
    m_content->setLabelFont(ui::systemFont(MsgStockOppViewController::FontSize));
    // Lines break between words: a stock's code in brackets stays whole. They start at the left:
    // justified, a line that ends before a code would spread its characters over the gap.
    m_content->setLineBreakMode(MsgStockOppViewController::LineBreakMode);
    m_content->setTextAlignment(MsgStockOppViewController::TextAlignment);
}

void MsgStockOppCell::fill(const Msg &msg, QObject *context, std::function<void(const QString &link)> linkTapped)
{
    m_time->setText(VeDateUtil::dateFormatter(msg.msgTime));
    m_content->setComponentsAndPlainText(RCLabel::extractTextStyle(msg.htmlContent));
    // A reused cell still has the height of its former row, so the frame goes back to the minimum
    // before the text is measured.
    m_content->setFrame(QRect(kLabelX, kLabelY, MsgStockOppViewController::LabelWidth, kMinLabelHeight));
    // Rounded up so the last line is not cut: 42.3 becomes 43, while 15 becomes 21.
    const int h = std::max(kMinLabelHeight, int(std::ceil(m_content->optimumSize().height())));
    m_content->setFrame(QRect(kLabelX, kLabelY, MsgStockOppViewController::LabelWidth, h));
    RTLabelDelegate delegate;
    // The callback is captured by value because taps arrive long after this call has returned.
    delegate.didSelectLinkWithFullcode = [linkTapped](RCLabel *, const QString &link) { linkTapped(link); };
    m_content->setDelegate(context, std::move(delegate));
}

// ---- the screen ----

MsgStockOppViewController::MsgStockOppViewController() = default;

MsgStockOppViewController::~MsgStockOppViewController()
{
    // The table is a child widget and is deleted only after this destructor body, by the base
    // class. Detaching it first keeps it from calling back into a half-destroyed screen. The
    // pointer is null if the view was never loaded.
    if (m_tableView) {
        m_tableView->tableView()->setDataSource(nullptr);
        m_tableView->tableView()->setDelegate(nullptr);
    }
}

void MsgStockOppViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const ChatTitleBar bar = ChatTitleBar::createOnWhiteScreen(this, OwnTitle);
    m_lbTitle = bar.title;
    connect(bar.back, &QPushButton::clicked, this, [this] { goBackAction(); });

    m_tableData.clear();
    // The parameters are read before the group is removed below; removing it keeps them from
    // reaching a screen opened later.
    m_taUserId = oppParamText(getValueFromModelDictionary(kOppMsgParams, QStringLiteral("taUserId")));
    m_name = oppParamText(getValueFromModelDictionary(kOppMsgParams, QStringLiteral("name")));
    m_msgType = oppParamText(getValueFromModelDictionary(kOppMsgParams, QStringLiteral("msgType")));
    m_msgTime = FirstCursor;
    removeModelDictionaryFromParamDictionary(kOppMsgParams);

    const int top = ui::metrics::titleBarHeight;
    // Fills the space between the title bar and the bottom bar.
    m_tableView = new QMXRefreshTableView(
        QRect(0, top, ui::metrics::screenWidth, height() - top - kBottomBarHeight), QMXRefreshTableView::HeaderAndFooter,
        this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setRefreshTableViewDelegate(this);
    m_tableView->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // Rows do not react as a whole; taps count only on the links within the text.
    m_tableView->tableView()->setAllowsSelection(false);

    // The keys along the bottom: chat with the user, the user's watch list.
    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("bottomBar"));
    bottom->setGeometry(0, height() - kBottomBarHeight, ui::metrics::screenWidth, kBottomBarHeight);
    bottom->setAutoFillBackground(true);
    QPalette pal = bottom->palette();
    pal.setColor(QPalette::Window, ui::colors::sectionHeaderBackground);
    bottom->setPalette(pal);
    const auto key = [bottom](const QString &text, const QString &name, int x) {
        auto *button = new QPushButton(text, bottom);
        button->setObjectName(name);
        button->setFont(ui::systemFont(15));
        button->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border:none;border-radius:5px;}"
                                             "QPushButton:pressed{background:%3;}")
                                  .arg(ui::colors::css(ui::colors::white), ui::colors::css(ui::colors::quoteUpStrong),
                                       ui::colors::css(ui::colors::quoteUpStrongPressed)));
        // 7 above, 35 of key and 7 below make up the bar's 49. The keys start at 13 and 167, so
        // the first ends at 153 and a gap of 14 remains.
        button->setGeometry(x, 7, 140, 35);
        return button;
    };
    m_chat = key(QStringLiteral("和TA聊天"), QStringLiteral("chatButton"), 13);
    m_stocks = key(QStringLiteral("TA的自选股"), QStringLiteral("stockButton"), 167);
    connect(m_chat, &QPushButton::clicked, this, [this] { chatWithHisAction(); });
    connect(m_stocks, &QPushButton::clicked, this, [this] { viewHisStockAction(); });

    // If one of the three is missing, no request is sent and the list stays empty.
    if (m_msgType.isEmpty() || m_name.isEmpty() || m_taUserId.isEmpty()) {
        m_lbTitle->setText(NoUserTitle);
        return;
    }
    // "ss" is the only kind that loads anything; here and in the pull handlers other kinds send no
    // request.
    if (m_msgType == QLatin1String("ss")) {
        m_lbTitle->setText(QStringLiteral("%1的股票查询记录").arg(m_name));
        // The first load counts as a refresh: it keeps the start cursor, and its reply replaces
        // the rows.
        m_tableView->bDragDir = true;
        reqGetQueryStockData();
    }
}

// ---- marking up ----

QString MsgStockOppViewController::filterStockNameWithContent(const QString &content)
{
    // Maps a stock name to its link markup. The content is taken as a comma-separated list whose
    // names may be followed by a bracket: "甲(2), 乙" looks up "甲" and "乙".
    QHash<QString, QString> stocks;
    KeyboardDB *db = KeyboardDB::createDateBase();
    for (QString piece : content.split(QLatin1Char(','))) {
        const qsizetype bracket = piece.indexOf(QLatin1Char('('));
        // A piece that starts with the bracket becomes empty and is skipped below.
        if (bracket >= 0)
            piece = piece.left(bracket);
        piece = piece.trimmed();
        // A name already found is not looked up twice. Without a database no name is looked up, so
        // no links are collected.
        if (piece.isEmpty() || stocks.contains(piece) || !db)
            continue;
        // The short-name lookup answers only for exactly one stock.
        const std::optional<StockInformation> stock = db->queryStockWithInfo(piece, 3);
        if (stock && !stock->fdm.isEmpty())
            stocks.insert(piece, QMXCommentString::convertStringWithFdm(stock->fdm, piece));
    }
    // Runs even when no stock was found, so htmlContent comes from the same conversion in either
    // case.
    return QMXCommentString::spliceAllStringForHtmlWithString(content, stocks, FontSize, LinkColor, 0, 0);
}

qreal MsgStockOppViewController::rowHeightForContent(const QString &content)
{
    // A label without a parent, used only for measuring. Its width, font, line breaking and
    // alignment must match those of MsgStockOppCell, or the row height would not fit the text
    // drawn there.
    RCLabel label(QRect(kLabelX, kLabelY, LabelWidth, kMinLabelHeight));
    label.setLabelFont(ui::systemFont(FontSize));
    label.setLineBreakMode(LineBreakMode);
    label.setTextAlignment(TextAlignment);
    // The plain content is escaped so that a "<" in it is measured as a character and not read as
    // a tag.
    label.setComponentsAndPlainText(RCLabel::extractTextStyle(content.toHtmlEscaped()));
    const qreal h = label.optimumSize().height();
    // A text of height 42 gives a row of 81; below 21 the fixed 60 applies.
    return h < kMinLabelHeight ? kShortRowHeight : h + kRowExtra;
}

// ---- the list ----

void MsgStockOppViewController::reqGetQueryStockData()
{
    // One request at a time: a call made while another is running is dropped.
    if (!m_bReqQueFinished)
        return;
    // Both outcome handlers set this back to true. A request that could not be started goes
    // through the failure handler too; otherwise the flag would stay false and block later loads.
    m_bReqQueFinished = false;
    // Loading more continues from the msgTime of the last row. A refresh, or an empty list, keeps
    // the cursor already set.
    if (!m_tableData.isEmpty() && !m_tableView->bDragDir)
        m_msgTime = m_tableData.constLast().msgTime;
    showProgressDefaultText();
    // The id is a field value and nothing else: whatever it holds goes as typed.
    if (!NetWorkManage::shareSingleNetWork()->getQueryStockByUserId(
            this, m_taUserId, m_msgTime, [this](const QVariant &reply) { reqGetQueryStockDataFinished(reply); },
            [this](const QMXHttpError &) { reqGetQueryStockDataFailed(); }))
        reqGetQueryStockDataFailed();
}

void MsgStockOppViewController::endMarks()
{
    // The header and footer are told to finish only if they were loading. This also serves pulls
    // for kinds that send no request, which would otherwise stay in the loading state.
    if (m_tableView->bRDLoading)
        m_tableView->headerViewFinish();
    if (m_tableView->bNDLoading)
        m_tableView->footerViewFinish();
    m_tableView->bRDLoading = false;
    m_tableView->bNDLoading = false;
}

void MsgStockOppViewController::reqGetQueryStockDataFinished(const QVariant &reply)
{
    const QVariantMap map = reply.toMap();
    const QVariant success = map.value(QStringLiteral("success"));
    // A reply without "success" is accepted; it fails only when it is not an object or the value
    // is present and false.
    if (reply.typeId() != QMetaType::QVariantMap || (success.isValid() && !QMXBaseParserJson::boolParser(map, QStringLiteral("success")))) {
        reqGetQueryStockDataFailed();
        return;
    }
    m_bReqQueFinished = true;
    dismissProgress();
    QList<Msg> page;
    // One parser serves the whole page, since parsing an element replaces the object of the one
    // before.
    MsgParser parser;
    for (const QVariant &element : map.value(QStringLiteral("msgDyList")).toList()) {
        std::optional<Msg> msg = parser.parser(element);
        if (!msg)
            continue;
        // content itself stays without markup, because heightForRowAtIndexPath measures it and
        // uses it as a cache key.
        msg->htmlContent = filterStockNameWithContent(msg->content);
        page.append(*msg);
    }
    // Old rows are dropped only once a good reply is here, so a failed refresh leaves the list as
    // it was. A good but empty refresh does clear it.
    if (m_tableView->bDragDir) {
        m_tableView->headerViewFinish();
        m_tableView->bRDLoading = false;
        m_tableData.clear();
    } else if (!page.isEmpty()) {
        m_tableView->footerViewFinish();
    } else {
        // An empty page while loading more means the end was reached, and the footer says so
        // instead of just finishing.
        m_tableView->footerViewNoData();
    }
    m_tableView->bNDLoading = false;
    m_tableData.append(page);
    m_tableView->reloadData();
}

void MsgStockOppViewController::reqGetQueryStockDataFailed()
{
    // Rows and cursor stay untouched, so the user can pull again.
    m_bReqQueFinished = true;
    dismissProgress();
    endMarks();
    showToastCenter(FailedText);
}

ui::TableViewCell *MsgStockOppViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                    const ui::IndexPath &indexPath)
{
    // The cast gives null when there is no cell to reuse, and a new one is made.
    auto *cell = qobject_cast<MsgStockOppCell *>(tableView->dequeueReusableCell(MsgStockOppCell::Identifier));
    if (!cell)
        cell = new MsgStockOppCell;
    // A row outside the data still returns a cell, just an unfilled one.
    if (indexPath.row >= 0 && indexPath.row < m_tableData.size())
        cell->fill(m_tableData.at(indexPath.row), this, [this](const QString &link) { linkTapped(link); });
    return cell;
}

qreal MsgStockOppViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return 0;
    const QString &content = m_tableData.at(indexPath.row).content;
    // Heights are cached by text, so equal contents are measured once and the cache survives
    // reloads. That holds because width and font are fixed; if either became variable, the cache
    // would have to be cleared.
    auto it = m_heights.constFind(content);
    if (it == m_heights.cend())
        it = m_heights.insert(content, rowHeightForContent(content));
    return *it;
}

void MsgStockOppViewController::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    m_tableView->bRDLoading = true;
    m_tableView->bDragDir = true;
    // Back to the start, so the reply begins with the first page again. Cursor and direction must
    // be set before the request, which reads both.
    m_msgTime = FirstCursor;
    if (m_msgType == QLatin1String("ss"))
        reqGetQueryStockData();
    else
        endMarks();
}

bool MsgStockOppViewController::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_tableView->bRDLoading;
}

void MsgStockOppViewController::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    m_tableView->bNDLoading = true;
    // Makes the request take its cursor from the last row and the reply append to the list.
    m_tableView->bDragDir = false;
    if (m_msgType == QLatin1String("ss"))
        reqGetQueryStockData();
    else
        endMarks();
}

bool MsgStockOppViewController::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_tableView->bNDLoading;
}

void MsgStockOppViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_tableView->scrollViewDidScroll(scrollView);
}

void MsgStockOppViewController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_tableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}

// ---- actions ----

void MsgStockOppViewController::goBackAction() { goBack(); }

void MsgStockOppViewController::linkTapped(const QString &link)
{
    // The link is JSON text with the stock's code under "fdm" and its name under "jc". Text that
    // does not parse gives an empty object, so both values are empty and the tap does nothing.
    const QJsonObject object = QJsonDocument::fromJson(link.toUtf8()).object();
    const QString fdm = object.value(QStringLiteral("fdm")).toString();
    const QString jc = object.value(QStringLiteral("jc")).toString();
    if (fdm.isEmpty() || jc.isEmpty())
        return;
    // The parameters have to be in place before the page change below.
    putValueToParamDictionary(QuotationStock, fdm, QStringLiteral("fullcode"));
    putValueToParamDictionary(QuotationStock, jc, QStringLiteral("stockName"));
    putValueToParamDictionary(QuotationStock, QStringLiteral("0"), QStringLiteral("noGetParamerAgain"));
    pageToOrBackWithName(QStringLiteral("StockViewController"));
}

void MsgStockOppViewController::chatWithHisAction()
{
    // The chat opens asynchronously and the user may leave before it answers; the guarded pointer
    // turns null then, and the callback does nothing.
    const QPointer<MsgStockOppViewController> self(this);
    showProgressDefaultText();
    // When the call returns false, the progress display is closed right here.
    if (!onetoonechat::open(this, m_taUserId, [self](bool) {
            if (self)
                self->dismissProgress();
        }))
        dismissProgress();
}

void MsgStockOppViewController::viewHisStockAction()
{
    // Uses the same parameter group this screen was opened with; its former entries were removed
    // in viewDidLoad.
    putValueToParamDictionary(kOppMsgParams, m_taUserId, QStringLiteral("friendId"));
    pageToViewControllerForName(QStringLiteral("FriendStockDetailsViewController"));
}
