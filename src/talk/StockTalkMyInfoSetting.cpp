/*
 * Edits a hosted column's logo, name and description and deletes its issues. The table has two
 * sections: one row that holds m_headView with the fields, then the issues in m_tableData. Page,
 * deletion and save requests share the gate m_bReqFinished, closed before sending and opened again
 * by every ending, so only one of them runs at a time. Pages travel through the store: the reply
 * is written there and the rows are read back from it. A deletion or save that succeeds leaves
 * "isRefreshTalkMyInfo" for the column's page.
 */
#include "talk/StockTalkMyInfoSetting.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "core/UIImageSize.h"
#include "core/VeDateUtil.h"
#include "paper/PaperTitleBar.h"
#include "platform/AlertView.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkRoomRequests.h"
#include "talk/StockTalkSQLManager.h"
#include "talk/StretchBackground.h"
#include "talk/TalkFormParts.h"
#include "talk/TalkListLook.h"
#include "talk/TalkLabel.h"
#include "talk/TalkPalette.h"
#include "text/HPGrowingTextView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kSettingDayTag = 100;
constexpr int kSettingTitleTag = 101;

// An issue row: the day it was made and its title, and while the list is in edit mode the round
// delete control on the left, which brings up the row's delete key.
class SettingIssueCell : public ui::TableViewCell {
public:
    // Keeps the table so that the delete control can ask for the row at the moment of the tap;
    // cells are reused and deletions shift rows, so an index stored here would go stale.
    explicit SettingIssueCell(ui::TableView *table)
        : ui::TableViewCell(StockTalkMyInfoSetting::CellIdentifier), m_table(table)
    {
        setBackgroundColor(Qt::transparent);
        setSelectionStyle(SelectionStyle::None);
        setSeparatorVisible(false);
        resize(320, StockTalkMyInfoSetting::RowHeight);
        m_day = makeTalkRuledLabel(contentView(), QRect(16, 6, 200, 16), 12, talk::colors::rowDetail);
        ui::setTag(m_day, kSettingDayTag);
        m_title = makeTalkRuledLabel(contentView(), QRect(16, 24, 230, 22), 15, talk::colors::rowText);
        ui::setTag(m_title, kSettingTitleTag);
        // Titles come from the server; without this QLabel would guess the format and could render
        // one that looks like markup.
        m_title->setTextFormat(Qt::PlainText);
        m_delete = new QPushButton(QStringLiteral("−"), contentView());
        m_delete->setObjectName(QStringLiteral("deleteControl"));
        m_delete->setGeometry(12, 15, 22, 22);
        m_delete->setStyleSheet(QStringLiteral("QPushButton { background: rgb(222, 56, 46); color: white; border: none;"
                                               " border-radius: 11px; font-weight: bold; }"));
        m_delete->hide();
        QObject::connect(m_delete, &QPushButton::clicked, m_delete, [this] {
            if (m_table)
                m_table->showDeleteConfirmationForRow(m_table->indexPathForCell(this), true);
        });
    }
    // Lays the row out afresh for either mode, since a reused cell may come from the other one.
    // Editing gives x = 46, past the control that spans 12 to 34, and a title width of 290 - 46 =
    // 244; otherwise x = 16 and the width is 274.
    void fill(const StockTalkIssueItem &issue, bool editing)
    {
        const int x = editing ? 46 : 16;
        m_delete->setVisible(editing);
        m_day->move(x, m_day->y());
        m_title->setGeometry(x, m_title->y(), 290 - x, m_title->height());
        m_day->setText(VeDateUtil::dateFormatterToSimpleDay(issue.issueTime));
        // Elided against the width set above, so the geometry has to come first.
        m_title->setText(m_title->fontMetrics().elidedText(issue.issueTitle, Qt::ElideRight, m_title->width()));
    }

private:
    QPointer<ui::TableView> m_table;
    QPushButton *m_delete = nullptr;
    QLabel *m_day = nullptr;
    QLabel *m_title = nullptr;
};

