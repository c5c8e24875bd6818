#pragma once

#include "core/QMXAppInfo.h"
#include "core/QMXBaseViewController.h"

#include <QTimer>

#include <optional>

class QLabel;
class QPushButton;
struct QMXHttpError;

// About the program: its version, or, when the home screen in the stack holds an update record, a
// blinking "升级" button that opens the record's download link (the jailbreak link on a jailbroken
// device; only http and https links, and nothing for an empty download link). "联系小秘书" opens a
// chat with the secretary (one request at a time; "创建失败" on failure).
//
// The record is a snapshot taken at load. The blink (every 1.0 s the button's opacity goes to 0.3
// or back over 0.8 s) runs only while the screen shows.
class AboutUsViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    static inline const QString NewVersionText = QStringLiteral("发现新版本");
    static inline const QString TapToUpdateText = QStringLiteral("点击更新");
    static inline const QString LatestText = QStringLiteral("已是最新版本");
    static inline const QString FailedText = QStringLiteral("创建失败");
    static constexpr int kBlinkIntervalMs = 1000;
    static constexpr double kBlinkSeconds = 0.8;
    static constexpr double kDimAlpha = 0.3;

    explicit AboutUsViewController(QWidget *parent = nullptr);
    ~AboutUsViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // "当前版本  <version>".
    static QString versionText(const QString &version);

    // ---- actions and replies (public so that tests drive them) ----
    void updateAction();
    void chatAction();
    void chatFinished(const QVariant &reply);
    void chatFailed();
    void blink();
    void backAction();

    const std::optional<QMXAppInfo> &updateRecord() const { return m_appInfo; }
    QLabel *versionLabel() const { return m_versionLabel; }
    QLabel *secondLabel() const { return m_secondLabel; }
    QPushButton *updateButton() const { return m_updateButton; }
    QWidget *updateView() const { return m_updateView; }
    bool isRequestFree() const { return m_requestFree; }
    bool isBlinking() const { return m_blinkTimer.isActive(); }

private:
    void startBlink();
    void stopBlink();

    std::optional<QMXAppInfo> m_appInfo;
    QTimer m_blinkTimer;
    QLabel *m_versionLabel = nullptr;
    QLabel *m_secondLabel = nullptr;
    QPushButton *m_updateButton = nullptr;
    QWidget *m_updateView = nullptr;
    bool m_requestFree = true;
};
