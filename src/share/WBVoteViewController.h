#pragma once

#include "core/QMXBaseViewController.h"
#include "share/WBVoteTextTableView.h"

class HPGrowingTextView;
class QLabel;
class QPushButton;

// The vote composer: a question, single or multiple choice, and 2 to 10 options, attached to a
// share. It reads an earlier vote from the share dictionary ("voteTitle", "voteType",
// "voteOptionArray") and, on completing, writes the vote back ("voteOption" in the server's loose
// notation, escaped, so that no option can break it) with "isVote" "1". Going back drops what was
// edited; a vote completed earlier stays.
class WBVoteViewController : public QMXBaseViewController, public WBVoteTextTableViewDelegate {
    Q_OBJECT
public:
    static constexpr int TitleBarHeight = 44;
    static constexpr int TableTop = 150;
    static constexpr int RaisedBackgroundY = -106;
    static inline const QString QuestionPlaceholder = QStringLiteral("请输入问题...");
    static inline const QString CheckedPicture = QStringLiteral("sina_dot_check_icon.png");
    static inline const QString UncheckedPicture = QStringLiteral("blue_uncheck.png");

    explicit WBVoteViewController(QWidget *parent = nullptr);

    void viewDidLoad() override;

    void completeAction();
    void backAction();
    void setMultipleChoice(bool multiple);
    bool isMultipleChoice() const { return m_multiple; }

    // ---- what the table tells it ----
    void WBTBShowToast(const QString &text) override;
    void WBTBMoveUpTableView(const QRect &keyboard) override;
    void WBTMMoveDownTableView() override;

    HPGrowingTextView *questionView() const { return m_question; }
    WBVoteTextTableView *tableView() const { return m_table; }
    QWidget *backgroundView() const { return m_background; }
    // The title bar's foot, and where the page goes while the keyboard is up (as far above it).
    int barBottom() const { return m_barBottom; }
    int raisedBackgroundY() const { return RaisedBackgroundY + m_barBottom - TitleBarHeight; }
    QPushButton *completeButton() const { return m_completeBtn; }
    QPushButton *backButton() const { return m_backBtn; }
    QPushButton *singleButton() const { return m_singleBtn; }
    QPushButton *multipleButton() const { return m_multipleBtn; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void updateComplete();
    void resignAll();

    bool m_multiple = true;
    int m_height = 0; // the window's height, taken at load
    int m_barBottom = TitleBarHeight; // the title bar's foot (under the status bar when upright)
    QWidget *m_background = nullptr;
    HPGrowingTextView *m_question = nullptr;
    WBVoteTextTableView *m_table = nullptr;
    QPushButton *m_completeBtn = nullptr;
    QPushButton *m_backBtn = nullptr;
    QPushButton *m_singleBtn = nullptr;
    QPushButton *m_multipleBtn = nullptr;
};
