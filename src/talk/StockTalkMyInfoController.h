#pragma once

// The page of a column the user hosts: its head, a first row that starts a new issue, its issues
// page by page, and the key to the column's settings. Back goes to the talk-show home (closing
// what lies above it, or opening one). The page asks for its first page again each time it
// comes back into view with "isRefreshTalkMyInfo" left by the settings or by issue creation; its
// rows go until that page comes. A refused page ends the list's loading states and says so.
//
// Input: "talkId" and "talkName" of StockTalkDict (each removed).
#include "talk/StockTalkColumnPage.h"

class StockTalkMyInfoController : public StockTalkColumnPage {
    Q_OBJECT
public:
    static inline const QString PageFailedText = QStringLiteral("查询信息失败");
    static inline const QString SettingsText = QStringLiteral("设置");

    StockTalkMyInfoController();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void rightButtonClicked() override;
    void stockTalkInfoTableViewCreateNewButtonClicked(StockTalkInfoTableView *) override;
    // Back leads to the talk-show home.
    void goBack() override;

protected:
    void reqDataFinished(const QVariant &reply) override;
    QString pageFailedText() const override { return PageFailedText; }

private:
    void reloadFirstPage();
};
