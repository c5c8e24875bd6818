/*
 * Shows the start screen: titles and descriptions that scroll sideways page by page over two fixed
 * picture layers, with page dots and a login button on top. The scroll offset drives the pictures:
 * scrollViewDidScroll turns it into a page index and a fraction, puts that page's picture in front
 * and the next one behind, and cross-fades them. A single-shot timer moves on one page at a time
 * and wraps from the last page to the first. A drag, a tap on the dots or the login button sets
 * the stopped state, which the timer's handler respects. viewDidLoad has to build the widgets
 * before the layers and the timer are started.
 */
#include "account/LoginIndexController.h"

#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/PageControl.h"
#include "platform/Palette.h"
#include "platform/Window.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include <cmath>

namespace {

const QString LoginScreenName = QStringLiteral("LoginViewController");

// Sizes are set in pixels, not typographic points, so the text does not grow or shrink with the
// screen's reported resolution.
QFont fontNamed(const QString &family, int points, bool bold)
{
    QFont font(family);
    font.setPixelSize(points); // points of the 320-point canvas
    font.setBold(bold);
    return font;
}

// A shade from clear to dark over the lower part of the pictures: the titles and descriptions
// keep their contrast whatever a picture holds behind them. Turned upside down, a darker one under
// the status bar keeps the clock readable where a picture's top is cut away on a shorter screen.
class BottomShade : public QWidget {
public:
    explicit BottomShade(QWidget *parent, bool atTop = false, float darkness = 0.45f)
        : QWidget(parent), m_atTop(atTop), m_darkness(darkness)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The gradient runs from the clear end to the dark end; swapping its start and end turns
        // the shade upside down without touching the colour stops.
        QLinearGradient shade(0, m_atTop ? height() : 0, 0, m_atTop ? 0 : height());
        QColor clear = ui::colors::black;
        clear.setAlphaF(0.0f);
        QColor dark = ui::colors::black;
        dark.setAlphaF(m_darkness);
        shade.setColorAt(0, clear);
        // Full darkness is reached at 30 percent of the way and then held: on a shade 284 high the
        // fade takes about the first 85 pixels.
        shade.setColorAt(0.3, dark);
        shade.setColorAt(1, dark);
        p.fillRect(rect(), shade);
    }

private:
    bool m_atTop;
    float m_darkness;
};

} // namespace

// ---- the titles ----

LoginIndexTitleLabel::LoginIndexTitleLabel(QWidget *parent) : QLabel(parent) {}

// The opacity multiplies the alpha the colour already has. The cache key does not contain colour
// or radius, so it is cleared here to force a new picture on the next paint.
void LoginIndexTitleLabel::setShadow(const QColor &color, qreal opacity, qreal radius, const QPointF &offset)
{
    m_shadowColor = color;
    m_shadowColor.setAlphaF(float(color.alphaF() * opacity));
    m_shadowRadius = radius;
    m_shadowOffset = offset;
    m_shadowKey.clear();
    update();
}