// The first row: it holds the screen's editing head while it is shown, and hands the head back to
// the screen when the table lets the row go, so the head outlives any row.
class SettingHeadCell : public ui::TableViewCell {
public:
    explicit SettingHeadCell(QWidget *home)
        : ui::TableViewCell(StockTalkMyInfoSetting::HeadIdentifier), m_home(home)
    {
        setBackgroundColor(Qt::transparent);
        setSelectionStyle(SelectionStyle::None);
        setSeparatorVisible(false);
    }
    // The head is a child of this cell's content view and would be deleted with it; releasing it
    // here moves it out in time.
    ~SettingHeadCell() override { release(); }
    // Reparenting hides a widget, hence the closing show. The same head serves whichever cell
    // holds it, so taking it here pulls it out of an earlier cell.
    void hold(QWidget *head)
    {
        m_head = head;
        head->setParent(contentView());
        head->move(0, 0);
        head->show();
    }
    void release()
    {
        // The parent test covers a head that a newer cell has already taken: the old cell must not
        // pull it away. The QPointers turn null when the head or the screen is gone.
        if (m_head && m_home && m_head->parentWidget() == contentView()) {
            m_head->hide();
            m_head->setParent(m_home);
        }
    }

private:
    QPointer<QWidget> m_home;
    QPointer<QWidget> m_head;
};

} // namespace

StockTalkMyInfoSetting::StockTalkMyInfoSetting() = default;

// The table and the observers can call into this object, so both are cut off before its members go
// away. The table is created with this screen as its parent and so is destroyed only after this
// body has run.
StockTalkMyInfoSetting::~StockTalkMyInfoSetting()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_refreshTableView) {
        m_refreshTableView->tableView()->setDataSource(nullptr);
        m_refreshTableView->tableView()->setDelegate(nullptr);
    }
    // The head goes first, so no row hands it back to a screen being taken apart.
    delete m_headView;
}

// The table and the head are built before anything is requested, because requestData already
// switches the table's edit mode and the answer fills the head's fields. Without a "talkId" the
// form stays empty and nothing is asked.
void StockTalkMyInfoSetting::viewDidLoad()
{
    const PaperTitleBar bar = PaperTitleBar::create(this);
    ui::setTag(bar.title, TitleTag);
    bar.title->setText(Title);
    ui::setTag(bar.back, ButtonTag);
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    QPushButton *save = bar.addRightButton(SaveTitle);
    save->setObjectName(QStringLiteral("rightButton"));
    connect(save, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::SoftKeyboard::WillShowNotification, [this](const platform::Notification &) { keyboardWillShow(); });
    center.addObserver(this, ui::SoftKeyboard::WillHideNotification, [this](const platform::Notification &) { keyboardWillHide(); });

    const int top = ui::metrics::titleBarHeight;
    m_refreshTableView = new QMXRefreshTableView(
        QRect(0, top, ui::metrics::screenWidth, ui::Window::mainScreenBounds().height() - top),
        QMXRefreshTableView::FooterOnly, this);
    m_refreshTableView->setObjectName(QStringLiteral("refreshTableView"));
    m_refreshTableView->lower();
    m_refreshTableView->setRefreshTableViewDelegate(this);
    talk::styleDarkList(m_refreshTableView, talk::colors::settingsList);
    ui::TableView *table = m_refreshTableView->tableView();
    table->registerCellFactory(CellIdentifier, [table] { return new SettingIssueCell(table); });
    table->registerCellFactory(HeadIdentifier, [this] { return new SettingHeadCell(this); });
    buildHead();

    StockTalkBaseVC::viewDidLoad();
    const QVariant id = getValueFromModelDictionary(StockTalkDict, QStringLiteral("talkId"));
    if (id.isValid()) {
        m_talkID = id.toString();
        removeParamFromModelDictionary(StockTalkDict, QStringLiteral("talkId"));
        m_refreshTableView->footerView()->setPageNum(1);
        // Marks a first load: reqDataFinished then leaves the footer at page 1 instead of raising
        // it.
        m_refreshTableView->bDragDir = true;
        m_bReqFinished = true;
        requestData(1);
    }
    m_bChanged = false;
}

