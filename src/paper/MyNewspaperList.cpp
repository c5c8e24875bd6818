/*
 * Keeps the list of the user's papers in step with the server and lets rows be opened or deleted.
 * Loading runs from viewWillAppear through requestData to reqDataFinished, which replaces
 * m_tableData and m_rowHeights together and lets showList pick the table or the invitation to
 * create a paper. Deletion takes the row away first and asks for the list again if the server does
 * not confirm. Both kinds of request share m_bReqFinished, so each handler has to set it again
 * before anything further can be sent. The two lists are matched by index and must change
 * together.
 */
#include "paper/MyNewspaperList.h"

#include "core/QMXCache.h"

#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPCategoryListScreen.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperPalette.h"
#include "paper/PaperRowCell.h"
#include "paper/PaperTitleBar.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/RowDeleteControl.h"

#include <QLabel>
#include <QPushButton>

namespace {

// MyNewspaperRevise puts this same key after a successful revision; the spelling has to match for
// the list to reload.
const QString kMineNeedUpdate = QStringLiteral("needUpdate");
const QString kMinePaperItem = QStringLiteral("MyPaperListItem");

} // namespace

MyNewspaperList::MyNewspaperList() = default;

// Defined where QMXDropdownMenu is a complete type, as the unique_ptr in the class requires.
MyNewspaperList::~MyNewspaperList() = default;

void MyNewspaperList::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const PaperTitleBar bar = PaperTitleBar::createOnWall(this, ui::colors::white);
    bar.title->setText(TitleText);
    m_rightBtn = bar.addRightPictureButton(OperateText, OperatePicture);
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    connect(m_rightBtn, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

    const int top = ui::metrics::titleBarHeight;
    m_tableView = new ui::TableView(ui::TableView::Style::Plain, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // Table, tip and create key all start hidden, so the screen does not say that there are no
    // papers before the server has answered.
    m_tableView->hide();

    m_tipLable = new QLabel(TipText, this);
    m_tipLable->setObjectName(QStringLiteral("tipLable"));
    m_tipLable->setWordWrap(true);
    m_tipLable->setAlignment(Qt::AlignCenter);
    m_tipLable->setFont(ui::systemFont(16));
    ui::setTextColor(m_tipLable, ui::colors::textSecondary);
    m_tipLable->setGeometry(30, top + 110, 260, 60);
    m_tipLable->hide();
    m_createBtn = new QPushButton(this);
    m_createBtn->setObjectName(QStringLiteral("createBtn"));
    m_createBtn->setFont(ui::systemFont(16));
    m_createBtn->setGeometry(100, top + 190, 120, 40);
    PaperTitleBar::setPictureKey(m_createBtn, CreateText, QStringLiteral("paper_btn_bg2"), ui::colors::white);
    connect(m_createBtn, &QPushButton::clicked, this, [this] { createNewsPaper(); });
    m_createBtn->hide();

    m_tableData.clear();
    m_rowHeights.clear();
}

void MyNewspaperList::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // Only the presence of the entry counts; its value is not read.
    if (getValueFromModelDictionary(NewspaperDict, kMineNeedUpdate).isValid()) {
        removeParamFromModelDictionary(NewspaperDict, kMineNeedUpdate);
    } else if (m_bMemoryWarning) {
        m_bMemoryWarning = false;
    } else {
        return;
    }
    // The rows stay until the server's list replaces them: a refused list keeps what was shown.
    m_bReqFinished = true;
    // With the flag just set, requestData does not turn back because of an earlier request that
    // has not answered yet.
    requestData();
}

void MyNewspaperList::didReceiveMemoryWarning()
{
    m_bMemoryWarning = true;
    m_tableData.clear();
    m_rowHeights.clear();
    m_operationMenu.reset();
    // The warning may come before viewDidLoad has made the table.
    if (m_tableView)
        m_tableView->reloadData();
}

void MyNewspaperList::requestData()
{
    // The flag is also false while a deletion is running, so a load cannot start in the middle of
    // one.
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqMyPaperList(
        this, Session::current().userId(), [this](const QVariant &reply) { reqDataFinished(reply); },
        [this](const QMXHttpError &) { reqDataFailed(); });
    // Without a request object the failure handler is run here, or the flag would stay false and
    // block later loads and deletions.
    if (!sent)
        reqDataFailed();
}

void MyNewspaperList::reqDataFinished(const QVariant &reply)
{
    NPMJsonParser parser;
    // A refusal is no answer that the user has no paper.
    if (!parser.parseNewsPaperIsOk(reply)) {
        // The failure handler also dismisses the progress display and sets the flag, so nothing
        // else is needed before returning.
        reqDataFailed();
        return;
    }
    dismissProgress();
    m_bReqFinished = true;
    QList<MyPaperListItem> papers;
    parser.parseMyPaperList(reply, papers);
    // The list is the server's: a reload after a refused deletion replaces what was shown.
    m_tableData = papers;
    // Heights are measured before showList, because the table's reload asks for them through
    // heightForRowAtIndexPath.
    m_rowHeights.clear();
    for (const MyPaperListItem &paper : std::as_const(m_tableData))
        m_rowHeights.append(PaperRowCell::mineRowHeight(paper.paperIntroduction));
    showList();
}

// Shows either the table or the tip with the create key, never both: three papers show the table,
// none shows the other two. A hidden table is not reloaded.
void MyNewspaperList::showList()
{
    const bool any = !m_tableData.isEmpty();
    m_tableView->setVisible(any);
    m_tipLable->setVisible(!any);
    m_createBtn->setVisible(!any);
    if (any)
        m_tableView->reloadData();
}

