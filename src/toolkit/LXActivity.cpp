/*
 * Builds a sheet of buttons once, in the constructor, then slides the same widgets in and out as
 * often as asked. Construction goes from the top down with m_LXActivityHeight as the running
 * height: the grid and the cancel button are placed from the value left before them, so the order
 * of the parts matters. showInView attaches the sheet to a host and raises the panel to that
 * height; tappedCancel lowers it and detaches the sheet once the slide has ended. A button's click
 * goes to the delegate first and then to tappedCancel. m_generation keeps the end of an old
 * closing slide from undoing a newer showing.
 */
#include "toolkit/LXActivity.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXRootNavigationController.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Gestures.h"
#include "platform/KeyWindow.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int ColumnsPerRow = 3;
// The title label ends at 10 + 35 = 45, so 55 leaves 10 pixels between it and the grid.
constexpr int TitleHeight = 20 + 35;
constexpr int CancelHeight = 40;
constexpr int MinimumCaptionPixelSize = 6;

QFont namedFont(const QString &family, int pixelSize, bool bold)
{
    QFont font;
    // The named face where it exists, else the system family (which also carries the Chinese).
    font.setFamilies({family, QFont().family()});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// A button drawn as its background picture (stretched over the button, darkened while pressed)
// with an optional title, clipped to rounded corners when a radius is set.
class PictureButton : public QAbstractButton {
public:
    explicit PictureButton(QWidget *parent) : QAbstractButton(parent) { setFocusPolicy(Qt::NoFocus); }
    void setBackgroundImage(const QPixmap &picture)
    {
        m_background = picture;
        update();
    }
    void setCornerRadius(qreal radius)
    {
        m_radius = radius;
        update();
    }
    void setTitleColor(const QColor &color)
    {
        m_titleColor = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF r(rect());
        // The clip is set before anything is drawn, so the picture, the pressed shade and the
        // title all stay inside the rounded corners.
        if (m_radius > 0) {
            QPainterPath clip;
            clip.addRoundedRect(r, m_radius, m_radius);
            p.setClipPath(clip);
        }
        // The source rectangle is the whole picture in its own pixels, so even a 1 x 1 picture is
        // stretched to fill the button.
        if (!m_background.isNull())
            p.drawPixmap(r, m_background, QRectF(QPointF(0, 0), QSizeF(m_background.size())));
        // Drawn over the picture but before the title, so the title keeps its colour while the
        // button is pressed.
        if (isDown())
            p.fillRect(r, ui::colors::pressedOverlayStrong);
        if (!text().isEmpty()) {
            p.setFont(font());
            p.setPen(m_titleColor);
            p.drawText(r, Qt::AlignCenter, text());
        }
    }

private:
    QPixmap m_background;
    qreal m_radius = 0;
    QColor m_titleColor = ui::colors::textPrimary;
};

QRect pixelRect(const QRectF &r) { return r.toRect(); }

} // namespace

LXActivity::LXActivity(const QString &title, LXActivityDelegate *delegate, const QString &cancelButtonTitle,
                       const QStringList &shareButtonTitles, const QStringList &shareButtonImagesName)
    : LXBase(nullptr), m_actionTitle(title), m_delegate(delegate)
{
    setGeometry(screenBounds());
    setAttribute(Qt::WA_TranslucentBackground);
    creatButtonsWithTitle(title, cancelButtonTitle, shareButtonTitles, shareButtonImagesName);
    auto *tap = new ui::TapGestureRecognizer(this);
    tap->setTarget([this](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Recognized)
            tappedCancel();
    });
    tap->addTo(this);
    QWidget::hide();
}

// The observer's callback holds a plain this, so it must be gone before the object is, or a later
// swipe-back would call into a deleted sheet.
LXActivity::~LXActivity() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

QRect LXActivity::screenBounds() const { return ui::Window::mainScreenBounds(); }

// One pixel is enough for a plain colour, because PictureButton stretches its background over the
// whole button.
QPixmap LXActivity::imageWithColor(const QColor &color)
{
    QPixmap picture(1, 1);
    picture.fill(color);
    return picture;
}

QRectF LXActivity::shareButtonFrame(int row, int column, bool hasTitle, double height)
{
    // The columns start at 42.5, 135 and 227.5. Below a title of height 55 the rows start at 55
    // and 140; without a title at 35 and 120, which leaves a margin of 35 above the first row.
    const double x = (column - 1) * 92.5 + 42.5;
    const double y = hasTitle ? RowHeight * row - RowHeight + height : RowHeight * row - 50.0;
    return QRectF(x, y, ButtonSide, ButtonSide);
}

QRectF LXActivity::shareLabelFrame(int row, int column, bool hasTitle, double height)
{
    const double x = (column - 1) * 95.5 + 35.5;
    // Both cases give the bottom edge of the button in the same row. For row 1 that is 55 + 50 =
    // 105 with a title and 35 + 50 = 85 without.
    const double y = hasTitle ? RowHeight * row - RowHeight + height + 50 : double(RowHeight * row);
    return QRectF(x, y, 60, 28);
}