void StockTalkMyInfoSetting::buildHead()
{
    // Built once with the screen as parent and hidden until SettingHeadCell takes it. What is
    // typed lives in these widgets, so it survives the row being dropped and made again.
    m_headView = new QWidget(this);
    m_headView->hide();
    m_headView->setObjectName(QStringLiteral("headView"));
    m_headView->resize(ui::metrics::screenWidth, HeadHeight);
    m_headView->installEventFilter(this);

    m_headImageView = new QMXImageAndDownFile(QRect(16, 16, 72, 72), m_headView);
    m_headImageView->setObjectName(QStringLiteral("headImageView"));
    // A see-through key of the same size, created after the picture so that it lies above it and
    // gets the tap.
    auto *logoKey = new QPushButton(m_headView);
    logoKey->setObjectName(QStringLiteral("headImageButton"));
    logoKey->setGeometry(16, 16, 72, 72);
    logoKey->setFlat(true);
    logoKey->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    connect(logoKey, &QPushButton::clicked, this, [this] { headImageButtonClicked(); });
    QLabel *logoHint = makeTalkRuledLabel(m_headView, QRect(16, 90, 72, 16), 11, talk::colors::caption, Qt::AlignCenter);
    logoHint->setText(QStringLiteral("更换图标"));

    QLabel *nameCaption = makeTalkRuledLabel(m_headView, QRect(100, 16, 200, 20), 13, talk::colors::caption);
    nameCaption->setText(QStringLiteral("栏目名称"));
    auto *nameBackground = new StretchBackground(m_headView);
    nameBackground->setGeometry(100, 40, 204, 36);
    nameBackground->setPicture(talkform::FieldPicture, 100, 18);
    m_textField = new QLineEdit(m_headView);
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setGeometry(108, 42, 190, 32);
    m_textField->setFrame(false);
    m_textField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; }"));
    m_textField->setFont(ui::systemFont(15));
    connect(m_textField, &QLineEdit::returnPressed, this, [this] { checkButtonClicked(); });

    QLabel *descCaption = makeTalkRuledLabel(m_headView, QRect(16, 112, 200, 20), 13, talk::colors::caption);
    descCaption->setText(QStringLiteral("栏目介绍"));
    m_textViewBG = new StretchBackground(m_headView);
    m_textViewBG->setObjectName(QStringLiteral("textViewBG"));
    m_textViewBG->setGeometry(16, 134, 288, 44);
    m_growingTextView = new HPGrowingTextView(QRect(16, 134, 288, 44), m_headView);
    m_growingTextView->setObjectName(QStringLiteral("growingTextView"));
    m_growingTextView->setPlaceHolder(DescPlaceholder);
    m_countHintLbl = makeTalkRuledLabel(m_headView, QRect(184, 178, 120, 16), 11, talk::colors::caption,
                                        Qt::AlignRight | Qt::AlignVCenter);
    m_countHintLbl->setObjectName(QStringLiteral("countHintLbl"));
    m_growingTextView->setTextCountLabel(m_countHintLbl);
    m_growingTextView->setMaxTextLimitCount(DescLimit);
    m_growingTextView->setBackgroundColor(Qt::transparent);
    m_growingTextView->setTextColor(Qt::white);
    m_growingTextView->setHintColor(talk::colors::caption);
    m_growingTextView->setCountColor(talk::colors::caption);
    HPGrowingTextViewDelegate delegate;
    delegate.growingTextViewClickFinish = [this](HPGrowingTextView *) { growingTextViewClickFinish(); };
    m_growingTextView->setDelegate(std::move(delegate));
}

bool StockTalkMyInfoSetting::eventFilter(QObject *watched, QEvent *event)
{
    // A tap on the head (outside its fields) puts the keyboard away; the tap still reaches the head.
    if (watched == m_headView && event->type() == QEvent::MouseButtonRelease)
        keyboardWillHide();
    return StockTalkBaseVC::eventFilter(watched, event);
}

// ---- the page ------------------------------------------------------------------------------------

void StockTalkMyInfoSetting::requestData(qint64 page)
{
    if (!m_bReqFinished)
        return;
    // Edit mode is off while a page loads; the timer at the end of reqDataFinished turns it on
    // again.
    setDelMode(false);
    m_bReqFinished = false;
    showProgressDefaultText();
    const bool sent = StockTalkRoomRequests::shared().send(
        this, StockTalkRoomRequests::GetTalkIssue, {page, Session::current().userId(), m_talkID},
        [this, page](const QVariant &reply) { reqDataFinished(reply, page); }, [this] { reqDataFailed(); });
    // A request that could not be sent gets the failure ending, which reopens the gate and takes
    // the progress display away.
    if (!sent)
        reqDataFailed();
}

