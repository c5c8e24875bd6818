/*
 * Wraps an inner text view in a box that grows and shrinks with its text between a smallest and a
 * largest height, with a placeholder, a character count, a painted border and keyboard focus. Text
 * changes of the inner view arrive in textViewDidChange, which measures the text, clamps the
 * height, resizes through resizeTextView and refreshes the count. The limits come from measuring
 * sample lines, so the font and inset setters measure them again. Proposed changes are first put
 * to shouldChange, and editing begins and ends through the first responder methods, with the
 * delegate's hooks called along the way.
 */
#include "text/HPGrowingTextView.h"

#include "platform/Animation.h"
#include "platform/InputPalette.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "text/HPTextViewInternal.h"
#include "platform/Fonts.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <cmath>

namespace {

// The phone's "system font" of a size, in points (the canvas counts points as pixels).

// The background picture, stretched over the whole view from its centre point.
class BackgroundPicture : public QWidget {
public:
    using QWidget::QWidget;
    QPixmap picture;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (picture.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), picture);
    }
};

} // namespace

HPGrowingTextView::HPGrowingTextView(QWidget *parent) : HPGrowingTextView(QRect(0, 0, 320, 35), parent) {}

HPGrowingTextView::HPGrowingTextView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    // The frame comes first because the inner view and the labels take their sizes from it. Until
    // m_ready is set, textViewDidChange returns at once, so the texts set during creation cause no
    // resize and no delegate call.
    setGeometry(frame);
    commonInitialiser();
    defaultChatSetting();
    setScrollEnabled(true);
    m_ready = true;
}

HPGrowingTextView *HPGrowingTextView::fromLayout(const QRect &frame, QWidget *parent)
{
    auto *view = new HPGrowingTextView(frame, parent);
    // A height of 35 gives 1 line and keeps the growing view with its defaults of one to three
    // lines. 116 gives 5, so the smallest and largest heights are both those of five lines.
    const int lines = linesForLayoutHeight(frame.height());
    if (lines != 1) {
        // A box of that many lines that neither grows nor shrinks.
        view->setBorderColor(ui::colors::growingTextBoxBorder, 1.0f);
        view->setMinNumberOfLines(lines);
        view->setMaxNumberOfLines(lines);
    }
    return view;
}

HPGrowingTextView::~HPGrowingTextView()
{
    // The count label may be the screen's own, placed elsewhere: it goes with this view.
    delete m_textCountLabel.data();
}

// Rounds up, so a part of a line counts as a whole one: 36 gives 1, 37 gives 2. A height of 16 or
// less gives 0 or below, which sampleHeight measures like one line.
int HPGrowingTextView::linesForLayoutHeight(double height)
{
    return int(std::ceil((float(height) - 16.0f) / 20.0f));
}

// Adds halves and rounds up at the end: "ab" gives 1, "abc" gives 1.5 and so 2, and "中a" also
// gives 2. A character stored as a surrogate pair counts 1 in all.
qint64 HPGrowingTextView::getTextLenthByString(const QString &text)
{
    if (text.isEmpty())
        return 0;
    float sum = 0.0f;
    for (const QChar c : text) {
        // Three UTF-8 bytes (U+0800 to U+FFFF, surrogates aside) count 1; everything else, each
        // half of a surrogate pair included, counts half.
        if (c.unicode() >= 0x0800 && !c.isSurrogate())
            sum += 1.0f;
        else
            sum += 0.5f;
    }
    return qint64(std::ceil(sum));
}

