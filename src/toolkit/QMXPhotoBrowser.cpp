/*
 * Shows photos one page at a time, placing each page by its distance from the current index plus
 * the running drag offset. Swipes, arrow keys, the page dots and callers go through
 * setCurrentPageIndex(), which clamps the index, loads the pictures around it and lays the pages
 * out again. A picture that arrives later comes in through a notification that refreshes the page
 * of its photo. Two single-shot timers tell a tap, a double click and a long press apart.
 */
#include "toolkit/QMXPhotoBrowser.h"

#include "platform/ActionSheet.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/PhotoPicker.h"
#include "platform/Services.h"
#include "platform/Toast.h"
#include "platform/PageControl.h"
#include "platform/Palette.h"
#include "toolkit/MWPhoto.h"
#include "toolkit/QMXZoomingImageView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPushButton>
#include <QMouseEvent>

QMXPhotoBrowser::QMXPhotoBrowser(const QList<MWPhoto *> &photos, QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::photoBackground);
    pal.setColor(QPalette::WindowText, ui::colors::textOnDark);
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);
    // m_photos and m_pages grow together, so page i always belongs to photo i; loadAround()
    // indexes both with the same number. The list must hold no null pointers, since each photo is
    // dereferenced here.
    for (MWPhoto *photo : photos) {
        photo->setParent(this);
        m_photos << photo;
        auto *page = new QMXZoomingImageView(this);
        // Its double clicks zoom: the tap that began one does not close the browser.
        page->installEventFilter(this);
        m_pages << page;
    }
    m_caption = new QLabel(this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setWordWrap(true);
    // Presses on the caption fall through to what lies under it, so a drag or tap can begin there
    // too.
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pageControl = new ui::PageControl(this);
    m_pageControl->setNumberOfPages(int(photos.size()));
    m_pageControl->setHidesForSinglePage(true);
    connect(m_pageControl, &ui::PageControl::valueChanged, this, &QMXPhotoBrowser::setCurrentPageIndex);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(LongPressMs);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        // Set before the sheet opens, so that the release ending this press is not taken for a tap
        // that closes the browser.
        m_longPressed = true;
        showActionSheet();
    });
    m_tapClose.setSingleShot(true);
    m_tapClose.setInterval(QApplication::doubleClickInterval());
    connect(&m_tapClose, &QTimer::timeout, this, &QMXPhotoBrowser::dismiss);

    // The notification comes for any photo that ends loading; comparing pointers finds the page,
    // and photos of other browsers match nothing. The callback captures this, so the destructor
    // has to remove the observer.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, MWPhoto::LoadingDidEndNotification, [this](const platform::Notification &n) {
            for (int i = 0; i < m_photos.size(); ++i)
                if (m_photos[i] == n.object)
                    refreshPage(i);
        });
}

QMXPhotoBrowser::~QMXPhotoBrowser()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

MWPhoto *QMXPhotoBrowser::photoAtIndex(int index) const
{
    // Also null when the photo was deleted elsewhere, because the list holds QPointers; callers
    // need to test the result even for a valid index.
    return index >= 0 && index < m_photos.size() ? m_photos[index].data() : nullptr;
}

QMXZoomingImageView *QMXPhotoBrowser::pageAtIndex(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages[index] : nullptr;
}

void QMXPhotoBrowser::setDisplayActionButton(bool display)
{
    m_displayActionButton = display;
    // The bar and its connections are made once, on the first request to show it. Later calls only
    // switch its visibility.
    if (display && !m_toolBar) {
        m_toolBar = new QWidget(this);
        m_toolBar->setObjectName(QStringLiteral("photoBrowserToolBar"));
        m_toolBar->setAutoFillBackground(true);
        QPalette pal = m_toolBar->palette();
        // The photo's black, see-through enough to show the picture under it.
        QColor bar = ui::colors::photoBackground;
        bar.setAlpha(200);
        pal.setColor(QPalette::Window, bar);
        m_toolBar->setPalette(pal);
        const auto key = [this](const QString &picture, const QString &name) {
            auto *button = new QPushButton(m_toolBar);
            button->setObjectName(name);
            button->setFlat(true);
            button->setIcon(QIcon(platform::Bundle::image(picture, QSize(30, 30))));
            button->setIconSize(QSize(30, 30));
            button->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
            return button;
        };
        m_backButton = key(QStringLiteral("qmx_photo_back"), QStringLiteral("photoBrowserBack"));
        m_actionButton = key(QStringLiteral("qmx_photo_action"), QStringLiteral("photoBrowserAction"));
        connect(m_backButton, &QPushButton::clicked, this, &QMXPhotoBrowser::dismiss);
        connect(m_actionButton, &QPushButton::clicked, this, &QMXPhotoBrowser::actionButtonPressed);
    }
    if (m_toolBar)
        m_toolBar->setVisible(display);
    // The dots and the caption sit higher by the bar's height while it shows, so they have to be
    // placed again.
    layoutPages();
}

