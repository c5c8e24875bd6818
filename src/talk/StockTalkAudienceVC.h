#pragma once

// Everyone who listened to an issue, 50 to a page: heads five to a row with the names under them,
// a spinner just below the last row. Dragging to the bottom asks for the next page; an empty page
// says "没有更多数据了" and takes the page back, so the next pull asks the same start again.
//
// Input: "issueId" of StockTalkDict (read and removed when the screen loads).
#include "core/QMXUser.h"
#include "platform/ScrollView.h"
#include "talk/StockTalkBaseVC.h"

#include <QList>
#include <QPoint>

class QMXActivityIndicator;

class StockTalkAudienceVC : public StockTalkBaseVC, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static inline const QString NoMoreText = QStringLiteral("没有更多数据了");
    static inline const QString FailedText = QStringLiteral("网络不给力");
    static constexpr int PageSize = 50;
    static constexpr int HeadSide = 32;
    static constexpr int IndicatorSize = 20;

    StockTalkAudienceVC();
    ~StockTalkAudienceVC() override;

    void viewDidLoad() override;

    // Where listener i's head stands.
    static QPoint getPointByIndex(int index);

    void requestPage();
    void setScrollview();
    void gobackPressed();
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

    QString issueId() const { return m_issueId; }
    const QList<QMXUser> &audienceList() const { return m_audienceList; }
    int page() const { return m_page; }
    int curAllCount() const { return m_curAllCount; }
    bool isRequesting() const { return m_isRequesting; }
    ui::ScrollView *scrollView() const { return m_myScrollView; }
    QMXActivityIndicator *indicator() const { return m_actitityView; }

private:
    void pageFinished(const QVariant &reply);
    void pageFailed();

    QString m_issueId;
    QList<QMXUser> m_audienceList;
    int m_page = 0;
    int m_curAllCount = 0;
    bool m_isRequesting = false;
    ui::ScrollView *m_myScrollView = nullptr;
    QMXActivityIndicator *m_actitityView = nullptr;
};
