#pragma once

// The speaker carousel at the top of the issue room: the floors of the room's window as speakers
// turning on a stage, the highlighted one in front, with a thin yellow bar under its head showing
// how much of the floor has played. The room turns it; the user only taps it.
#include "talk/StockTalkRecords.h"
#include "toolkit/QMXCarousel.h"

#include <QList>
#include <QWidget>

class QLabel;
class QMXTintedProgressBar;
class StockTalkPlayerView;

class StockTalkPlayScrolViewDelegate {
public:
    virtual ~StockTalkPlayScrolViewDelegate() = default;
    // A speaker was tapped: the floor in front.
    virtual void StockTalkPlayScrolViewDidSelectItem(const StockTalkPlayItem &item) { Q_UNUSED(item) }
};

class StockTalkPlayScrolView : public QWidget, private QMXCarouselDataSource, private QMXCarouselDelegate {
    Q_OBJECT
public:
    static constexpr int VisibleItems = 3;
    static constexpr int Placeholders = 2;
    static constexpr double ItemWidth = 350;
    static constexpr double DecelerationRate = 0.5;

    explicit StockTalkPlayScrolView(const QRect &frame, QWidget *parent = nullptr);
    ~StockTalkPlayScrolView() override;

    // Shows the list from its first floor, highlighted.
    void setSpeakList(const QList<StockTalkPlayItem> &list);
    const QList<StockTalkPlayItem> &speakList() const { return m_speakList; }
    // Turns to the floor at i (not past the end) and highlights exactly that one; the flag is
    // ignored, the carousel always turns at once.
    void scrollToIndex(int index, bool animated);
    // The floor in front, or nothing for an empty list.
    const StockTalkPlayItem *getCurrentSelectPlayItem() const;
    // The played fraction of the floor in front; 0 or less hides the bar.
    void setProgress(double fraction);

    void setStpsvDelegate(StockTalkPlayScrolViewDelegate *delegate) { m_delegate = delegate; }

    QMXCarousel *carousel() const { return m_carousel; }
    QMXTintedProgressBar *progressView() const { return m_progressView; }
    int preIndex() const { return m_preIndex; }
    // Whether the speaker of floor k is highlighted (its view, when shown, has the blue frame).
    bool isHighlighted(int k) const;
    // The tap on the carousel (also its delegate's entry).
    void carouselDidSelectItemAtIndex(QMXCarousel *carousel, int index) override;

private:
    int numberOfItemsInCarousel(QMXCarousel *carousel) override;
    QWidget *carouselViewForItem(QMXCarousel *carousel, int index, QWidget *reusingView) override;
    void refreshHighlights();

    StockTalkPlayScrolViewDelegate *m_delegate = nullptr;
    QLabel *m_background = nullptr;
    QMXCarousel *m_carousel = nullptr;
    QMXTintedProgressBar *m_progressView = nullptr;
    QList<StockTalkPlayItem> m_speakList;
    int m_preIndex = 0;
    // Either one index is highlighted, or every floor with one speakId (after a tap).
    int m_highlightIndex = -1;
    QString m_highlightSpeakId;
    bool m_highlightBySpeakId = false;
};
