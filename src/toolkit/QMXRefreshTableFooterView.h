#pragma once

// The pull-up edge of a refresh list: asks for the next page when the content is pulled 60 points
// past its end (or past the view's bottom when the content is shorter than the view).
#include "toolkit/QMXRefreshTableHeaderView.h"

class QMXRefreshTableFooterView;

class QMXRefreshTableFooterDelegate {
public:
    virtual ~QMXRefreshTableFooterDelegate() = default;
    virtual void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) = 0;
    virtual bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) { return false; }
};

class QMXRefreshTableFooterView : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kTriggerDistance = 60;
    static constexpr qreal kLoadingInset = 60;
    static constexpr double kInsetSeconds = 0.3;
    static constexpr double kLoadingInsetSeconds = 0.4;

    explicit QMXRefreshTableFooterView(const QRect &frame, QWidget *parent = nullptr);
    ~QMXRefreshTableFooterView() override;

    QMXRefreshTableFooterDelegate *delegate() const { return m_delegate; }
    void setDelegate(QMXRefreshTableFooterDelegate *delegate) { m_delegate = delegate; }

    // The screen's page counter (1 at creation); the footer never reads it.
    qint64 pageNum() const { return m_pageNum; }
    void setPageNum(qint64 page) { m_pageNum = page; }

    int state() const { return m_state; }
    virtual void setState(int state);
    void setShowArrowImage(bool show);
    bool isShowArrowImage() const { return m_isShowArrowImage; }

    void refreshScrollViewDidScroll(ui::ScrollView *scrollView);
    void refreshScrollViewDidEndDragging(ui::ScrollView *scrollView);
    // A page came: back to normal; the bottom inset stays until the next drag reaches the footer.
    void refreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView *scrollView);
    // Nothing came: the bottom inset goes back to zero.
    void refreshScrollViewDataSourceDidFinishedLoadingWithNoData(ui::ScrollView *scrollView);

    QLabel *getStatusLabel() const { return m_statusLabel; }
    QMXActivityIndicator *getActivityView() const { return m_activityView; }
    QMXRefreshArrowView *getArrowImage() const { return m_arrowImage; }

private:
    bool delegateIsLoading();

    QMXRefreshTableFooterDelegate *m_delegate = nullptr;
    qint64 m_pageNum = 1;
    int m_state = QMXRefreshState::Normal;
    QLabel *m_statusLabel;
    QMXRefreshArrowView *m_arrowImage;
    QMXActivityIndicator *m_activityView;
    bool m_isShowArrowImage = false;
};
