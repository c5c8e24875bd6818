#pragma once

// The subscribers of a paper: a grid of avatars, four to a row, with names under them, below a
// header with the total count ("当前订阅:" and "<n>人", drawn once with the first page that brought
// subscribers). Dragging past the foot loads the next page; a grey spinner waits just below the
// grid. Each page only adds its avatars: the grid is never rebuilt.
//
// The paper comes from "msg_params" (a server message; its "paperId" a number or numeric text;
// the model is dropped), else the Newspaper model's "MyPaperListItem" (its paperId), else
// "PaperId" (each removed). An empty or refused page says "暂无更多订阅人" and takes the page
// number back, so the next drag asks for the same page again; a failure says "查询信息失败".
#include "paper/PaperPagedGrid.h"
#include "toolkit/FriendBaseItem.h"

#include <QList>
#include <QPoint>

class QMXActivityIndicator;
class QMXScrollView;

class FindSubscriberInfo : public PaperPagedGrid {
    Q_OBJECT
public:
    static inline const QString NoMoreText = QStringLiteral("暂无更多订阅人");
    static inline const QString FailedText = QStringLiteral("查询信息失败");
    static constexpr int Columns = 4;

    FindSubscriberInfo();
    ~FindSubscriberInfo() override;

    void viewDidLoad() override;

    // The grid origin of subscriber i; the avatar stands at (x + 10, y + 40, 50, 50).
    static QPoint getPointByIndex(int index);

    void leftButtonPress();

    QString paperId() const { return m_paperId; }
    const QList<FriendBaseItem> &participantsArray() const { return m_participantsArray; }
    qint64 totalCount() const { return m_totalCount; }
    QMXScrollView *scrollview() const { return gridView(); }

    // Appends a page of subscribers and lays them out.
    void addParticipants(const QList<FriendBaseItem> &page);
    // Lays out the subscribers from curAllCount() on (the header too when nothing is laid out).
    void setScrollview();

protected:
    QPointer<QMXHttpRequest> sendPage(int page) override;

private:
    void readPaperId();
    void requestFinished(const QVariant &reply);
    void requestFailed();

    QString m_paperId;
    QList<FriendBaseItem> m_participantsArray;
    qint64 m_totalCount = 0;
};
