#pragma once

#include "text/QMXPaintController.h"

#include <QImage>
#include <QObject>
#include <QPointer>

class QMXBaseViewController;

// The private-chat row of the share key: the picture editor over a screenshot of the host
// screen, then the edited picture, at the host's size, to the chat picker. Lives as a child of the
// host screen, one per host.
//
// The editor opens only when there is a chat picker that takes pictures: an editor whose picture
// could go nowhere would only lose the user's drawing.
class ScreenshotToChat : public QObject, public QMXPaintDelegate {
    Q_OBJECT
public:
    static ScreenshotToChat *of(QMXBaseViewController *host);
    explicit ScreenshotToChat(QMXBaseViewController *host);

    // Opens the editor with `screenshot`; false (with one line in the log) when it cannot.
    bool start(const QImage &screenshot);
    QMXPaintController *editor() const { return m_editor; }
    QImage screenImage() const { return m_screenImage; }

    // The editor's send: the picture goes to the chat picker; false closes the editor.
    bool QMXPaintNeedSend(const QByteArray &jpeg) override;

private:
    QPointer<QMXBaseViewController> m_host;
    QPointer<QMXPaintController> m_editor;
    QImage m_screenImage;
};