void LXActivity::creatButtonsWithTitle(const QString &title, const QString &cancelButtonTitle,
                                       const QStringList &shareButtonTitles,
                                       const QStringList &shareButtonImagesName)
{
    m_isHadTitle = false;
    m_isHadShareButton = false;
    m_isHadCancelButton = false;
    m_LXActivityHeight = 0;
    m_postionIndexNumber = 0;

    const QRect screen = screenBounds();
    m_backGroundView = new LXBase(this);
    // The panel starts with no height just below the screen, so its children are clipped away
    // until showInView gives it its full height. Their positions are relative to the panel and
    // need no change during the slide.
    m_backGroundView->setGeometry(0, screen.height(), screen.width(), 0);
    m_backGroundView->setAutoFillBackground(true);
    QPalette pal = m_backGroundView->palette();
    pal.setColor(QPalette::Window, ui::colors::sheetBackground);
    m_backGroundView->setPalette(pal);
    // Taps on the panel are the panel's: they must not reach the dimmed layer and close the sheet.
    auto *panelTap = new ui::TapGestureRecognizer(m_backGroundView);
    panelTap->setTarget([this](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Recognized)
            tappedBackGroundView();
    });
    panelTap->addTo(m_backGroundView);

    if (!title.isEmpty()) {
        m_isHadTitle = true;
        m_titleLabel = creatTitleLabelWith(title);
        // Must be set before the grid is made: the helpers for buttons and captions read
        // m_isHadTitle and this height to find their place. It then stays the same until the last
        // caption is placed.
        m_LXActivityHeight = TitleHeight;
    }

    // The pictures decide whether there is a grid at all; captions given without pictures are not
    // shown.
    if (!shareButtonImagesName.isEmpty()) {
        m_isHadShareButton = true;
        const int count = int(shareButtonImagesName.size());
        for (int n = 1; n <= count; ++n) {
            // Rounds n / 3 up for the row, and takes the remainder as the column, with 0 meaning
            // the third. So n = 3 is row 1, column 3, and n = 4 is (4 + 2) / 3 = row 2, column 1.
            const int row = (n + ColumnsPerRow - 1) / ColumnsPerRow;
            const int column = n % ColumnsPerRow == 0 ? ColumnsPerRow : n % ColumnsPerRow;
            QAbstractButton *button = creatShareButtonWithColumn(row, column);
            ui::setTag(button, int(m_postionIndexNumber));
            static_cast<PictureButton *>(button)->setBackgroundImage(
                platform::Bundle::image(shareButtonImagesName.at(n - 1), QSize(ButtonSide, ButtonSide)));
            connect(button, &QAbstractButton::clicked, this, [this, button] { didClickOnImageIndex(button); });
            m_shareButtons << button;
            ++m_postionIndexNumber;
        }
        if (!shareButtonTitles.isEmpty()) {
            // Runs over the captions' own list with the same arithmetic, so caption n lands under
            // picture n. A shorter list leaves the last pictures without a caption.
            for (int n = 1; n <= shareButtonTitles.size(); ++n) {
                const int row = (n + ColumnsPerRow - 1) / ColumnsPerRow;
                const int column = n % ColumnsPerRow == 0 ? ColumnsPerRow : n % ColumnsPerRow;
                QLabel *label = creatShareLabelWithColumn(row, column);
                label->setText(shareButtonTitles.at(n - 1));
                ui::fitTextToWidth(label, label->font().pixelSize(), MinimumCaptionPixelSize);
                m_shareLabels << label;
            }
        }
        const int rows = (count + ColumnsPerRow - 1) / ColumnsPerRow;
        // Three pictures give 85 + 55 = 140 with a title and 85 + 35 = 120 without. The last
        // captions end at 133 and 113, so 7 pixels remain below them in either case.
        m_LXActivityHeight = m_isHadTitle ? RowHeight * rows + m_LXActivityHeight : RowHeight * rows + 35.0;
    }

    if (!cancelButtonTitle.isEmpty()) {
        m_isHadCancelButton = true;
        m_cancelButton = creatCancelButtonWith(cancelButtonTitle);
        // The button is created at y = 20, which stands only when it is alone: 20 above it, its
        // own 40 and 20 below make 80. Otherwise it moves to the end of what is there already, and
        // the height grows by 40 + 20.
        if (m_isHadTitle || m_isHadShareButton) {
            QRect r = m_cancelButton->geometry();
            r.moveTop(int(std::lround(m_LXActivityHeight)));
            m_cancelButton->setGeometry(r);
            m_LXActivityHeight += CancelHeight + 20;
        } else {
            m_LXActivityHeight += CancelHeight + 40;
        }
        ++m_postionIndexNumber;
    }
}

QLabel *LXActivity::creatTitleLabelWith(const QString &title)
{
    auto *label = new QLabel(title, m_backGroundView);
    label->setGeometry(30, 10, 260, 35);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true); // at most two lines fit its height
    label->setFont(namedFont(QStringLiteral("Helvetica"), 14, true));
    ui::setTextColor(label, ui::colors::textSecondary);
    auto *shadow = new QGraphicsDropShadowEffect(label);
    shadow->setColor(ui::colors::black);
    shadow->setOffset(0, 0.1);
    shadow->setBlurRadius(0);
    label->setGraphicsEffect(shadow);
    return label;
}

