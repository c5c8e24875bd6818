/*
 * Shows a row or column of text options in a scroll view, with a guide picture behind the chosen
 * one. The shape of the frame given at construction fixes the direction, and with it the default
 * origin and gaps. Setters that affect the layout store their value and rebuild all options, which
 * selects the first again. Each option is a label over an invisible button, paired through their
 * tags. A press scrolls the option into view and slides the guide to it; the text colour and the
 * delegate call follow when the slide ends.
 */
#include "toolkit/QMXOptionsBar.h"

#include "core/QMXScrollView.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "platform/StateKeys.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {

// The exact frame of a view, kept beside the whole-pixel geometry that the widget gets. placeView
// writes it and frameOf reads it, so later frames are derived without adding up rounding: a label
// at y 11.5 sits at 12 but still counts as 11.5.
const char *const FrameProperty = "qmxFrameF";

// A picture stretched over the view. A named bundle picture that is missing shows the bundle's
// placeholder; a view given no picture shows nothing.
class OptionsPictureView : public QWidget {
public:
    explicit OptionsPictureView(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    void setImage(const StretchableImage &image)
    {
        // Clearing the placeholder means that a null image leaves hasPicture false, and the next
        // build then gives the guide its default picture.
        m_image = image;
        m_placeholder = false;
        update();
    }
    void setImageNamed(const QString &name, qreal leftCap, qreal topCap)
    {
        m_image = CommonUtil::stretchableImageWithLeftCap(name, leftCap, topCap);
        // A missing picture counts as one through its placeholder, so hasPicture turns true and
        // later builds do not look the name up again.
        m_placeholder = m_image.isNull();
        setProperty("imageName", name);
        update();
    }
    bool hasPicture() const { return !m_image.isNull() || m_placeholder; }
    StretchableImage image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (!m_image.isNull())
            m_image.draw(&painter, rect());
        else if (m_placeholder && !rect().isEmpty())
            painter.drawPixmap(rect(), platform::Bundle::placeholder(size()));
    }

private:
    StretchableImage m_image;
    bool m_placeholder = false;
};

// The text of an option: centred, broken at any character (a vertical bar is one character wide),
// and see-through for touches so that they reach the button under it.
class OptionLabel : public QLabel {
public:
    explicit OptionLabel(QWidget *parent) : QLabel(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
    }

protected:
    // Drawn by hand because QLabel's own word wrap breaks between words, while a narrow column
    // needs breaks inside them. The pen comes from the palette's WindowText, so a text colour
    // shows only if it is set there.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), int(Qt::AlignCenter | Qt::TextWrapAnywhere), text());
    }
};

// A button that shows nothing itself: the label and the guide are the option's look.
class OptionButton : public QAbstractButton {
public:
    explicit OptionButton(QWidget *parent) : QAbstractButton(parent) { setFocusPolicy(Qt::NoFocus); }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so even an invisible button has to define
    // it.
    void paintEvent(QPaintEvent *) override {}
};

void placeView(QWidget *view, const QRectF &frame)
{
    view->setProperty(FrameProperty, frame);
    ui::setFrame(view, frame.toRect());
}

} // namespace

// The geometry is set first because both init steps read the size. A square frame counts as
// vertical, since the test is strictly wider than high.
QMXOptionsBar::QMXOptionsBar(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    m_bIsOptsBarHorizontal = frame.width() > frame.height();
    initScrollViewAndImageView();
    initLabelComponent();
}

QMXOptionsBar::~QMXOptionsBar() = default;

void QMXOptionsBar::initScrollViewAndImageView()
{
    // Created before the scroll view, so it lies beneath it and shows through the clear
    // background.
    m_backgroundView = new OptionsPictureView(this);
    m_backgroundView->setGeometry(rect());

    m_backgroundScrollView = new QMXScrollView(rect(), this);
    m_backgroundScrollView->setBackgroundColor(ui::colors::clear);

    // The guide is made once and survives rebuilds; it stays empty in size until the first options
    // are placed.
    m_btnGuideImageView = new OptionsPictureView(m_backgroundScrollView->contentView());
    m_btnGuideImageView->setGeometry(0, 0, 0, 0);
    m_btnGuideImageView->show();
}

