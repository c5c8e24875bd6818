/*
 * Works out how tall an article row must be and lays the row's labels out to match. geometryOf
 * measures an item's texts through one replaceable measurer shared by both kinds of row and turns
 * the heights into a Geometry. A cell builds its labels once, for an original or a forwarded
 * article, and fill then places them from that Geometry. The fixed offsets in geometryOf and fill
 * have to agree, so a change to one needs a look at the other.
 */
#include "paper/NPArticleListCells.h"

#include "core/CommonUtil.h"
#include "paper/ArticleTexts.h"
#include "paper/PaperPalette.h"
#include "platform/Fonts.h"
#include "platform/View.h"

#include <QLabel>

namespace NPArticleRows {

namespace {

// A function-local static, built on the first call and handed out by reference so that setMeasure
// can swap it in place. An empty function put here makes the next measure throw
// std::bad_function_call.
Measure &installed()
{
    static Measure m = [](const QString &text, qreal size, qreal width) {
        return CommonUtil::getPerfectSizeByText(text, size, width);
    };
    return m;
}

} // namespace

Measure setMeasure(Measure measure)
{
    Measure old = installed();
    installed() = std::move(measure);
    return old;
}

QSizeF measure(const QString &text, qreal fontSize, qreal width)
{
    return installed()(text, fontSize, width);
}

Geometry geometryOf(const NPArticleListItem &item, Rule rule)
{
    const bool owner = rule == Rule::Owner;
    Geometry g;
    g.title = measure(item.articleTitle, 17, 290).height();
    g.body = measure(item.articleContent, 16, 284).height();
    if (item.isOriginal) {
        // A title 20 high and a body 40 high give a reader 20 + 40 + 61 = 121 and an owner 119;
        // with a body of 20 the reader's 101 is raised to 110.
        g.rowHeight = std::max(OriginalFileHeight, int(std::ceil(g.title + g.body + (owner ? 59 : 61))));
        return g;
    }
    g.comment = measure(item.sourceArticleView, 16, 284).height();
    // With comment 40, title 40 and body 60 a reader's row is 194 high and its box runs from 45 to
    // 194; an owner's row is 204, its box from 50 to 199.
    g.rowHeight = std::max(ForwardedFileHeight, int(std::ceil(g.comment + g.title + g.body + (owner ? 64 : 54))));
    // The comment label starts at 10.
    g.boxTop = 10 + g.comment - (owner ? 0 : 5);
    g.boxHeight = g.title + g.body + 49;
    return g;
}

} // namespace NPArticleRows

namespace {

QLabel *rowLabel(QWidget *parent, int tag, qreal size, const QColor &color, bool wrap)
{
    auto *label = new QLabel(parent);
    // Plain text keeps markup typed into an article from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::systemFont(size));
    ui::setTextColor(label, color);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::setTag(label, tag);
    return label;
}

QWidget *filledBox(QWidget *parent, const QColor &color, int tag)
{
    auto *box = new QWidget(parent);
    box->setAutoFillBackground(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, color);
    box->setPalette(p);
    ui::setTag(box, tag);
    return box;
}

} // namespace

NPArticleListCell::NPArticleListCell(bool original)
    : ui::TableViewCell(Style::Default, original ? NPArticleRows::OriginalId : NPArticleRows::ForwardedId),
      m_original(original)
{
    setBackgroundColor(paper::colors::listBackground);
    setSelectionStyle(SelectionStyle::Gray);
    QWidget *content = contentView();
    m_box = new paper::RoundedBox(content, paper::colors::rowBox, 4);
    ui::setTag(m_box, 104);
    // Siblings stack in creation order, so the forwarded box has to be made before the title and
    // body that lie on it.
    if (!original) {
        m_comment = rowLabel(content, 105, 16, paper::colors::rowText, true);
        m_forwardBox = filledBox(content, paper::colors::forwardBox, 200);
    }
    m_title = rowLabel(content, 101, 17, paper::colors::rowTitle, true);
    m_title->setFont(ui::systemFont(17, true));
    m_body = rowLabel(content, 102, 16, paper::colors::rowText, true);
    m_time = rowLabel(content, 100, 12, paper::colors::rowCaption, false);
    m_count = rowLabel(content, 106, 12, paper::colors::rowCaption, false);
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_top = new QLabel(QStringLiteral("头条"), content);
    m_top->setAlignment(Qt::AlignCenter);
    m_top->setFont(ui::systemFont(11, true));
    m_top->setStyleSheet(QStringLiteral("color:%1;background:%2;border-radius:3px;")
                             .arg(ui::colors::css(paper::colors::headlineText), ui::colors::css(paper::colors::headline)));
    ui::setTag(m_top, 103);
}

void NPArticleListCell::fill(const NPArticleListItem &item, const NPArticleRows::Geometry &g)
{
    const int w = 320;
    const int h = g.rowHeight;
    m_box->setGeometry(5, 3, w - 10, h - 6);
    qreal y = 10;
    // Null in an original row, which is how fill tells the two layouts apart.
    if (m_comment) {
        m_comment->setText(item.sourceArticleView);
        m_comment->setGeometry(18, int(y), 284, int(std::ceil(g.comment)));
        y += g.comment + 10;
        m_forwardBox->setGeometry(10, int(g.boxTop), w - 20, int(std::ceil(g.boxHeight)));
        // The box starts above the comment's last line: the comment stays on top.
        m_comment->raise();
    }
    m_title->setText(item.articleTitle);
    m_title->setGeometry(15, int(y), 290, int(std::ceil(g.title)));
    m_body->setText(item.articleContent);
    m_body->setGeometry(18, int(y + g.title + 5), 284, int(std::ceil(g.body)));
    m_time->setText(item.articleCreateTime);
    m_time->setGeometry(18, h - 28, 180, 18);
    m_count->setText(ArticleTexts::commentCountText(item.reviewNum));
    m_count->setGeometry(w - 118, h - 28, 100, 18);
    m_top->setVisible(item.isTop);
    m_top->setGeometry(w - 52, h - 29, 32, 18);
    // Beside the headline mark, which starts at 268, the count moves from 202 to 162 and so ends
    // at 262.
    if (item.isTop)
        m_count->move(w - 158, h - 28);
}