// Draws the text in the shadow colour and blurs it, once for each combination of text, size and
// pixel ratio; repeated paints take the cached image.
QImage LoginIndexTitleLabel::shadowPicture()
{
    const qreal dpr = devicePixelRatioF();
    const QString key = QStringLiteral("%1|%2x%3|%4").arg(text()).arg(width()).arg(height()).arg(dpr);
    if (key == m_shadowKey)
        return m_shadow;
    m_shadowKey = key;
    // Room around the text for the blur to spread into. For a radius of 3 at pixel ratio 1 the
    // margin is 6, and the three passes below reach 2 pixels each, which just fills it.
    const int margin = int(std::ceil(m_shadowRadius * 2));
    const QSize size((width() + 2 * margin) * dpr, (height() + 2 * margin) * dpr);
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        // The image is still counted in raw pixels here, so the scaling is done by hand. Its pixel
        // ratio is set only after the blur; set earlier, the text would be scaled twice.
        p.scale(dpr, dpr);
        p.setFont(font());
        p.setPen(m_shadowColor);
        p.drawText(QRect(margin, margin, width(), height()), int(alignment()) | Qt::TextSingleLine, text());
    }
    // Three box blurs along each axis come close to a Gaussian of the radius.
    const int r = std::max(1, int(std::lround(m_shadowRadius * dpr / 2)));
    const int w = mask.width(), h = mask.height();
    QList<QRgb> line;
    // Each pass blurs along the rows and then along the columns. The two separate runs give the
    // same kind of box as a square window, at a cost that does not grow with the radius.
    for (int pass = 0; pass < 3; ++pass) {
        for (int horizontal = 1; horizontal >= 0; --horizontal) {
            const int outer = horizontal ? h : w;
            const int inner = horizontal ? w : h;
            line.resize(inner);
            for (int o = 0; o < outer; ++o) {
                // Gives pixel i of the current row or column, so that one loop serves both
                // directions.
                const auto at = [&](int i) -> QRgb & {
                    return reinterpret_cast<QRgb *>(mask.scanLine(horizontal ? o : i))[horizontal ? i : o];
                };
                // The results are written back into the same image, so the averages are taken from
                // this copy; otherwise pixels already blurred would be counted again.
                for (int i = 0; i < inner; ++i)
                    line[i] = at(i);
                int sum[4] = {0, 0, 0, 0};
                // The pixels are premultiplied, so plain sums of the channels are right and
                // transparent neighbours do not darken the colour.
                const auto add = [&](QRgb c, int sign) {
                    sum[0] += sign * qAlpha(c);
                    sum[1] += sign * qRed(c);
                    sum[2] += sign * qGreen(c);
                    sum[3] += sign * qBlue(c);
                };
                // Fills the window for pixel 0; the part that would lie before the start of the
                // line is left out.
                for (int i = -r; i <= r; ++i)
                    if (i >= 0 && i < inner)
                        add(line[i], 1);
                // The divisor stays the full window width even at the ends, so whatever lies
                // outside the image counts as transparent and the shadow fades out there.
                const int n = 2 * r + 1;
                // The window slides instead of being summed anew. With r = 2, pixel 5 averages 3
                // to 7; afterwards 3 is taken out and 8 added, which makes the window for pixel 6.
                for (int i = 0; i < inner; ++i) {
                    at(i) = qRgba(sum[1] / n, sum[2] / n, sum[3] / n, sum[0] / n);
                    if (i - r >= 0)
                        add(line[i - r], -1);
                    if (i + r + 1 < inner)
                        add(line[i + r + 1], 1);
                }
            }
        }
    }
    mask.setDevicePixelRatio(dpr);
    m_shadow = mask;
    return m_shadow;
}

// The shadow goes down first and QLabel draws the text over it. The margin is taken off the offset
// again: with offset (0, 3) and margin 6 the image starts at (-6, -3), and what falls outside the
// label is clipped.
void LoginIndexTitleLabel::paintEvent(QPaintEvent *event)
{
    if (m_shadowColor.alpha() > 0 && !text().isEmpty()) {
        QPainter p(this);
        const int margin = int(std::ceil(m_shadowRadius * 2));
        p.drawImage(QPointF(m_shadowOffset.x() - margin, m_shadowOffset.y() - margin), shadowPicture());
    }
    QLabel::paintEvent(event);
}

// ---- the picture layers ----

LoginIndexLayerView::LoginIndexLayerView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Only notes the name; the picture is read when image() first needs it. The early return matters
// because makePageCurrent sets the same names again and again during a scroll, and each reset
// would throw the loaded picture away.
void LoginIndexLayerView::setImageName(const QString &name)
{
    if (name == m_imageName)
        return;
    m_imageName = name;
    m_image = QPixmap();
    m_imageRead = name.isEmpty();
    update();
}

