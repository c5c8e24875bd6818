/*
 * Shows a stock's theme with its comments and offers the actions on them. Section 0 of the table
 * is one header cell with the theme and the keys, section 1 the comments. loadFullcode finds the
 * stock's name and beganToRefreshWithFullcode resets the state and requests page 1; infoFinish
 * stores the theme and appends comments, and a footer pull leads through a timer to nextPage.
 * Writing and history are left to the host, which is told through tellHost. Deletion runs from
 * sheet to alert to request, and a success reloads the page.
 */
#include "stock/StockBarPage.h"

#include "core/QMXCache.h"
#include "core/VeDateUtil.h"
#include "market/KeyboardDB.h"
#include "market/StockInformation.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "stock/QuotationHttpResultDelegate.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr QColor kStockBarBubble(38, 44, 52);
constexpr QColor kStockBarWriterBar(28, 28, 30);
// These widths serve both the label geometry and the height calculation; if the two differed,
// wrapped text would be cut off or leave a gap.
constexpr int kStockBarThemeWidth = 300;
constexpr int kStockBarCommentWidth = 225;
// Each identifier belongs to one cell class, which the static_casts in cellForRowAtIndexPath
// depend on.
const QString kStockBarHeaderId = QStringLiteral("StockBarHeader");
const QString kStockBarCommentId = QStringLiteral("StockBarCommentCell");

QLabel *stockBarLabel(QWidget *parent, int pointSize, const QColor &color, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // what users write is shown as text, never as markup
    label->setFont(ui::systemFont(pointSize, bold));
    ui::setTextColor(label, color);
    return label;
}

// The second colour serves as the border and as the pressed text colour.
QString stockBarButtonStyle()
{
    return QStringLiteral("QPushButton{color:%1;background:transparent;border:1px solid %2;border-radius:4px;}"
                          "QPushButton:pressed{color:%2;}")
        .arg(ui::colors::css(ui::colors::white), ui::colors::css(ui::colors::f10Caption));
}

// The rounded bubble behind a comment.
class StockBarBubble : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kStockBarBubble);
        // The body starts 6 from the left, which leaves room for the tip. The triangle reaches to
        // x 7 and so overlaps the body by 1, hiding the seam; its point lies at height 14, midway
        // between 8 and 20.
        painter.drawRoundedRect(QRectF(rect()).adjusted(6, 0, 0, 0), 8, 8);
        const QPointF tip[] = {{0, 14}, {7, 8}, {7, 20}};
        painter.drawPolygon(tip, 3);
    }
};

