#pragma once

// One contest of the contest list: by tag 101 the status icon, 102 the status label, 103 the
// description, 104 "起始时间：" and the period, 105 the players, wrapped by character into 233
// points in the 14-point system font. The row is that text's height + 60 high, at least 82.
#include "pk/StockPKRecords.h"

#include "platform/TableViewCell.h"

class QLabel;

class StockPKIndexCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("StockPKIndexCell");
    enum Tag { IconTag = 101, StatusTag, DescTag, TimesTag, PartsTag };
    static constexpr int kPartsWidth = 233;
    static constexpr int kPartsFontSize = 14;
    static constexpr int kMinHeight = 82;
    static constexpr int kExtraHeight = 60;

    explicit StockPKIndexCell(QWidget *parent = nullptr);

    void fill(const StockPKIndexItem &item);

    // The players' text height and the row height for an item.
    static int partsHeight(const QString &parts);
    static int rowHeight(const StockPKIndexItem &item);

    QLabel *iconView() const { return m_icon; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *descLabel() const { return m_desc; }
    QLabel *timesLabel() const { return m_times; }
    QWidget *partsLabel() const { return m_parts; }
    QString partsText() const;

protected:
    void layoutSubviews() override;

private:
    QLabel *m_icon;
    QLabel *m_status;
    QLabel *m_desc;
    QLabel *m_times;
    QWidget *m_parts;
};