void HPGrowingTextView::commonInitialiser()
{
    m_inputTextColor = ui::colors::textPrimary;

    m_internalTextView = new HPTextViewInternal(this);
    m_internalTextView->setGeometry(0, 0, width(), height());
    m_internalTextView->setScrollEnabled(false);
    {
        QFont font(QStringLiteral("Helvetica"));
        font.setPixelSize(13);
        m_internalTextView->setFont(font);
    }
    m_internalTextView->setText(QStringLiteral("-"));
    m_internalTextView->shouldChangeText = [this](int location, int length, const QString &replacement) {
        return shouldChange(location, length, replacement);
    };
    m_internalTextView->pressed = [this] {
        if (!isFirstResponder())
            becomeFirstResponder();
    };
    m_internalTextView->selectionMoved = [this] {
        if (m_delegate.growingTextViewDidChangeSelection)
            m_delegate.growingTextViewDidChangeSelection(this);
    };
    connect(m_internalTextView, &QTextEdit::textChanged, this, &HPGrowingTextView::textViewDidChange);
    // The keyboard may go away without this view being asked (its Done key, Esc, the screen
    // leaving, another field taking over): editing ends all the same, and the delegate hears it,
    // so that what it moved for the keyboard goes back.
    connect(&ui::SoftKeyboard::shared(), &ui::SoftKeyboard::editingEnded, this, [this](QWidget *field) {
        // resignFirstResponder clears the flag before it gives up the keyboard, so an end that
        // this view asked for is not reported twice.
        if (field != m_internalTextView || !m_firstResponder)
            return;
        m_firstResponder = false;
        if (m_delegate.growingTextViewDidEndEditing)
            m_delegate.growingTextViewDidEndEditing(this);
    });

    m_placeHolderLabel = new QLabel(this);
    m_placeHolderLabel->setGeometry(7, 0, width(), 35);
    m_placeHolderLabel->setWordWrap(true);
    m_placeHolderLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_placeHolderLabel->setFont(ui::systemFont(16));
    m_placeHolderLabel->setStyleSheet(QStringLiteral("background:transparent;color:%1")
                                          .arg(ui::colors::css(m_hintColor)));
    m_placeHolderLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_minHeight = sampleHeight(1);
    m_minNumberOfLines = 1;
    m_maxTextLimitCount = kDefaultLimit;
    m_animateHeightChange = true;
    m_internalTextView->setText(QString());
    setMaxNumberOfLines(3);
}

void HPGrowingTextView::defaultChatSetting()
{
    setContentInset(ui::EdgeInsets(0, 1, 0, 1));
    setMinNumberOfLines(1);
    setMaxNumberOfLines(3);
    setFont(ui::systemFont(16));
    setBackgroundColor(ui::colors::white);
    setCornerRadius(6);
    m_placeHolderLabel->setFont(font());
    const int y = height() <= m_minHeight ? 7 : m_internalTextView->verticalScrollBar()->value() + 7;
    m_placeHolderLabel->move(m_placeHolderLabel->x(), y);
    if (!m_placeHolderLabel->text().isEmpty())
        m_placeHolderLabel->adjustSize();
    setLimitLabel(QRect(width() - 102, -4, 100, 20));
}

// ---- text ----------------------------------------------------------------------------------

QString HPGrowingTextView::text() const
{
    return m_internalTextView->text();
}

void HPGrowingTextView::setText(const QString &text)
{
    // The inner view announces the change (also for the same text), which runs the handling.
    m_internalTextView->setText(text);
}

void HPGrowingTextView::insertText(const QString &text)
{
    const auto [location, length] = m_internalTextView->selectedRange();
    m_internalTextView->replaceRange(location, length, text);
}

bool HPGrowingTextView::hasText() const
{
    return m_internalTextView->hasText();
}

QPair<int, int> HPGrowingTextView::selectedRange() const
{
    return m_internalTextView->selectedRange();
}

void HPGrowingTextView::setSelectedRange(int location, int length)
{
    m_internalTextView->setSelectedRange(location, length);
}

// ---- count label -----------------------------------------------------------------------------

void HPGrowingTextView::setMaxTextLimitCount(qint64 limit)
{
    // A limit of -1 means no limit and shows the bare count. Any other limit starts the label at
    // 0, and the real count appears with the next text change, so the limit belongs before the
    // text.
    m_maxTextLimitCount = limit;
    if (!m_textCountLabel)
        return;
    if (limit == -1)
        m_textCountLabel->setText(QStringLiteral("%1/字符").arg(m_textViewCount));
    else
        m_textCountLabel->setText(QStringLiteral("0/%1").arg(limit));
}

// Takes ownership: the previous label is deleted here, the new one at the next replacement or with
// this view. The early return protects a label that is set twice, which would otherwise be deleted
// and then kept.
void HPGrowingTextView::setTextCountLabel(QLabel *label)
{
    if (m_textCountLabel == label)
        return;
    delete m_textCountLabel.data();
    m_textCountLabel = label;
}

