#pragma once

#include "platform/TableViewCell.h"

class QLabel;

// The row of the company news, announcement and report lists (reuse identifier
// "F10StockNewsCell"), 60 points high on a black list: label 1 the headline, label 2 the date
// (shown only in the report list, where label 3 holds the agency), label 3 the date of the other
// two lists. The labels show plain text (never markup) and elide what does not fit.
class F10StockNewsCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr int RowHeight = 60;
    static QString identifier() { return QStringLiteral("F10StockNewsCell"); }

    explicit F10StockNewsCell(QWidget *parent = nullptr);
    ~F10StockNewsCell() override;

    // Labels by their tag, 1 to 3; nullptr for any other tag.
    QLabel *labelWithTag(int tag) const;
    // Label 2 is shown in the report list only; the date then sits in it and label 3 moves right.
    void setSecondLabelShown(bool shown);
    bool isSecondLabelShown() const { return m_secondShown; }

    // Sets a label's text, elided to its width; the whole text stays in the label's tool tip.
    void setLabelText(int tag, const QString &text);
    // The whole text given to a label (before eliding).
    QString labelFullText(int tag) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutLabels();

    QLabel *m_labels[3] = {};
    QString m_texts[3];
    bool m_secondShown = false;
};
