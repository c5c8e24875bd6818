#pragma once

#include "core/QMXBaseViewController.h"

#include <QString>
#include <QVariant>

class FavoritesPostList;
class QPushButton;

// The community posts a user keeps as favourites: the signed-in user's own (reached from the
// favourites grid), or another user's when a community screen hands that user's id over in
// "ZizidoZidura" / "ZizidoZiduraPlazaUserId". The list itself comes from the community library
// (FavoritesPostListFactory); this screen owns the edit button and the deleting.
//
// Only the own favourites can be edited and start from the copy saved on this device; another
// user's are fetched from the server only. A row the user deletes stays until the server has
// removed the favourite (by its favorId, type "2"); the screen listens for the list's deletion
// notification only while it is visible, so a list of a screen further down the stack cannot
// delete through it.
class FavoritesForZizidoZiduraViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    static inline const QString CommunityFtype = QStringLiteral("2");

    explicit FavoritesForZizidoZiduraViewController(QWidget *parent = nullptr);
    ~FavoritesForZizidoZiduraViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    QString showUserId() const { return m_showUserId; }
    bool isSelf() const { return m_isSelf; }
    QPushButton *btnEdit() const { return m_btnEdit; }
    // The edit button's selected state, which is the list's delete mode.
    bool isEditSelected() const { return m_editSelected; }
    FavoritesPostList *tvZizidoZidura() const { return m_tvZizidoZidura; }
    // The post whose favourite is being deleted (invalid when none).
    QVariant deleteItem() const { return m_deleteItem; }

    // ---- actions (public so that tests drive them) ----
    void backAction();
    void editAction();
    // The list's deletion notification: the post under DeleteRowItem.
    void deleteFavorites(const QVariantMap &userInfo);

private:
    void deleteFinished(const QVariant &reply);
    void deleteFailed();

    QString m_showUserId;
    bool m_isSelf = true;
    bool m_editSelected = false;
    QVariant m_deleteItem;
    QPushButton *m_btnEdit = nullptr;
    FavoritesPostList *m_tvZizidoZidura = nullptr;
};