// The header row: title, theme text, the writer and the keys.
class StockBarHeaderCell : public ui::TableViewCell {
public:
    // The page is passed in because the keys call its actions. They are connected here and not in
    // fill, since a reused cell would otherwise gain one more connection at each fill and run an
    // action several times per click.
    explicit StockBarHeaderCell(StockBarPage *page) : ui::TableViewCell(Style::Default, kStockBarHeaderId)
    {
        setBackgroundColor(ui::colors::f10Background);
        setSelectionStyle(SelectionStyle::None);
        QWidget *content = contentView();
        lbTitle = stockBarLabel(content, 17, ui::colors::f10Title, true);
        lbTitle->setObjectName(QStringLiteral("lbTitle"));
        lbContent = stockBarLabel(content, 16, ui::colors::f10Title);
        lbContent->setObjectName(QStringLiteral("lbContent"));
        lbContent->setWordWrap(true);
        lbContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        modifyView = new QWidget(content);
        modifyView->setAutoFillBackground(true);
        QPalette pal = modifyView->palette();
        pal.setColor(QPalette::Window, kStockBarWriterBar);
        modifyView->setPalette(pal);
        // The avatar, the writer's labels and the modify key are children of modifyView, so moving
        // that bar below the text carries them along.
        ivUserHead = new QMXImageAndDownFile(QRect(10, 8, 34, 34), modifyView);
        ivUserHead->setCanGoFriendPage(false);
        lbUserName = stockBarLabel(modifyView, 14, ui::colors::f10Title);
        lbUserName->setObjectName(QStringLiteral("lbUserName"));
        lbUserName->setGeometry(52, 6, 150, 20);
        lbUserCreateTime = stockBarLabel(modifyView, 12, ui::colors::f10Caption);
        lbUserCreateTime->setObjectName(QStringLiteral("lbUserCreateTime"));
        lbUserCreateTime->setGeometry(52, 26, 150, 18);
        btnModify = new QPushButton(modifyView);
        btnModify->setObjectName(QStringLiteral("btnModify"));
        btnModify->setFont(ui::systemFont(14));
        btnModify->setStyleSheet(stockBarButtonStyle());
        btnModify->setGeometry(220, 10, 90, 30);
        QObject::connect(btnModify, &QPushButton::clicked, page, [page] { page->ModifyAction(); });
        commentView = new QWidget(content);
        btnComment = new QPushButton(QStringLiteral("评 论"), commentView);
        btnComment->setObjectName(QStringLiteral("btnComment"));
        btnRecords = new QPushButton(QStringLiteral("修改记录"), commentView);
        btnRecords->setObjectName(QStringLiteral("btnRecords"));
        for (QPushButton *button : {btnComment, btnRecords}) {
            button->setFont(ui::systemFont(14));
            button->setStyleSheet(stockBarButtonStyle());
        }
        btnComment->setGeometry(10, 5, 145, 30);
        btnRecords->setGeometry(165, 5, 145, 30);
        QObject::connect(btnComment, &QPushButton::clicked, page, [page] { page->CommentAction(); });
        QObject::connect(btnRecords, &QPushButton::clicked, page, [page] { page->allRecordsAction(); });
    }

    // Covers three states. With a theme its text and writer appear; with isCreated but no theme
    // the text is empty and the key still offers an edit; with neither, an invitation and the
    // publish key appear.
    void fill(const QString &stockName, const std::optional<StockBarInfo> &theme, bool isCreated)
    {
        lbTitle->setText(QStringLiteral("%1的炒作题材").arg(stockName));
        const bool hasTheme = theme.has_value();
        QString text;
        // This must choose the same text as StockBarPage::themeText, which the row height is
        // measured from; changing one alone would make the header row too short or too tall.
        if (hasTheme)
            text = theme->content;
        else if (!isCreated)
            text = QStringLiteral("该股还没炒作题材，你写一个吧！");
        lbContent->setText(text);
        btnModify->setText(hasTheme || isCreated ? QStringLiteral("我来修改") : QStringLiteral("发布题材"));
        // A reused cell can still carry an earlier writer, so these three are hidden when there is
        // no theme. The bar and its key stay visible.
        for (QWidget *writer : {static_cast<QWidget *>(ivUserHead), static_cast<QWidget *>(lbUserName),
                                static_cast<QWidget *>(lbUserCreateTime)})
            writer->setVisible(hasTheme);
        if (hasTheme) {
            ivUserHead->showHeadImageViewWithURL(theme->headUrl);
            lbUserName->setText(theme->userName);
            lbUserCreateTime->setText(VeDateUtil::getLongDateToYYYYMMDDHHMM(theme->createTime));
        }
        // The parts are stacked below the text: writer bar at kContentTop + textH, comment keys
        // kModifyBarHeight further down. headerHeight adds up the same terms, so a new part has to
        // be entered there as well.
        const int textH = StockBarPage::textHeight(text, kStockBarThemeWidth);
        lbTitle->setGeometry(10, 10, 300, 24);
        lbContent->setGeometry(10, StockBarPage::kContentTop, kStockBarThemeWidth, textH);
        modifyView->setGeometry(0, StockBarPage::kContentTop + textH, 320, StockBarPage::kModifyBarHeight);
        commentView->setGeometry(0, StockBarPage::kContentTop + textH + StockBarPage::kModifyBarHeight, 320,
                                 StockBarPage::kCommentBarHeight);
    }

