#pragma once

// A paper as one row of a list: its cover on the left with the paper's name on a band across the
// cover's foot, the name in bold beside it and the introduction under the name. Two lists use it,
// each finding the parts by its own tags:
//   - Preview (the papers of a category, "NPNewsPaperPreviewCellIdentifier"): a fixed height;
//     cover 111, name 102, introduction 103 (shrinking down to 10 points to fit its box), the
//     cover's band 104;
//   - Others (an owner's other papers, "cellIdentifier"): cover 102, name 100, band 103, the
//     introduction 101 in a label 220 wide that takes the text's height; the row is that height
//     + 100;
//   - Mine (the owner's list of papers, "MyNewspaperListCellIdentifier"): cover 100, name 101,
//     band 103, the introduction 102 in a label 200 wide that takes the text's height; the row is
//     100 high, and grows by what the introduction takes beyond 70.
// Texts from the server are shown as plain text.
#include "paper/NewspaperRecords.h"
#include "platform/TableViewCell.h"

class QLabel;
class QMXImageAndDownFile;

class PaperRowCell : public ui::TableViewCell {
    Q_OBJECT
public:
    enum Kind { Preview, Others, Mine };
    static inline const QString PreviewIdentifier = QStringLiteral("NPNewsPaperPreviewCellIdentifier");
    static inline const QString OthersIdentifier = QStringLiteral("cellIdentifier");
    static inline const QString MineIdentifier = QStringLiteral("MyNewspaperListCellIdentifier");
    static constexpr int MineIntroWidth = 200;
    static constexpr int MineHeight = 100;
    static constexpr int MineIntroAllowance = 70;
    static constexpr int PreviewHeight = 100;
    static constexpr int OthersIntroWidth = 220;
    static constexpr int OthersExtraHeight = 100;
    static constexpr int IntroMinimumFont = 10;

    explicit PaperRowCell(Kind kind);

    void showPaper(const SubscribedNPListItem &paper);
    void showPaper(const MyPaperListItem &paper);
    Kind kind() const { return m_kind; }

    // The row height of a paper in the list of other papers: the introduction's fitted height
    // at 220 points + 100, measured on a fresh cell.
    static int othersRowHeight(const QString &introduction);
    // The row height of one of the owner's papers: 100, plus the introduction's fitted height at
    // 200 points minus 70 when that height is above 70.
    static int mineRowHeight(const QString &introduction);

    QMXImageAndDownFile *cover() const { return m_cover; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *introLabel() const { return m_intro; }
    QLabel *bandLabel() const { return m_band; }

private:
    Kind m_kind;
    QMXImageAndDownFile *m_cover = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_intro = nullptr;
    QLabel *m_band = nullptr;
};