void HPGrowingTextView::setLimitLabel(const QRect &frame)
{
    // Creates the built-in label when there is none; otherwise the current one is just moved, also
    // when it came from setTextCountLabel.
    if (!m_textCountLabel) {
        auto *label = new QLabel(this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFont(ui::systemFont(13, true));
        label->setStyleSheet(QStringLiteral("background:transparent;color:%1").arg(ui::colors::css(m_countColor)));
        label->setText(QStringLiteral("0/%1").arg(kDefaultLimit));
        label->show();
        m_textCountLabel = label;
    }
    m_textCountLabel->setGeometry(frame);
}

void HPGrowingTextView::setLimitLabelFrameWithTextViewWidth(double width, float toLeftPoint)
{
    if (!m_textCountLabel)
        return;
    const QRect f = m_textCountLabel->geometry();
    m_textCountLabel->setGeometry(int(width - toLeftPoint), f.y(), f.width(), f.height());
}

void HPGrowingTextView::refreshCountLabel()
{
    if (!m_textCountLabel)
        return;
    QColor color = m_countColor;
    // A count equal to the limit is still within it: with a limit of 60, a count of 60 shows
    // "60/60" and 61 switches to OverLimitText in the over-limit colour.
    if (m_maxTextLimitCount == -1) {
        m_textCountLabel->setText(QStringLiteral("%1/字符").arg(m_textViewCount));
    } else if (m_textViewCount > m_maxTextLimitCount) {
        color = ui::colors::growingTextOverLimit;
        m_textCountLabel->setText(OverLimitText);
    } else {
        m_textCountLabel->setText(QStringLiteral("%1/%2").arg(m_textViewCount).arg(m_maxTextLimitCount));
    }
    // A style sheet costs a restyle: set only when the colour changes.
    const QString sheet = QStringLiteral("background:transparent;color:%1").arg(ui::colors::css(color));
    if (m_textCountLabel->styleSheet() != sheet)
        m_textCountLabel->setStyleSheet(sheet);
}

// ---- placeholder -----------------------------------------------------------------------------

void HPGrowingTextView::setHintColor(const QColor &color)
{
    m_hintColor = color;
    m_placeHolderLabel->setStyleSheet(
        QStringLiteral("background:transparent;color:%1").arg(ui::colors::css(m_hintColor)));
}

void HPGrowingTextView::setCountColor(const QColor &color)
{
    m_countColor = color;
    refreshCountLabel();
}

void HPGrowingTextView::setPlaceHolder(const QString &text)
{
    m_placeHolderLabel->setText(text);
    // Measures the text wrapped at the label's present width. In a view 300 wide and 35 high, a
    // narrower text that needs a height of 40 gets a label of 295 by 35.
    const QFontMetricsF metrics(ui::systemFont(16));
    const QRectF box = metrics.boundingRect(QRectF(0, 0, m_placeHolderLabel->width(), 1000),
                                            Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    const int w = int(std::max<double>(width(), box.width())) - 5;
    const int h = int(std::min<double>(height(), std::ceil(box.height())));
    m_placeHolderLabel->setGeometry(m_placeHolderLabel->x(), m_placeHolderLabel->y(), w, h);
    m_placeHolder = text;
}

void HPGrowingTextView::placePlaceholder()
{
    if (m_placeHolderLabel->text().isEmpty())
        m_placeHolderLabel->setGeometry(int(m_contentInset.left) + 7, 7, width() - 5, 35);
    else {
        m_placeHolderLabel->move(int(m_contentInset.left) + 7, 7);
        m_placeHolderLabel->adjustSize();
    }
}

// ---- lines and heights -----------------------------------------------------------------------

int HPGrowingTextView::sampleHeight(int lines) const
{
    // Three lines are measured as "-", "|W|", "|W|". The result depends on the inner view's font
    // and on the insets, so a change to either needs the two setters below to run again.
    QString sample = QStringLiteral("-");
    for (int i = 1; i < lines; ++i)
        sample += QStringLiteral("\n|W|");
    return int(m_internalTextView->measureHeight(sample, m_internalTextView->width())
               + m_contentInset.top + m_contentInset.bottom);
}

int HPGrowingTextView::measureHeight() const
{
    return int(m_internalTextView->currentTextHeight() + m_contentInset.top + m_contentInset.bottom);
}

void HPGrowingTextView::setMaxNumberOfLines(int lines)
{
    m_maxHeight = sampleHeight(lines);
    sizeToFit();
    m_maxNumberOfLines = lines;
}

void HPGrowingTextView::setMinNumberOfLines(int lines)
{
    m_minHeight = sampleHeight(lines);
    sizeToFit();
    m_minNumberOfLines = lines;
}

void HPGrowingTextView::sizeToFit()
{
    // Lifts an empty view to the smallest height but does not lower a taller one: with a smallest
    // height of 40, a view of 35 becomes 40 and one of 116 stays. With text in it,
    // textViewDidChange decides the height.
    if (!hasText() && height() <= m_minHeight)
        setFrame(QRect(x(), y(), width(), m_minHeight));
}

void HPGrowingTextView::setScrollEnabled(bool enabled)
{
    m_internalTextView->setScrollEnabled(enabled);
}

void HPGrowingTextView::textViewDidChange()
{
    if (!m_ready)
        return; // the creation's own steps
    const bool empty = !hasText();
    m_placeHolderLabel->setVisible(empty);

    // Worked through with limits of 35 and 75: at 35 high, a text needing 55 resizes the box to 55
    // without scrolling. Needing 95 next, it is cut to 75, resized and scrolls. Another line at 75
    // is cut to 75 again, so nothing is resized but scrolling stays on. Deleting back to 55
    // shrinks the box and turns scrolling off. An empty text takes 35 from any of these heights.
    const int innerHeight = ui::frame(m_internalTextView).height();
    int h = measureHeight();
    if (h < m_minHeight || empty)
        h = m_minHeight;
    // A box taller than the largest height, for instance after that limit was lowered, comes down
    // to it at the next change, whatever the text needs.
    if (innerHeight > m_maxHeight)
        h = m_maxHeight;
    if (h != innerHeight) {
        if (h > m_maxHeight && innerHeight <= m_maxHeight)
            h = m_maxHeight;
        // Clamped back to the height it has: nothing to resize.
        if (h <= m_maxHeight && h != innerHeight) {
            if (m_animateHeightChange) {
                // With animation, didChangeHeight waits for the end, when this view may already be
                // destroyed; the QPointer turns that case into no call. Without animation it
                // follows the resize at once.
                QPointer<HPGrowingTextView> self(this);
                ui::animate(
                    kHeightAnimationSeconds, [this, h] { resizeTextView(h); },
                    [self, h](bool) {
                        if (self && self->m_delegate.didChangeHeight)
                            self->m_delegate.didChangeHeight(self, float(h));
                    });
            } else {
                resizeTextView(h);
                if (m_delegate.didChangeHeight)
                    m_delegate.didChangeHeight(this, float(h));
            }
        }
        // Scrolling only once the text outgrows the largest height.
        setScrollEnabled(h >= m_maxHeight);
    }
    if (m_delegate.growingTextViewDidChange)
        m_delegate.growingTextViewDidChange(this);
    if (empty) {
        if (!m_placeHolderLabel->text().isEmpty())
            m_placeHolderLabel->adjustSize();
        m_placeHolderLabel->move(m_placeHolderLabel->x(), 7);
        // Needed for a fixed box: its smallest and largest heights are equal, so the test above
        // can switch scrolling on even with no text.
        setScrollEnabled(false);
    }
    // Counted after the delegate's hook, so a text that the hook replaced is counted in its new
    // form.
    m_textViewCount = getTextLenthByString(text());
    refreshCountLabel();
}

// Announces the height, then gives it to the outer view, the inner view and the picture alike.
// During an animated change resizeEvent leaves the inner view alone, so its frame has to be set
// here.
void HPGrowingTextView::resizeTextView(int height)
{
    if (m_delegate.willChangeHeight)
        m_delegate.willChangeHeight(this, float(height));
    const QRect own = ui::frame(this);
    ui::setFrame(this, QRect(own.x(), own.y(), own.width(), height));
    const QRect inner(int(m_contentInset.left), int(m_contentInset.top - m_contentInset.bottom),
                      m_internalTextView->width(), height);
    ui::setFrame(m_internalTextView, inner);
    if (m_backgroundImageView)
        ui::setFrame(m_backgroundImageView, inner);
}

// ---- look ------------------------------------------------------------------------------------

QFont HPGrowingTextView::font() const
{
    return m_internalTextView->font();
}

// Lines of the new font may have another height, so both limits are measured again. The
// placeholder keeps its own font.
void HPGrowingTextView::setFont(const QFont &font)
{
    m_internalTextView->setFont(font);
    m_internalTextView->document()->setDefaultFont(font);
    setMaxNumberOfLines(m_maxNumberOfLines);
    setMinNumberOfLines(m_minNumberOfLines);
}

QColor HPGrowingTextView::textColor() const
{
    return m_internalTextView->palette().color(QPalette::Text);
}

void HPGrowingTextView::setTextColor(const QColor &color)
{
    m_inputTextColor = color;
    QPalette palette = m_internalTextView->palette();
    palette.setColor(QPalette::Text, color);
    m_internalTextView->setPalette(palette);
}

void HPGrowingTextView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    QPalette palette = m_internalTextView->palette();
    palette.setColor(QPalette::Base, color);
    m_internalTextView->setPalette(palette);
    updateViewportFill();
    update();
}

void HPGrowingTextView::setBorderColor(const QColor &color, float borderWidth)
{
    m_borderColor = color;
    m_borderWidth = borderWidth;
    updateViewportFill();
    update();
}

void HPGrowingTextView::setCornerRadius(float radius)
{
    m_cornerRadius = radius;
    updateViewportFill();
    update();
}

void HPGrowingTextView::updateViewportFill()
{
    // With rounded corners or an edge the inner view paints no background of its own: the one
    // painted here shows through, and the inner view does not cover the edge where it reaches it.
    const bool drawnHere = m_cornerRadius > 0 || (m_borderWidth > 0 && m_borderColor.isValid());
    // With the corner radius of 6 set by defaultChatSetting the inner view paints no background. A
    // fully transparent colour also turns its fill off, which lets the picture of
    // setBackgroundImage show through.
    m_internalTextView->viewport()->setAutoFillBackground(!drawnHere && m_backgroundColor.alpha() != 0);
}

void HPGrowingTextView::setBackgroundImage(const QPixmap &image)
{
    // Colour and border are dropped and the picture is lowered beneath the inner view, whose fill
    // is then off. A second call replaces the first picture; a null one leaves the box without a
    // background.
    setBackgroundColor(ui::colors::clear);
    m_borderWidth = 0;
    delete m_backgroundImageView;
    auto *view = new BackgroundPicture(this);
    view->picture = image;
    view->setGeometry(rect());
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->lower();
    view->show();
    m_backgroundImageView = view;
    update();
}

// A width of 320 with left and right insets of 1 leaves 318 for the inner view. The limits include
// the top and bottom insets, so they are measured again at the end.
void HPGrowingTextView::setContentInset(const ui::EdgeInsets &inset)
{
    m_contentInset = inset;
    const QRect inner(int(inset.left), int(inset.top - inset.bottom), width() - int(inset.left + inset.right),
                      height());
    m_internalTextView->setGeometry(inner);
    if (m_backgroundImageView)
        m_backgroundImageView->setGeometry(inner);
    placePlaceholder();
    setMaxNumberOfLines(m_maxNumberOfLines);
    setMinNumberOfLines(m_minNumberOfLines);
}

Qt::Alignment HPGrowingTextView::textAlignment() const
{
    return m_internalTextView->alignment();
}

void HPGrowingTextView::setTextAlignment(Qt::Alignment alignment)
{
    // Works on a copy of the option and sets it back, so wrapping and other settings survive. The
    // alignment applies to paragraphs that have none of their own.
    QTextOption option = m_internalTextView->document()->defaultTextOption();
    option.setAlignment(alignment);
    m_internalTextView->document()->setDefaultTextOption(option);
}

bool HPGrowingTextView::isEditable() const
{
    return !m_internalTextView->isReadOnly();
}

void HPGrowingTextView::setEditable(bool editable)
{
    m_internalTextView->setReadOnly(!editable);
}

void HPGrowingTextView::setIsCanPaste(bool canPaste)
{
    m_internalTextView->setIsCanPaste(canPaste);
}

// ---- frame -----------------------------------------------------------------------------------

void HPGrowingTextView::setFrame(const QRect &frame)
{
    ui::setFrame(this, frame);
}

void HPGrowingTextView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A height animation moves the inner view itself.
    if (ui::isAnimating(m_internalTextView))
        return;
    const QRect inner(int(m_contentInset.left), 0, width() - int(m_contentInset.left + m_contentInset.right),
                      height());
    m_internalTextView->setGeometry(inner);
    if (m_backgroundImageView)
        m_backgroundImageView->setGeometry(inner);
    placePlaceholder();
}

