#pragma once

#include "platform/Palette.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

// A segmented control in the program's tint: a rounded row of equal segments, at most one chosen,
// outlined and divided in the tint colour; the chosen segment is filled with the tint and titled
// in white, the others show the background colour and tint-coloured titles.
class QMXSegmentedControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int NoSegment = -1;
    static constexpr qreal CornerRadius = 4;
    static constexpr int TitleFontSize = 14;

    explicit QMXSegmentedControl(const QStringList &items = {}, QWidget *parent = nullptr);
    ~QMXSegmentedControl() override;

    // The platform's blue, then whatever the screen gives.
    static QColor defaultTintColor() { return ui::colors::segmentedTint; }

    QColor tintColor() const { return m_tintColor; }
    // A missing (invalid) colour is ignored.
    void setTintColor(const QColor &color);
    // Does nothing unless both colours are given.
    void setTintColor(const QColor &tint, const QColor &backgroundColor);
    // Transparent until a screen gives one.
    QColor backgroundColor() const { return m_backgroundColor; }

    // Title colours of the unchosen and the chosen segments and the titles' size; an invalid
    // colour keeps that state's default (tint, white).
    void setTitleTextAttributes(const QColor &normal, const QColor &selected, int fontSize = TitleFontSize);
    // The outline's width and corner radius.
    void setBorder(qreal width, qreal cornerRadius);
    QColor titleColor(bool selected) const;
    int titleFontSize() const { return m_titleFontSize; }
    qreal borderWidth() const { return m_borderWidth; }
    qreal cornerRadius() const { return m_cornerRadius; }

    void setItems(const QStringList &items);
    int numberOfSegments() const { return int(m_segments.size()); }
    QString titleForSegmentAtIndex(int index) const;
    QAbstractButton *segmentAt(int index) const { return m_segments.value(index); }

    int selectedSegmentIndex() const;
    // NoSegment (or an index out of range) chooses none. Does not emit valueChanged.
    void setSelectedSegmentIndex(int index);

signals:
    // The user chose another segment.
    void valueChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initialization();
    void layoutSegments();
    QRectF segmentRect(int index) const;

    QColor m_tintColor;
    QColor m_backgroundColor = ui::colors::clear;
    QButtonGroup *m_group = nullptr;
    QList<QAbstractButton *> m_segments;
    int m_indexBeforeTouch = NoSegment;
    QColor m_normalTitleColor;
    QColor m_selectedTitleColor;
    int m_titleFontSize = TitleFontSize;
    qreal m_borderWidth = 1;
    qreal m_cornerRadius = CornerRadius;
};
