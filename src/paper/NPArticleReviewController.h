#pragma once

// Forwarding the article being read into one of the user's own papers ("转到我的报纸"), with a
// comment of at most 140 counted characters that, with "同时评论" ticked, is also added to the
// article as a comment.
//
// Input, read on each appearance: whichever of the Newspaper model's "paperRelArticleId",
// "paperId", "articleId" and "articleTitle" are present (each removed). After a successful forward
// the four keys are written back for the article page and the screen closes itself 0.3 s later,
// taking no more input meanwhile.
//
// The paper is chosen in a picker standing in the chooser's keyboard place; the picker turns to
// the article's own paper (or the first) without choosing it: only a row the user picks or "确定"
// chooses one.
#include "core/QMXBaseViewController.h"
#include "paper/NewspaperRecords.h"
#include "paper/PaperPickerInput.h"
#include "toolkit/QMXCheckBox.h"

#include <QList>

class BaseToolBar;
class HPGrowingTextView;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class PickerWheel;
class ScrollView;
} // namespace ui

class NPArticleReviewController : public QMXBaseViewController, public QMXCheckBoxDelegate {
    Q_OBJECT
public:
    static constexpr qint64 MaxLength = 140;
    static constexpr double MoveSeconds = 0.5;
    static constexpr int HiddenCountLabelY = 25;
    static inline const QString TitleText = QStringLiteral("转到我的报纸");
    static inline const QString CheckText = QStringLiteral("同时评论");
    static inline const QString PlaceholderText = QStringLiteral("输入内容...");
    static inline const QString ChoosePaperText = QStringLiteral("请选择你的报纸");
    static inline const QString FillInText = QStringLiteral("请填写内容");
    static inline const QString TooLongText = QStringLiteral("不能超过140个字符");
    static inline const QString DoneText = QStringLiteral("操作成功！");
    static inline const QString RefusedText = QStringLiteral("操作失败");
    static inline const QString FailedText = QStringLiteral("操作失败！");
    static inline const QString PapersFailedText = QStringLiteral("查询信息失败！");

    NPArticleReviewController();
    ~NPArticleReviewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- actions ----
    void adjustControls(bool showChooser);
    void checkBoxControlClicked(QMXCheckBox *box) override;
    void reqMyPaperList();
    // The picker's choice of a row by the user.
    void pickerViewDidSelectRow(int row);
    void toolbarCancel();
    void toolbarSure();
    // The keyboard rises to `keyboard` (window coordinates; empty: the phone's 216-point keyboard).
    void keyboardWillShow(const QRect &keyboard = QRect());
    void keyboardWillHide();
    void leftButtonClicked();
    void rightButtonClicked();
    void submitData();

    // ---- state ----
    const ArticleInfo &articleInfo() const { return m_articleInfo; }
    const QList<MyPaperListItem> &myArticleList() const { return m_myArticleList; }
    qint64 selectedIndex() const { return m_selectedIndex; }
    bool bReqFinished() const { return m_bReqFinished; }
    ui::ScrollView *scrollView() const { return m_scrollView; }
    QLineEdit *comboxTextField() const { return m_comboxTextField; }
    QLabel *hintLbl() const { return m_hintLbl; }
    QMXCheckBox *checkBox() const { return m_checkBox; }
    HPGrowingTextView *growTextView() const { return m_growTextView; }
    QLabel *countHintLbl() const { return m_countHintLbl; }
    ui::PickerWheel *pickerView() const { return m_pickerView; }
    BaseToolBar *toolbar() const { return m_toolbar; }
    QWidget *chooserInputView() const { return m_inputView; }
    QPushButton *leftBtn() const { return m_leftBtn; }
    QPushButton *rightBtn() const { return m_rightBtn; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readInput();
    void papersFinished(const QVariant &reply);
    void papersFailed();
    void submitFinished(const QVariant &reply);
    void submitFailed();
    QString comment() const;

    ArticleInfo m_articleInfo;
    QList<MyPaperListItem> m_myArticleList;
    qint64 m_selectedIndex = -1;
    bool m_bReqFinished = true;
    bool m_hiding = false;
    ui::ScrollView *m_scrollView = nullptr;
    QLineEdit *m_comboxTextField = nullptr;
    QLabel *m_hintLbl = nullptr;
    QMXCheckBox *m_checkBox = nullptr;
    HPGrowingTextView *m_growTextView = nullptr;
    QLabel *m_countHintLbl = nullptr;
    ui::PickerWheel *m_pickerView = nullptr;
    BaseToolBar *m_toolbar = nullptr;
    PaperPickerInput m_chooser;
    QWidget *m_inputView = nullptr; // the toolbar above the picker, owned by the screen
    QPushButton *m_leftBtn = nullptr;
    QPushButton *m_rightBtn = nullptr;
    QPushButton *m_titleButton = nullptr; // the title bar's title
};