QAbstractButton *LXActivity::creatShareButtonWithColumn(int row, int column)
{
    auto *button = new PictureButton(m_backGroundView);
    button->setGeometry(pixelRect(shareButtonFrame(row, column, m_isHadTitle, m_LXActivityHeight)));
    return button;
}

QLabel *LXActivity::creatShareLabelWithColumn(int row, int column)
{
    auto *label = new QLabel(m_backGroundView);
    label->setGeometry(pixelRect(shareLabelFrame(row, column, m_isHadTitle, m_LXActivityHeight)));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(namedFont(QStringLiteral("Helvetica"), 14, true));
    ui::setTextColor(label, ui::colors::textSecondary);
    return label;
}

QAbstractButton *LXActivity::creatCancelButtonWith(const QString &title)
{
    auto *button = new PictureButton(m_backGroundView);
    button->setGeometry(40, 20, 240, CancelHeight);
    button->setCornerRadius(5);
    button->setBackgroundImage(imageWithColor(ui::colors::sheetButton));
    button->setText(title);
    button->setFont(namedFont(QStringLiteral("Helvetica Neue"), 18, true));
    button->setTitleColor(ui::colors::textPrimary);
    ui::setTag(button, int(m_postionIndexNumber));
    connect(button, &QAbstractButton::clicked, this, [this, button] { didClickOnImageIndex(button); });
    return button;
}

void LXActivity::showInView(QWidget *host)
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // Showing a sheet that is already up must not register it twice, so an earlier registration is
    // dropped first.
    center.removeObserver(this, DragBackChange);
    center.addObserver(this, DragBackChange, [this](const platform::Notification &) { dragBackChange(); });

    if (!host) {
        if (QMXAppDelegate *app = QMXAppDelegate::instance(); app && app->window())
            host = app->window()->rootViewController();
    }
    if (!host)
        host = ui::keyWindow();
    // A sheet without a host is a window of its own and may itself be the key window. A widget
    // cannot be its own parent, so it then stays a window.
    if (host == this)
        host = nullptr;
    // Changing the parent hides a widget and moves it, so the geometry, show() and raise() have to
    // come after this.
    if (parentWidget() != host)
        setParent(host);
    // Outdates any closing slide still under way. If show 1 is being closed when show 2 comes, the
    // end of that slide holds 1, finds 2 and leaves the sheet alone.
    ++m_generation;
    m_showing = true;
    const QRect screen = screenBounds();
    setGeometry(screen);
    show();
    raise();
    const double height = m_LXActivityHeight;
    ui::animate(AnimationSeconds, [this, screen, height] {
        ui::setFrame(m_backGroundView, QRect(0, int(std::lround(screen.height() - height)), screen.width(),
                                             int(std::lround(height))));
        // A close leaves the alpha at 0, so every showing has to bring it back to 1.
        ui::setAlpha(this, 1.0);
    });
}

void LXActivity::tappedCancel()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this, DragBackChange);
    // Cleared at the start of the slide, not at its end, so buttons that are still visible on the
    // way down no longer answer.
    m_showing = false;
    const int generation = m_generation;
    const QRect screen = screenBounds();
    // The sheet may be deleted during the slide; the completion then finds a null pointer and does
    // nothing.
    QPointer<LXActivity> self(this);
    ui::animate(
        AnimationSeconds,
        [this, screen] {
            ui::setFrame(m_backGroundView, QRect(0, screen.height(), screen.width(), 0));
            ui::setAlpha(this, 0.0);
        },
        [self, generation](bool) {
            // A show that came in the meantime keeps the sheet where it is.
            if (!self || self->m_generation != generation || self->m_showing)
                return;
            self->hide();
            // A child is deleted with its parent, so the closed sheet is detached and the host can
            // go without taking it along.
            if (self->parentWidget())
                self->setParent(nullptr);
        });
}

void LXActivity::dragBackChange() { tappedCancel(); }

void LXActivity::didClickOnImageIndex(QAbstractButton *button)
{
    if (!m_showing)
        return; // already on its way out: one answer per showing
    // The delegate may delete the sheet from inside its callback, so the sheet is closed only if
    // it still exists afterwards.
    QPointer<LXActivity> self(this);
    if (m_delegate) {
        // The cancel button is told apart by its pointer, not its tag, whose value depends on the
        // number of share buttons.
        if (button == m_cancelButton)
            m_delegate->didClickOnCancelButton();
        else
            m_delegate->didClickOnImageIndex(ui::tag(button));
    }
    if (self)
        tappedCancel();
}

void LXActivity::paintEvent(QPaintEvent *)
{
    // Covers the whole sheet; the panel is a child widget and is therefore painted on top of the
    // dimming.
    QPainter p(this);
    p.fillRect(rect(), ui::colors::sheetDim);
}
