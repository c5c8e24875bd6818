#pragma once

// The two rows of a paper's article list. An original row: creation time (tag 100), title (101),
// body (102), headline mark (103), the rounded box (104) and the comment count (106). A forwarded
// row adds the forwarder's comment (105) above the forwarded article, which sits in its own box
// (200). Titles are measured at 17 points in 290, bodies and comments at 16 in 284.
#include "paper/NewspaperRecords.h"
#include "platform/TableViewCell.h"

#include <QSizeF>

#include <functional>

class QLabel;

namespace NPArticleRows {

inline const QString OriginalId = QStringLiteral("NPArticleListTableCellIdentifier");
inline const QString ForwardedId = QStringLiteral("NPArticleListReviewTableCellIdentifier");
constexpr int OriginalFileHeight = 110;
constexpr int ForwardedFileHeight = 150;

// Measures a text (font size, width); the standard one is CommonUtil::getPerfectSizeByText.
using Measure = std::function<QSizeF(const QString &, qreal, qreal)>;
// The measurer the rows use; a test installs its own and puts the previous one back.
Measure setMeasure(Measure measure);
QSizeF measure(const QString &text, qreal fontSize, qreal width);

struct Geometry {
    qreal title = 0;   // T
    qreal body = 0;    // B
    qreal comment = 0; // C (forwarded rows)
    int rowHeight = 0;
    // The forwarded article's box: from 5 points above the comment's bottom, T + B + 49 high.
    qreal boxTop = 0;
    qreal boxHeight = 0;
};
// Whose list the rows are in: a reader's (the paper's article list) or the owner's (the owner's
// own view of a paper), whose rows leave a little less room under an original article, a little
// more under a forwarded one, and start the forwarded article's box at the comment's bottom.
enum class Rule { Reader, Owner };
// The measured heights and the row's height and box.
Geometry geometryOf(const NPArticleListItem &item, Rule rule = Rule::Reader);

} // namespace NPArticleRows

class NPArticleListCell : public ui::TableViewCell {
public:
    explicit NPArticleListCell(bool original);
    // Fills the row; `geometry` is geometryOf(item), measured once when the row arrived.
    void fill(const NPArticleListItem &item, const NPArticleRows::Geometry &geometry);

    bool isOriginal() const { return m_original; }

private:
    bool m_original;
    QWidget *m_box;
    QWidget *m_forwardBox = nullptr;
    QLabel *m_time, *m_title, *m_body, *m_top, *m_count;
    QLabel *m_comment = nullptr;
};
