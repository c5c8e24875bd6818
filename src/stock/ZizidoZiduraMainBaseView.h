#pragma once

#include "core/QMXBaseView.h"
#include "platform/TableView.h"
#include "stock/ZizidoZiduraPlazaRecord.h"
#include "stock/ZizidoZiduraPlazaRecordParser.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QTimer>

#include <functional>

class QMXBaseViewController;
struct QMXHttpError;

// The base of the community's post lists: a pull-to-refresh list of post cards, the posts it shows
// and their parser. It is the list's data source and delegate; a pull-down asks loadHeaderRefresh
// and a pull-up loadFootRefresh, each 0.1 s after the gesture, and the derived list sends its
// request there. The list reports to the screen that hosts it (the top screen of the main
// navigation stack): its progress display and its failure toast.
//
// The community's refresh flag (ZizidoZiduraPlazaHomeRefresh of the model "ZizidoZidura", set when
// a post was written) makes the next viewDidAppear reload the list once; reading it removes it.
class ZizidoZiduraMainBaseView : public QMXBaseView,
                                 public QMXRefreshTableDelegate,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public QMXRefreshTableHeaderDelegate,
                                 public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString PlazaHomeRefreshKey = QStringLiteral("ZizidoZiduraPlazaHomeRefresh");
    static inline const QString HeaderTextKey = QStringLiteral("ZizidoZiduraHeaderText");
    static constexpr int kLoadDelayMs = 100;

    explicit ZizidoZiduraMainBaseView(const QRect &frame, QWidget *parent = nullptr);
    ~ZizidoZiduraMainBaseView() override;

    QString userId() const { return m_userId; }
    void setUserId(const QString &userId) { m_userId = userId; }
    QMXRefreshTableView *tvPlaza() const { return m_tvPlaza; }
    const QList<ZizidoZiduraPlazaRecord> &recordArray() const { return m_recordArray; }
    bool isLoadHeader() const { return m_isLoadHeader; }
    bool isFirst() const { return m_isFirst; }

    // Applies the refresh flag (see above).
    virtual void viewDidAppear();
    // Scrolls to the top and starts a pull-down refresh as if the list had been pulled.
    void didNoDragForLoading();
    // The requests of a pull-down and a pull-up; the base sends none.
    virtual void loadHeaderRefresh() {}
    virtual void loadFootRefresh() {}
    // Finds the hosting screen (the main navigation stack's top screen, when it is a base screen)
    // and calls `todo` with whether one was found.
    void getViewControllerWithTodo(const std::function<void(bool found)> &todo);
    QMXBaseViewController *hostScreen() const { return m_host; }

    // ---- the list ----
    int numberOfRowsInSection(ui::TableView *, int) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

protected:
    // The colour of the posts' texts and of the card's captions; a derived list restyles.
    void setCardColors(const QColor &text, const QColor &caption, const QColor &background);

    QMXRefreshTableView *m_tvPlaza = nullptr;
    QList<ZizidoZiduraPlazaRecord> m_recordArray;
    ZizidoZiduraPlazaRecordParser m_talkieParser;
    QString m_userId;
    bool m_isLoadHeader = false;
    bool m_isFirst = false;

private:
    QTimer m_headerTimer;
    QTimer m_footerTimer;
    QMXBaseViewController *m_host = nullptr;
    QColor m_textColor;
    QColor m_captionColor;
    QColor m_cardBackground;
};
