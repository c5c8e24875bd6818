#pragma once

#include "toolkit/QMXPhotoBrowser.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>

class MWPhoto;
class QImage;
class QMXPhotoBrowser;
class QWidget;

// A post's pictures full screen, from a strip of thumbnails: the tapped thumbnail grows (0.35 s)
// from its place to the whole window, the photo browser takes over with every picture of the post
// at the tapped one, and when the browser closes the picture it showed last shrinks back onto the
// thumbnail that was tapped. A screen makes one with its own view as the stage and reuses it.
//
// While a zoom or the browser is on screen further requests are ignored. However the browser goes
// (closed by the user, its window or the stage gone) the viewer is idle again afterwards, so later
// taps open it. Pictures come from the file cache when it holds them; otherwise the zoom is an
// empty black frame and the browser loads them from their addresses.
class ZizidoZiduraShowAllPicture : public QObject {
    Q_OBJECT
public:
    static constexpr double ZoomSeconds = 0.35;

    explicit ZizidoZiduraShowAllPicture(QWidget *stage);
    ~ZizidoZiduraShowAllPicture() override;

    // The large pictures' addresses, the tapped one's index and the tapped thumbnail.
    void showPicViewWithUrlArray(const QStringList &urls, int index, QWidget *imageView);

    bool isShowPicture() const { return m_isShowPicture; }
    QMXPhotoBrowser *browser() const { return m_browser; }
    // The zoom picture while it grows or shrinks, else null.
    QWidget *bgImageView() const { return m_bgImageView; }
    // The tapped thumbnail in window coordinates, and the full-window frame.
    QRect dismissFrame() const { return m_dismissFrame; }
    QRect fullFrame() const;
    const QStringList &urls() const { return m_urls; }

    // The browser closed on `image`, the picture at `index`.
    void photoBrowserDidDismiss(const QImage &image, int index);

signals:
    // Idle again (after the shrink, or when the browser went another way).
    void finished();

private:
    QWidget *window() const;
    QWidget *makeZoomPicture(const QImage &image, const QRect &frame);
    void browserGone();
    void dropZoomPicture();
    void becomeIdle();

    QPointer<QWidget> m_stage;
    QPointer<QMXPhotoBrowser> m_browser;
    QPointer<QWidget> m_bgImageView;
    QStringList m_urls;
    QRect m_dismissFrame;
    bool m_isShowPicture = false;
    bool m_closing = false;
};