    QLabel *lbTitle, *lbContent, *lbUserName, *lbUserCreateTime;
    QWidget *modifyView, *commentView;
    QMXImageAndDownFile *ivUserHead;
    QPushButton *btnModify, *btnComment, *btnRecords;
};

// A comment: avatar (tag 1), name (2), time (3), text (4) on its bubble (5).
class StockBarCommentCell : public ui::TableViewCell {
public:
    StockBarCommentCell() : ui::TableViewCell(Style::Default, kStockBarCommentId)
    {
        setBackgroundColor(ui::colors::f10Background);
        setSelectionStyle(SelectionStyle::None);
        QWidget *content = contentView();
        avatar = new QMXImageAndDownFile(QRect(10, 10, 44, 44), content);
        avatar->setCanGoFriendPage(false);
        ui::setTag(avatar, 1);
        name = stockBarLabel(content, 14, ui::colors::f10Title);
        ui::setTag(name, 2);
        name->setGeometry(65, 8, 140, 20);
        time = stockBarLabel(content, 12, ui::colors::f10Caption);
        ui::setTag(time, 3);
        time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        time->setGeometry(190, 8, 120, 20);
        bubble = new StockBarBubble(content);
        ui::setTag(bubble, 5);
        // A child of the bubble, so its geometry counts from the bubble's corner.
        text = stockBarLabel(bubble, 16, ui::colors::f10Title);
        ui::setTag(text, 4);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    void fill(const StockBarInfo &info)
    {
        avatar->showHeadImageViewWithURL(info.headUrl);
        name->setText(info.userName);
        time->setText(VeDateUtil::getLongDateToYYYYMMDDHHMM(info.createTime));
        text->setText(info.content);
        const int textH = StockBarPage::textHeight(info.content, kStockBarCommentWidth);
        // The bubble reaches down to the text's bottom + 5.
        bubble->setGeometry(62, 30, 250, textH + 15);
        // The text starts at x 16, clear of the tip, and ends at 241 of the bubble's 250. For a
        // text 40 high the bubble is 55 high and spans 30 to 85 in a row of 105.
        text->setGeometry(16, 5, kStockBarCommentWidth, textH);
    }

    QMXImageAndDownFile *avatar;
    QLabel *name, *time, *text;
    QWidget *bubble;
};

} // namespace

StockBarPage::StockBarPage(QuotationHttpResultDelegate *delegate, const QString &userId, QWidget *parent)
    : F10SubPage(delegate, parent), m_userId(userId)
{
    setReporter(QuotationHttpResultDelegate::ReporterStockTheme);
    // The size at construction is a starting value; resizeEvent keeps the table at the page's size
    // afterwards.
    m_refreshTableView = new QMXRefreshTableView(QRect(QPoint(0, 0), size()), QMXRefreshTableView::FooterOnly, this);
    m_refreshTableView->setRefreshTableViewDelegate(this);
    m_refreshTableView->bDragDir = false;
    m_refreshTableView->setTableViewStyle(QMXRefreshTableView::StyleBlack);
    ui::TableView *table = m_refreshTableView->tableView();
    table->setBackgroundColor(ui::colors::f10Background);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_loadMoreTimer.setSingleShot(true);
    connect(&m_loadMoreTimer, &QTimer::timeout, this, [this] { nextPage(); });
}

StockBarPage::~StockBarPage()
{
    m_loadMoreTimer.stop();
    // The sheet and the alert are created with window() as parent, not this page, and their
    // callbacks hold a pointer to the page. They are closed here so that neither outlives it.
    if (m_sheet)
        m_sheet->dismissWithClickedButtonIndex(-1, false);
    if (m_alert)
        m_alert->dismissWithClickedButtonIndex(-1, false);
    // These requests name the page's own methods as callbacks, so they are dropped before the page
    // is gone.
    removeAllQMXHttpRequest();
}

