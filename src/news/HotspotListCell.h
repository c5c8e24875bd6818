#pragma once

// The rows of the hot-spot list. Row 0 is the leading article ("HotspotListHotCell": a marker
// beside a larger title, the picture below the title with the lead beside it); every other row is
// "HotspotListImgCell" (picture on the left, title and lead on the right). Sub-views by tag:
// 100 picture, 101 title, 102 lead, 103 comment count, 104 the leading cell's marker.
//
// Titles are plain text in bold 17 (leading) or 16 within 273 or 227 points, grey once read. Leads
// are cut to 55 (leading) or 27 characters and "..." when longer (never inside a surrogate pair).
// The count reads "<n>评论" with CommonUtil::formatDataForString, and nothing for 0 or no count.
#include "news/HotspotArticle.h"

#include "platform/TableViewCell.h"

class QLabel;
class QMXImageAndDownFile;

class HotspotListCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString HotIdentifier = QStringLiteral("HotspotListHotCellIdentifier");
    static inline const QString ImgIdentifier = QStringLiteral("HotspotListImgCellIdentifier");
    static inline const QString DefaultPicture = QStringLiteral("hotspot_article_defult_pic");
    enum Tag { PictureTag = 100, TitleTag = 101, LeadTag = 102, CountTag = 103, MarkerTag = 104 };
    // The cells' own heights, before the title grows them.
    static constexpr int kHotCellHeight = 110;
    static constexpr int kImgCellHeight = 80;
    static constexpr int kHotTitleWidth = 273;
    static constexpr int kImgTitleWidth = 227;
    static constexpr int kLeadWidth = 227;
    static constexpr int kHotLeadLimit = 55;
    static constexpr int kImgLeadLimit = 27;

    explicit HotspotListCell(bool hot, QWidget *parent = nullptr);

    bool isHot() const { return m_hot; }
    void fill(const HotspotArticle &article);

    // The row height of an article in the leading or an ordinary cell.
    static int rowHeight(const HotspotArticle &article, bool hot);
    // The title's measured height (bold, character wrapping, at most 20000).
    static int titleHeight(const QString &title, bool hot);
    // The lead as the row shows it.
    static QString shownLead(const QString &lead, bool hot);
    // The count label's text.
    static QString commentText(const QString &commentNum);
    // `text` cut to `limit` characters and "..." when it has more.
    static QString cut(const QString &text, int limit);

    QLabel *titleLabel() const { return m_title; }
    QLabel *leadLabel() const { return m_lead; }
    QLabel *countLabel() const { return m_count; }
    QMXImageAndDownFile *picture() const { return m_picture; }
    QWidget *marker() const { return m_marker; }

private:
    bool m_hot;
    QMXImageAndDownFile *m_picture;
    QLabel *m_title;
    QLabel *m_lead;
    QLabel *m_count;
    QWidget *m_marker = nullptr;
};
