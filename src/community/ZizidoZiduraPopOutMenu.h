#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;

// The thread's pop-out menu: a round start key (70 x 70) that unfolds four round items (50 x 50)
// on an arc 80 points around it and folds them again. It reports the tapped item's index, and
// the screen can change an item's picture, move the whole menu up or down, fold it, and enable or
// disable it. Only the keys take touches: the space between them belongs to what lies below.
class ZizidoZiduraPopOutMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int StartSide = 70;
    static constexpr int ItemSide = 50;
    static constexpr int Spread = 80;
    static constexpr double UnfoldSeconds = 0.25;

    // The start key centred at `centre` of the parent; pictures by bundle name.
    ZizidoZiduraPopOutMenu(const QPoint &centre, const QString &startImage, const QStringList &itemImages,
                           QWidget *parent);

    void setItemClicked(std::function<void(int index)> clicked) { m_clicked = std::move(clicked); }
    // Replaces an item's picture; the name it shows now.
    void setItemImage(int index, const QString &image);
    QString itemImage(int index) const { return m_images.value(index); }
    // Moves the whole menu by `dy` points (negative: up).
    void moveVertically(int dy);
    QPoint centre() const;
    bool isUnfolded() const { return m_unfolded; }
    void unfold();
    void fold();
    QPushButton *startButton() const { return m_start; }
    QPushButton *itemButton(int index) const { return m_items.value(index); }
    // Where an unfolded item's centre sits, relative to the start key's centre.
    static QPoint itemOffset(int index, int count);

private:
    void toggle();
    void updateMask();
    void layoutItems();

    QPushButton *m_start = nullptr;
    QList<QPushButton *> m_items;
    QStringList m_images;
    std::function<void(int)> m_clicked;
    bool m_unfolded = false;
};