void StockBarPage::resizeEvent(QResizeEvent *event)
{
    F10SubPage::resizeEvent(event);
    // No layout manages the table, so its geometry is set by hand.
    m_refreshTableView->setGeometry(rect());
}

// Measures the wrapped text in a rectangle of the given width and 1048576 high, so that the height
// is not limited. Width and point size must match the label that shows the text. An empty text
// gives 0 and adds nothing to its row.
int StockBarPage::textHeight(const QString &text, int width, int pointSize)
{
    if (text.isEmpty())
        return 0;
    const QFontMetrics metrics(ui::systemFont(pointSize));
    return metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap | Qt::AlignLeft, text).height();
}

int StockBarPage::headerHeight(const QString &themeText)
{
    return textHeight(themeText, kStockBarThemeWidth) + kContentTop + kCommentBarHeight + kModifyBarHeight;
}

int StockBarPage::commentHeight(const QString &text)
{
    // 65 is the bubble's top at 30, its 15 beyond the text and 20 below. A text 20 high gives 85
    // and is raised to 86; one 40 high gives 105.
    return std::max(86, textHeight(text, kStockBarCommentWidth) + 65);
}

// A loaded theme comes first; without one, isCreated decides between an empty text and the
// invitation.
QString StockBarPage::themeText() const
{
    if (m_barInfo)
        return m_barInfo->content;
    return m_isCreated ? QString() : QStringLiteral("该股还没炒作题材，你写一个吧！");
}

// ---- loading -----------------------------------------------------------------------------------------

void StockBarPage::loadFullcode(const QString &code)
{
    // Looks for the name in three places: the shared model, then the name already held if the code
    // has not changed, then the keyboard database. If none has it the name stays empty and the
    // page loads all the same.
    QString name = QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationStock, QStringLiteral("stockName")).toString();
    if (name.isEmpty() && code == m_pastFullcode)
        name = m_stockName;
    if (name.isEmpty()) {
        if (const std::optional<StockInformation> info = KeyboardDB::createDateBase()->queryStockWithInfo(code, 0))
            name = info->jc;
    }
    beganToRefreshWithFullcode(code, name);
}

void StockBarPage::beganToRefreshWithFullcode(const QString &fullcode, const QString &stockName)
{
    // Until this is set, section 0 has no rows and the table shows no header.
    m_isShowHeader = true;
    m_fullcode = fullcode;
    m_stockName = stockName;
    // An empty code, or the one already requested, leads to a redraw without a request.
    // m_isRefresh gets a repeated code past this test, which deleteFinish needs after a removal.
    if (fullcode.isEmpty() || (fullcode == m_pastFullcode && !m_isRefresh)) {
        tableView()->reloadData();
        return;
    }
    m_isRefresh = false;
    // Done before the lists are emptied, so that a pending page of the previous stock is not
    // appended to the new one.
    cancelLoads();
    m_barInfo.reset();
    m_isCreated = false;
    m_page = 1;
    m_commentArray.clear();
    // The index pointed into the list just cleared. With -1, a delete alert still open on the old
    // list removes nothing.
    m_selectedRowOfCell = -1;
    // Shows the emptied page at once, before the reply is in.
    tableView()->reloadData();
    requestInfo();
    // Remembered so that the next call with this code takes the redraw branch above.
    m_pastFullcode = fullcode;
}

void StockBarPage::requestInfo()
{
    // A load-more reports its start as 1; every end names the theme.
    setReporter(m_isLoadBottom ? 1 : QuotationHttpResultDelegate::ReporterStockTheme);
    reportStart();
    setReporter(QuotationHttpResultDelegate::ReporterStockTheme);
    // First loads and load-mores both come through here. The lambda turns the error into text,
    // since infoFailed takes the message to report; a request that was not started ends there too,
    // so the host's start report is followed by an end.
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->stockBarInfoWithUserId(
        this, m_userId, m_fullcode, m_page, &StockBarPage::infoFinish,
        [this](const QMXHttpError &error) { infoFailed(httpErrorText(error)); });
    if (!sent)
        infoFailed(QStringLiteral("数据错误"));
}