ui::ActionSheet *QMXPhotoBrowser::actionSheet() const { return m_actionSheet.data(); }

void QMXPhotoBrowser::actionButtonPressed()
{
    // A second press does nothing while the first sheet still exists; the QPointer clears itself
    // when the sheet is deleted.
    if (m_actionSheet || m_photos.isEmpty())
        return;
    QStringList titles;
    if (m_displayEditButton)
        titles << EditTitle;
    auto *sheet = new ui::ActionSheet(QString(), CancelTitle, QString(), titles, this);
    m_actionSheet = sheet;
    // The page index is read when the entry is picked, not when the sheet opens.
    sheet->setChosenCallback([this](ui::ActionSheet &, const QString &key) {
        if (key == EditTitle)
            emit editRequested(m_current);
    });
    sheet->showInView(this);
}

void QMXPhotoBrowser::showInWindow(QWidget *window, int index)
{
    // Without a window the browser keeps its parent and geometry. setParent() hides a widget,
    // which is why show() has to follow.
    if (window) {
        setParent(window);
        setGeometry(window->rect());
    }
    raise();
    show();
    setFocus();
    // The constructor loads nothing, so this call starts the first loading, even when the index is
    // already the current one.
    setCurrentPageIndex(index);
}

void QMXPhotoBrowser::dismiss()
{
    // Makes closing happen once: a second call before the deferred deletion would send both
    // signals again.
    if (m_dismissing)
        return;
    m_dismissing = true;
    // A timer left running could fire before the deletion and open a sheet on the hidden browser.
    m_tapClose.stop();
    m_longPress.stop();
    hide();
    const MWPhoto *photo = photoAtIndex(m_current);
    emit closedOnPhoto(photo ? photo->underlyingImage() : QImage(), m_current);
    emit dismissed();
    // Deferred, since this may run inside a slot or an event handler of the browser itself, which
    // must still return through a living object.
    deleteLater();
}

void QMXPhotoBrowser::showActionSheet()
{
    const QString save = QStringLiteral("保存到手机");
    const QString copy = QStringLiteral("复制到剪切板");
    auto *sheet = new ui::ActionSheet(QString(), QStringLiteral("取消"), QString(), {save, copy}, this);
    sheet->setObjectName(QStringLiteral("photoSheet"));
    sheet->setChosenCallback([guard = QPointer<QMXPhotoBrowser>(this), save, copy](ui::ActionSheet &, const QString &key) {
        if (!guard)
            return;
        if (key == save)
            guard->saveCurrentPhoto();
        else if (key == copy)
            guard->copyCurrentPhoto();
    });
    sheet->showInView(this);
}

void QMXPhotoBrowser::saveCurrentPhoto()
{
    const MWPhoto *photo = photoAtIndex(m_current);
    // A missing photo gives a null image, so the test below stops at isNull() before it would
    // dereference the photo.
    const QImage image = photo ? photo->underlyingImage() : QImage();
    // A picture still loading (or a stand-in for a failed one) is nothing to keep.
    if (image.isNull() || !photo->placeholderName().isEmpty()) {
        ui::Toast::show(this, QStringLiteral("图片还没有加载完成"));
        return;
    }
    platform::Services::photoPicker().saveImage(image, this, [this](bool saved) {
        ui::Toast::show(this, saved ? QStringLiteral("已保存到手机") : QStringLiteral("保存失败"));
    });
}

void QMXPhotoBrowser::copyCurrentPhoto()
{
    // Takes the same pictures as saving does, but stays silent when there is nothing to copy.
    const MWPhoto *photo = photoAtIndex(m_current);
    if (photo && !photo->underlyingImage().isNull() && photo->placeholderName().isEmpty())
        QApplication::clipboard()->setImage(photo->underlyingImage());
}

bool QMXPhotoBrowser::eventFilter(QObject *watched, QEvent *event)
{
    // The release of the first click has already started the closing timer; the second click stops
    // it here. The event itself goes on to the page.
    if (event->type() == QEvent::MouseButtonDblClick) {
        m_tapClose.stop();
        m_longPress.stop();
    }
    return QWidget::eventFilter(watched, event);
}

void QMXPhotoBrowser::setCurrentPageIndex(int index)
{
    if (m_photos.isEmpty())
        return;
    // Callers may step past the ends: with 5 photos, the right arrow on index 4 asks for 5 and
    // gets 4 again.
    index = std::clamp(index, 0, int(m_photos.size()) - 1);
    // A page left behind goes back to its normal scale; choosing the current page again keeps its
    // zoom.
    if (index != m_current && pageAtIndex(m_current))
        pageAtIndex(m_current)->setZoomScale(1.0);
    m_current = index;
    // Cleared before layoutPages(), which thereby brings a drag too short to turn the page back to
    // rest.
    m_dragDx = 0;
    m_pageControl->setCurrentPage(index);
    MWPhoto *photo = photoAtIndex(index);
    m_caption->setText(photo ? photo->caption() : QString());
    loadAround(index);
    layoutPages();
}