QPixmap LoginIndexLayerView::image() const
{
    if (!m_imageRead) {
        m_image = platform::Bundle::image(m_imageName, pictureFrame().size());
        // Set even when the picture came back null, so a missing one is not looked for again at
        // each paint until the name changes.
        m_imageRead = true;
    }
    return m_image;
}

void LoginIndexLayerView::setAlpha(qreal alpha)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    // qFuzzyCompare is of no use when one side is zero, and zero is a usual alpha here; adding 1
    // to both sides moves the comparison away from it.
    if (qFuzzyCompare(alpha + 1.0, m_alpha + 1.0))
        return;
    m_alpha = alpha;
    update();
}

void LoginIndexLayerView::paintEvent(QPaintEvent *)
{
    // A layer that is fully clear returns before image() is called, so the next page's picture is
    // not read until it starts to show.
    if (m_imageName.isEmpty() || m_alpha <= 0.0)
        return;
    const QPixmap picture = image();
    if (picture.isNull())
        return;
    QPainter p(this);
    p.setOpacity(m_alpha);
    p.drawPixmap(pictureFrame(), picture);
}

QRect LoginIndexLayerView::pictureFrame() const
{
    const QSize standard = ui::Window::standardScreenSize();
    // The height the picture would have at the full width of the view. When that fits, the picture
    // fills the whole view.
    const int pictureHeight = width() * standard.height() / standard.width();
    if (pictureHeight <= height())
        return rect();
    // A shorter screen shows the whole picture, its proportions kept, in the middle across. Its
    // drawing lies in its upper half; the lower half is the dark ground of the page's texts, which
    // keep their distance from the bottom and so move up by what the screen lacks: the picture is
    // scaled down until its upper half ends where the texts' ground begins.
    const int scaledHeight = std::max(1, 2 * height() - standard.height());
    // For example, with a standard of 320 by 568 and a view of 320 by 480, the height becomes 2 *
    // 480 - 568 = 392 and the width 220, placed 50 from the left. The upper half then ends at 196,
    // which is where keepTextsFromTheBottom starts the shade.
    const int scaledWidth = scaledHeight * standard.width() / standard.height();
    return QRect((width() - scaledWidth) / 2, 0, scaledWidth, scaledHeight);
}

// ---- the screen ----

QList<LoginIndexPage> LoginIndexController::defaultPages()
{
    return {
        {QStringLiteral("溪石港"), QStringLiteral("最有趣的股票社交平台，专属的投资空间，开启您的溪石之路"),
         QStringLiteral("NewFeaturesImage_index_1"), {}, {}},
        {QStringLiteral("股票行情"), QStringLiteral("个股行情、消息、研报一手掌握"),
         QStringLiteral("NewFeaturesImage_index_2"), {}, {}},
        {QStringLiteral("头条"), QStringLiteral("全天股市新闻头条，热点不容错过"),
         QStringLiteral("NewFeaturesImage_index_3"), {}, {}},
        {QStringLiteral("组件市场"), QStringLiteral("众多组件助你轻松炒股，训练盘感"),
         QStringLiteral("NewFeaturesImage_index_4"), {}, {}},
        {QStringLiteral("报刊"), QStringLiteral("各大主流财经报刊，资讯一手在握 "),
         QStringLiteral("NewFeaturesImage_index_5"), {}, {}},
    };
}

// One line, with its top at 320 on the standard page; keepTextsFromTheBottom shifts it for other
// heights.
LoginIndexLabelStyle LoginIndexController::defaultTitleStyle()
{
    return {fontNamed(QStringLiteral("Helvetica"), 21, true), ui::colors::white, 1, 320.0};
}

// Zero lines means no limit: makeLabel then wraps the text and does not cap its height.
LoginIndexLabelStyle LoginIndexController::defaultDescriptionStyle()
{
    return {fontNamed(QStringLiteral("Helvetica"), 13, false), ui::colors::textSecondaryOnDark, 0, 365.0};
}