void StockBarPage::nextPage()
{
    // With no stock there is nothing to ask for. The flag has to be cleared here, as no reply will
    // do it and later pulls would be ignored.
    if (m_fullcode.isEmpty()) {
        m_isLoadBottom = false;
        m_refreshTableView->footerViewFinish();
        return;
    }
    // Raised before the request; infoFailed, or an empty page in infoFinish, takes it back.
    ++m_page;
    requestInfo();
}

// Handles the reply of a first load and of later pages alike: the theme fields are taken from each
// reply, while the comments are added to the list.
void StockBarPage::infoFinish(const QVariant &reply)
{
    if (const QString error = replyError(reply); !error.isEmpty()) {
        infoFailed(error);
        return;
    }
    const QVariantMap map = reply.toMap();
    // A reply without the key counts as not created.
    m_isCreated = m_parser.jsonHasKey(map, QStringLiteral("isCreated"))
                  && QMXBaseParserJson(map).boolParser(QStringLiteral("isCreated"));
    // Without an "infoDomain" object the theme held so far stays; for page 1 that is none, because
    // the refresh has reset it.
    const QVariant domain = map.value(QStringLiteral("infoDomain"));
    if (domain.metaType().id() == QMetaType::QVariantMap)
        m_barInfo = m_parser.parser(domain);
    int added = 0;
    const QVariant list = map.value(QStringLiteral("clist"));
    if (list.metaType().id() == QMetaType::QVariantList) {
        for (const QVariant &item : list.toList()) {
            // Skipped entries do not raise the counter, so a page of unusable entries is treated
            // as empty.
            if (item.metaType().id() != QMetaType::QVariantMap)
                continue;
            m_commentArray.append(m_parser.parser(item));
            ++added;
        }
    }
    // An empty page is given back: if page 3 brings nothing, m_page returns to 2 and the next pull
    // asks for 3 again, where newer comments may have arrived by then.
    if (added == 0 && m_page > 1)
        --m_page;
    // The flag marks a load-more and blocks further pulls, so it is cleared together with the
    // footer's loading state.
    if (m_isLoadBottom) {
        m_isLoadBottom = false;
        m_refreshTableView->footerViewNoData();
    }
    m_refreshTableView->reloadData();
    reportFinish();
}

void StockBarPage::infoFailed(const QString &error)
{
    if (m_isLoadBottom) {
        // The rows of that page never came: the next pull asks for it again.
        m_isLoadBottom = false;
        // Kept at 1 or above, since page numbers start there.
        m_page = std::max(1, m_page - 1);
        m_refreshTableView->footerViewNoData();
    }
    reportFailure(error);
}

void StockBarPage::loadsCancelled()
{
    // A pull waiting on the timer would otherwise send its request after the cancel.
    m_loadMoreTimer.stop();
    if (m_isLoadBottom) {
        m_isLoadBottom = false;
        m_page = std::max(1, m_page - 1);
        m_refreshTableView->footerViewFinish();
    }
}

// ---- the host's screens ------------------------------------------------------------------------------

void StockBarPage::tellHost(const QVariantMap &params, int number)
{
    // Without a delegate the action has no effect. The number tells the host what was asked for:
    // theme edits and comments pass 3, the history passes 4.
    if (QuotationHttpResultDelegate *d = delegate())
        d->quotationTableViewCellOnClick(params, number);
}

void StockBarPage::ModifyAction()
{
    // "isCreated" is left out here. The editor reads a missing value as false and so edits the
    // theme instead of commenting on it.
    tellHost({{QStringLiteral("content"), m_barInfo ? m_barInfo->content : QString()},
              {QStringLiteral("fullcode"), m_fullcode}},
             3);
}

// "0" and an empty name mark a plain comment that answers nobody, so no reply prefix is added.
void StockBarPage::CommentAction() { gotoCommentWithOtherUserId(QStringLiteral("0"), QString()); }

