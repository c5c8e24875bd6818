/*
 * Fills a paged table with comments and turns a tap on a row into a reply or a deletion. sendPage
 * makes the request for a page and takePage stores its answer in two parallel lists, the comments
 * and their row heights, which the table callbacks read by row index. A tap copies the comment
 * into m_selected, and the sheet's choice runs through sheetClicked to the reply or delete method,
 * both of which work on that copy.
 */
#include "quiz/QAndACommentTableView.h"

#include "quiz/QAndACommentCells.h"
#include "quiz/RuzevodovirJsonParser.h"

#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/ActionSheet.h"

QAndACommentTableView::QAndACommentTableView(const QRect &frame, QWidget *parent)
    : QuizPagedTableView(frame, parent)
{
    // There is one cell class for each side, because cellForRowAtIndexPath picks by the comment's
    // author. Both must derive from QAndACommentCell, as that method casts to it unchecked.
    tableView()->registerCellFactory(QAndACommentTableViewRightCell::Identifier,
                                     [] { return new QAndACommentTableViewRightCell; });
    tableView()->registerCellFactory(QAndACommentTableViewLeftCell::Identifier,
                                     [] { return new QAndACommentTableViewLeftCell; });
}

QAndACommentTableView::~QAndACommentTableView()
{
    // Lets go of the table while this is still whole: it may ask its data source on the way out.
    setRefreshTableViewDelegate(nullptr);
    // The sheets live in the list's superview, which may outlive the list by a moment.
    for (ui::ActionSheet *sheet : {m_replyAndDelActionSheet.data(), m_replyActionSheet.data()}) {
        // A pointer is null when its sheet was never made or has already gone with its parent.
        if (sheet)
            sheet->deleteLater();
    }
}

bool QAndACommentTableView::isMine(const RuzevodovirCommentItem &item) const
{
    // With an empty session id no comment counts as the user's own; without this test an empty
    // item.userId would match it.
    const QString me = Session::current().userId();
    return !me.isEmpty() && item.userId == me;
}

// ---- pages -------------------------------------------------------------------------------------

void QAndACommentTableView::requestData()
{
    setPageCount(1);
    reloadQATableView();
}

QPointer<QMXHttpRequest> QAndACommentTableView::sendPage(qint64 page, Finished finished, Failed failed)
{
    return ComponentsNetWorkManage::shareSingleNetWork()->ruzevodovirCommentList(
        this, Session::current().userId(), m_gameId, QString::number(page), std::move(finished), std::move(failed));
}

qsizetype QAndACommentTableView::takePage(qint64 page, const QVariant &reply)
{
    const QList<RuzevodovirCommentItem> comments = reply.typeId() == QMetaType::QVariantMap
                                                       ? RuzevodovirJsonParser().parseCommentItemList(reply)
                                                       : QList<RuzevodovirCommentItem>();
    // Page 1 replaces the rows and later pages append: with 20 rows held and 20 arriving, page 1
    // leaves 20 and page 2 makes 40. Row i of one list must belong to row i of the other, so they
    // are cleared and filled together.
    if (page == 1) {
        m_itemList.clear();
        m_heights.clear();
    }
    m_itemList.append(comments);
    for (const RuzevodovirCommentItem &item : comments)
        m_heights.append(QAndACommentCell::heightForComment(item.comment));
    return comments.size();
}

// ---- rows ---------------------------------------------------------------------------------------

ui::TableViewCell *QAndACommentTableView::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // A row out of range still gets a cell, a left one without a comment. The && keeps at() from
    // being reached with a bad index.
    const bool valid = indexPath.row >= 0 && indexPath.row < m_itemList.size();
    const bool mine = valid && isMine(m_itemList.at(indexPath.row));
    auto *cell = static_cast<QAndACommentCell *>(tableView->dequeueReusableCell(
        mine ? QAndACommentTableViewRightCell::Identifier : QAndACommentTableViewLeftCell::Identifier, indexPath));
    if (valid)
        cell->setCommentItem(m_itemList.at(indexPath.row));
    return cell;
}

qreal QAndACommentTableView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    return indexPath.row >= 0 && indexPath.row < m_heights.size() ? m_heights.at(indexPath.row)
                                                                   : QAndACommentCell::MinHeight;
}

