#pragma once

// The profession picker of the own-profile editor: the groups of professions above a text bar that
// holds the profession text. Ticking a profession writes its token into the text, where the user
// may also type; confirm makes a text of 1 to 20 characters the working copy's profession and
// marks the copy changed ("isRefresh" "1" of "MyHome"). Back leaves without a change. The text bar
// rides on the keyboard while it shows.
#include "account/SelectVocationTableView.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXUser.h"

#include <memory>

class QLineEdit;
class QPushButton;

class SelectVocationViewController : public QMXBaseViewController, public SelectVocationTableViewDelegate {
    Q_OBJECT
public:
    static constexpr int MaxLength = 20;
    static constexpr int TextBarHeight = 50;
    static inline const QString EmptyText = QStringLiteral("请选择您的职业噢!");
    static inline const QString TooLongText = QStringLiteral("太长了噢!");

    explicit SelectVocationViewController(QWidget *parent = nullptr);
    ~SelectVocationViewController() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void surePressed();
    void gobackPressed();
    // The keyboard closes (a touch outside the field, the field's own end of editing).
    void textFieldEndEdit();

    void keyboardWillShow(const QRect &endFrameInWindow, double seconds);
    void keyboardWillHide(double seconds);

    // ---- the list ----
    QString SVGetTextFieldText() override;
    void SVSetTextFieldText(const QString &text) override;
    void SVTouch() override { textFieldEndEdit(); }

    QLineEdit *textField() const { return m_textField; }
    QWidget *textBackgroundView() const { return m_textBackgroundView; }
    SelectVocationTableView *vocationTableView() const { return m_vocationTableView; }
    std::shared_ptr<QMXUser> workingUser() const { return m_user; }
    // Where the text bar rests without the keyboard.
    int textBarRestY() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void observeKeyboard(bool on);

    std::shared_ptr<QMXUser> m_user;
    QLineEdit *m_textField = nullptr;
    QWidget *m_textBackgroundView = nullptr;
    SelectVocationTableView *m_vocationTableView = nullptr;
    bool m_observing = false;
};
