#pragma once

// The row of a listed column, in the column browser and in the search: the column's logo (tag
// 104), "<host> 的访谈栏目" (100), its subscriber count (101), "<name>:" (102) and its description
// (103) on a stretched background (105). The browser writes the count through formatDateForLong
// (1.2万) and stretches the background around caps of 20; the search writes the plain digits and
// uses caps of 10. Issue rows of a column page are as high as this row.
#include "platform/TableViewCell.h"
#include "talk/StockTalkRecords.h"

class QLabel;
class QMXImageAndDownFile;
class StretchBackground;

class StockTalkSubscribedCell : public ui::TableViewCell {
    Q_OBJECT
public:
    enum class Kind { Browser, Search };
    static inline const QString Identifier = QStringLiteral("StockTalkSubscribedCellIdentifier");
    static inline const QString BackgroundPicture = QStringLiteral("stock_talk_cell_bg");
    static constexpr qreal Height = 90;
    static constexpr int BackgroundTag = 105;
    static constexpr int LogoTag = 104;
    static constexpr int HostTag = 100;
    static constexpr int CountTag = 101;
    static constexpr int NameTag = 102;
    static constexpr int DescTag = 103;

    explicit StockTalkSubscribedCell(Kind kind);

    static QString countText(qint64 orderNum, Kind kind);
    void fill(const StockTalkSubscribedItem &item);

    Kind kind() const { return m_kind; }
    StretchBackground *background() const { return m_background; }
    QMXImageAndDownFile *logo() const { return m_logo; }
    QLabel *hostLabel() const { return m_host; }
    QLabel *countLabel() const { return m_count; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *descLabel() const { return m_desc; }

protected:
    void layoutSubviews() override;

private:
    Kind m_kind;
    StretchBackground *m_background = nullptr;
    QMXImageAndDownFile *m_logo = nullptr;
    QLabel *m_host = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_desc = nullptr;
};
