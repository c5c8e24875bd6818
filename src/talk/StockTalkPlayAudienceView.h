#pragma once

// The listeners strip of the issue room: "收听过该节目的听众" with the play count, the first
// listeners' heads five to a row with their names under them (popping in one after another within
// two seconds), and "还有n人 >> " at the right edge for the listeners beyond them, which opens the
// full audience. Until a non-empty list has been shown the strip spins its indicator and counts as
// first (isFirst), so the room knows to fill it.
#include "core/QMXUser.h"

#include <QList>
#include <QWidget>

class QLabel;
class QMXActivityIndicator;
class QPushButton;

class StockTalkPlayAudienceViewDelegate {
public:
    virtual ~StockTalkPlayAudienceViewDelegate() = default;
    virtual void StockTalkPlayAudienceViewMoreOtherPressed() {}
};

class StockTalkPlayAudienceView : public QWidget {
    Q_OBJECT
public:
    static inline const QString HeadingText = QStringLiteral("收听过该节目的听众");
    static inline const QString PlayCountFormat = QStringLiteral("（点播次数：%1）");
    static inline const QString ColonText = QStringLiteral("：");
    static inline const QString MoreFormat = QStringLiteral("还有%1人 >> ");
    static constexpr int HeadTagBase = 1000;
    static constexpr int NameTagBase = 2000;
    static constexpr int HeadSide = 32;
    static constexpr int PerRow = 5;
    static constexpr double AppearSeconds = 2.0;

    explicit StockTalkPlayAudienceView(const QRect &frame, QWidget *parent = nullptr);
    ~StockTalkPlayAudienceView() override;

    // The strip's height for n listeners.
    static double getHeightByListCount(int count);

    void setAudienceList(const QList<QMXUser> &list);
    void setPlayCount(qint64 count);
    void setOtherCount(qint64 count);
    bool isFirst() const { return m_isFirst; }
    void setIsFirst(bool first) { m_isFirst = first; }
    void setDelegate(StockTalkPlayAudienceViewDelegate *delegate) { m_delegate = delegate; }

    const QList<QMXUser> &audienceList() const { return m_audienceList; }
    qint64 playCount() const { return m_playCount; }
    qint64 otherCount() const { return m_otherCount; }
    QLabel *labelOne() const { return m_labelOne; }
    QLabel *labelTwo() const { return m_labelTwo; }
    QLabel *labelThree() const { return m_labelThree; }
    QPushButton *btnFour() const { return m_btnFour; }
    QMXActivityIndicator *activityView() const { return m_activityView; }
    // The delay before listener i appears in a list of n.
    static double appearDelay(int index, int count);

    void moreBtnPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *createLabel(const QString &text);
    static void showView(QWidget *view, double delay);

    StockTalkPlayAudienceViewDelegate *m_delegate = nullptr;
    QList<QMXUser> m_audienceList;
    qint64 m_playCount = 0;
    qint64 m_otherCount = 0;
    bool m_isFirst = true;
    QMXActivityIndicator *m_activityView = nullptr;
    QLabel *m_labelOne = nullptr;
    QLabel *m_labelTwo = nullptr;
    QLabel *m_labelThree = nullptr;
    QPushButton *m_btnFour = nullptr;
};
