#pragma once

// The entry screen of the market event calendar: events as a time line in month sections, oldest
// at the top, with a strip of five filters ("全部", "宏观", "板块", "个股", "年报"), earlier events on
// a pull-down and later ones on a pull-up, a year-and-month picker behind each month heading, a
// "今天" key that brings today's first event to the middle, and an event's article on a tap
// ("ScheduleDetailViewController" with "SchedulePageParam"/"scheduleDetailArticleId").
//
// The list's header and footer carry the calendar's texts ("查看更早的日程", "获取更新的日程表" ...).
//
// Requests: one time line request at a time. A pull while one is out only ends its own loading; a
// filter change, the today reset and a month jump send their own request at once and the earlier
// reply is then dropped, so every reply is merged by the direction of the request it answers.
// Freeing the screen removes the "SchedulePageParam" model.
#include "news/ScheduleTimeLine.h"

#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QStringList>

class QLabel;
class QPushButton;
class ScheduleDatePickerView;

class ScheduleMainViewController : public QMXBaseViewController,
                                   public QMXRefreshTableDelegate,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public QMXRefreshTableHeaderDelegate,
                                   public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString PageParam = QStringLiteral("SchedulePageParam");
    static inline const QString NoArticleToast = QStringLiteral("暂没该日日程，无法进入");
    static inline const QString FailedToast = QStringLiteral("网络异常,请检查网络");
    static const QStringList &allOptionsArr();
    static const QStringList &typeArr();
    static constexpr int kSectionHeaderHeight = 26;

    explicit ScheduleMainViewController(QWidget *parent = nullptr);
    ~ScheduleMainViewController() override;

    void viewDidLoad() override;

    // ---- the steps ----
    void optionButtonClicked(int index);
    void resetAndReload();
    // Sends "getTimeline" unless one is out (`force`: sends anyway; the earlier reply is dropped).
    bool reqScheduleData(bool force = false);
    void reqScheduleDataFinished(const QVariant &reply, ScheduleTimeLine::Direction direction, int serial);
    void reqScheduleDataFailed(ScheduleTimeLine::Direction direction, int serial);
    void todayButtonPressed();
    void showPicker(const QString &year, const QString &month);
    void closePicker();
    void pickerSure();
    void backButtonPressed();

    // ---- state ----
    int selectIndex() const { return m_selectIndex; }
    QString type() const { return m_type; }
    QString happenedTime() const { return m_happenedTime; }
    QString dirStr() const { return m_dirStr; }
    bool bCheckDate() const { return m_bCheckDate; }
    bool reqScheduleFinished() const { return m_reqScheduleFinished; }
    const ScheduleTimeLine &timeLine() const { return m_timeLine; }
    QMXRefreshTableView *scheduleTableView() const { return m_scheduleTableView; }
    ui::TableView *tableView() const { return m_scheduleTableView->tableView(); }
    QWidget *optionsScrollView() const { return m_optionsScrollView; }
    QLabel *lbSignText() const { return m_lbSignText; }
    QWidget *pickerView() const { return m_pickerView; }
    ScheduleDatePickerView *myDatePicker() const { return m_myDatePicker; }
    QWidget *maskView() const { return m_maskView; }
    bool isPickerShown() const { return m_pickerShown; }

    // ---- table ----
    int numberOfSections(ui::TableView *) override;
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    qreal heightForHeaderInSection(ui::TableView *, int) override { return kSectionHeaderHeight; }
    qreal heightForFooterInSection(ui::TableView *, int) override { return 0; }
    QWidget *viewForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

private:
    void buildOptions();
    void applyEdgeTexts();
    void buildPicker();
    void setDragDir(ScheduleTimeLine::Direction direction);
    void scrollToToday();

    int m_selectIndex = 0;
    QString m_type;
    QString m_happenedTime;
    QString m_dirStr;
    bool m_bCheckDate = false;
    bool m_reqScheduleFinished = true;
    bool m_pickerShown = false;
    int m_serial = 0; // of the latest request; older replies are dropped
    ScheduleTimeLine m_timeLine;

    QMXRefreshTableView *m_scheduleTableView = nullptr;
    QWidget *m_optionsScrollView = nullptr;
    QLabel *m_lbSignText = nullptr;
    QWidget *m_pickerView = nullptr;
    ScheduleDatePickerView *m_myDatePicker = nullptr;
    QWidget *m_maskView = nullptr;
};