// Handles a page in a fixed order: column record, store insert, page number, then the select that
// depends on the steps before it. page is the number that was asked for, while the footer's number
// is raised only here, after success, so the next load-more after a refusal or failure asks for
// the same page again.
void StockTalkMyInfoSetting::reqDataFinished(const QVariant &reply, qint64 page)
{
    dismissProgress();
    m_bReqFinished = true;
    m_refreshTableView->bNDLoading = false;
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        m_refreshTableView->footerViewFinish();
        return;
    }
    const QVariantMap map = reply.toMap();
    StockTalkJsonParser parser;
    m_item = parser.parserSubscribedItem(map.value(QStringLiteral("talk")));
    // The id is the store key for the select below and the fallback for deletions, so a reply
    // without it takes the one the screen was opened with.
    if (m_item.talkId.isEmpty())
        m_item.talkId = m_talkID;
    // Only the first page fills the head: a later page must not replace what is being typed.
    if (page == 1)
        fillHead();
    m_textViewBG->setPicture(QStringLiteral("stock_talk_textfield_bg"), 0, 10);
    QList<StockTalkIssueItem> issues = parser.parserIssueJson(map.value(QStringLiteral("issueList")));
    StockTalkSQLManager::insertTalkIssueSQL(issues);
    QMXRefreshTableFooterView *footer = m_refreshTableView->footerView();
    if (!m_refreshTableView->bDragDir)
        footer->setPageNum(footer->pageNum() + 1);
    // The offset follows from the footer's number: page 1 starts at 0, page 3 at 2 * PageSize.
    // Reading after the insert lets the fresh issues take part.
    const QList<StockTalkIssueItem> rows =
        StockTalkSQLManager::selectTalkIssueSQL(m_item.talkId, (footer->pageNum() - 1) * PageSize, PageSize);
    if (!rows.isEmpty()) {
        m_refreshTableView->footerViewFinish();
        m_tableData.append(rows);
    } else {
        m_refreshTableView->footerViewNoData();
    }
    m_refreshTableView->tableView()->reloadData();
    const QPointer<StockTalkMyInfoSetting> self(this);
    // The rows are shown plainly first and go into edit mode after the delay. If another request
    // has closed the gate by then, this turn is skipped.
    QTimer::singleShot(EditingDelayMs, this, [self] {
        if (self && self->m_bReqFinished)
            self->setDelMode(true);
    });
}

void StockTalkMyInfoSetting::reqDataFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    m_refreshTableView->bNDLoading = false;
    m_refreshTableView->footerViewNoData();
    showToast(PageFailed);
}

// Rows read the mode while they are filled, so a switch needs a reload to move the labels and show
// the controls. The early return spares that reload when nothing changes.
void StockTalkMyInfoSetting::setDelMode(bool on)
{
    ui::TableView *table = m_refreshTableView->tableView();
    if (table->isEditing() == on)
        return;
    table->setEditing(on, true);
    table->reloadData();
}

// Puts the fields level with m_item, the values checkButtonClicked compares against. A logo chosen
// by the user stays in m_headImage.
void StockTalkMyInfoSetting::fillHead()
{
    m_textField->setText(m_item.talkName);
    m_headImageView->showImageViewWithURL(m_item.talkLogo);
    m_growingTextView->setText(m_item.talkDesc);
}

// The number asked for is one above the footer's, which itself stays put; bDragDir = false tells
// reqDataFinished to raise it once the page has come.
void StockTalkMyInfoSetting::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer)
{
    m_refreshTableView->bNDLoading = true;
    m_refreshTableView->bDragDir = false;
    requestData(footer->pageNum() + 1);
}

bool StockTalkMyInfoSetting::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_refreshTableView->bNDLoading;
}

void StockTalkMyInfoSetting::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_refreshTableView->scrollViewDidScroll(scrollView);
}

void StockTalkMyInfoSetting::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_refreshTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}

// ---- the rows ------------------------------------------------------------------------------------

int StockTalkMyInfoSetting::numberOfRowsInSection(ui::TableView *, int section)
{
    return section == 0 ? 1 : int(m_tableData.size());
}

qreal StockTalkMyInfoSetting::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    return indexPath.section == 0 ? HeadHeight : RowHeight;
}

ui::TableViewCell *StockTalkMyInfoSetting::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        auto *cell = static_cast<SettingHeadCell *>(tableView->dequeueReusableCell(HeadIdentifier, indexPath));
        cell->hold(m_headView);
        return cell;
    }
    auto *cell = static_cast<SettingIssueCell *>(tableView->dequeueReusableCell(CellIdentifier, indexPath));
    if (indexPath.row >= 0 && indexPath.row < m_tableData.size())
        cell->fill(m_tableData.at(indexPath.row), tableView->isEditing());
    return cell;
}

