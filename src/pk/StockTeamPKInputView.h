#pragma once

// The team name panel: a dimmed full-screen view whose panel grows out of a point (first to a
// thin bar, then to full size) with a title, a text field and the confirm and cancel keys, and
// shrinks back the same way when closed. Confirming trims the name of blanks and line breaks and
// checks its length by the program's counting rule (a Chinese character 1, any other half, rounded
// up): 2 to 5 go to the owner, anything else is answered with a message the owner shows. Forming a
// team and renaming one (with the current name as starting text) share it.
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// Every call optional: an empty function is not called.
struct StockTeamPKInputViewDelegate {
    std::function<void(const QString &name)> confirmButtonPressed;
    std::function<void()> cancelButtonPressed;
    std::function<void()> dismissAnimationCompleted;
    std::function<void(const QString &text)> showMsgToast;
};

class StockTeamPKInputView : public QWidget {
    Q_OBJECT
public:
    static constexpr int PanelWidth = 320;
    static constexpr int PanelHeight = 246;
    static constexpr int PanelY = 120;

    // The verdict on a trimmed name: empty for an accepted one, else the message.
    static QString checkName(const QString &trimmed);

    explicit StockTeamPKInputView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(StockTeamPKInputViewDelegate delegate) { m_delegate = std::move(delegate); }
    void clearDelegate() { m_delegate = {}; }

    void showFromSuperView(QWidget *parent, const QString &title, const QString &confirm);
    void showFromSuperView(QWidget *parent, const QString &title, const QString &confirm, const QString &content);
    void dismissFromSuperView();

    void confirm();
    void cancel();

    QWidget *panel() const { return m_inputView; }
    QLabel *titleLabel() const { return m_lbtitle; }
    QLineEdit *contentField() const { return m_tvContent; }
    QPushButton *confirmButton() const { return m_confirmButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    StockTeamPKInputViewDelegate m_delegate;
    QWidget *m_inputView = nullptr;
    QLabel *m_lbtitle = nullptr;
    QLineEdit *m_tvContent = nullptr;
    QPushButton *m_confirmButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
