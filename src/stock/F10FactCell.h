#pragma once

#include "platform/TableViewCell.h"

#include <QList>

class QLabel;

// A row of the dividend, holder and manager tables: up to three plain-text labels (tags 1 to 3)
// laid out in the page's columns, 40 points high on black, without selection highlight.
class F10FactCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr int RowHeight = 40;

    struct Column {
        int x = 0;
        int width = 0;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    F10FactCell(const QString &identifier, const QList<Column> &columns, QWidget *parent = nullptr);
    ~F10FactCell() override;

    QLabel *labelWithTag(int tag) const;
    // Elided to the column; the whole text is kept (labelFullText).
    void setLabelText(int tag, const QString &text);
    QString labelFullText(int tag) const;

private:
    QList<QLabel *> m_labels;
    QStringList m_texts;
};