void QMXOptionsBar::initLabelComponent()
{
    const double w = width();
    const double h = height();
    if (m_bIsOptsBarHorizontal) {
        m_originOptsPosXCenter = 0;
        // Centres a line of the font size plus 2: with height 40 and size 14 the text starts at 20
        // - 8 = 12.
        m_originOptsPosYCenter = h * 0.5 - (m_fontSize + 2) * 0.5;
        m_originOptsPos = QPointF(StartPosition, m_originOptsPosYCenter);
        m_nextOptionX = StartPosition;
        // The size gaps are twice the position gaps, so the guide stands out equally on opposite
        // sides: 10 to the left and 20 wider leaves 10 on the right.
        m_guideImagePosXGap = 10;
        m_guideImagePosYGap = 5;
        m_guideImageWidthGap = 20;
        m_guideImageHeightGap = 10;
    } else {
        // Centres a column one character wide: with width 60 and size 14 it starts at 30 - 7 = 23.
        m_originOptsPosXCenter = w * 0.5 - m_fontSize * 0.5;
        m_originOptsPosYCenter = 0;
        m_originOptsPos = QPointF(m_originOptsPosXCenter, StartPosition);
        m_nextOptionY = StartPosition;
        m_guideImagePosXGap = 5;
        m_guideImagePosYGap = 10;
        m_guideImageWidthGap = 10;
        m_guideImageHeightGap = 20;
    }
    if (!m_selectOptTextColor.isValid())
        m_selectOptTextColor = ui::colors::optionSelectedText;
    if (!m_unSelectOptTextColor.isValid())
        m_unSelectOptTextColor = ui::colors::optionText;
    setOptionsBarBackgroundColor(ui::colors::optionsBarBackground);
}

QFont QMXOptionsBar::optionFont() const
{
    // The same system font the measurements use.
    QFont font = QGuiApplication::font();
    // QFont accepts only pixel sizes above zero, hence the lower limit of 1.
    font.setPixelSize(qMax(1, qRound(m_fontSize)));
    return font;
}

QSizeF QMXOptionsBar::getPerfectSizeByText(const QString &text, double fontSize, double width)
{
    return CommonUtil::getPerfectSizeByText(text, fontSize, width);
}

double QMXOptionsBar::textWidth(const QString &text) const
{
    // One line (the text within 2000 points), in whole points so that no text is cut off and the
    // options that follow start on whole points.
    return std::ceil(getPerfectSizeByText(text, m_fontSize, 2000).width());
}

// Widens a label's frame by the gaps. With the horizontal defaults, a label at 20, 12 sized 42 by
// 14 gives 10, 7 sized 62 by 24. The option pictures, the guide's target and the scrolling share
// this, so they agree on an option's extent.
QRectF QMXOptionsBar::guideFrameFor(const QRectF &label) const
{
    return QRectF(label.x() - m_guideImagePosXGap, label.y() - m_guideImagePosYGap,
                  label.width() + m_guideImageWidthGap, label.height() + m_guideImageHeightGap);
}

// Looks through the direct children of the content view. Tags given to options start at 1, so zero
// and below are refused; a press whose tag falls out of range after the subtraction ends here as
// null.
QWidget *QMXOptionsBar::optionViewWithTag(int tag) const
{
    if (tag <= 0)
        return nullptr;
    QWidget *content = m_backgroundScrollView->contentView();
    for (QObject *child : content->children()) {
        auto *view = qobject_cast<QWidget *>(child);
        if (view && ui::tag(view) == tag)
            return view;
    }
    return nullptr;
}

// Falls back to the widget's own frame when no exact one was recorded, and gives an empty
// rectangle for null.
QRectF QMXOptionsBar::frameOf(const QWidget *view)
{
    if (!view)
        return QRectF();
    const QVariant frame = view->property(FrameProperty);
    return frame.isValid() ? frame.toRectF() : QRectF(ui::frame(view));
}

// ---- setters ------------------------------------------------------------------------------------

void QMXOptionsBar::rebuild()
{
    // Removal has to come first: it raises m_bRefreshScrollView, without which
    // addOptionsToScrollView returns at once. The delegate is not told that the selection went
    // back to the first option.
    removeAllViewsFromScrollView();
    addOptionsToScrollView();
}