void HPGrowingTextView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path, so half its width would fall outside the widget: a border of
    // 2 insets the box by 1 on each side.
    const qreal inset = m_borderWidth / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(box, m_cornerRadius, m_cornerRadius);
    if (m_backgroundColor.alpha() != 0)
        p.fillPath(path, m_backgroundColor);
    if (m_borderWidth > 0 && m_borderColor.isValid()) {
        p.setPen(QPen(m_borderColor, m_borderWidth));
        p.drawPath(path);
    }
}

// ---- first responder -------------------------------------------------------------------------

bool HPGrowingTextView::becomeFirstResponder()
{
    // Already editing counts as success and calls no hook. A missing
    // growingTextViewShouldBeginEditing means yes; one that answers false leaves the keyboard and
    // the flag untouched.
    if (isFirstResponder())
        return true;
    setTextColor(m_inputTextColor);
    if (m_delegate.growingTextViewShouldBeginEditing && !m_delegate.growingTextViewShouldBeginEditing(this))
        return false;
    m_firstResponder = true;
    ui::SoftKeyboard::shared().becomeFirstResponder(m_internalTextView);
    if (m_delegate.growingTextViewDidBeginEditing)
        m_delegate.growingTextViewDidBeginEditing(this);
    return true;
}

bool HPGrowingTextView::resignFirstResponder()
{
    // Also reached when another field holds the keyboard: the stale flag is cleared and no hook is
    // called, since there is no editing of this view left to end.
    if (!isFirstResponder()) {
        m_firstResponder = false;
        return true;
    }
    if (m_delegate.growingTextViewShouldEndEditing && !m_delegate.growingTextViewShouldEndEditing(this))
        return false;
    m_firstResponder = false;
    ui::SoftKeyboard::shared().resignFirstResponder(m_internalTextView);
    if (m_delegate.growingTextViewDidEndEditing)
        m_delegate.growingTextViewDidEndEditing(this);
    return true;
}

