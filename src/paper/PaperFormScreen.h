#pragma once

// The base of the owner's forms (founding a paper, revising one, writing an article): under the
// title bar a scroll view holding a one-line field, a read-only chooser field whose keyboard is a
// picker with a "取消" / "确定" bar, a growing text view with its count label and a send key.
// When a keyboard rises for a field the form scrolls to that field's offset (keyboardOffset);
// when it goes down, or the form's background is tapped, the form scrolls back to the top and every
// input gives up the keyboard.
#include "core/QMXBaseViewController.h"
#include "paper/PaperPickerInput.h"

class HPGrowingTextView;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class ScrollView;
}

class PaperFormScreen : public QMXBaseViewController {
    Q_OBJECT
public:
    ~PaperFormScreen() override;

    // The room kept above a field the form scrolls up to for the keyboard.
    static constexpr int FieldTopMargin = 10;

    void viewWillDisappear(bool animated) override;

    void keyboardWillShow();
    void keyboardWillHide();
    // The picker's keys and a row the user turned to.
    virtual void toolbarCancel();
    virtual void toolbarSure() = 0;
    virtual void pickerViewDidSelectRow(int row) = 0;

    ui::ScrollView *scrollView() const { return m_scrollView; }
    QLineEdit *nameField() const { return m_nameField; }
    QLineEdit *chooserField() const { return m_chooserField; }
    HPGrowingTextView *textView() const { return m_textView; }
    QLabel *countLabel() const { return m_countLabel; }
    QPushButton *submitButton() const { return m_submitBtn; }
    const PaperPickerInput &picker() const { return m_picker; }

protected:
    struct Texts {
        QString title;        // the title bar's
        QString name;         // the one-line field's label
        QString chooser;      // the chooser's label
        QString text;         // the text view's label
        QString placeholder;  // the text view's
        QString submit;       // the send key's title
        qint64 limit = -1;    // the text view's count limit (-1: the count only)
    };
    // Builds the form; the send key calls submit().
    void buildForm(const Texts &texts);
    virtual void submit() = 0;
    virtual void leftButtonClicked();
    // The scroll offset while `responder` has the keyboard; negative: the form stays.
    virtual int keyboardOffset(const QWidget *responder) const = 0;
    void resignAll();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPushButton *m_backBtn = nullptr;
    QPushButton *m_titleBtn = nullptr;
    ui::ScrollView *m_scrollView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_nameField = nullptr;
    QLabel *m_chooserLabel = nullptr;
    QLineEdit *m_chooserField = nullptr;
    QLabel *m_textLabel = nullptr;
    HPGrowingTextView *m_textView = nullptr;
    QLabel *m_countLabel = nullptr;
    QPushButton *m_submitBtn = nullptr;
    PaperPickerInput m_picker;

private:
    bool m_hiding = false;
};