LoginIndexController::LoginIndexController(QWidget *parent)
    : QMXBaseViewController(parent), m_pages(defaultPages())
{
}

// The scroll view is a child and is destroyed by the QWidget base class, after this class's own
// part is gone. Detaching first keeps a late scroll callback from reaching a half-destroyed
// object.
LoginIndexController::~LoginIndexController()
{
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
}

// The width of one page, used for the scroll offsets as well as for the labels, so the two agree;
// the standard width stands in while the phone rectangle is empty.
int LoginIndexController::pageWidth() const
{
    const int w = phoneRectScreen().width();
    return w > 0 ? w : ui::metrics::screenWidth;
}

// Siblings made later lie on top in Qt, so the order of creation is the stacking order:
// background, back picture, front picture, shade, scroll view, dots, button.
void LoginIndexController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(false);
    m_autoScrollEnabled = true;
    m_autoScrollLooping = true;
    m_autoScrollDurationOnPage = AutoScrollSeconds;
    m_commonPageSubTitleStyle = defaultTitleStyle();
    m_commonPageDescriptionStyle = defaultDescriptionStyle();

    const QRect screen = phoneRectScreen().isEmpty() ? ui::Window::mainScreenBounds() : phoneRectScreen();
    const int w = pageWidth();
    const int h = screen.height();
    // The titles, the descriptions and the shade behind them are placed as on the standard phone
    // and keep their distance from the bottom: on a shorter screen they move up with the dots and
    // the key below them.
    m_laidOutHeight = ui::Window::standardScreenSize().height();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::black);
    setPalette(pal);

    m_imageBG = new QWidget(this);
    m_imageBG->setAutoFillBackground(true);
    QPalette bg = m_imageBG->palette();
    bg.setColor(QPalette::Window, ui::colors::signInBackground);
    m_imageBG->setPalette(bg);
    m_imageBG->setGeometry(0, 0, w, h);
    m_backLayerView = new LoginIndexLayerView(this);
    m_backLayerView->setObjectName(QStringLiteral("backLayerView"));
    m_backLayerView->setGeometry(0, 0, w, h);
    m_frontLayerView = new LoginIndexLayerView(this);
    m_frontLayerView->setObjectName(QStringLiteral("frontLayerView"));
    m_frontLayerView->setGeometry(0, 0, w, h);

    // Made after the pictures and before the scroll view, so it darkens the pictures but not the
    // texts.
    m_bottomShade = new BottomShade(this);
    m_bottomShade->setObjectName(QStringLiteral("bottomShade"));
    if (m_frontLayerView->pictureFrame().y() < 0) {
        auto *topShade = new BottomShade(this, true, 0.85f);
        topShade->setObjectName(QStringLiteral("topShade"));
        topShade->setGeometry(0, 0, w, ui::metrics::titleBarHeight);
    }

    m_scrollView = new ui::ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setGeometry(0, 0, w, h);
    m_scrollView->setBounces(false);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    // One page width for each page: five pages on a 320 wide screen make 1600.
    m_scrollView->setContentSize(QSizeF(qreal(m_pages.size()) * w, h));
    // Connected after the size and content are set, so none of the calls above can reach
    // scrollViewDidScroll.
    m_scrollView->setDelegate(this);

    for (int i = 0; i < m_pages.size(); ++i) {
        const LoginIndexPage &page = m_pages.at(i);
        // makeLabel returns null for an empty text, and that null is appended too: the position in
        // each list has to stay equal to the page number.
        m_titleLabels << makeLabel(i, page.title, page.titleStyle, m_commonPageSubTitleStyle, true);
        m_descriptionLabels << makeLabel(i, page.description, page.descriptionStyle, m_commonPageDescriptionStyle,
                                         false);
    }

    m_pageControl = new ui::PageControl(this);
    m_pageControl->setObjectName(QStringLiteral("pageControl"));
    m_pageControl->setNumberOfPages(int(m_pages.size()));
    m_pageControl->setCurrentPage(0);
    const QSize dots = ui::PageControl::sizeForNumberOfPages(int(m_pages.size()));
    // At least 120 wide, to leave room for taps when there are few dots. The dots end at h - 90
    // and the button starts at h - 84, so the two do not overlap.
    m_pageControl->setGeometry((w - std::max(dots.width(), 120)) / 2, h - 126, std::max(dots.width(), 120), 36);
    connect(m_pageControl, &ui::PageControl::valueChanged, this, &LoginIndexController::didClickOnPageControl);

    m_loginButton = new QPushButton(QStringLiteral("登录 / 注册"), this);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setGeometry(30, h - 84, w - 60, 44);
    m_loginButton->setCursor(Qt::PointingHandCursor);
    m_loginButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 22px;"
                       " font-size: 17px; font-weight: bold; }"
                       "QPushButton:pressed { background: %3; }")
            .arg(ui::colors::css(ui::colors::white), ui::colors::css(ui::colors::actionBlue),
                 ui::colors::css(ui::colors::actionBluePressed)));
    connect(m_loginButton, &QPushButton::clicked, this, &LoginIndexController::loginButtonClicked);

    // The labels were placed for the standard height; this brings them to the real one. It needs
    // the labels and the shade to exist already.
    keepTextsFromTheBottom(h);

    m_autoScrollTimer = new QTimer(this);
    // Each wait is armed anew when the previous one ends, so nothing fires again unless
    // autoScrollWaitEnded asks for it.
    m_autoScrollTimer->setSingleShot(true);
    connect(m_autoScrollTimer, &QTimer::timeout, this, &LoginIndexController::autoScrollWaitEnded);

    setLayersToFirstState();
    scheduleAutoScrollWait();
}