bool HPGrowingTextView::isFirstResponder() const
{
    // Another field may have taken the keyboard since.
    return m_firstResponder && ui::SoftKeyboard::shared().isFirstResponder(m_internalTextView);
}

void HPGrowingTextView::setInputView(QWidget *view)
{
    ui::SoftKeyboard::shared().setInputView(m_internalTextView, view);
}

QWidget *HPGrowingTextView::inputView() const
{
    return ui::SoftKeyboard::shared().inputView(m_internalTextView);
}

void HPGrowingTextView::reloadInputViews()
{
    ui::SoftKeyboard::shared().reloadInputViews(m_internalTextView);
}

// A release up to 200 outside the view still starts editing: with the left edge at 0, x -150
// counts and x -250 does not.
void HPGrowingTextView::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // A release far outside is a press taken away (a list scrolling under the finger): no tap.
    if (!rect().adjusted(-200, -200, 200, 200).contains(event->position().toPoint()))
        return;
    becomeFirstResponder();
}

// ---- proposed changes ------------------------------------------------------------------------

bool HPGrowingTextView::shouldChange(int location, int length, const QString &replacement)
{
    // Deleting in an empty text is refused before the delegate is asked.
    if (replacement.isEmpty() && !hasText())
        return false;
    // A delegate with this hook decides alone, Return included; the handling below is then
    // skipped.
    if (m_delegate.shouldChangeTextInRange)
        return m_delegate.shouldChangeTextInRange(this, location, length, replacement);
    // A lone line break is taken as the Return key and is not inserted; a longer text containing
    // breaks, such as a paste, passes. Without growingTextViewClickFinish editing ends, which in
    // EditableController confirms the text.
    if (replacement == QLatin1String("\n")) {
        if (m_delegate.growingTextViewClickFinish)
            m_delegate.growingTextViewClickFinish(this);
        else
            resignFirstResponder();
        return false;
    }
    return true;
}
