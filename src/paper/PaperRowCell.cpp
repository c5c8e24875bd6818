/*
 * Builds one list row for a paper and works out how tall that row must be. The constructor lays
 * out cover, band, name and introduction for the chosen kind, and a showPaper overload then fills
 * them from a record. The two static height functions measure the introduction on a throwaway cell
 * at the width and font showPaper uses, so a change on one side has to be made on the other or
 * text and row stop matching.
 */
#include "paper/PaperRowCell.h"

#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QFontMetrics>
#include <QLabel>

namespace {

constexpr int kRowCoverX = 10;
constexpr int kRowCoverY = 10;
constexpr int kRowCoverWidth = 64;
constexpr int kRowCoverHeight = 80;
constexpr int kRowTextX = 84;
constexpr int kRowIntroY = 36;
constexpr int kRowIntroFont = 13;
constexpr int kRowPreviewIntroWidth = 200;
constexpr int kRowPreviewIntroHeight = 54;

// Plain text is forced because QLabel otherwise guesses the format and would render a text holding
// tags as rich text.
QLabel *rowLabel(QWidget *parent, int size, bool bold, const QColor &colour)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::systemFont(size, bold));
    ui::setTextColor(label, colour);
    return label;
}

// The largest font from the label's own size down to `minimum` at which `text` fits the box.
void shrinkRowText(QLabel *label, const QString &text, int from, int minimum)
{
    // The box is made very tall so that the width alone limits the wrapping. From 13 down to 10,
    // the sizes 13, 12 and 11 are measured and 10 is taken unmeasured, so a very long text may
    // still not fit.
    const QRect box(0, 0, label->width(), 10000);
    int size = from;
    for (; size > minimum; --size) {
        const QFontMetrics fm(ui::systemFont(size));
        if (fm.boundingRect(box, Qt::TextWordWrap, text).height() <= label->height())
            break;
    }
    label->setFont(ui::systemFont(size));
}

} // namespace

PaperRowCell::PaperRowCell(Kind kind)
    : ui::TableViewCell(ui::TableViewCell::Style::Default,
                        kind == Preview ? PreviewIdentifier : kind == Others ? OthersIdentifier : MineIdentifier),
      m_kind(kind)
{
    QWidget *content = contentView();
    const bool preview = kind == Preview;
    // Tags of cover, band, name and introduction by kind.
    const int tags[3][4] = {{111, 104, 102, 103}, {102, 103, 100, 101}, {100, 103, 101, 102}};
    // Kind is the row index here: Preview 0, Others 1, Mine 2. A new or moved enum value needs its
    // row of tags at the same place.
    const int *tag = tags[kind];
    const int introWidth = preview ? kRowPreviewIntroWidth : kind == Others ? OthersIntroWidth : MineIntroWidth;
    m_cover = new QMXImageAndDownFile(QRect(kRowCoverX, kRowCoverY, kRowCoverWidth, kRowCoverHeight), content);
    ui::setTag(m_cover, tag[0]);
    // The paper's name across the foot of its cover, white on a dark band.
    m_band = rowLabel(content, 10, false, ui::colors::white);
    ui::setTag(m_band, tag[1]);
    m_band->setAlignment(Qt::AlignCenter);
    m_band->setStyleSheet(QStringLiteral("background:rgba(0,0,0,140);color:white;"));
    m_band->setGeometry(kRowCoverX, kRowCoverY + kRowCoverHeight - 18, kRowCoverWidth, 18);
    m_name = rowLabel(content, 16, true, ui::colors::textPrimary);
    ui::setTag(m_name, tag[2]);
    m_name->setGeometry(kRowTextX, 12, introWidth, 20);
    m_intro = rowLabel(content, kRowIntroFont, false, ui::colors::textSecondary);
    ui::setTag(m_intro, tag[3]);
    m_intro->setWordWrap(true);
    m_intro->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_intro->setGeometry(kRowTextX, kRowIntroY, introWidth, kRowPreviewIntroHeight);
}

void PaperRowCell::showPaper(const SubscribedNPListItem &paper)
{
    m_cover->showImageViewWithURL(paper.headurl, false);
    m_band->setText(paper.paperName);
    // The cover raises itself when its picture arrives; the band stays over it.
    m_band->raise();
    m_name->setText(paper.paperName);
    m_intro->setText(paper.paperIntroduction);
    if (m_kind == Preview) {
        // Starts from 13 on each call, not from the label's present font, so a reused row that
        // shrank for a long text grows back for a short one.
        shrinkRowText(m_intro, paper.paperIntroduction, kRowIntroFont, IntroMinimumFont);
    } else {
        // heightForWidth can answer -1 when a widget has no height to offer for a width; the floor
        // of 0 keeps that out of the geometry.
        const int height = qMax(0, m_intro->heightForWidth(OthersIntroWidth));
        m_intro->setGeometry(kRowTextX, kRowIntroY, OthersIntroWidth, height);
    }
}

void PaperRowCell::showPaper(const MyPaperListItem &paper)
{
    m_cover->showImageViewWithURL(paper.headurl, false);
    m_band->setText(paper.paperName);
    m_band->raise();
    m_name->setText(paper.paperName);
    m_intro->setText(paper.paperIntroduction);
    m_intro->setGeometry(kRowTextX, kRowIntroY, MineIntroWidth, qMax(0, m_intro->heightForWidth(MineIntroWidth)));
}

int PaperRowCell::mineRowHeight(const QString &introduction)
{
    PaperRowCell cell(Mine);
    cell.introLabel()->setText(introduction);
    const int fitted = qMax(0, cell.introLabel()->heightForWidth(MineIntroWidth));
    // A fitted height of 90 gives 100 + 20 = 120; one of 60 stays within the allowance and gives
    // 100.
    return MineHeight + (fitted > MineIntroAllowance ? fitted - MineIntroAllowance : 0);
}

int PaperRowCell::othersRowHeight(const QString &introduction)
{
    PaperRowCell cell(Others);
    cell.introLabel()->setText(introduction);
    return qMax(0, cell.introLabel()->heightForWidth(OthersIntroWidth)) + OthersExtraHeight;
}
