#pragma once

// The last step of the friend-discovery chain: submits the tags the tag screen left under
// FriendHomeDict "tagIds" (read and removed; nothing is sent without any) and lists the users the
// server matches to them in letter sections, each with "印象:" and the user's tags and an add
// button. "完成" ends the chain whichever screen began it: FriendImpressionFlag becomes "done" at
// once, the few-friends reminder waits its full interval again and the home screen shows: the one
// in the stack, gone back to, else a new one that takes the place of the chain's screens.
#include "core/QMXBaseViewController.h"
#include "friends/LetterSectionList.h"
#include "friends/TagItem.h"
#include "platform/TableView.h"

#include <QPointer>

class QPushButton;

class FriendImpressionController : public QMXBaseViewController, public LetterSectionTableSource<FriendImpression> {
    Q_OBJECT
public:
    static inline const QString FailedText = QStringLiteral("请求数据失败");
    static inline const QString NobodyTip = QStringLiteral("暂时没有和你印象相同的人");

    FriendImpressionController();
    ~FriendImpressionController() override;
    void viewDidLoad() override;

    void requestSubmitImpressionData(const QString &userId, const QString &tagIds);
    void reqSubmitDataFinished(const QVariant &reply);
    void reqSubmitDataFailed();
    void setTableData(QList<FriendImpression> users);

    void leftButtonClicked() { goBack(); }
    void rightButtonClicked();
    void addButtonClicked(QWidget *button);

    const QList<FriendImpression> &itemList() const { return m_list.items(); }
    const QList<QList<FriendImpression>> &sectionArray() const { return m_list.sections(); }
    ui::TableView *tableView() const { return m_tableView; }
    QWidget *tipsView() const { return m_tipsView; }
    bool bReqFinished() const { return m_request.isNull(); }

    // ---- table (sections, titles and index from LetterSectionTableSource) ----
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    ui::TableView *m_tableView = nullptr;
    QWidget *m_tipsView = nullptr;
    QPointer<QObject> m_request;
};
