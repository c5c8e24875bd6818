#pragma once

// The common ground of the small password and binding forms (ForgotPassword, ModifyPassword,
// BindingPhone): a dark screen with the title bar, a panel of numbered text fields (tags 1 to n)
// with the keyboard bar "上一项" / "下一项" / "完成", and the panel's movement.
//
// Editing a field (or moving to it with the bar) moves the panel's top, over 0.3 s, to what
// panelTopForTag() answers for the field's tag (-1: where it is). A tap on the background, or
// "完成", takes the focus from every field and brings the panel back over 0.25 s to x 0, top =
// PanelBase, its width kept and the height of the screen less 64.
//
// A subclass builds its fields with addField() in tag order and answers panelTopForTag().
#include "core/QMXBaseViewController.h"
#include "toolkit/TextFieldToolBar.h"

#include <QList>

class QLineEdit;
class QPushButton;
class SentCodeNote;

class AccountFormScreen : public QMXBaseViewController, public TextFieldToolBarDelegate {
    Q_OBJECT
public:
    static constexpr int PanelBase = 64;
    static constexpr double RaiseSeconds = 0.3;
    static constexpr double LowerSeconds = 0.25;
    static constexpr int FieldLeft = 20;
    static constexpr int FieldHeight = 44;
    static constexpr int FieldStep = 56;
    static inline const QString FieldPicture = QStringLiteral("login_model_btn_background3");

    explicit AccountFormScreen(QWidget *parent = nullptr);
    ~AccountFormScreen() override;

    // The panel's top for the field of `tag`; -1 leaves it where it is.
    virtual int panelTopForTag(int tag) const = 0;

    // ---- keyboard bar ----
    QWidget *textFieldsView() override;
    void TFAnimateView(quint64 tag) override;
    void TFDonePressed() override;
    // A field began editing: the panel moves for it and the bar's buttons follow its tag.
    virtual void textFieldDidBeginEditing(QLineEdit *field);

    // A touch on the background: as "完成".
    void backgroundTouch();

    QWidget *fieldPanel() const { return m_panel; }
    TextFieldToolBar *toolBar() const { return m_toolBar; }
    // The field of a tag (1 to n); null for any other.
    QLineEdit *fieldWithTag(int tag) const;

protected:
    // Builds the screen: the dark background, the panel (below the title bar) and the title bar
    // with its back button, which calls goBack(). Called once by the subclass's viewDidLoad.
    void buildForm(const QString &title);
    // Adds the next field (tag = its position from 1) on the panel at the given row (0 first),
    // `width` wide from the left margin (0: the whole row). A secret field hides what is typed.
    QLineEdit *addField(const QString &placeholder, int row, int width = 0, bool secret = false);
    // The keyboard bar for the fields added; call after the last addField().
    void makeToolBar();
    // The SMS-code button at the right end of the given row (its title colour is the checker's),
    // and the width left for the code field beside it.
    QPushButton *addCodeButton(int row);
    int codeFieldWidth() const;
    // The wide button at the given row.
    QPushButton *addActionButton(const QString &title, int row);
    // The words a code request was answered with, in the gap above the wide button of `buttonRow`,
    // readable until the code field holds a whole code (see SentCodeNote).
    SentCodeNote *addSentCodeNote(QLineEdit *codeField, int buttonRow);
    // The number of rows the panel is laid out for: the row's top inside the panel.
    static int rowTop(int row) { return 24 + row * FieldStep; }
    int screenWidth() const;
    int screenHeight() const;
    QPushButton *backButton() const { return m_backButton; }
    // Goes back after `ms`, unless the screen has left the top of the stack by then.
    void goBackLater(int ms);
    // What the return key does in a field; answers YES always.
    virtual bool textFieldShouldReturn(QLineEdit *field) = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void movePanelTo(const QRect &target, double seconds);

    QWidget *m_panel = nullptr;
    QWidget *m_titleBar = nullptr;
    QPushButton *m_backButton = nullptr;
    TextFieldToolBar *m_toolBar = nullptr;
    QList<QLineEdit *> m_fields;
};
