#pragma once

#include "core/QMXBaseView.h"
#include "toolkit/QMXZoomingImageView.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QVariant>

class QMXZoomingImageView;
class PicScalingFocus;

// The tap-to-zoom component: installed on a small picture view, a tap on it zooms a copy of the
// small picture to the middle of the screen, where the full picture replaces it once it is there; a
// tap on the zoomed picture closes it. What to show and where comes from its delegate.
class QMXFocusManager : public QObject {
    Q_OBJECT
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual QImage focusImageForView(QMXFocusManager *manager, QWidget *view) = 0;
        virtual QRect focusFinalFrame(QMXFocusManager *manager) = 0;
        virtual QWidget *focusParentScreen(QMXFocusManager *manager) = 0;
        virtual QString focusLocalPathForFullImage(QMXFocusManager *manager) = 0;
        virtual void focusDownloadRequested(QMXFocusManager *manager, const QVariant &argument) = 0;
        virtual void focusEditButtonClicked(QMXFocusManager *manager, const QImage &image) = 0;
        virtual void focusViewRemoved(QMXFocusManager *manager) = 0;
    };

    explicit QMXFocusManager(QObject *parent = nullptr);
    ~QMXFocusManager() override;

    void setDelegate(Delegate *delegate) { m_delegate = delegate; } // not owned
    // A tap on `view` starts the zoom.
    void installOnView(QWidget *view);
    // Starts the zoom from `view` now (what the tap does).
    void focusOnView(QWidget *view);
    // Closes the zoomed picture.
    void defocus();

    bool downloadFlag() const { return m_downloadFlag; }
    void setDownloadFlag(bool on) { m_downloadFlag = on; }
    // The zoomed picture (null while nothing is zoomed).
    QMXZoomingImageView *mainImageView() const { return m_mainImageView; }
    QWidget *focusView() const { return m_overlay; }
    // Lets the zoomed picture fill the screen, zoomable: the full picture is in place.
    void installZoomView();
    bool isZoomViewInstalled() const { return m_zoomInstalled; }
    void startActivityIndicator();
    void stopActivityIndicator();
    bool isActivityIndicatorAnimating() const;
    // An argument the screen hands back with the download request (the view that was tapped).
    QVariant downloadArgument() const { return m_downloadArgument; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Delegate *m_delegate = nullptr;
    bool m_downloadFlag = false;
    bool m_zoomInstalled = false;
    QPointer<QWidget> m_overlay;
    QPointer<QMXZoomingImageView> m_mainImageView;
    QVariant m_downloadArgument;
};

// What a screen answers for the zoom of its avatar; the defaults stand for "not answered".
class PicScalingFocusDelegate {
public:
    virtual ~PicScalingFocusDelegate() = default;
    // The picture to start from (null: not answered, nothing zooms). Set picPath here.
    virtual QImage picScalingFocusOnTouchPic(PicScalingFocus *, QWidget *) { return {}; }
    // The full picture is not cached: call loadImageWithURL with its address.
    virtual void picScalingFocusDownloadFile(PicScalingFocus *, const QVariant &) {}
    virtual void picScalingFocusEditBtnClicked(PicScalingFocus *, const QImage &) {}
    virtual void focusManagerUninstall() {}
};

// Lets a screen zoom a small picture (an avatar) to the full one on a tap, taking the full picture
// from the file cache or downloading it.
class PicScalingFocus : public QMXBaseView, public QMXFocusManager::Delegate {
    Q_OBJECT
public:
    static inline const QString BadImage = QStringLiteral("qmx_badimage_img.png");

    explicit PicScalingFocus(QWidget *parent = nullptr);
    ~PicScalingFocus() override;

    QMXFocusManager *focusManager() const { return m_focusManager; }
    void setFocusManager(QMXFocusManager *manager) { m_focusManager = manager; }
    void setDelegate(PicScalingFocusDelegate *delegate) { m_delegate = delegate; } // not owned
    PicScalingFocusDelegate *delegate() const { return m_delegate; }
    QString picPath() const { return m_picPath; }
    void setPicPath(const QString &path) { m_picPath = path; }
    QString chatTopicId() const { return m_chatTopicId; }
    void setChatTopicId(const QString &id) { m_chatTopicId = id; }

    // Loads the full picture: at once from the file cache, or by a download with the spinner.
    void loadImageWithURL(const QString &url);
    // Whether the last download of the full picture failed (the zoom shows the broken picture).
    bool lastLoadFailed() const { return m_lastLoadFailed; }

    // Where the zoomed picture lands on a screen of `screen` size.
    static QRect finalFrameForScreen(QSize screen);

    // As the component's delegate.
    QImage focusImageForView(QMXFocusManager *manager, QWidget *view) override;
    QRect focusFinalFrame(QMXFocusManager *manager) override;
    QWidget *focusParentScreen(QMXFocusManager *manager) override;
    QString focusLocalPathForFullImage(QMXFocusManager *manager) override;
    void focusDownloadRequested(QMXFocusManager *manager, const QVariant &argument) override;
    void focusEditButtonClicked(QMXFocusManager *manager, const QImage &image) override;
    void focusViewRemoved(QMXFocusManager *manager) override;

private:
    QPointer<QMXFocusManager> m_focusManager;
    PicScalingFocusDelegate *m_delegate = nullptr;
    QString m_chatTopicId;
    QString m_picPath;
    bool m_lastLoadFailed = false;
    QPointer<QWidget> m_tappedView;
};
