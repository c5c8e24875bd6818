#pragma once

#include "platform/Palette.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

// How a tab title is drawn: its font and text colour.
struct QMXTabBarTitleAttributes {
    QFont font;
    QColor color;
    static QMXTabBarTitleAttributes defaults(); // system font of 12 points, black
};

// One tab of the bar: draws its background picture, icon, title and badge itself and reports a
// touch-down (not a click: the tab changes as the finger lands).
class QMXTabBarItem : public QWidget {
    Q_OBJECT
public:
    explicit QMXTabBarItem(QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    double itemHeight() const { return m_itemHeight; } // 0: the bar's height
    void setItemHeight(double height) { m_itemHeight = height; }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QMXTabBarTitleAttributes unselectedTitleAttributes() const { return m_unselectedTitleAttributes; }
    void setUnselectedTitleAttributes(const QMXTabBarTitleAttributes &a);
    // Without own selected attributes a selected tab uses the unselected ones.
    std::optional<QMXTabBarTitleAttributes> selectedTitleAttributes() const { return m_selectedTitleAttributes; }
    void setSelectedTitleAttributes(const std::optional<QMXTabBarTitleAttributes> &a);

    // A null text draws no badge; an empty text a small dot.
    QString badgeValue() const { return m_badgeValue; }
    void setBadgeValue(const QString &value);
    QPixmap badgeBackgroundImage() const { return m_badgeBackgroundImage; }
    void setBadgeBackgroundImage(const QPixmap &image) { m_badgeBackgroundImage = image; update(); }
    QColor badgeBackgroundColor() const { return m_badgeBackgroundColor; } // invalid: use the image
    void setBadgeBackgroundColor(const QColor &color) { m_badgeBackgroundColor = color; update(); }
    QColor badgeTextColor() const { return m_badgeTextColor; }
    void setBadgeTextColor(const QColor &color) { m_badgeTextColor = color; update(); }
    QFont badgeTextFont() const { return m_badgeTextFont; }
    void setBadgeTextFont(const QFont &font) { m_badgeTextFont = font; update(); }

    // Each picture is taken only when it is not null and differs from the current one.
    void setFinishedSelectedImage(const QPixmap &selected, const QPixmap &unselected);
    QPixmap finishedSelectedImage() const { return m_selectedImage; }
    QPixmap finishedUnselectedImage() const { return m_unselectedImage; }
    void setBackgroundSelectedImage(const QPixmap &selected, const QPixmap &unselected);
    QPixmap backgroundSelectedImage() const { return m_selectedBackgroundImage; }
    QPixmap backgroundUnselectedImage() const { return m_unselectedBackgroundImage; }

    QPointF titlePositionAdjustment() const { return m_titlePositionAdjustment; }
    void setTitlePositionAdjustment(QPointF o) { m_titlePositionAdjustment = o; update(); }
    QPointF imagePositionAdjustment() const { return m_imagePositionAdjustment; }
    void setImagePositionAdjustment(QPointF o) { m_imagePositionAdjustment = o; update(); }
    QPointF badgePositionAdjustment() const { return m_badgePositionAdjustment; }
    void setBadgePositionAdjustment(QPointF o) { m_badgePositionAdjustment = o; update(); }

    // Where the badge is drawn in the item (empty when there is none).
    QRectF badgeRect() const;

signals:
    void touchDown(QMXTabBarItem *item);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPixmap currentImage() const { return m_selected ? m_selectedImage : m_unselectedImage; }

    bool m_selected = false;
    double m_itemHeight = 0;
    QString m_title;
    QMXTabBarTitleAttributes m_unselectedTitleAttributes;
    std::optional<QMXTabBarTitleAttributes> m_selectedTitleAttributes;
    QString m_badgeValue;
    QPixmap m_badgeBackgroundImage;
    QColor m_badgeBackgroundColor = ui::colors::badgeBackground;
    QColor m_badgeTextColor = ui::colors::badgeText;
    QFont m_badgeTextFont;
    QPixmap m_unselectedBackgroundImage, m_selectedBackgroundImage, m_unselectedImage, m_selectedImage;
    QPointF m_titlePositionAdjustment, m_imagePositionAdjustment, m_badgePositionAdjustment;
};
