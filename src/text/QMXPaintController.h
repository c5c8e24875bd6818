#pragma once

#include "core/QMXBaseViewController.h"
#include "text/QMXPaintView.h"

#include <QByteArray>
#include <QImage>

class QLabel;
class QPushButton;

// The one who asked for the edited picture.
class QMXPaintDelegate {
public:
    virtual ~QMXPaintDelegate() = default;
    // The edited picture as JPEG. True: the delegate has started sending it and calls finish()
    // when the sending has ended; false: nothing is sent and the editor closes at once.
    virtual bool QMXPaintNeedSend(const QByteArray &jpeg) = 0;
};

// The modal picture editor: a title bar with cancel and send over the canvas (QMXPaintView).
// Callers present it, then give it the picture (setFinalImage), and act as its delegate. Send
// encodes the edited picture as JPEG at full quality and hands it to the delegate; while the
// delegate sends, the progress "正在发送图片.." shows and send is disabled until finish() (sent) or
// notSent() (failed: the user can try again). Cancel
// empties the canvas and closes, whatever a send is doing. Portrait only, no swipe-back.
class QMXPaintController : public QMXBaseViewController {
    Q_OBJECT
public:
    static inline const QString SendingText = QStringLiteral("正在发送图片..");
    static inline const QString SendingDetail = QStringLiteral("请稍后..");

    explicit QMXPaintController(QWidget *parent = nullptr);
    ~QMXPaintController() override;
    void viewDidLoad() override;

    void setDelegate(QMXPaintDelegate *delegate) { m_delegate = delegate; }
    QMXPaintDelegate *delegate() const { return m_delegate; }

    void setFinalImage(const QImage &image);
    void setImageContentMode(PaintImageView::ContentMode mode);
    void finish();
    // The sending ended without the picture arriving: the editor stays with its drawing, the
    // progress goes, send works again, and `message` (when given) tells the user.
    void notSent(const QString &message);
    void leftButtonClicked();
    void rightButtonClicked();
    bool isReady() const { return m_ready; }

    QMXPaintView *paintView() const { return m_paintView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *leftBtn() const { return m_leftBtn; }
    QPushButton *rightBtn() const { return m_rightBtn; }

    // What send hands over: the edited picture as JPEG at full quality.
    QByteArray sendData() const;

private:
    void close();

    QMXPaintDelegate *m_delegate = nullptr;
    QMXPaintView *m_paintView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_leftBtn = nullptr;
    QPushButton *m_rightBtn = nullptr;
    bool m_ready = false;
};