// Each attribute is settled by itself: the page's own value first, then the common style, then a
// built-in default. A page can therefore change just the colour and keep the rest.
QLabel *LoginIndexController::makeLabel(int page, const QString &text, const LoginIndexLabelStyle &pageStyle,
                                        const LoginIndexLabelStyle &common, bool title)
{
    if (text.isEmpty())
        return nullptr;
    const QFont font = pageStyle.font.value_or(common.font.value_or(QFont()));
    const QColor color = pageStyle.textColor.value_or(common.textColor.value_or(ui::colors::white));
    const int lines = pageStyle.numberOfLines.value_or(common.numberOfLines.value_or(1));
    const double offset = pageStyle.offset.value_or(common.offset.value_or(0.0));

    QLabel *label = title ? new LoginIndexTitleLabel(m_scrollView->contentView()) : new QLabel(m_scrollView->contentView());
    label->setObjectName(title ? QStringLiteral("titleLabel%1").arg(page) : QStringLiteral("descriptionLabel%1").arg(page));
    // Whatever the text holds is shown as it is, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(lines != 1);
    label->setAttribute(Qt::WA_TranslucentBackground);
    // Inside the scroll view a label takes the viewport's Base background and so paints in the
    // Text role: the colour goes to both roles, or the text comes out black on the dark pages.
    ui::setTextColor(label, color);

    const QFontMetrics metrics(font);
    const int flags = lines == 1 ? Qt::TextSingleLine : Qt::TextWordWrap;
    // Measures the text at a fixed width, with a height limit far beyond any real text, so the
    // result is the height it needs.
    int height = metrics.boundingRect(QRect(0, 0, LabelMeasureWidth, 100000), flags | Qt::AlignHCenter, text).height();
    // Only a limit of two or more lines cuts the height; 0 means unlimited, and a single line was
    // measured as one already.
    if (lines > 1)
        height = std::min(height, metrics.lineSpacing() * lines);
    height = std::max(height, LabelMinimumHeight);
    const int w = pageWidth();
    // Labels lie side by side in the scrolled content with 9 free on either side: page 2 on a 320
    // wide screen starts at 649 and is 302 wide.
    label->setGeometry(page * w + 9, int(std::lround(offset)), w - 18, height);
    // Remembers the top for the standard height. Later moves start from this value, not from the
    // current position, so repeated resizes do not add up.
    label->setProperty("restTop", int(std::lround(offset)));

    if (title)
        // A soft white glow below the title.
        static_cast<LoginIndexTitleLabel *>(label)->setShadow(ui::colors::white, 1.0, 3.0, QPointF(0, 3));
    label->show();
    return label;
}

