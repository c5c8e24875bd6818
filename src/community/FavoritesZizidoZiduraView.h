#pragma once

#include "community/ZizidoZiduraMainBaseView.h"

// A user's favourite posts, newest favourite first, 20 a page ("squareFavor" / "getFavorSquare"),
// each card showing when the post became a favourite ("收藏: "). Pages by the last post's
// favourite time and favourite id. A pull-down replaces the list, a pull-up appends.
//
// The user's own favourites (isUseDB) also keep a local copy: the reply objects of the first 20
// posts, as the JSON text {"squareList":[...]} under "SaveMyFavoritesJsonKey_<userId>" in user
// defaults, shown at once the next time and replaced by the server's first page. A failed or
// malformed reply keeps the list and the copy.
//
// In edit mode every row can be deleted: confirming posts DeleteRowName with {DeleteRowItem: the
// post}; the row stays until the host has removed the favourite and calls removeDeleteObject.
class FavoritesZizidoZiduraView : public ZizidoZiduraMainBaseView {
    Q_OBJECT
public:
    static inline const QString SaveKeyPrefix = QStringLiteral("SaveMyFavoritesJsonKey");
    static constexpr int kSavedPosts = 20;

    explicit FavoritesZizidoZiduraView(const QRect &frame, QWidget *parent = nullptr);
    ~FavoritesZizidoZiduraView() override;

    // The user-defaults key of the local copy, by userId (set userId first).
    QString saveKey() const;
    bool isUseDB() const { return m_isUseDB; }
    // YES shows the local copy (when there is one); NO empties the list.
    void setIsUseDB(bool use);
    bool isEdit() const { return m_isEdit; }
    void setIsEdit(bool edit);
    // Removes that post (by squareId) from the list.
    void removeDeleteObject(const ZizidoZiduraPlazaRecord *record);

    void viewDidAppear() override;
    void loadHeaderRefresh() override;
    void loadFootRefresh() override;
    void plazaNewFinish(const QVariant &reply);

    // In edit mode each kept post shows a delete control at its left edge whose tap brings up the
    // row's delete key (as a swipe does).
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    ui::TableViewEditingStyle editingStyleForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    void commitEditingStyle(ui::TableView *, ui::TableViewEditingStyle style, const ui::IndexPath &indexPath) override;

private:
    void initPlazaView();
    void loadJsonData();
    void saveJsonData();
    void request(const QString &favorTime, const QString &favorId);

    bool m_isEdit = false;
    bool m_isUseDB = false;
};
