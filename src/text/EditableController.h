#pragma once

#include "platform/ViewController.h"

class HPGrowingTextView;
class QLabel;
class QPushButton;

// What the bubble text editor tells its owner; optional (empty by default).
class EditableDelegate {
public:
    virtual ~EditableDelegate() = default;
    virtual void editableControllerSetText(const QString &text) { Q_UNUSED(text) }
};

// The small modal screen in which a speech bubble's text is written: a growing text view with the
// placeholder "输入内容..." and its count against 60 (the program's counting rule). Confirm refuses
// an empty text ("请输入内容") and one that counts above 60 ("输入内容超出60个字符数") with a toast in
// the middle; otherwise it hands the text to the delegate and closes. Cancel closes without a word.
class EditableController : public ui::ViewController {
    Q_OBJECT
public:
    static constexpr int TextLimit = 60;
    static inline const QString PlaceHolder = QStringLiteral("输入内容...");
    static inline const QString EmptyToast = QStringLiteral("请输入内容");
    static inline const QString TooLongToast = QStringLiteral("输入内容超出60个字符数");
    static constexpr int ToastMs = 1500;
    // The space between the box and the count under it.
    static constexpr int CountGap = 4;

    explicit EditableController(QWidget *parent = nullptr);
    ~EditableController() override;

    // The clock over the dark title bar is light.
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    void setDelegate(EditableDelegate *delegate) { m_delegate = delegate; }
    HPGrowingTextView *growingTextView() const { return m_textView; }
    QLabel *countHintLbl() const { return m_countLabel; }
    QPushButton *leftButton() const { return m_leftButton; }
    QPushButton *rightButton() const { return m_rightButton; }

    void leftButtonClicked();
    void rightButtonClicked();

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void placeCountLabel();

    EditableDelegate *m_delegate = nullptr;
    HPGrowingTextView *m_textView = nullptr;
    QLabel *m_countLabel = nullptr;
    QPushButton *m_leftButton = nullptr;
    QPushButton *m_rightButton = nullptr;
    // Set while the screen is shown and not closing: only then does the end of editing confirm.
    bool m_editing = false;
};