// Null for a page out of range, and also for a page without a title.
QLabel *LoginIndexController::titleLabel(int page) const
{
    return page >= 0 && page < m_titleLabels.size() ? m_titleLabels.at(page).data() : nullptr;
}

QLabel *LoginIndexController::descriptionLabel(int page) const
{
    return page >= 0 && page < m_descriptionLabels.size() ? m_descriptionLabels.at(page).data() : nullptr;
}

void LoginIndexController::resizeEvent(QResizeEvent *event)
{
    QMXBaseViewController::resizeEvent(event);
    // A resize can arrive before viewDidLoad has built the widgets; there is nothing to move then.
    if (m_scrollView && height() > 0)
        keepTextsFromTheBottom(height());
}

void LoginIndexController::keepTextsFromTheBottom(int viewHeight)
{
    if (m_laidOutHeight <= 0)
        return;
    // Negative on a shorter screen: 480 against a standard of 568 gives -88, and a title resting
    // at 320 moves to 232.
    const int dy = viewHeight - m_laidOutHeight;
    for (const auto &list : {m_titleLabels, m_descriptionLabels})
        for (const QPointer<QLabel> &label : list)
            if (label)
                label->move(label->x(), label->property("restTop").toInt() + dy);
    // The shade darkens the lower half of the standard page, from above the titles down.
    if (m_bottomShade) {
        // Half the standard height, moved by the same distance as the texts: 284 - 88 = 196 in
        // that example. The shade keeps its height of 284 and still ends at the bottom edge.
        const int top = m_laidOutHeight / 2 + dy;
        m_bottomShade->setGeometry(0, top, pageWidth(), viewHeight - top);
    }
}

// ---- the layers ----

void LoginIndexController::setLayersToFirstState()
{
    m_currentState = StateScrolling;
    makePageCurrent(0);
}

// Puts the page's picture in front and the following one behind it, with no name behind the last
// page. The front is left fully visible; scrollViewDidScroll sets the real alphas right after its
// call.
void LoginIndexController::makePageCurrent(int page)
{
    m_currentPageIndex = page;
    m_frontLayerView->setImageName(page >= 0 && page < m_pages.size() ? m_pages.at(page).imageName : QString());
    m_backLayerView->setImageName(page + 1 < m_pages.size() ? m_pages.at(page + 1).imageName : QString());
    m_frontLayerView->setAlpha(1.0);
    m_backLayerView->setAlpha(0.0);
}

void LoginIndexController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // Only a scroll made by the user's finger stops the automatic one; the animated moves of
    // scrollToPage pass through here as well and must not.
    if (scrollView->isTracking() || scrollView->isDragging())
        stopAutoScroll();
    const int count = int(m_pages.size());
    if (count == 0)
        return;
    // The position counted in pages: 1.25 is a quarter of the way from page 1 to page 2.
    const double x = scrollView->contentOffset().x() / pageWidth();
    // On the way back from the last page the offset runs over all the pages between, which must
    // not flash by. The last picture fades straight into the first instead: with five pages f
    // falls from 0.8 to 0, and at 0 the normal first state is restored.
    if (m_currentState & StateWrapping) {
        const double f = x / count;
        if (f <= 0.0) {
            setLayersToFirstState();
        } else {
            m_backLayerView->setAlpha(1.0 - f);
            m_frontLayerView->setAlpha(f);
        }
        return;
    }
    const int n = int(std::floor(x));
    const double f = x - n;
    if (x < 0.0 && m_currentPageIndex == 0) {
        // Pulled past the first page: the first picture alone, fading.
        m_backLayerView->setImageName(QString());
        m_frontLayerView->setAlpha(1.0 + x);
        return;
    }
    // The second test covers page 0 after a pull past its edge: the index is unchanged, but the
    // back picture's name was cleared and has to be set again. Calling this on each step is cheap,
    // since unchanged names are ignored.
    if (n != m_currentPageIndex || (x > 0.0 && x < 1.0))
        makePageCurrent(std::clamp(n, 0, count - 1));
    // At 1.25 the picture of page 1 has alpha 0.75 and that of page 2 behind it 0.25.
    m_backLayerView->setAlpha(f);
    m_frontLayerView->setAlpha(1.0 - f);
}

