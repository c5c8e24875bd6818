/*
 * Builds and fills one row of the article editor. The constructor makes the parts once with their
 * fonts, colours and tags; fill sets the texts and places everything from the row height it is
 * given, so a reused cell carries nothing over. Taps on the two keys are connected by the screen,
 * not here.
 */
#include "paper/MyNewspaperSettingCell.h"

#include "paper/ArticleTexts.h"
#include "paper/MyNewspaperSetting.h"
#include "paper/PaperPalette.h"
#include "paper/PaperTitleBar.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kSettingTitleX = 15;
constexpr int kSettingTitleY = 10;

} // namespace

MyNewspaperSettingCell::MyNewspaperSettingCell()
    : ui::TableViewCell(Style::Default, MyNewspaperSetting::CellIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget *content = contentView();
    m_title = new QLabel(content);
    // Plain text, so a title holding markup characters is shown as typed.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_title->setFont(ui::systemFont(MyNewspaperSetting::TitleFontSize, true));
    ui::setTextColor(m_title, paper::colors::rowTitle);
    ui::setTag(m_title, 101);
    m_time = new QLabel(content);
    m_time->setFont(ui::systemFont(11));
    ui::setTextColor(m_time, paper::colors::rowCaption);
    ui::setTag(m_time, 102);
    headline = new QPushButton(content);
    headline->setFont(ui::systemFont(13));
    ui::setTag(headline, 200);
    comments = new QPushButton(content);
    comments->setFont(ui::systemFont(12));
    comments->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;text-align:left;}")
                                .arg(ui::colors::css(paper::colors::rowCaption)));
    ui::setTag(comments, 201);
}

void MyNewspaperSettingCell::fill(const NPArticleListItem &item, int rowHeight)
{
    // Undoes the sum in MyNewspaperSetting::rowHeight: a row of 99 leaves 39 for the title, and
    // the keys start at 10 + 39 + 5 = 54.
    const int titleHeight = rowHeight - MyNewspaperSetting::RowExtraHeight;
    m_title->setText(item.articleTitle);
    m_title->setGeometry(kSettingTitleX, kSettingTitleY, MyNewspaperSetting::TitleWidth, titleHeight);
    const int keysY = kSettingTitleY + titleHeight + 5;
    // Both cases set text, picture and colour, because a reused cell may have shown the other one.
    if (item.isTop)
        PaperTitleBar::setPictureKey(headline, MyNewspaperSetting::CancelHeadlineText, QStringLiteral("paper_btn_bg4"),
                                     ui::colors::white);
    else
        PaperTitleBar::setPictureKey(headline, MyNewspaperSetting::SetHeadlineText, QStringLiteral("paper_btn_bg5"),
                                     ui::colors::textSubdued);
    headline->setGeometry(kSettingTitleX, keysY, 72, 26);
    comments->setText(ArticleTexts::commentCountText(item.reviewNum));
    comments->setGeometry(kSettingTitleX + 80, keysY, 54, 26);
    m_time->setText(item.articleCreateTime);
    // Across the line the headline key takes 15 to 87, the count 95 to 149 and the time 152 to
    // 272.
    m_time->setGeometry(kSettingTitleX + 137, keysY + 4, 120, 18);
}