ui::TableViewEditingStyle StockTalkMyInfoSetting::editingStyleForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    return indexPath.section == 1 ? ui::TableViewEditingStyle::Delete : ui::TableViewEditingStyle::None;
}

void StockTalkMyInfoSetting::willDisplayCell(ui::TableView *, ui::TableViewCell *cell, const ui::IndexPath &indexPath)
{
    if (indexPath.section != 1)
        return;
    // Set at each display, since a reused cell brings the colour of its former row: row 0 gets the
    // tint, row 1 is transparent.
    cell->setBackgroundColor(indexPath.row % 2 == 0 ? talk::colors::evenRow : QColor(Qt::transparent));
}

// Starts the deletion only; the row leaves the list in reqDeleteFinished, after the server has
// agreed. While another request is out, no deletion is sent.
void StockTalkMyInfoSetting::commitEditingStyle(ui::TableView *, ui::TableViewEditingStyle style, const ui::IndexPath &indexPath)
{
    if (style != ui::TableViewEditingStyle::Delete || indexPath.section != 1 || indexPath.row < 0 ||
        indexPath.row >= m_tableData.size())
        return;
    m_selectRow = indexPath.row;
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    // A copy, carried by the reply's handler, because an index into m_tableData may no longer fit
    // when the answer comes.
    const StockTalkIssueItem issue = m_tableData.at(m_selectRow);
    const bool sent = StockTalkRoomRequests::shared().send(
        this, StockTalkRoomRequests::DelIssue, {issue.issueId, Session::current().userId()},
        [this, issue](const QVariant &reply) { reqDeleteFinished(reply, issue); }, [this] { reqDeleteFailed(); });
    if (!sent)
        reqDeleteFailed();
}

void StockTalkMyInfoSetting::reqDeleteFinished(const QVariant &reply, const StockTalkIssueItem &issue)
{
    dismissProgress();
    m_bReqFinished = true;
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        // A refusal is no deletion: the row stays and the user is told.
        showToastCenter(DeleteFailed);
        return;
    }
    showToastCenter(Deleted);
    // An issue that carries no talkId falls back to the column's, as the store is given both ids
    // for a deletion.
    StockTalkSQLManager::deleteTalkIssueSQL(issue.talkId.isEmpty() ? m_item.talkId : issue.talkId, issue.issueId);
    // The row is found again by its id: the list may have grown while the request was out.
    int row = -1;
    for (int i = 0; i < m_tableData.size(); ++i)
        if (m_tableData.at(i).issueId == issue.issueId)
            row = i;
    if (row >= 0) {
        // The data goes first: the table's row count must already be one lower when deleteRows
        // runs.
        m_tableData.removeAt(row);
        m_refreshTableView->tableView()->deleteRows({ui::IndexPath{1, row}}, ui::TableView::RowAnimation::Fade);
    }
    putValueToParamDictionary(StockTalkDict, QStringLiteral("1"), QStringLiteral("isRefreshTalkMyInfo"));
}

void StockTalkMyInfoSetting::reqDeleteFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    showToastCenter(DeleteFailed);
}

// ---- editing and saving --------------------------------------------------------------------------

void StockTalkMyInfoSetting::headImageButtonClicked()
{
    keyboardWillHide();
    talkform::chooseLogo(window(), this, [this](const QImage &image) { setHeadImage(image); });
}

// A non-null m_headImage is what later sends the save down the route with a logo and makes
// checkButtonClicked report a change.
void StockTalkMyInfoSetting::setHeadImage(const QImage &image)
{
    m_bChanged = true;
    m_headImage = image;
    m_headImageView->setImage(image);
}

// Works the answer out anew from all three parts, so text typed and then put back counts as
// unchanged, while a picked logo keeps counting as a change.
void StockTalkMyInfoSetting::checkButtonClicked()
{
    m_bChanged = m_textField->text() != m_item.talkName || m_growingTextView->text() != m_item.talkDesc ||
                 !m_headImage.isNull();
}

void StockTalkMyInfoSetting::growingTextViewClickFinish()
{
    checkButtonClicked();
    m_growingTextView->resignFirstResponder();
}

