#pragma once

#include "core/QMXBaseViewController.h"

class QLabel;
class QPushButton;
struct QMXHttpError;

namespace ui {
class ScrollView;
}

// The verified-user application: the picture "authentication_bg" explains the V mark (a verified
// user's name carries it; the secretary checks who applies), and "申请认证" asks the server for the
// account's verification chat ("chat/mychat" "addVipChat") and opens it with the secretary (back
// to an open chat screen, else a new one). A reply without a topic opens nothing; a failure
// toasts "网速不给力，请检查网络！".
class UserAuthenticationVC : public QMXBaseViewController {
    Q_OBJECT
public:
    static inline const QString Picture = QStringLiteral("authentication_bg");
    static inline const QString FailedText = QStringLiteral("网速不给力，请检查网络！");
    static constexpr int kPictureTop = 16;

    explicit UserAuthenticationVC(QWidget *parent = nullptr);

    void viewDidLoad() override;

    // ---- actions and replies (public so that tests drive them) ----
    void applyAction();
    void applyFinished(const QVariant &reply);
    void applyFailed();
    void backAction();

    ui::ScrollView *scrollView() const { return m_scrollView; }
    QLabel *pictureView() const { return m_pictureView; }
    QPushButton *applyButton() const { return m_applyButton; }

private:
    ui::ScrollView *m_scrollView = nullptr;
    QLabel *m_pictureView = nullptr;
    QPushButton *m_applyButton = nullptr;
};
