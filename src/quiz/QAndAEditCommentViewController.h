#pragma once

// The editor of a quiz game's comments: a page that slides up over the comments screen (made once by
// the screen and reused, never pushed). It opens empty, or as a reply with the editable prefix
// "回复@<name>:". Send counts the text as typed (a Chinese character 1, anything else half, rounded
// up; not trimmed): nothing typed says "请输入文字！", more than 140 says "字数超过限制！", otherwise
// the editor closes and hands the text to its owner.
//
// A text whose sending failed is kept (keepUnsentText): the next opening shows it again instead of
// an empty editor or a fresh prefix, so the user does not type it twice.
#include "core/QMXBaseViewController.h"

#include <functional>

class HPGrowingTextView;
class QLabel;
class QPushButton;

struct QAndAEditCommentViewControllerDelegate {
    std::function<void(const QString &text)> QAEditComment;
};

class QAndAEditCommentViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    static constexpr qint64 MaxCount = 140;
    static constexpr double OpenSeconds = 0.25;
    static constexpr double CloseSeconds = 0.3;
    static inline const QString Title = QStringLiteral("发表评论");
    static inline const QString EmptyToast = QStringLiteral("请输入文字！");
    static inline const QString TooLongToast = QStringLiteral("字数超过限制！");

    explicit QAndAEditCommentViewController(QWidget *parent = nullptr);
    ~QAndAEditCommentViewController() override;

    void viewDidLoad() override;

    void setQaecDelegate(QAndAEditCommentViewControllerDelegate delegate) { m_qaecDelegate = std::move(delegate); }
    // The name replied to; empty for a plain comment.
    QString preText() const { return m_preText; }
    void setPreText(const QString &name) { m_preText = name; }
    // The text that opens the editor for `name`: "" or "回复@<name>:".
    static QString replyPrefix(const QString &name);

    void presentWithSuperView(QWidget *view);
    void removeFromSuperViewWithAnimation();
    void sendBtnPressed();
    void gobackPressed() { removeFromSuperViewWithAnimation(); }

    // The text of a send that failed, shown again at the next opening; empty forgets it.
    void keepUnsentText(const QString &text) { m_unsentText = text; }
    QString unsentText() const { return m_unsentText; }

    HPGrowingTextView *myTextView() const { return m_myTextView; }
    QLabel *textNumLabel() const { return m_textNumLabel; }
    QPushButton *sendBtn() const { return m_sendBtn; }
    QPushButton *backBtn() const { return m_backBtn; }

private:
    QAndAEditCommentViewControllerDelegate m_qaecDelegate;
    QString m_preText;
    QString m_unsentText;
    QLabel *m_textNumLabel = nullptr;
    QPushButton *m_sendBtn = nullptr;
    QPushButton *m_backBtn = nullptr;
    HPGrowingTextView *m_myTextView = nullptr;
    quint64 m_opening = 0; // which opening a finished slide belongs to
};