void QMXOptionsBar::setOptionsData(const QStringList &options)
{
    m_optionsData = options;
    rebuild();
}

void QMXOptionsBar::setNextBtnDistance(qint64 distance)
{
    m_nextBtnDistance = distance;
    rebuild();
}

void QMXOptionsBar::setFontSize(double size)
{
    m_fontSize = size;
    rebuild();
}

void QMXOptionsBar::setSelectOptTextColor(const QColor &color)
{
    m_selectOptTextColor = color;
    rebuild();
}

void QMXOptionsBar::setUnSelectOptTextColor(const QColor &color)
{
    m_unSelectOptTextColor = color;
    rebuild();
}

// The origin is the top left of the first label; the removal step restarts the running coordinate
// from it.
void QMXOptionsBar::setOriginOptsPos(const QPointF &pos)
{
    m_originOptsPos = pos;
    rebuild();
}

void QMXOptionsBar::setOptionsBarButtonImage(const StretchableImage &image)
{
    m_buttonImage = image;
    rebuild();
}

// The guide surrounds the text evenly only when each size gap is twice its position gap.
void QMXOptionsBar::setOptionBarGuideFrameGap(double posXGap, double posYGap, double widthGap, double heightGap)
{
    m_guideImagePosXGap = posXGap;
    m_guideImagePosYGap = posYGap;
    m_guideImageWidthGap = widthGap;
    m_guideImageHeightGap = heightGap;
    rebuild();
}

void QMXOptionsBar::setOptionsBarBackgroundColor(const QColor &color)
{
    // An invalid colour switches the fill off, which leaves the bar see-through.
    setAutoFillBackground(color.isValid());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}

void QMXOptionsBar::setOptionsBarBackgroundImage(const StretchableImage &image)
{
    // The cast relies on initScrollViewAndImageView having created this view as an
    // OptionsPictureView; the same holds for the guide.
    static_cast<OptionsPictureView *>(m_backgroundView)->setImage(image);
}

void QMXOptionsBar::setOptionsBarGuideImage(const StretchableImage &image)
{
    // Takes effect without a rebuild. A null image empties the guide until the next build puts in
    // the default picture.
    static_cast<OptionsPictureView *>(m_btnGuideImageView)->setImage(image);
}

// ---- building -----------------------------------------------------------------------------------

void QMXOptionsBar::removeAllViewsFromScrollView()
{
    m_bRefreshScrollView = true;
    // Back to the visible size, because a build sets the content size only when the options
    // overflow; a shorter list would otherwise keep the old scroll range.
    m_backgroundScrollView->setContentSize(QSizeF(m_backgroundScrollView->size()));
    if (m_bIsOptsBarHorizontal)
        m_nextOptionX = m_originOptsPos.x();
    else
        m_nextOptionY = m_originOptsPos.y();
    // A copy, since deleting a child changes the content view's own list during the loop.
    const QObjectList children = m_backgroundScrollView->contentView()->children();
    for (QObject *child : children) {
        auto *view = qobject_cast<QWidget *>(child);
        if (view && view != m_btnGuideImageView)
            delete view;
    }
    // The label it pointed to has just been deleted.
    m_previousLabel = nullptr;
}

