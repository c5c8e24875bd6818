#pragma once

// The other papers of a paper's owner, presented over the introduction page: "我的其它报纸" when
// the reader owns the paper, else "ta的报纸". The paper comes from the Newspaper model's
// "SubscribedNPListItem" (removed; without it the list asks nothing). Choosing a row or going back
// puts a "paperId" (the chosen paper's, or the listed paper's own) and closes the list, so the
// page beneath shows that paper when it comes back into view. A failure says "请求数据失败".
#include "core/QMXBaseViewController.h"
#include "paper/NewspaperRecords.h"
#include "platform/TableView.h"

#include <QList>

class QPushButton;

class HisMoreNewspaper : public QMXBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString FailedText = QStringLiteral("请求数据失败");
    static inline const QString MineTitle = QStringLiteral("我的其它报纸");
    static inline const QString OthersTitle = QStringLiteral("ta的报纸");

    HisMoreNewspaper();
    ~HisMoreNewspaper() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void leftButtonClicked();

    const QList<SubscribedNPListItem> &tableData() const { return m_tableData; }
    const SubscribedNPListItem &subscribedNPListItem() const { return m_item; }
    bool bReqFinished() const { return m_bReqFinished; }
    ui::TableView *tableView() const { return m_tableView; }
    QPushButton *titleButton() const { return m_title; }

    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    void requestData();
    void reqDataFinished(const QVariant &reply);
    void reqDataFailed();
    void closeWith(const QString &paperId);

    SubscribedNPListItem m_item;
    bool m_hasItem = false;
    QList<SubscribedNPListItem> m_tableData;
    QList<int> m_heights;
    bool m_bReqFinished = true;
    ui::TableView *m_tableView = nullptr;
    QPushButton *m_title = nullptr;
};
