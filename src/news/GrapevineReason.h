#pragma once

// The panel in which a voter may add a reason to his vote on a rumour. The index slides it up over
// itself after a successful vote; "发表" sends the reason as a comment of the rumour ("addComment"
// with cuserId "0"). Texts longer than 140 counted characters (a Chinese character 1, any other
// 0.5, rounded up) are refused; an empty one closes the panel as if sent, sending nothing. A failed
// send keeps the text for the next opening.
#include "core/QMXBaseView.h"

#include <QString>

#include <functional>

class HPGrowingTextView;
class QLabel;
class QPushButton;

// The owner's optional answers (an empty function is one it does not give).
struct GrapevineReasonDelegate {
    std::function<void()> GrapevineReasonShowHud;
    std::function<void()> GrapevineReasonHideHud;
    std::function<void(const QString &text)> GrapevineReasonShowToast;
};

class GrapevineReason : public QMXBaseView {
    Q_OBJECT
public:
    static inline const QString PlaceHolder = QStringLiteral("输入你的理由或者直接发表..");
    static inline const QString TooLongToast = QStringLiteral("字数超出限制");
    static inline const QString SentToast = QStringLiteral("发表成功");
    static inline const QString FailedToast = QStringLiteral("网络异常,发表失败");
    static constexpr int kLimit = 140;
    static constexpr double kSlideSeconds = 0.2;
    static constexpr int kCloseDelayMs = 750;

    explicit GrapevineReason(QWidget *parent = nullptr);
    ~GrapevineReason() override;

    void setDelegate(GrapevineReasonDelegate delegate) { m_delegate = std::move(delegate); }

    // Keeps the rumour's id, puts the panel just below `superView` (its full size), adds it there
    // and slides it up to the top; then the text view takes the keyboard.
    void showViewInSuperView(QWidget *superView, const QString &gvId);
    void issueButtonPressed();
    // Resigns the keyboard, slides the panel down out of its parent and removes it.
    void closeView();

    QString gvId() const { return m_gvId; }
    HPGrowingTextView *reasonTextView() const { return m_reasonTextView; }
    QPushButton *issueButton() const { return m_issue; }
    QPushButton *cancelButton() const { return m_cancel; }
    bool isShown() const { return m_shown; }
    bool isSending() const { return m_sending; }

private:
    void sendFinished();
    void sendFailed();
    void closeLater();

    GrapevineReasonDelegate m_delegate;
    HPGrowingTextView *m_reasonTextView = nullptr;
    QLabel *m_countLabel = nullptr;
    QPushButton *m_issue = nullptr;
    QPushButton *m_cancel = nullptr;
    QString m_gvId;
    bool m_shown = false;
    bool m_sending = false;
};
