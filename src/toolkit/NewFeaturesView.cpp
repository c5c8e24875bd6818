/*
 * Builds full-screen picture pages in a paging scroll view, fades them in over another view and
 * removes them after the start button is used. The constructor lays out the pages at once from two
 * parallel lists, picture names and background colours. isShowNewFeaturesView compares the stored
 * version with ClientVersion, and iKnowAction writes that same record, which is what makes the
 * check turn false. With the empty default lists no page or button exists and showNewFeatures
 * leaves the view unattached.
 */
#include "toolkit/NewFeaturesView.h"

#include "core/SqlQuery.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Palette.h"
#include "platform/ScrollView.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

// While empty, the primary screen is asked; a value set here answers every later call in the
// process until it is reset to empty.
std::optional<double> g_screenScale;

// A button drawn as its picture, stretched over the button, with the title over it.
class FeaturePictureButton : public QAbstractButton {
public:
    FeaturePictureButton(const QString &title, const QPixmap &picture, QWidget *parent)
        : QAbstractButton(parent), m_picture(picture)
    {
        setText(title);
        setFocusPolicy(Qt::NoFocus);
        QFont f = font();
        f.setPixelSize(15);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), m_picture);
        // Painted between picture and title, so a press dims the picture but not the text.
        if (isDown())
            p.fillRect(rect(), ui::colors::pressedOverlay);
        p.setPen(ui::colors::white);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QPixmap m_picture;
};

QLabel *pictureView(const QRect &frame, QWidget *parent)
{
    auto *view = new QLabel(parent);
    view->setGeometry(frame);
    view->setScaledContents(true);
    return view;
}

} // namespace

QString NewFeaturesView::versionKey() { return QStringLiteral("qmxAppVersion"); }

QString NewFeaturesView::startButtonTitle() { return QStringLiteral("马上体验"); }

QStringList NewFeaturesView::defaultImageArray()
{
    // This version has nothing new to present.
    return {};
}

QList<QColor> NewFeaturesView::defaultBottomColorArray()
{
    return {};
}

double NewFeaturesView::screenScale()
{
    if (g_screenScale)
        return *g_screenScale;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

void NewFeaturesView::setScreenScale(std::optional<double> scale)
{
    g_screenScale = scale;
}

bool NewFeaturesView::isShowNewFeaturesView()
{
    // The limit itself does not count: a scale of exactly 1.5 shows nothing.
    if (screenScale() <= 1.5)
        return false;
    // A missing record makes the pages due, and so does a stored "20", since 20 < 21; "21" or more
    // does not.
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    if (!defaults.contains(versionKey()))
        return true;
    // Read as the phone reads a number in a text: the digits it starts with, 0 for none.
    return SqlQuery::leadingInteger(defaults.string(versionKey())) < ClientVersion;
}

NewFeaturesView::NewFeaturesView(const QRect &frame, QWidget *parent)
    : NewFeaturesView(frame, defaultImageArray(), defaultBottomColorArray(), parent)
{
}

NewFeaturesView::NewFeaturesView(const QRect &frame, const QStringList &imageArray,
                                 const QList<QColor> &bottomColorArray, QWidget *parent)
    : QWidget(parent), m_imageArray(imageArray), m_bottomColorArray(bottomColorArray)
{
    setObjectName(QStringLiteral("NewFeaturesView"));
    setGeometry(frame);
    m_svScroll = new ui::ScrollView(this);
    m_svScroll->setObjectName(QStringLiteral("svScroll"));
    m_svScroll->setGeometry(frame);
    m_svScroll->setPagingEnabled(true);
    m_svScroll->setShowsHorizontalScrollIndicator(false);
    m_svScroll->setBounces(false);
    // Has to come last: it reads the view's size and the page lists and adds to the scroll view's
    // content.
    createImageView();
}

NewFeaturesView::~NewFeaturesView() = default;

void NewFeaturesView::createImageView()
{
    const int W = width();
    const int H = height();
    // A fifth of the height beyond 500: a height of 568 gives 68 / 5 = 13.6, so 14, while 480
    // gives -4, a little above the top edge.
    const int pictureY = qRound((H - 500) / 5.0);
    QWidget *content = m_svScroll->contentView();
    const int count = int(m_imageArray.size());
    for (int i = 0; i < count; ++i) {
        // Created before the page's picture, so it lies beneath it.
        QLabel *background = pictureView(QRect(i * W, y(), W, H), content);
        // The third page takes a picture as its background even when a colour is given for it.
        // Other pages without a matching colour get no fill, so the colour list may be shorter
        // than the picture list.
        if (i == 2) {
            background->setPixmap(platform::Bundle::image(QStringLiteral("NewFeaturesImage_bottom.jpg"), QSize(W, H)));
        } else if (i < m_bottomColorArray.size()) {
            background->setAutoFillBackground(true);
            QPalette pal = background->palette();
            pal.setColor(QPalette::Window, m_bottomColorArray.at(i));
            background->setPalette(pal);
        }

        QLabel *picture = pictureView(QRect(i * W, pictureY, W, PictureHeight), content);
        picture->setAttribute(Qt::WA_TranslucentBackground);
        picture->setPixmap(platform::Bundle::image(m_imageArray.at(i) + QStringLiteral(".jpg"), QSize(W, PictureHeight)));

        if (i == count - 1) {
            auto *button = new FeaturePictureButton(
                startButtonTitle(), platform::Bundle::image(QStringLiteral("NewFeaturesImage_IKnow"), QSize(144, 47)),
                content);
            button->setObjectName(QStringLiteral("btnIKnow"));
            // The left edge centres the button on a page 320 wide, as 88 + 144 + 88 = 320. Its top
            // lies 400 below the picture's: 414 for a height of 568.
            button->setGeometry(i * W + 88, qRound((H - 500) / 5.0 + 400), 144, 47);
            connect(button, &QAbstractButton::clicked, this, &NewFeaturesView::iKnowAction);
            button->raise();
            m_startButton = button;
        }
    }
    // One page width per picture: three pages of 320 make 960 to scroll through.
    m_svScroll->setContentSize(QSizeF(count * W, H));
    m_svScroll->setContentOffset(QPointF(0, 0));
}

void NewFeaturesView::showNewFeatures(QWidget *view)
{
    if (m_imageArray.isEmpty() || !view)
        return;
    // Made transparent before it is attached, so the pages do not flash up before the fade.
    ui::setAlpha(this, 0);
    ui::addSubview(view, this);
    raise();
    ui::animate(FadeSeconds, [this] { ui::setAlpha(this, 1); });
}

void NewFeaturesView::iKnowAction()
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // Recorded before the fade starts, so a check made while the pages are still fading already
    // finds this version.
    defaults.setString(versionKey(), QString::number(ClientVersion));
    defaults.synchronize();
    ui::animate(FadeSeconds, [this] { ui::setAlpha(this, 0); });
    // Waits as long as the fade, 0.8 s or 800 ms. With the view as context the callback is dropped
    // if the view is destroyed sooner, and deleteLater lets the callback return before the object
    // goes.
    QTimer::singleShot(int(FadeSeconds * 1000), this, [this] {
        hide();
        setParent(nullptr);
        deleteLater();
    });
}
