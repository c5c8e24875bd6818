/*
 * Loads the hosted column's page and reacts to what the screens opened from it leave behind. The
 * screens talk through StockTalkDict: ids and records are put there before a page opens, and a
 * flag found there on return starts a reload. A first load goes through reloadFirstPage, and its
 * answer ends in reqDataFinished.
 */
#include "talk/StockTalkMyInfoController.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"

#include <QPushButton>

StockTalkMyInfoController::StockTalkMyInfoController() = default;

void StockTalkMyInfoController::viewDidLoad()
{
    createPage(addRightKey(SettingsText, QString()));
    StockTalkColumnPage::viewDidLoad();
    // Looked up before takeTalkParams, which takes the inputs out of StockTalkDict; afterwards the
    // key could no longer tell whether a column was given.
    const bool hasColumn = getValueFromModelDictionary(StockTalkDict, QStringLiteral("talkId")).isValid();
    takeTalkParams();
    if (hasColumn)
        reloadFirstPage();
}

void StockTalkMyInfoController::reloadFirstPage()
{
    openGate();
    tableView()->refreshTableView()->bDragDir = true;
    tableView()->refreshTableView()->footerView()->setPageNum(1);
    requestData(1);
}

void StockTalkMyInfoController::viewDidAppear(bool animated)
{
    StockTalkColumnPage::viewDidAppear(animated);
    if (!getValueFromModelDictionary(StockTalkDict, QStringLiteral("isRefreshTalkMyInfo")).isValid())
        return;
    // Removed before the reload, so one change brings one reload and not one at each later
    // appearance.
    removeParamFromModelDictionary(StockTalkDict, QStringLiteral("isRefreshTalkMyInfo"));
    // The settings or a new issue changed the column: its rows wait for the fresh first page.
    tableView()->tableData().clear();
    tableView()->tableView()->reloadData();
    reloadFirstPage();
}

void StockTalkMyInfoController::goBack() { pageToOrBackWithName(QStringLiteral("StockTalkIndexVC")); }

void StockTalkMyInfoController::reqDataFinished(const QVariant &reply)
{
    dismissProgress();
    openGate();
    if (QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        showPage(reply, StockTalkInfoTableView::OwnColumn);
        return;
    }
    // A refused page ends the pull or the load-more it answered, so neither keeps spinning.
    showToast(PageFailedText);
    tableView()->refreshTableView()->headerViewFinish();
    tableView()->refreshTableView()->footerViewNoData();
}

void StockTalkMyInfoController::rightButtonClicked()
{
    if (talkID().isEmpty())
        return;
    putValueToParamDictionary(StockTalkDict, talkID(), QStringLiteral("talkId"));
    pageToViewControllerForName(QStringLiteral("StockTalkMyInfoSetting"));
}

void StockTalkMyInfoController::stockTalkInfoTableViewCreateNewButtonClicked(StockTalkInfoTableView *)
{
    if (!item())
        return;
    // The record is copied into the dictionary, so the creation page does not depend on this
    // page's item.
    putValueToParamDictionary(StockTalkDict, QVariant::fromValue(*item()), QStringLiteral("StockTalkSubscribedItem"));
    pageToViewControllerForName(QStringLiteral("STCreateIssueViewController"));
}
