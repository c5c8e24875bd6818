#pragma once

#include "core/QMXBaseViewController.h"
#include "home/MyFavoritesItem.h"

#include <QList>
#include <QPoint>
#include <QVariant>

namespace ui {
class ScrollView;
}

// The favourites home: a grid of the favourite types the user has, three to a row, each an icon
// with its name. Newspaper articles (ftype 1) and headlines (3) open the record list with the
// type and its title in "FavoritesDict"; community posts (2) open the community favourites.
class MyFavoritesViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    static constexpr int kIconSize = 75;
    static constexpr int kButtonSize = 95;

    explicit MyFavoritesViewController(QWidget *parent = nullptr);

    void viewDidLoad() override;

    const QList<MyFavoritesItem> &favoritesArr() const { return m_favoritesArr; }
    ui::ScrollView *bgScrollView() const { return m_bgScrollView; }

    // The icon's origin of type i (from 0): three columns of 100, rows of 105.
    static QPoint iconOrigin(int index);
    // The scroll view's content height for `count` types in a view `viewHeight` high.
    static int contentHeight(int count, int viewHeight);

    void requestFavorites();
    void fLogoButtonPressed(int tag);
    void backButtonPressed();

private:
    void favoritesFinished(const QVariant &reply);
    void layoutGrid();

    QList<MyFavoritesItem> m_favoritesArr;
    ui::ScrollView *m_bgScrollView = nullptr;
};
