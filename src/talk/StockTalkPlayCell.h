#pragma once

// The two comment rows under the issue room's player. A voice comment shows its floor and author,
// its time, the author's head and a speech bubble as wide as the recording is long; the first tap
// downloads the voice (a grey indicator turns meanwhile) and the room plays it as soon as it is
// there. A text comment shows the text with its faces and grows with it. The user's own comments
// stand on the right, everybody else's on the left. The download and playing marks live on the
// shared comment, so a reused row shows the comment's state.
#include "platform/TableViewCell.h"
#include "talk/StockTalkRecords.h"

#include <memory>

class QLabel;
class QMXHeadView;
class QMXImageAndDownFileBaseView;
class QPushButton;
class RCLabel;
class StretchBubble;
class QMXActivityIndicator;

using StockTalkPlayItemPtr = std::shared_ptr<StockTalkPlayItem>;

class StockTalkPlayCellDelegate {
public:
    virtual ~StockTalkPlayCellDelegate() = default;
    // The comment's voice is in the file cache: play it.
    virtual void StockTalkPlayCellDownLoadFinished(const StockTalkPlayItemPtr &item) { Q_UNUSED(item) }
};

class StockTalkPlayCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("StockTalkPlayCell");
    static constexpr int RowHeight = 70;

    explicit StockTalkPlayCell(QWidget *parent = nullptr);
    ~StockTalkPlayCell() override;

    // The bubble's width for a recording of that many seconds: 60 to 130.
    static double getPlayBubbleWidthByTime(double seconds);

    void setPlayItem(const StockTalkPlayItemPtr &item);
    StockTalkPlayItemPtr playItem() const { return m_playItem; }
    void setStpcDelegate(StockTalkPlayCellDelegate *delegate) { m_delegate = delegate; }

    // The bubble's action.
    void playBtnPressed();
    // The downloader's answers.
    void QMXDownloadFileFinish();
    void QMXDownloadFileFail();

    // Never shown selected.
    void setSelected(bool selected, bool animated = false) override;

    QMXHeadView *headIV() const { return m_headIV; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *playTimeLabel() const { return m_playTimeLabel; }
    QPushButton *playBtn() const;
    QMXImageAndDownFileBaseView *playIV() const { return m_playIV; }
    // The indicator while downloading; null before the first download.
    QWidget *activityView() const;
    bool isIndicatorAnimating() const;

private:
    void showIndicator();
    void hideIndicator();
    void showPlayingState();
    void startDownload();

    StockTalkPlayItemPtr m_playItem;
    StockTalkPlayCellDelegate *m_delegate = nullptr;
    QMXHeadView *m_headIV = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_playTimeLabel = nullptr;
    StretchBubble *m_playBtn = nullptr;
    QMXImageAndDownFileBaseView *m_playIV = nullptr;
    QMXActivityIndicator *m_activityView = nullptr;
};

class StockTalkPlayTextCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("StockTalkPlayTextCell");

    explicit StockTalkPlayTextCell(QWidget *parent = nullptr);

    // The row's height for the comment: the text's height + 37, at least 70.
    static double calculateCellHeight(const StockTalkPlayItem &item);

    void setStockTalkTextItem(const StockTalkPlayItemPtr &item);
    StockTalkPlayItemPtr stockTalkTextItem() const { return m_item; }

    QLabel *lbTips() const { return m_lbTips; }
    QLabel *lbDate() const { return m_lbDate; }
    QMXHeadView *igHeadImage() const { return m_igHeadImage; }
    RCLabel *lbContent() const { return m_lbContent; }

private:
    StockTalkPlayItemPtr m_item;
    QLabel *m_lbTips = nullptr;
    QLabel *m_lbDate = nullptr;
    QMXHeadView *m_igHeadImage = nullptr;
    RCLabel *m_lbContent = nullptr;
};