void StockBarPage::gotoCommentWithOtherUserId(const QString &otherUserId, const QString &userName)
{
    QVariantMap params{{QStringLiteral("isCreated"), QStringLiteral("1")},
                       {QStringLiteral("fullcode"), m_fullcode},
                       {QStringLiteral("rUserId"), otherUserId}};
    // The prefix becomes the editor's start text and counts towards its limit: for the name "abc"
    // it is "回复@abc:", which counts 4 + 5 = 9.
    if (!userName.isEmpty())
        params.insert(QStringLiteral("content"), QStringLiteral("回复@%1:").arg(userName));
    tellHost(params, 3);
}

void StockBarPage::allRecordsAction() { tellHost({{QStringLiteral("fullcode"), m_fullcode}}, 4); }

// ---- comment actions ---------------------------------------------------------------------------------

void StockBarPage::selectComment(int row)
{
    // With an empty user id a tap does nothing, so copying is not offered then either.
    if (m_userId.isEmpty() || row < 0 || row >= m_commentArray.size())
        return;
    // The sheet and the alert answer later, so the row is kept in a member until then.
    m_selectedRowOfCell = row;
    const bool own = m_commentArray.at(row).userId == m_userId;
    QStringList entries{QStringLiteral("复 制"), QStringLiteral("回 复")};
    // Delete is added last, so copy and reply keep the indexes 0 and 1 in both kinds of sheet.
    if (own)
        entries << QStringLiteral("删 除");
    // An earlier sheet is closed first, because m_sheet can track a single one.
    if (m_sheet)
        m_sheet->dismissWithClickedButtonIndex(-1, false);
    auto *sheet = new ui::ActionSheet(QStringLiteral("提  示"), QStringLiteral("取 消"), QString(), entries, window());
    sheet->setTag(own ? kOwnCommentSheet : kOtherCommentSheet);
    // The handler takes the key's place in this row's own entries (copy, reply, delete).
    sheet->setChosenCallback([this, entries](ui::ActionSheet &s, const QString &key) {
        // indexOf gives -1 for a key that is not among the entries, such as cancel, and nothing
        // happens; "回 复" gives 1.
        const int entry = int(entries.indexOf(key));
        if (entry >= 0)
            commentSheetChose(s.tag(), entry);
    });
    m_sheet = sheet;
    sheet->show();
}

// Carries out the chosen entry: 0 copies, 1 replies, 2 asks before deleting. The row is checked
// again because the list may have been reloaded while the sheet was open.
void StockBarPage::commentSheetChose(int sheetTag, int buttonIndex)
{
    const int row = m_selectedRowOfCell;
    if (row < 0 || row >= m_commentArray.size())
        return;
    // A copy, so the steps below do not depend on the list staying unchanged.
    const StockBarInfo comment = m_commentArray.at(row);
    switch (buttonIndex) {
    case 0: QGuiApplication::clipboard()->setText(comment.content); break;
    case 1: gotoCommentWithOtherUserId(comment.userId, comment.userName); break;
    case 2:
        // Ownership is tested once more on the comment now at that row, since a reload may have
        // put another user's comment there.
        if (sheetTag == kOwnCommentSheet && comment.userId == m_userId) {
            if (m_alert)
                m_alert->dismissWithClickedButtonIndex(-1, false);
            auto *alert = new ui::AlertView(QStringLiteral("删除评论"), QStringLiteral("是否删除该条评论?删除后不可恢复!"),
                                            QStringLiteral("取消"), {QStringLiteral("确定")}, window());
            alert->setClickedCallback([this](ui::AlertView &, int index) { deleteAlertAnswered(index); });
            m_alert = alert;
            alert->show();
        }
        break;
    default: break;
    }
}