// Leaves the rows and the visibility of the views as they were, so an earlier list can still be
// used.
void MyNewspaperList::reqDataFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    showToast(FailedText);
}

ui::TableViewCell *MyNewspaperList::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The cast relies on cells queued under MineIdentifier being PaperRowCells; this method
    // creates no other kind.
    auto *cell = static_cast<PaperRowCell *>(tableView->dequeueReusableCell(PaperRowCell::MineIdentifier));
    if (!cell) {
        cell = new PaperRowCell(PaperRowCell::Mine);
        cell->setAccessoryView(NPCategoryListScreen::arrowView());
    }
    // A row outside the list still gets a cell, only without a paper written into it.
    if (indexPath.row >= 0 && indexPath.row < m_tableData.size())
        cell->showPaper(m_tableData.at(indexPath.row));
    // In edit mode every row shows its delete control.
    rowdelete::showDeleteControl(tableView, cell, int(heightForRowAtIndexPath(tableView, indexPath)),
                                 tableView->isEditing());
    return cell;
}

qreal MyNewspaperList::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // value() falls back to MineHeight for an index outside the list: with two heights stored, row
    // 2 gets the default.
    return m_rowHeights.value(indexPath.row, PaperRowCell::MineHeight);
}

void MyNewspaperList::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return;
    // The whole record is passed on; MyNewspaperContext takes it out when it appears and reads the
    // name and id from it.
    putValueToParamDictionary(NewspaperDict, QVariant::fromValue(m_tableData.at(indexPath.row)), kMinePaperItem);
    pageToViewControllerForName(QStringLiteral("MyNewspaperContext"));
}

void MyNewspaperList::commitEditingStyle(ui::TableView *tableView, ui::TableViewEditingStyle style,
                                         const ui::IndexPath &indexPath)
{
    // A delete tapped while another request is running is ignored and the row stays.
    if (style != ui::TableViewEditingStyle::Delete || !m_bReqFinished || indexPath.row < 0
        || indexPath.row >= m_tableData.size())
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    // Read before removeAt, after which the same index names the next paper or none.
    const QString paperId = m_tableData.at(indexPath.row).paperId;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqNewspaperDelete(
        this, paperId, [this](const QVariant &reply) { reqNewspaperDeleteFinished(reply); },
        [this](const QMXHttpError &) { reqNewspaperDeleteFailed(); });
    // The records go before the table is told, since numberOfRowsInSection reports m_tableData's
    // size. Deleting row 1 of three leaves two records and two heights, and the former row 2
    // becomes row 1.
    m_tableData.removeAt(indexPath.row);
    m_rowHeights.removeAt(indexPath.row);
    tableView->deleteRows({indexPath}, ui::TableView::RowAnimation::Fade);
    // Handled only after the row is gone, so the reload that the handler starts can bring the
    // paper back.
    if (!sent)
        reqNewspaperDeleteFailed();
}

void MyNewspaperList::reqNewspaperDeleteFinished(const QVariant &reply)
{
    dismissProgress();
    // Set before the requestData call below, which would otherwise return without sending.
    m_bReqFinished = true;
    if (NPMJsonParser().parseNewsPaperIsOk(reply)) {
        // The row left the table when the deletion was sent, so success needs no reload.
        showToast(DeletedText);
        return;
    }
    showToast(DeleteRefusedText);
    // The server kept the paper: show its list again.
    requestData();
}

// A failure does not tell whether the server still has the paper, so its list is fetched to settle
// what the table shows.
void MyNewspaperList::reqNewspaperDeleteFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    showToast(FailedText);
    requestData();
}

void MyNewspaperList::leftButtonClicked()
{
    goBack();
}

void MyNewspaperList::rightButtonClicked()
{
    // In edit mode the key reads CancelText, and pressing it ends that mode instead of opening the
    // menu.
    if (m_tableView->isEditing()) {
        m_tableView->setEditing(false, true);
        m_tableView->reloadData(); // the delete controls go
        PaperTitleBar::setPictureKey(m_rightBtn, OperateText, OperatePicture, ui::colors::white);
        return;
    }
    // Built on first use and again after a memory warning has dropped it.
    if (!m_operationMenu) {
        m_operationMenu = std::make_unique<QMXDropdownMenu>(ui::TableView::Style::Plain);
        m_operationMenu->setImgTableData({QStringLiteral("NPM_createpaper_icon.png"), QStringLiteral("NPM_deletepaper_icon.png")});
        m_operationMenu->setTableData({CreateText, QStringLiteral("删除报纸")});
        m_operationMenu->setDelegate(this);
        m_operationMenu->setMenuBlackgroud(MenuBackground);
        // Room for the icons' margin, so the titles are not cut.
        m_operationMenu->setMenuContentSize(m_operationMenu->menuSize() + QSize(16, 0));
    }
    m_operationMenu->presentPopoverFromView(m_rightBtn);
}

void MyNewspaperList::menuClicked(QObject *, qint64 menuId)
{
    // The ids follow the order of setTableData: 0 creates a paper, 1 turns on edit mode.
    if (menuId == 0) {
        createNewsPaper();
    } else if (menuId == 1) {
        PaperTitleBar::setPictureKey(m_rightBtn, CancelText, CancelPicture, ui::colors::white);
        m_tableView->setEditing(true, true);
        m_tableView->reloadData(); // every row shows its delete control
    }
}

// Reached both from the menu and from the key shown when the list is empty.
void MyNewspaperList::createNewsPaper()
{
    pageToViewControllerForName(QStringLiteral("CreateNewspapers"));
}