void QMXPhotoBrowser::loadAround(int index)
{
    for (int i = 0; i < m_photos.size(); ++i) {
        MWPhoto *photo = m_photos[i];
        if (!photo)
            continue;
        // With index 3, photos 2, 3 and 4 are kept loaded and the rest let go, so memory does not
        // grow with the number of photos.
        if (std::abs(i - index) <= 1) {
            // Paging back and forth does not start a second load for a photo that is already
            // loading.
            if (photo->underlyingImage().isNull() && !photo->isLoadingInProgress())
                photo->loadUnderlyingImageAndNotify();
            refreshPage(i);
        } else {
            photo->unloadUnderlyingImage();
            // QImage shares its pixels, so the page has to drop its copy as well or the memory
            // would stay in use.
            m_pages[i]->setImage(QImage());
            m_pages[i]->stopAnimating();
        }
    }
}

void QMXPhotoBrowser::refreshPage(int index)
{
    MWPhoto *photo = photoAtIndex(index);
    QMXZoomingImageView *page = pageAtIndex(index);
    if (!photo || !page)
        return;
    // Copies sharing the same pixels have the same cache key, so the page gets a picture only when
    // it differs from the one it has.
    if (page->image().cacheKey() != photo->underlyingImage().cacheKey())
        page->setImage(photo->underlyingImage());
    if (photo->isLoadingInProgress())
        page->startAnimating();
    else
        page->stopAnimating();
}

void QMXPhotoBrowser::layoutPages()
{
    const int w = width();
    const int h = height();
    for (int i = 0; i < m_pages.size(); ++i) {
        // At width 400 with page 2 current and a drag of -60, page 2 starts at -60, page 3 at 340
        // and page 1 at -460.
        m_pages[i]->setGeometry(int((i - m_current) * w + m_dragDx), 0, w, h);
        m_pages[i]->setVisible(std::abs(i - m_current) <= 1);
    }
    const QSize dots = ui::PageControl::sizeForNumberOfPages(int(m_pages.size()));
    // Above the bar when it shows.
    const int bar = m_displayActionButton ? ToolBarHeight : 0;
    m_pageControl->setGeometry((w - dots.width()) / 2, h - bar - dots.height() - 8, dots.width(), dots.height());
    // With height 800, dots 20 high and no bar, the dots start at 772 and the caption spans 720 to
    // 768, just above them.
    m_caption->setGeometry(10, h - bar - dots.height() - 60, w - 20, 48);
    m_caption->raise();
    m_pageControl->raise();
    if (m_toolBar) {
        m_toolBar->setGeometry(0, h - ToolBarHeight, w, ToolBarHeight);
        m_backButton->setGeometry(6, 0, 44, ToolBarHeight);
        m_actionButton->setGeometry(w - 50, 0, 44, ToolBarHeight);
        m_toolBar->raise();
    }
}

void QMXPhotoBrowser::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPages();
}

void QMXPhotoBrowser::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_longPressed = false;
    m_pressPos = event->position();
    if (m_tapToClose)
        m_longPress.start();
    event->accept();
}

void QMXPhotoBrowser::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    double dx = event->position().x() - m_pressPos.x();
    // Moving 10 points in either direction rules out a long press for the rest of this press, even
    // if the pointer returns.
    if (std::abs(dx) >= TapSlop || std::abs(event->position().y() - m_pressPos.y()) >= TapSlop)
        m_longPress.stop();
    // Resist past the first and the last photo.
    if ((m_current == 0 && dx > 0) || (m_current == m_pages.size() - 1 && dx < 0))
        dx /= 3;
    // After the resistance, a drag of 90 to the right on the first photo moves it by 30.
    m_dragDx = dx;
    layoutPages();
}

void QMXPhotoBrowser::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    m_longPress.stop();
    // Measured afresh from the press position, not taken from m_dragDx, which may have been
    // divided by the resistance.
    const double dx = event->position().x() - m_pressPos.x();
    const bool still = std::abs(dx) < TapSlop && std::abs(event->position().y() - m_pressPos.y()) < TapSlop;
    if (m_tapToClose && still && !m_longPressed) {
        // Later, so that a double click (which zooms) can still take it back.
        m_tapClose.start();
        // A tap may have shifted the pages by a few points, and this path returns without
        // setCurrentPageIndex() to put them back.
        m_dragDx = 0;
        layoutPages();
        return;
    }
    // A drag to the left is negative and leads to the next photo; exactly 50 points is enough.
    // Past either end the index is clamped, so the page springs back.
    int target = m_current;
    if (dx <= -SwipeDistance)
        target = m_current + 1;
    else if (dx >= SwipeDistance)
        target = m_current - 1;
    setCurrentPageIndex(target);
}

void QMXPhotoBrowser::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        dismiss();
        break;
    case Qt::Key_Left:
        setCurrentPageIndex(m_current - 1);
        break;
    case Qt::Key_Right:
        setCurrentPageIndex(m_current + 1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
