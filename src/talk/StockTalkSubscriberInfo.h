#pragma once

// The subscribers of a column: "当前粉丝:" with their number, then their avatars with names five to
// a row. Dragging past the foot loads the next page (with the progress display; the first page
// shows only the white spinner). An empty page says "暂无更多粉丝" and a failed one "查询信息失败";
// either takes the page number back so the next drag asks for the same page again, as a refused
// one does silently. The count line is made once, with the number the first page with
// subscribers gave.
//
// Input: a server message's "msg_params" (JSON text with "talkId", a number or a text of digits,
// and "orderNum"; the model is dropped), else "talkId" and "totalCount" of StockTalkDict (each
// removed).
#include "paper/PaperPagedGrid.h"
#include "toolkit/FriendBaseItem.h"

#include <QList>
#include <QPointF>

class StockTalkSubscriberInfo : public PaperPagedGrid {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("订阅用户");
    static inline const QString NoMoreText = QStringLiteral("暂无更多粉丝");
    static inline const QString FailedText = QStringLiteral("查询信息失败");
    static constexpr int Columns = 5;
    static constexpr int AvatarSide = 40;

    StockTalkSubscriberInfo();
    ~StockTalkSubscriberInfo() override;

    void viewDidLoad() override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

    // The cell origin of subscriber i (its avatar stands 40 points lower).
    static QPointF getPointByIndex(int index);

    void leftButtonPress() { goBack(); }

    QString talkId() const { return m_talkId; }
    qint64 totalCount() const { return m_totalCount; }
    const QList<FriendBaseItem> &participantsArray() const { return m_participantsArray; }
    QMXScrollView *scrollview() const { return gridView(); }

    // Appends a page of subscribers and lays them out.
    void addParticipants(const QList<FriendBaseItem> &page);

protected:
    bool sendPageRequest(int page) override;

private:
    void readParams();
    void setScrollview();
    void requestSubscriberInfoFinished(const QVariant &reply);
    void requestFailed();

    QString m_talkId;
    qint64 m_totalCount = 0;
    QList<FriendBaseItem> m_participantsArray;
};
