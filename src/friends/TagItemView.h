#pragma once

// One impression tag as a rounded key (its button has the tag 100), placed three to a row: x =
// (i mod 3) × 102 + 10, y = (i div 3) × 40 + 10. A row of tags takes 45 points of content height.
#include <QColor>
#include <QWidget>

class QPushButton;

class TagItemView : public QWidget {
    Q_OBJECT
public:
    static constexpr int ButtonTag = 100;
    static constexpr int Width = 92;
    static constexpr int Height = 32;

    // The title on a key of that colour: white or dark grey, whichever stands out more.
    static constexpr QColor DarkTitle{34, 34, 34};
    static QColor titleColor(const QColor &ground);

    TagItemView(const QString &title, const QColor &color, QWidget *parent = nullptr);
    QPushButton *button() const { return m_button; }

    // The origin of tag i.
    static QPoint origin(int i) { return {(i % 3) * 102 + 10, (i / 3) * 40 + 10}; }
    // The content height of an area of `count` tags.
    static int contentHeight(int count) { return (count + 2) / 3 * 45 + 1; }

private:
    QPushButton *m_button = nullptr;
};
