#pragma once

#include "arena/ArenaLandscapeScreen.h"
#include "arena/KLineArenaPublicParser.h"
#include "arena/KLineArenaPublicRecords.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QVariant>

class QPushButton;

// The public arena's discussion board, in landscape: the players' short posts, newest first, paged
// by time (pull down for the newest page, pull up for older posts), and the key to the composer.
// Coming back from a post sent reloads the newest page. One request at a time; a failure keeps the
// posts shown. Posts are shown as plain text.
class KLinearenaPublicChatRoomVC : public ArenaLandscapeScreen,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public QMXRefreshTableDelegate,
                                   public QMXRefreshTableHeaderDelegate,
                                   public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static constexpr int TopBarHeight = 40;
    static constexpr int CellHeight = 72; // the cell's own height: the least a row gets
    static constexpr int TextInset = 92;  // the text's width is the screen's long side less this
    static inline const QString CellId = QStringLiteral("KLinearenaPublicChatRoomCellIdentifier");
    static inline const QString Bubble = QStringLiteral("cell_comment_bg.png");

    explicit KLinearenaPublicChatRoomVC(QWidget *parent = nullptr);
    ~KLinearenaPublicChatRoomVC() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void requestLastestData(const QString &time);
    void requestMoreData(const QString &time);
    void requestFinished(const QVariant &reply);
    void requestFailed();
    void leftButtonClicked();
    void rightButtonClicked();
    void goBack() override { leftButtonClicked(); }

    // A post's row: its text at 14 points wrapped by word at `width` - 92, + 50, at least the cell's.
    static qreal rowHeightFor(const QString &content, qreal viewWidth);

    // ---- what the screen holds (tests) ----
    const QList<KLinearenaPublicDiscuss> &tableData() const { return m_tableData; }
    bool bReqFinished() const { return m_bReqFinished; }
    qreal viewWidth() const { return m_viewWidth; }
    int answers() const { return m_answers; }
    QMXRefreshTableView *refreshTableView() const { return m_list; }
    QPushButton *writeButton() const { return m_write; }

    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override { return m_list->bRDLoading; }
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override { return m_list->bNDLoading; }
    void scrollViewDidScroll(ui::ScrollView *scrollView) override { m_list->scrollViewDidScroll(scrollView); }
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override
    {
        m_list->scrollViewDidEndDragging(scrollView, willDecelerate);
    }

private:
    void send(bool newest, const QString &time);

    KLineArenaPublicParser m_parser;
    QList<KLinearenaPublicDiscuss> m_tableData;
    bool m_bReqFinished = true;
    qreal m_viewWidth = landscapeWidth();
    int m_answers = 0;
    QMXRefreshTableView *m_list = nullptr;
    QPushButton *m_write = nullptr;
};
