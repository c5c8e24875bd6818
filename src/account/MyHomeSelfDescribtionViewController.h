#pragma once

// The signature editor of the own-profile editor: the working copy's signature in a text view,
// with the keyboard open. Confirm writes a text of 1 to 140 characters (as the user counts them:
// an emoji is one) into the copy and marks the copy changed ("isRefresh" "1" of "MyHome"); back
// leaves without a change.
#include "core/QMXBaseViewController.h"
#include "core/QMXUser.h"

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class MyHomeSelfDescribtionViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    static constexpr int MaxLength = 140;
    static inline const QString EmptyText = QStringLiteral("请输入文字！");
    static inline const QString TooLongText = QStringLiteral("输入太多文字啦!");
    static inline const QString HintText = QStringLiteral("写点什么介绍一下自己吧（140字以内）");

    explicit MyHomeSelfDescribtionViewController(QWidget *parent = nullptr);
    ~MyHomeSelfDescribtionViewController() override;

    void viewDidLoad() override;

    void surePressed();
    void gobackPressed();
    // Closes the keyboard.
    void backgroundTouched();

    QPlainTextEdit *textView() const { return m_textView; }
    QLabel *hintLabel() const { return m_hint; }
    QPushButton *sureBtn() const { return m_sureBtn; }
    std::shared_ptr<QMXUser> workingUser() const { return m_user; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    std::shared_ptr<QMXUser> m_user;
    static constexpr int kHintGap = 3; // between the caret of the empty view and the hint
    QPlainTextEdit *m_textView = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_sureBtn = nullptr;
};