void QMXOptionsBar::addOptionsToScrollView()
{
    // With no options the flag stays raised, so the build is still due at the next call.
    if (!m_bRefreshScrollView || m_optionsData.isEmpty())
        return;
    m_bRefreshScrollView = false;

    auto *guide = static_cast<OptionsPictureView *>(m_btnGuideImageView);
    QWidget *content = m_backgroundScrollView->contentView();
    const QString first = m_optionsData.first();
    // A guide still moving to an option of the previous build stops where the new build puts it.
    ui::removeAllAnimations(guide);
    if (m_bIsOptsBarHorizontal) {
        const double t = textWidth(first);
        // The same frame guideFrameFor gives for the first label, so the guide starts exactly on
        // the selected option.
        placeView(guide, QRectF(m_nextOptionX - m_guideImagePosXGap, m_originOptsPos.y() - m_guideImagePosYGap,
                                t + m_guideImageWidthGap, m_fontSize + m_guideImageHeightGap));
        if (!guide->hasPicture())
            guide->setImageNamed(QStringLiteral("options_horizontal_button"), 20, 20);
    } else {
        // Limiting the width to the font size makes the text break into a column of characters.
        const QSizeF s = getPerfectSizeByText(first, m_fontSize, m_fontSize);
        placeView(guide, QRectF(m_originOptsPos.x() - m_guideImagePosXGap, m_nextOptionY - m_guideImagePosYGap,
                                s.width() + m_guideImageWidthGap, s.height() + m_guideImageHeightGap));
        if (!guide->hasPicture())
            guide->setImageNamed(QStringLiteral("Divarazu_optionButton"), 13, 30);
    }

    const qint64 n = m_optionsData.size();
    const double d = double(m_nextBtnDistance);
    // Whole-number halving; the buttons still meet without gap or overlap. With distance 15, a
    // label at 20 that is 42 wide has its button from 13 to 70; the next label starts at 77 and
    // its button at 70.
    const double halfD = double(m_nextBtnDistance / 2);
    const QFont font = optionFont();
    for (qint64 i = 0; i < n; ++i) {
        const QString text = m_optionsData.at(i);
        QRectF labelFrame;
        QRectF buttonFrame;
        if (m_bIsOptsBarHorizontal) {
            const double w = textWidth(text);
            labelFrame = QRectF(m_nextOptionX, m_originOptsPos.y(), w, m_fontSize);
            m_nextOptionX = labelFrame.x() + w + d;
            buttonFrame = QRectF(labelFrame.x() - halfD, 0, w + d, height());
        } else {
            const QSizeF s = getPerfectSizeByText(text, m_fontSize, m_fontSize);
            labelFrame = QRectF(m_originOptsPos.x(), m_nextOptionY, s.width(), s.height());
            m_nextOptionY = labelFrame.y() + s.height() + d;
            buttonFrame = QRectF(0, labelFrame.y() - halfD, width(), s.height() + d);
        }

        if (!m_buttonImage.isNull()) {
            auto *picture = new OptionsPictureView(content);
            picture->setImage(m_buttonImage);
            placeView(picture, guideFrameFor(labelFrame));
            // OptionPictureTagBase has to keep clear of 1 to 2n, the tags of the labels and
            // buttons, or a lookup by tag could find a picture instead.
            ui::setTag(picture, int(OptionPictureTagBase + i));
            picture->show();
            // The guide is older than these pictures and would be covered by them, so each goes to
            // the back.
            ui::sendSubviewToBack(picture);
        }

        auto *button = new OptionButton(content);
        placeView(button, buttonFrame);
        // Labels take 1 to n and buttons n + 1 to 2n, so subtracting n finds the label: with three
        // options, button 5 belongs to label 2.
        ui::setTag(button, int(n + i + 1));
        ui::markStateKey(button);
        button->setAccessibleName(text);
        connect(button, &QAbstractButton::clicked, this, [this, button] { optionButtonPressed(button); });
        ui::addSubview(content, button);

        // Added after the button so that the text lies above it; presses pass through the label.
        auto *label = new OptionLabel(content);
        label->setFont(font);
        placeView(label, labelFrame);
        ui::setTextColor(label, i == 0 ? m_selectOptTextColor : m_unSelectOptTextColor);
        // Recording the first label as chosen makes a press on it do nothing.
        if (i == 0)
            m_previousLabel = label;
        ui::setTag(label, int(i + 1));
        label->setText(text);
        ui::addSubview(content, label);
    }

    // The running coordinate includes the distance after the last option. A horizontal bar takes
    // it off before the test: at width 320 with distance 15, a coordinate of 330 counts as 315 and
    // needs no scrolling.
    if (m_nextOptionY > height())
        m_backgroundScrollView->setContentSize(QSizeF(m_backgroundScrollView->width(), m_nextOptionY));
    else if (m_nextOptionX - d > width())
        m_backgroundScrollView->setContentSize(QSizeF(m_nextOptionX, m_backgroundScrollView->height()));
}

// ---- choosing -----------------------------------------------------------------------------------