void StockBarPage::deleteAlertAnswered(int buttonIndex)
{
    const int row = m_selectedRowOfCell;
    // Cleared before the checks, so that a cancel ends the selection too.
    m_selectedRowOfCell = -1;
    // Index 1 is the confirming key; any other answer, or a row that no longer exists, ends here.
    if (buttonIndex != 1 || row < 0 || row >= m_commentArray.size())
        return;
    reportStart();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->deleteCommenttWithCmmtId(
        this, m_commentArray.at(row).cmmtId, &StockBarPage::deleteFinish, &StockBarPage::deleteFailed);
    // A request that was not started is shown as a failed deletion.
    if (!sent)
        deleteFinish(QVariant());
}

// Success, failure and a request that never started all end here, which closes the load reported
// by deleteAlertAnswered.
void StockBarPage::deleteFinish(const QVariant &reply)
{
    const bool ok = QMXBaseParserJson().parseBaseIsOk(reply);
    if (QuotationHttpResultDelegate *d = delegate())
        d->quotationShowToast(ok ? QStringLiteral("删除评论成功...") : QStringLiteral("删除评论失败...请重试..."));
    // Comes before the reload, which reports a start of its own.
    reportFinish();
    if (ok) {
        // The code has not changed, so without this flag the call below would redraw the old list.
        // With it the page starts over at page 1 and the deleted comment drops out.
        m_isRefresh = true;
        beganToRefreshWithFullcode(m_fullcode, m_stockName);
    }
}

// The empty reply does not count as a success, so the failure toast appears and the list stays as
// it is.
void StockBarPage::deleteFailed(const QMXHttpError &) { deleteFinish(QVariant()); }

// ---- table -------------------------------------------------------------------------------------------

int StockBarPage::numberOfRowsInSection(ui::TableView *, int section)
{
    if (section == 0)
        return m_isShowHeader ? 1 : 0;
    return int(m_commentArray.size());
}

ui::TableViewCell *StockBarPage::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // Section 0 is the header. It is filled on each request because theme, name and isCreated may
    // have changed since the cell was made.
    if (indexPath.section == 0) {
        auto *cell = static_cast<StockBarHeaderCell *>(tableView->dequeueReusableCell(kStockBarHeaderId));
        if (!cell)
            cell = new StockBarHeaderCell(this);
        cell->fill(m_stockName, m_barInfo, m_isCreated);
        return cell;
    }
    auto *cell = static_cast<StockBarCommentCell *>(tableView->dequeueReusableCell(kStockBarCommentId));
    if (!cell)
        cell = new StockBarCommentCell;
    if (indexPath.row >= 0 && indexPath.row < m_commentArray.size())
        cell->fill(m_commentArray.at(indexPath.row));
    return cell;
}

qreal StockBarPage::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // Measures the text that the header's fill will show for the same state.
    if (indexPath.section == 0)
        return headerHeight(themeText());
    // 86 is also the height commentHeight gives for an empty text.
    if (indexPath.row < 0 || indexPath.row >= m_commentArray.size())
        return 86;
    return commentHeight(m_commentArray.at(indexPath.row).content);
}

void StockBarPage::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // Deselected at once, so that the same comment can be tapped again.
    tableView->deselectRowAtIndexPath(indexPath, false);
    // Taps on the header row are ignored; its keys have their own click handlers.
    if (indexPath.section == 1)
        selectComment(indexPath.row);
}

// ---- footer and scrolling ----------------------------------------------------------------------------

void StockBarPage::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    // One load-more at a time: the flag stays set until the reply, a failure or a cancel clears
    // it.
    if (m_isLoadBottom)
        return;
    m_isLoadBottom = true;
    m_refreshTableView->bNDLoading = true;
    // nextPage runs when the timer fires; loadsCancelled can still stop it before that.
    m_loadMoreTimer.start(kLoadMoreDelayMs);
}

// Scroll events arrive at the page and are handed on to the refresh view, which follows the pull
// on its footer.
void StockBarPage::scrollViewDidScroll(ui::ScrollView *scrollView) { m_refreshTableView->scrollViewDidScroll(scrollView); }

void StockBarPage::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_refreshTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}