void StockTalkMyInfoSetting::rightButtonClicked()
{
    const QString name = m_textField->text();
    const QString desc = m_growingTextView->text();
    if (name.isEmpty())
        return showToastCenter(NameEmpty);
    // The same as size > NameLimit: a name of exactly NameLimit characters passes. QString::size
    // counts UTF-16 units, so a character outside the basic plane counts as two.
    if (name.size() >= NameLimit + 1)
        return showToastCenter(NameTooLong);
    if (desc.isEmpty() || desc == m_growingTextView->placeHolder())
        return showToastCenter(DescEmpty);
    // The creation form's limit holds here too.
    if (m_growingTextView->count() > DescLimit)
        return showToastCenter(DescTooLong);
    // Brings the flag up to date before it is tested, because typing by itself does not set it.
    checkButtonClicked();
    if (!m_bChanged)
        return showToastCenter(Unchanged);
    requestUpdateData();
    m_textField->clearFocus();
    m_growingTextView->resignFirstResponder();
}

void StockTalkMyInfoSetting::requestUpdateData()
{
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    const QString me = Session::current().userId();
    const QString name = m_textField->text();
    const QString desc = m_growingTextView->text();
    const auto finish = [this](const QVariant &reply) { reqDataUpdateFinished(reply); };
    const auto fail = [this] { reqDataUpdateFailed(); };
    bool sent = false;
    if (!m_headImage.isNull()) {
        const QString file = UIImageSize::createThumbImage(m_headImage, me, QSizeF(LogoSide, LogoSide), false);
        // An empty file name stops the request before send is called; the failure ending below
        // then covers this case as well as an unsent request.
        sent = !file.isEmpty() && StockTalkRoomRequests::shared().send(this, StockTalkRoomRequests::UpdateTalkWithLogo,
                                                                       {m_talkID, me, name, desc, file}, finish, fail);
    } else {
        sent = StockTalkRoomRequests::shared().send(this, StockTalkRoomRequests::UpdateTalk, {m_talkID, me, name, desc},
                                                    finish, fail);
    }
    if (!sent)
        reqDataUpdateFailed();
}

void StockTalkMyInfoSetting::reqDataUpdateFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        // Refused: nothing was saved, and the user's changes stay for another try.
        showToastCenter(UpdateFailed);
        return;
    }
    showToastCenter(Updated);
    m_bChanged = false;
    // Left before goBack, so the flag is there by the time the column's page appears.
    putValueToParamDictionary(StockTalkDict, QStringLiteral("1"), QStringLiteral("isRefreshTalkMyInfo"));
    goBack();
}

void StockTalkMyInfoSetting::reqDataUpdateFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    showToastCenter(UpdateFailed);
}

void StockTalkMyInfoSetting::leftButtonClicked()
{
    if (!m_bChanged) {
        goBack();
        return;
    }
    auto *alert = new ui::AlertView(LeaveTitle, LeaveMessage, LeaveNo, {LeaveYes}, window());
    alert->setObjectName(QStringLiteral("leaveAlert"));
    m_leaveAlert = alert;
    // The alert is given the window, not this screen, and may outlive the screen, so the callback
    // holds a guarded pointer instead of this.
    const QPointer<StockTalkMyInfoSetting> self(this);
    alert->setClickedCallback([self](ui::AlertView &a, int index) {
        if (!self)
            return;
        // The cancel key, LeaveNo, leaves without saving. The other key saves through the usual
        // checks, so an empty name, for example, keeps the screen open with a message.
        if (index == a.cancelButtonIndex())
            self->goBack();
        else
            self->rightButtonClicked();
    });
    alert->show();
}

void StockTalkMyInfoSetting::keyboardWillShow()
{
    // Only the description, low in the head at 134, gets the shift; the name field sits at 42.
    if (m_growingTextView->isFirstResponder())
        m_refreshTableView->tableView()->setContentOffset(QPointF(0, DescKeyboardOffset), true);
}

// Also called directly, by a tap on the head and by the logo key, so it ends editing in both
// fields itself rather than relying on them having given up focus.
void StockTalkMyInfoSetting::keyboardWillHide()
{
    m_refreshTableView->tableView()->setContentOffset(QPointF(0, 0), true);
    m_textField->clearFocus();
    m_growingTextView->resignFirstResponder();
}
