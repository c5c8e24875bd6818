#pragma once

#include "community/ZizidoZiduraMainBaseView.h"

// One of the plaza's two lists: the newest posts of the board with the pinned top posts above them
// (NewPosts, "getSquare"), or the posts about the stocks of the user's watch list (MyStock,
// "getUserStockSquare"). 20 a page by update time: a refresh asks from "99999999999999" (beginTime
// "0"), a load-more from the oldest post shown (beginTime "" for the new posts, "0" for mine).
//
// Cards show the update time and an avatar that opens the author's profile. A reply whose
// "success" is false or whose "squareList" is no list is a failure: the lists, the saved copy and
// the newest time stay. The list keeps its first page as JSON text in user defaults
// (saveJson / restoreJson, written by the plaza when it disappears after a change) and, for the new
// posts, the newest update time after each refresh that brought posts (lastTimeKey), which the
// home screen's poll sends.
class ZizidoZiduraPlazaListView : public ZizidoZiduraMainBaseView {
    Q_OBJECT
public:
    enum class Kind { NewPosts, MyStock };
    static constexpr int kSavedPosts = 20;
    static inline const QString NewSaveKey = QStringLiteral("NewTabSaveJsonKey");
    static inline const QString MyStockSaveKey = QStringLiteral("MyStockTabSaveJsonKey");
    static inline const QString LastTimeKey = QStringLiteral("ZizidoZiduraNewTabLastTime");

    ZizidoZiduraPlazaListView(Kind kind, const QRect &frame, QWidget *parent = nullptr);
    ~ZizidoZiduraPlazaListView() override;

    Kind kind() const { return m_kind; }
    // Replies handled (server and saved copy alike); 0: never loaded.
    int refreshTimes() const { return m_refreshTimes; }
    // A list changed since the saved copy was written.
    bool isValueChange() const { return m_isValueChange; }
    void setValueChange(bool changed) { m_isValueChange = changed; }

    // The user-defaults keys of this user ("%@_%@").
    QString saveKey() const;
    QString lastTimeKey() const;
    // The saved copy's object: "squareList" (the first 20 posts) and, for the new posts, "topList";
    // a key only when its list is not empty.
    QVariantMap saveObject() const;
    // Writes the saved copy when the list changed; answers whether it wrote.
    bool saveJsonData();
    // Shows the saved copy when the list is empty and the copy is a non-empty object.
    bool restoreJson();

    // A page as the server or the saved copy gives it (no "success" needed).
    void plazaFinish(const QVariant &reply);
    void loadHeaderRefresh() override;
    void loadFootRefresh() override;
    void plazaHotAndNewFalid() override;
    // Removes the post (by squareId) from the top posts or the posts.
    void removePost(qint64 squareId, bool top);

    // The posts' cursor of the next load-more and the beginTime sent with it.
    QString loadMoreCursor() const;
    QString loadMoreBeginTime() const;

    QList<ZizidoZiduraPlazaRecord> &records() { return m_recordArray; }
    QList<ZizidoZiduraPlazaRecord> &tops() { return m_topArray; }

    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    // Applies the thread's hand-back to the post this list opened.
    void applyThreadHandBack();

protected:
    void postChanged() override { m_isValueChange = true; }

private:
    void request(bool refresh);

    Kind m_kind;
    int m_refreshTimes = 0;
    bool m_isValueChange = false;
};
