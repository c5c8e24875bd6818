#pragma once

// The rows of a column's issue table. An issue row shows the issue's day ("yyyy-MM-dd", tag 100),
// its title (102), "嘉宾:<names>" (103), "更新:<when>" (104, relative), "点播:<plays>" (105) and
// "评论:<comments>" (106), with a new mark (107: the blue picture for an issue changed since it
// was last opened, else the grey one) on a stretched background (108, caps 20). It is as high as
// a listed column's row. The new-issue row of one's own column holds only its invitation on a
// background stretched around caps of 10.
#include "platform/TableViewCell.h"
#include "talk/StockTalkRecords.h"

class QLabel;
class StretchBackground;

class StockTalkInfoTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("StockTalkSubscribedCellIdentifier");
    static inline const QString NewMark = QStringLiteral("stock_talk_celllogo_b.png");
    static inline const QString OldMark = QStringLiteral("stock_talk_celllogo.png");
    static constexpr int BackgroundTag = 108;
    static constexpr int DayTag = 100;
    static constexpr int TitleTag = 102;
    static constexpr int GuestsTag = 103;
    static constexpr int UpdateTag = 104;
    static constexpr int PlaysTag = 105;
    static constexpr int CommentsTag = 106;
    static constexpr int MarkTag = 107;

    StockTalkInfoTableViewCell();

    void fill(const StockTalkIssueItem &issue);
    // The picture the mark shows.
    QString markPicture() const { return m_markPicture; }
    QLabel *label(int tag) const;

protected:
    void layoutSubviews() override;

private:
    StretchBackground *m_background = nullptr;
    QLabel *m_mark = nullptr;
    QString m_markPicture;
};

class StockTalkSubscribedAddCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("StockTalkSubscribedAddIdentifier");
    static inline const QString Text = QStringLiteral("录制新的一期节目");
    static constexpr qreal Height = 56;
    static constexpr int BackgroundTag = 108;

    StockTalkSubscribedAddCell();

protected:
    void layoutSubviews() override;

private:
    StretchBackground *m_background = nullptr;
};
