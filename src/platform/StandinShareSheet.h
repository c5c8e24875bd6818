#pragma once

#include "platform/OverlayLayer.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace platform {

// The demo run's WeChat taking a web-page message: a card "分享到微信（演示）" with the message's
// thumbnail, title, description and link, and the buttons "取消" and "发送". The choice goes to the
// callback (true: sent) once the card has gone.
class StandinShareSheet : public ui::OverlayLayer {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("分享到微信（演示）");
    static inline const QString SendTitle = QStringLiteral("发送");
    static inline const QString CancelTitle = QStringLiteral("取消");
    static constexpr int CardWidth = 280;

    StandinShareSheet(const QString &title, const QString &description, const QImage &thumbnail, const QString &url,
                      int scene, std::function<void(bool sent)> done);

    // A plain-text, word-wrapped label of the demo sheets (their texts come from outside).
    static QLabel *sheetLabel(QWidget *parent, const QString &text, int pixelSize, const QColor &colour,
                              bool bold = false);

    QPushButton *sendButton() const { return m_send; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *linkLabel() const { return m_link; }
    QLabel *descriptionLabel() const { return m_description; }

protected:
    QRect contentRect() const override { return m_card; }
    void layoutOverlay() override;
    void overlayDismissed() override;

private:
    void choose(bool sent);

    QRect m_card;
    QWidget *m_cardView = nullptr; // the white card, above the dimmed layer and below the parts
    QLabel *m_heading = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_link = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_cancel = nullptr;
    std::function<void(bool)> m_done;
    bool m_sent = false;
};

} // namespace platform
