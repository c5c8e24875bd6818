#pragma once

#include <QStringList>
#include <QWidget>

namespace ui {

class TableView;

// The index titles along the right edge of a table. A touch or a drag over it jumps to the
// section of the title under the finger.
class SectionIndexStrip : public QWidget {
public:
    explicit SectionIndexStrip(TableView *table);

    void setTitles(const QStringList &titles);
    qreal lineHeight() const;
    qreal firstLineTop() const;
    int indexAt(qreal y) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void touch(qreal y);

    TableView *m_table;
    QStringList m_titles;
    bool m_tracking = false;
    int m_last = -1;
};

} // namespace ui