void LoginIndexController::scrollViewWillBeginDragging(ui::ScrollView *)
{
    stopAutoScroll();
}

// After a swipe the dots follow only once the view has come to rest; automatic moves set them when
// they start.
void LoginIndexController::scrollViewDidEndDecelerating(ui::ScrollView *)
{
    m_pageControl->setCurrentPage(m_currentPageIndex);
}

// ---- automatic scrolling ----

bool LoginIndexController::isAutoScrollWaitScheduled() const
{
    return m_autoScrollTimer && m_autoScrollTimer->isActive();
}

int LoginIndexController::autoScrollWaitMs() const
{
    // The full length of a wait, not the time left of it.
    return m_autoScrollTimer ? m_autoScrollTimer->interval() : 0;
}

void LoginIndexController::scheduleAutoScrollWait()
{
    if (!m_autoScrollEnabled || !m_autoScrollTimer)
        return;
    // The duration is held in seconds and the timer wants milliseconds. Starting a running timer
    // begins its wait again.
    m_autoScrollTimer->start(int(std::lround(m_autoScrollDurationOnPage * 1000)));
}

void LoginIndexController::autoScrollWaitEnded()
{
    // A last guard, should a timeout still arrive after the user has taken over.
    if (m_currentState & StateStopped)
        return;
    const int count = int(m_pages.size());
    if (count == 0)
        return;
    int next = m_currentPageIndex + 1;
    if (next >= count) {
        if (!m_autoScrollLooping) {
            stopAutoScroll();
            return;
        }
        // The state and the back picture are set before scrollToPage, because the scroll callbacks
        // read them and the scroll may be immediate when animations are off.
        m_currentState = StateWrapping;
        m_frontLayerView->setAlpha(1.0);
        m_backLayerView->setAlpha(0.0);
        m_backLayerView->setImageName(m_pages.first().imageName);
        next = 0;
    } else {
        m_currentState = StateScrolling;
    }
    scrollToPage(next);
    m_pageControl->setCurrentPage(next);
    // The next wait is armed as the move starts, so the time the animation takes is part of it.
    scheduleAutoScrollWait();
}

void LoginIndexController::scrollToPage(int page)
{
    // Animated on screen; at once where animations are off (tests, reduced motion).
    m_scrollView->setContentOffset(QPointF(qreal(page) * pageWidth(), 0), ui::animationsEnabled());
}

// Replaces the whole state, a wrap in progress included, so the pictures go back to following the
// offset page by page. None of the scrolling methods leaves the stopped state again: a screen once
// touched stays still.
void LoginIndexController::stopAutoScroll()
{
    m_currentState = StateStopped;
    if (m_autoScrollTimer)
        m_autoScrollTimer->stop();
}

// ---- actions ----

void LoginIndexController::didClickOnPageControl(int page)
{
    // Stopped first, so that a pending timeout cannot pull the view away from the chosen page. The
    // pictures need no call here; they follow through scrollViewDidScroll.
    stopAutoScroll();
    scrollToPage(page);
}

void LoginIndexController::loginButtonClicked()
{
    // Keeps the pages from moving on while the login screen is in front.
    stopAutoScroll();
    pageToOrBackWithName(LoginScreenName);
}