void QMXOptionsBar::moveGuideTo(QLabel *label, bool tellDelegate)
{
    const QRectF target = guideFrameFor(frameOf(label));
    QWidget *guide = m_btnGuideImageView;
    // The target is recorded at once, while the visible geometry moves there during the animation.
    guide->setProperty(FrameProperty, target);
    const QPointer<QLabel> chosen(label);
    ui::animate(
        GuideMoveSeconds, [guide, target] { ui::setFrame(guide, target.toRect()); },
        [this, chosen, tellDelegate](bool) {
            // The guide dies with the bar, so the bar is alive here; the label may have gone with a
            // rebuild.
            if (!chosen)
                return;
            // A choice that overtook another one still moving leaves only one text selected.
            if (m_previousLabel && m_previousLabel != chosen)
                ui::setTextColor(m_previousLabel, m_unSelectOptTextColor);
            // The colour changes here, at the end of the slide, not when the option is pressed.
            ui::setTextColor(chosen, m_selectOptTextColor);
            m_previousLabel = chosen;
            // Tags start at 1 and the delegate's index at 0. The call comes last because a
            // delegate that sets new options deletes the chosen label.
            if (tellDelegate && m_optionsBarDelegate)
                m_optionsBarDelegate->optionButtonClickEvent(ui::tag(chosen) - 1);
        });
}

// The choice made by a press; ignored while m_bIsClick is off or when the option is already the
// selected one. m_previousLabel still names the old option until the guide arrives.
void QMXOptionsBar::optionButtonPressed(QAbstractButton *button)
{
    if (!m_bIsClick || !button)
        return;
    auto *label = qobject_cast<QLabel *>(optionViewWithTag(ui::tag(button) - int(m_optionsData.size())));
    if (!label || label == m_previousLabel)
        return;
    ui::setTextColor(m_previousLabel, m_unSelectOptTextColor);
    scrollOptionIntoView(label);
    moveGuideTo(label, true);
}

// The choice made by the program: it does not depend on m_bIsClick and does not tell the delegate.
// An index outside the list changes nothing. Here m_previousLabel changes at once, so a press on
// the same option during the slide is ignored.
void QMXOptionsBar::optionFromIndexInOptionsBar(qint64 index)
{
    if (index < 0 || index >= m_optionsData.size())
        return;
    auto *label = qobject_cast<QLabel *>(optionViewWithTag(int(index + 1)));
    if (!label)
        return;
    ui::setTextColor(m_previousLabel, m_unSelectOptTextColor);
    m_previousLabel = label;
    scrollOptionIntoView(label);
    moveGuideTo(label, false);
}

void QMXOptionsBar::scrollOptionIntoView(QLabel *label)
{
    // The option with its button's margin; the bar scrolls no further than needed and never past
    // its content.
    QMXScrollView *scroll = m_backgroundScrollView;
    const QRectF option = guideFrameFor(frameOf(label));
    const double halfD = double(m_nextBtnDistance / 2);
    const QPointF offset = scroll->contentOffset();
    // Works on one axis. With a view of 100 at offset 0, an option from 80 to 120 moves the offset
    // to 20; at offset 50, an option starting at 10 moves it to 10. One already in full view
    // leaves it alone.
    const auto along = [](double start, double length, double viewStart, double viewLength, double contentLength) {
        double target = viewStart;
        if (start < viewStart)
            target = start;
        else if (start + length > viewStart + viewLength)
            target = start + length - viewLength;
        // The upper limit is held at 0 or more, so content shorter than the view stays at the
        // start.
        return qBound(0.0, target, qMax(0.0, contentLength - viewLength));
    };
    QPointF target = offset;
    if (m_bIsOptsBarHorizontal)
        target.setX(along(option.x() - halfD, option.width() + 2 * halfD, offset.x(), scroll->width(),
                          scroll->contentSize().width()));
    else
        target.setY(along(option.y() - halfD, option.height() + 2 * halfD, offset.y(), scroll->height(),
                          scroll->contentSize().height()));
    if (target != offset)
        scroll->setContentOffset(target, true);
}

void QMXOptionsBar::resetOptionsBar()
{
    // Scrolling to the first option goes only as far as its margin needs, so the offset is then
    // set to the very start.
    optionFromIndexInOptionsBar(0);
    m_backgroundScrollView->setContentOffset(QPointF(0, 0));
}