void QAndACommentTableView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // Comes before the range test, so that a row the list no longer has does not stay highlighted.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_itemList.size())
        return;
    m_currentSelectedIndex = indexPath.row;
    m_selected = m_itemList.at(indexPath.row);
    const bool mine = isMine(*m_selected);
    // A reference to the member, so the new sheet is stored for later taps. Reuse depends on
    // setDeleteOnDismiss(false) in makeSheet.
    QPointer<ui::ActionSheet> &sheet = mine ? m_replyAndDelActionSheet : m_replyActionSheet;
    if (!sheet)
        sheet = makeSheet(mine);
    sheet->showInView(parentWidget() ? parentWidget() : this);
}

ui::ActionSheet *QAndACommentTableView::makeSheet(bool withDelete)
{
    QStringList titles{ReplyTitle};
    if (withDelete)
        titles << DeleteTitle;
    auto *sheet = new ui::ActionSheet(SheetTitle, CancelTitle, QString(), titles, parentWidget());
    sheet->setObjectName(withDelete ? QStringLiteral("replyAndDelActionSheet") : QStringLiteral("replyActionSheet"));
    sheet->setDeleteOnDismiss(false);
    // The callback receives the title of the chosen key and maps it to an index: reply 0, delete
    // 1. The cancel title matches neither and does nothing.
    sheet->setChosenCallback([this](ui::ActionSheet &, const QString &key) {
        if (key == ReplyTitle)
            sheetClicked(0);
        else if (key == DeleteTitle)
            sheetClicked(1);
    });
    return sheet;
}

ui::ActionSheet *QAndACommentTableView::shownSheet() const
{
    for (ui::ActionSheet *sheet : {m_replyAndDelActionSheet.data(), m_replyActionSheet.data()}) {
        if (sheet && sheet->isPresented())
            return sheet;
    }
    return nullptr;
}

void QAndACommentTableView::sheetClicked(int buttonIndex)
{
    if (!m_selected)
        return;
    if (buttonIndex == 0)
        replySelectedMessage();
    else if (buttonIndex == 1 && isMine(*m_selected))
        deleteSelectedMessage();
}

void QAndACommentTableView::replySelectedMessage()
{
    if (!m_selected)
        return;
    // Set before the editor opens, since the controller reads cuserId() when it sends the text.
    m_cuserId = m_selected->userId;
    if (m_qaDelegate.QACommentShowCommentEditView)
        m_qaDelegate.QACommentShowCommentEditView(m_selected->name);
}

void QAndACommentTableView::deleteSelectedMessage()
{
    if (!m_selected || !isMine(*m_selected))
        return;
    showHud();
    const QString commentId = m_selected->commentId;
    // m_deleting holds the number of the latest deletion. If 1 is still out when 2 starts, the
    // answer to 1 finds 2 there and leaves it, so isDeleting() stays true until 2 is answered.
    const quint64 serial = ++m_deleteSerial;
    m_deleting = serial;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->ruzevodovirDeleteComment(
        this, commentId,
        [this, commentId, serial](const QVariant &reply) {
            if (m_deleting == serial)
                m_deleting = 0;
            deleteFinished(commentId, reply);
        },
        [this, serial](const QMXHttpError &) {
            if (m_deleting == serial)
                m_deleting = 0;
            deleteFailed();
        });
    // A null handle counts as a request that never started; it ends like a network failure, so the
    // HUD goes away.
    if (!sent) {
        m_deleting = 0;
        deleteFailed();
    }
}

void QAndACommentTableView::deleteFinished(const QString &commentId, const QVariant &reply)
{
    hideHud();
    if (!QMXBaseParserJson::boolValue(reply.toMap().value(QStringLiteral("success"))))
        return;
    // The row of that comment now, wherever a reload meanwhile put it.
    for (qsizetype row = 0; row < m_itemList.size(); ++row) {
        if (m_itemList.at(row).commentId != commentId)
            continue;
        // Both lists lose the row before the table is told, because the table takes its row count
        // from m_itemList.
        m_itemList.removeAt(row);
        m_heights.removeAt(row);
        tableView()->deleteRows({ui::IndexPath(0, int(row))}, ui::TableView::RowAnimation::Right);
        break;
    }
}

void QAndACommentTableView::deleteFailed()
{
    hideHud();
    showToast(NetworkFailedToast);
}
