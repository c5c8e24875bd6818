#pragma once

// The form on which a user founds a talk column: its name (one line), its introduction (counted
// against 140) and its logo (from the album; without one the program's own column picture). The
// checks run on the trimmed texts, in this order: a name counting 11 or more, an introduction
// counting 141 or more, an empty name, an empty introduction; each stops with its toast in the
// middle. One create request at a time; the logo goes as a 300 x 300 picture file with it. A
// created column opens its page (back to it when it is already in the stack); a reply without the
// new column's id goes back to the talk-show home. A refusal or a failure keeps what was typed.
#include "talk/StockTalkBaseVC.h"

#include <QImage>
#include <QPointer>

class HPGrowingTextView;
class QLabel;
class QPushButton;

class STCreateColumnViewController : public StockTalkBaseVC {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("创建栏目");
    static inline const QString NamePlaceholder = QStringLiteral("输入栏目名称...");
    static inline const QString IntroPlaceholder = QStringLiteral("输入栏目介绍...");
    static inline const QString CreateTitle = QStringLiteral("创建栏目");
    static inline const QString DefaultLogo = QStringLiteral("stock_talk_headbg1.png");
    static inline const QString NameTooLong = QStringLiteral("栏目名称超出10个字限制");
    static inline const QString IntroTooLong = QStringLiteral("栏目介绍超出字数限制");
    static inline const QString NameEmpty = QStringLiteral("请输入栏目名");
    static inline const QString IntroEmpty = QStringLiteral("请输入栏目介绍");
    static inline const QString Created = QStringLiteral("创建栏目成功");
    static inline const QString NoColumnId = QStringLiteral("获取栏目数据失败,请稍后再试");
    static inline const QString Refused = QStringLiteral("数据异常导致创建失败，请稍后再试");
    static inline const QString NetworkFailed = QStringLiteral("网络异常,请检查网络");
    static constexpr int IntroLimit = 140;
    static constexpr int LogoSide = 300;
    static constexpr int IntroKeyboardY = -140;

    STCreateColumnViewController();
    ~STCreateColumnViewController() override;

    void viewDidLoad() override;

    void backgroundButtonPressed() { goBack(); }
    void backgroundPressed();
    void chooseColumnImageButtonPressed();
    void createColumnButtonPressed();
    // A picture picked for the logo.
    void setColumnImage(const QImage &image);

    HPGrowingTextView *tvColumnName() const { return m_tvColumnName; }
    HPGrowingTextView *tvColumnIntro() const { return m_tvColumnIntro; }
    QLabel *wordCountLabel() const { return m_wordCountLabel; }
    QPushButton *btnColumnImage() const { return m_btnColumnImage; }
    QPushButton *btnCreate() const { return m_btnCreate; }
    // The form under the title bar; the bar itself stays put when the form moves for the keyboard.
    QWidget *content() const { return m_content; }
    QWidget *titleBar() const { return m_titleBar; }
    QImage coloumnImage() const { return m_coloumnImage; }
    QString talkId() const { return m_talkId; }
    bool bCanIssue() const { return m_bCanIssue; }

private:
    void reqCreateColumnFinished(const QVariant &reply);
    void reqCreateColumnFailed();
    void keyboardWillShow();
    void keyboardWillHide();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget *m_content = nullptr;
    QWidget *m_titleBar = nullptr;
    HPGrowingTextView *m_tvColumnName = nullptr;
    HPGrowingTextView *m_tvColumnIntro = nullptr;
    QLabel *m_wordCountLabel = nullptr;
    QPushButton *m_btnColumnImage = nullptr;
    QPushButton *m_btnCreate = nullptr;
    QImage m_coloumnImage;
    QString m_talkId;
    bool m_bCanIssue = true;
};
