/*
 * Runs a message input bar: a growing text field with voice, face and send buttons that rides on
 * top of the soft keyboard. The face and voice panels are set as the text field's input view, so
 * they rise and fall through the same keyboard notifications as the ordinary keys. m_keyboardType
 * ties these paths together: 0 is at rest, 1 a close asked for by the bar, 2 a keyboard that came
 * up from rest, 3 a choice made with the face or voice button. It has to be set before the field
 * gains or loses focus, because the notification handlers read it. Edits pass through
 * shouldChangeText and then textDidChange, which together track a stock code being typed and fill
 * the table of matches above the bar. A recording and typed text exclude each other, and an alert
 * asks before either is dropped.
 */
#include "text/SendMsgAndFaceView.h"

#include "core/CommonUtil.h"
#include "core/MTADataStatistics.h"
#include "market/KeyboardDB.h"
#include "market/StockMatchList.h"
#include "platform/AlertView.h"
#include "platform/Animation.h"
#include "platform/IndexPath.h"
#include "platform/InputPalette.h"
#include "platform/KeyWindow.h"
#include "platform/NotificationCenter.h"
#include "platform/SoftKeyboard.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/Toast.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "text/HPGrowingTextView.h"
#include "text/HPTextViewInternal.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QCursor>
#include <QPushButton>
#include <QStyle>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Serves two checks: one inserted piece of text in shouldChangeText and the whole tracked run in
// searchString. Being static, the pattern is built once instead of on each keystroke.
const QRegularExpression &digitRun()
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,6}$"));
    return re;
}

// Has no upper length of its own; textDidChange gives up on a run longer than six characters
// before it is searched.
const QRegularExpression &letterRun()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z]+$"));
    return re;
}

// The bar's round icon buttons: voice, face, and the custom microphone of show type 3. A voice or
// face button that is selected shows the keyboard instead (a tap brings it back). The lines are
// drawn in the button's ButtonText colour, grey unless a screen that gives the bar a ground of its
// own sets one that reads on it.
class IconButton : public QAbstractButton {
public:
    enum class Kind { Voice, Face, Mic };
    IconButton(Kind kind, QWidget *parent) : QAbstractButton(parent), m_kind(kind)
    {
        setFocusPolicy(Qt::NoFocus);
        setCheckable(false);
        QPalette pal = palette();
        pal.setColor(QPalette::ButtonText, ui::colors::textSecondary);
        setPalette(pal);
    }
    bool selected() const { return m_selected; }
    void setSelected(bool on)
    {
        m_selected = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset keeps the ring and its pen inside the widget, and taking the smaller side
        // below keeps the ring a circle in a button that is not square.
        const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
        const QPointF c = r.center();
        const qreal s = std::min(r.width(), r.height());
        const QColor normal = palette().color(QPalette::ButtonText);
        // A pressed button on the default grey takes the matching subdued grey; a colour set by a
        // screen has no such partner, so it is darkened instead.
        const QColor ink = !isDown() ? normal : normal == ui::colors::textSecondary ? ui::colors::textSubdued : normal.darker(125);
        // Returns before m_selected is looked at, so the microphone kind looks the same selected
        // or not.
        if (m_kind == Kind::Mic) {
            p.setPen(Qt::NoPen);
            p.setBrush(ui::colors::recordRing);
            p.drawEllipse(c, s / 2, s / 2);
            drawMic(p, c, s * 0.8, ui::colors::white);
            return;
        }
        p.setPen(QPen(ink, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, s / 2 - 1, s / 2 - 1);
        if (m_selected) {
            // The keyboard: three rows of keys.
            const qreal w = s * 0.56, h = s * 0.36;
            const QRectF k(c.x() - w / 2, c.y() - h / 2, w, h);
            p.drawRoundedRect(k, 2, 2);
            // Two rows of four dots, centred across the keyboard: the columns fall at 0.75/4.5 to
            // 3.75/4.5 of the width, about 17% to 83%, and the rows at about 27% and 60% of the
            // height. The line below them is the space bar, at 78%.
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 4; ++col)
                    p.drawPoint(QPointF(k.left() + w * (col + 0.75) / 4.5, k.top() + h * (row + 0.8) / 3));
            p.drawLine(QPointF(k.left() + w * 0.3, k.bottom() - h * 0.22), QPointF(k.right() - w * 0.3, k.bottom() - h * 0.22));
        } else if (m_kind == Kind::Face) {
            p.setBrush(ink);
            p.drawEllipse(c + QPointF(-s * 0.14, -s * 0.08), 1.6, 1.6);
            p.drawEllipse(c + QPointF(s * 0.14, -s * 0.08), 1.6, 1.6);
            p.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock. From 200 degrees over 140 the arc runs through the bottom to 340, which
            // makes the smile.
            p.drawArc(QRectF(c.x() - s * 0.2, c.y() - s * 0.12, s * 0.4, s * 0.32), 200 * 16, 140 * 16);
        } else {
            drawMic(p, c, s * 0.62, ink);
        }
    }

private:
    // Leaves its own pen and brush set on the painter, so anything drawn after it has to choose
    // its own.
    static void drawMic(QPainter &p, QPointF c, qreal s, const QColor &ink)
    {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(c.x() - s * 0.14, c.y() - s * 0.42, s * 0.28, s * 0.5), s * 0.14, s * 0.14);
        p.setPen(QPen(ink, 1.5));
        p.setBrush(Qt::NoBrush);
        // The lower half of the ellipse, from 180 to 360 degrees, forms the cradle under the
        // capsule; the line after it is the stem.
        p.drawArc(QRectF(c.x() - s * 0.25, c.y() - s * 0.25, s * 0.5, s * 0.45), 180 * 16, 180 * 16);
        p.drawLine(c + QPointF(0, s * 0.2), c + QPointF(0, s * 0.36));
    }

    Kind m_kind;
    bool m_selected = false;
};

// The cast is unchecked, so pass only buttons that were created as IconButton, such as m_btnRecord
// and m_btnAddFace.
IconButton *icon(QAbstractButton *b)
{
    return static_cast<IconButton *>(b);
}

QString buttonStyle(const QColor &background, const QColor &text)
{
    return QStringLiteral("QPushButton{background:%1;color:%2;border:none;padding:0px;}")
        .arg(ui::colors::css(background), ui::colors::css(text));
}

} // namespace

// Each known type returns three phrases, one for each button of the strip. Another type returns an
// empty list, which leaves the button texts as they were.
QStringList SendMsgAndFaceView::quickPhrases(int inputType)
{
    switch (inputType) {
    case 1:
        return {QStringLiteral("为什么突然看好这股票?"), QStringLiteral("是不是收到这股票的消息?"),
                QStringLiteral("这股票炒什么题材的?")};
    case 2:
        return {QStringLiteral("为什么突然删了这股票？"), QStringLiteral("不看好这股票了？"),
                QStringLiteral("是不是听到了什么利空？")};
    case 3:
        return {QStringLiteral("恭喜你又赚钱啦!"), QStringLiteral("什么时候请客?"),
                QStringLiteral("这股票为什么突然大涨?")};
    default:
        return {};
    }
}

SendMsgAndFaceView::SendMsgAndFaceView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    // The geometry comes first because the layout that follows is computed from width() and
    // height().
    setGeometry(frame);
    initSendMsgAndFaceView();
}

SendMsgAndFaceView::~SendMsgAndFaceView()
{
    // Observation ends before anything else, so a keyboard notification raised during the teardown
    // below cannot call back into a half-destroyed bar.
    removeKeyboardObserver();
    if (m_observedSuperview)
        m_observedSuperview->removeEventFilter(this);
    // The panels and the lists live in the keyboard's place and the superview while in use.
    if (m_allFaceView)
        m_allFaceView->setDelegate(nullptr);
    // Delegates and the table's data source are detached before their owners are deleted, so no
    // callback arrives while they go.
    if (m_recordView)
        m_recordView->setDelegate(nullptr);
    if (m_tvStock) {
        m_tvStock->setDataSource(nullptr);
        m_tvStock->setDelegate(nullptr);
    }
    delete m_tvStock.data();
    delete m_defaultInputItemView.data();
    if (m_textView && m_textView->isFirstResponder())
        ui::SoftKeyboard::shared().resignFirstResponder(m_textView->internalTextView());
    // The panels are deleted after the field has given up focus, since one of them may be its
    // input view up to that point.
    delete m_allFaceView.data();
    delete m_recordView.data();
    delete m_alert.data();
}

void SendMsgAndFaceView::initSendMsgAndFaceView()
{
    // The bar's content, built in code.
    m_msgView = new QWidget(this);
    m_msgView->setObjectName(QStringLiteral("msgView"));
    m_msgView->setGeometry(0, 0, width(), height());
    m_msgBackgroundImageView = new QLabel(m_msgView);
    m_msgBackgroundImageView->setGeometry(m_msgView->rect());
    m_msgBackgroundImageView->setScaledContents(true);
    m_msgBackgroundImageView->setStyleSheet(QStringLiteral("background:%1;border-top:1px solid %2;")
                                                .arg(ui::colors::css(ui::colors::inputBarBackground),
                                                     ui::colors::css(ui::colors::inputBarBorder)));
    m_btnRecord = new IconButton(IconButton::Kind::Voice, m_msgView);
    m_btnRecord->setObjectName(QStringLiteral("btnRecord"));
    m_btnRecord->setGeometry(5, 7, 35, 35);
    m_btnAddFace = new IconButton(IconButton::Kind::Face, m_msgView);
    m_btnAddFace->setObjectName(QStringLiteral("btnAddFace"));
    m_btnAddFace->setGeometry(45, 7, 35, 35);
    // The field fills the space between the icons and the send button. In a bar 320 wide it is 320
    // - 85 - 62 = 173 wide and ends at 258, five short of the send button at 263.
    m_textView = new HPGrowingTextView(QRect(85, 7, width() - 85 - 62, 35), m_msgView);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_btnSendMsg = new QPushButton(QStringLiteral("发送"), m_msgView);
    m_btnSendMsg->setObjectName(QStringLiteral("btnSendMsg"));
    m_btnSendMsg->setFocusPolicy(Qt::NoFocus);
    m_btnSendMsg->setGeometry(width() - 57, 7, 52, 35);
    connect(m_btnRecord, &QAbstractButton::clicked, this, &SendMsgAndFaceView::btnRecordAction);
    connect(m_btnAddFace, &QAbstractButton::clicked, this, &SendMsgAndFaceView::btnAddFaceAction);
    connect(m_btnSendMsg, &QAbstractButton::clicked, this, &SendMsgAndFaceView::btnSendMsgAction);

    // The quick-phrase strip, placed in the superview above the bar while it stands raised.
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("defaultInputItemView"));
    strip->setGeometry(0, 0, std::min(width(), 320), 34);
    strip->hide();
    for (int i = 0; i < 3; ++i) {
        auto *item = new QPushButton(strip);
        item->setFocusPolicy(Qt::NoFocus);
        // Equal thirds are only a starting layout: at 320 each slot is 106 wide and each button
        // 102. layoutQuickPhrases replaces it once the phrases are known.
        const int w = strip->width() / 3;
        item->setGeometry(i * w + 2, 2, w - 4, 30);
        QFont f = item->font();
        f.setPixelSize(10);
        item->setFont(f);
        item->setStyleSheet(buttonStyle(ui::colors::quickPhrase, ui::colors::textSubdued));
        connect(item, &QPushButton::pressed, item, [item] {
            item->setStyleSheet(buttonStyle(ui::colors::quickPhrasePressed, ui::colors::textSubdued));
        });
        connect(item, &QPushButton::released, item, [item] {
            // A tap keeps the pressed colour a moment; a finger that left restores it at once.
            const bool inside = item->rect().contains(item->mapFromGlobal(QCursor::pos())) || item->isDown();
            // The button is also the context of the timer below, so the delayed restore is dropped
            // if the button is deleted within the 200 ms.
            const auto restore = [item] { item->setStyleSheet(buttonStyle(ui::colors::quickPhrase, ui::colors::textSubdued)); };
            if (inside)
                QTimer::singleShot(200, item, restore);
            else
                restore();
        });
        connect(item, &QPushButton::clicked, this, [this, item] { inputItemAction(item); });
        m_btnItems[i] = item;
    }
    m_defaultInputItemView = strip;

    addKeyboardObserver();

    // Needs m_textView to exist, and is run again by setTextView whenever another field takes its
    // place.
    attachTextView();

    m_allFaceView = new QMXFaceView(QRect(0, 0, 320, 216), this, QMXFaceView::Orientation::Portrait);
    m_allFaceView->hide();
    m_allFaceView->setDelegate(this);
    m_recordView = new QMXRecordView(QRect(0, 0, 320, 180), this);
    m_recordView->hide();
    m_recordView->setDelegate(this);

    // Has to follow the creation of the face picker, which it resizes in landscape without a null
    // check.
    interfaceChange();
    // A parent passed to the constructor never reaches this class's event(), so the first
    // superview is observed by hand.
    observeSuperview(parentWidget());

    CommonUtil::viewMasksToBounds(m_btnSendMsg, ui::colors::inputBarBorder, 3.5);
    m_textView->setCornerRadius(3.5f);
    m_textView->setBorderColor(ui::colors::inputBarBorder, 0.5f);
    // The bar shows no character count.
    if (m_textView->textCountLabel())
        m_textView->textCountLabel()->hide();
    // The colours hang on the dynamic property "selected", which setBtnSendMsgEnabled writes.
    // Send-ready is therefore a matter of this property and not of the enabled state.
    m_btnSendMsg->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;color:%2;border:none;}"
                       "QPushButton[selected=\"true\"]{background:%3;color:%4;}")
            .arg(ui::colors::css(ui::colors::white), ui::colors::css(ui::colors::textSecondary),
                 ui::colors::css(ui::colors::inputBarSendSelected), ui::colors::css(ui::colors::white)));
    // The property is still unset at this point, so this first call gets past the no-change check
    // and styles the button.
    setBtnSendMsgEnabled(false);
}

void SendMsgAndFaceView::attachTextView()
{
    HPGrowingTextViewDelegate d;
    d.growingTextViewShouldBeginEditing = [](HPGrowingTextView *) { return true; };
    // Runs before an edit is applied and may refuse it, while growingTextViewDidChange runs after
    // it. Stock matching relies on this order: the first notes where a run starts, the second
    // reads the text from there.
    d.shouldChangeTextInRange = [this](HPGrowingTextView *, int location, int length, const QString &r) {
        return shouldChangeText(location, length, r);
    };
    d.growingTextViewDidChange = [this](HPGrowingTextView *) { textDidChange(); };
    d.willChangeHeight = [this](HPGrowingTextView *, float h) { willChangeHeight(h); };
    d.growingTextViewClickFinish = [this](HPGrowingTextView *) { hideFaceViewAndKeyboard(); };
    m_textView->setDelegate(d);
    // Whatever asks the window to end editing (a sheet about to show) puts the face and voice
    // panels away with the keyboard, and the bar comes back to rest.
    ui::SoftKeyboard::shared().setEndEditingHandler(m_textView->internalTextView(),
                                                    [self = QPointer<SendMsgAndFaceView>(this)] {
                                                        if (self)
                                                            self->hideFaceViewAndKeyboard();
                                                    });
}

// Puts a screen's own text view in place of the bar's. Null and the current view are ignored. The
// bar's own field is hidden, not deleted, and a field that sits elsewhere stays visible.
void SendMsgAndFaceView::setTextView(HPGrowingTextView *view)
{
    if (!view || view == m_textView)
        return;
    if (m_textView && m_textView->parentWidget() == m_msgView)
        m_textView->hide();
    // The replaced field's end-editing handler is cleared, otherwise ending its editing would
    // still close this bar.
    if (m_textView)
        ui::SoftKeyboard::shared().setEndEditingHandler(m_textView->internalTextView(), {});
    m_textView = view;
    attachTextView();
}

void SendMsgAndFaceView::interfaceChange()
{
    const QWidget *window = ui::keyWindow();
    // A square window counts as portrait, and so does having no key window, in which case the main
    // screen supplies the size. A window of 812 by 375 is landscape and gives m_phoneWidth 812 and
    // m_phoneHeight 375.
    m_isLandscape = window && window->width() > window->height();
    if (m_isLandscape) {
        m_phoneWidth = std::max(window->width(), window->height());
        m_phoneHeight = std::min(window->width(), window->height());
        m_allFaceView->setGeometry(0, 0, m_phoneWidth, QMXFaceView::kLandscapeHeight);
    } else {
        const QSize screen = window ? window->size() : ui::Window::mainScreenBounds().size();
        m_phoneWidth = screen.width();
        m_phoneHeight = screen.height();
    }
}

// ---- observation -----------------------------------------------------------------------------

void SendMsgAndFaceView::addKeyboardObserver()
{
    // A second registration would make each keyboard notification move the bar twice.
    if (m_isAddObserver)
        return;
    m_isAddObserver = true;
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::SoftKeyboard::WillShowNotification, [this](const platform::Notification &n) {
        keyboardWillShow(n.userInfo.value(ui::SoftKeyboard::FrameEndUserInfoKey).toRect());
    });
    center.addObserver(this, ui::SoftKeyboard::WillHideNotification,
                       [this](const platform::Notification &) { hideKeyboardView(); });
}

void SendMsgAndFaceView::removeKeyboardObserver()
{
    // Drops each observer registered for this bar at once; clearing the flag lets
    // addKeyboardObserver register again.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    m_isAddObserver = false;
}

bool SendMsgAndFaceView::event(QEvent *event)
{
    // The event arrives after the parent has changed, so parentWidget() is already the new one, or
    // null when the bar was taken out.
    if (event->type() == QEvent::ParentChange)
        observeSuperview(parentWidget());
    return QWidget::event(event);
}

void SendMsgAndFaceView::observeSuperview(QWidget *superview)
{
    // The filter leaves the old superview first, otherwise its resizes would go on reaching this
    // bar.
    if (m_observedSuperview)
        m_observedSuperview->removeEventFilter(this);
    m_observedSuperview = superview;
    if (superview)
        superview->installEventFilter(this);
}

bool SendMsgAndFaceView::eventFilter(QObject *watched, QEvent *event)
{
    // The superview turned: the face picker follows its width, flat as in landscape.
    if (watched == m_observedSuperview && event->type() == QEvent::Resize && m_allFaceView
        && m_observedSuperview->width() != m_allFaceView->width())
        m_allFaceView->setGeometry(m_allFaceView->x(), m_allFaceView->y(), m_observedSuperview->width(),
                                   QMXFaceView::kLandscapeHeight);
    // The resize is only watched; passing it on lets the superview handle it as usual.
    return QWidget::eventFilter(watched, event);
}

// ---- the keyboard: rise and drop -------------------------------------------------------------

void SendMsgAndFaceView::keyboardWillShow(const QRect &endFrame)
{
    // Stays false until the slide sets the raised frame. showOrHideFaceView uses the flag to
    // decide whether to ask about a recording.
    m_isShowKeyboard = false;
    platform::NotificationCenter::defaultCenter().post(SendMsgAndFaceWillShowNotification);
    // The end frame is in window coordinates; only its height is used.
    m_keyboardRect = QRect(window() ? mapFrom(window(), endFrame.topLeft()) : endFrame.topLeft(), endFrame.size());
    // From rest, the keyboard came up without the bar's buttons, by a tap in the field for
    // instance. A 3 set earlier by a panel button is kept, because hideKeyboardView treats that
    // case separately.
    if (m_keyboardType == 0) {
        m_lastKeyboardType = 0;
        m_keyboardType = 2;
    }
    const QRect now = ui::frame(this);
    // Remembers the resting frame. It is replaced only by a lower bar, so one that has grown to
    // several lines of text does not become the place to return to.
    if (m_defaultFrame.height() == 0 || m_defaultFrame.height() > now.height())
        m_defaultFrame = now;
    showKeyboardView();
}

void SendMsgAndFaceView::showKeyboardView()
{
    QWidget *superview = parentWidget();
    if (!superview)
        return;
    // The completion may run after the bar is gone, so it checks this guarded pointer first.
    QPointer<SendMsgAndFaceView> self(this);
    QRect target;
    ui::animate(
        kSlideSeconds,
        [this, superview, &target] {
            const QRect f = ui::frame(this);
            // Measured from the superview's bottom and not from the present position, so a change
            // from keyboard to panel of another height lands right. With a superview 667 high, a
            // keyboard of 216 and a bar of 49, y is 667 - 216 - 49 = 402.
            target = QRect(f.x(), superview->height() - m_keyboardRect.height() - f.height(), f.width(), f.height());
            ui::setFrame(this, target);
            m_isShowKeyboard = true;
            // The strip stands above the bar and would be clipped as its child, so it moves into
            // the superview. setParent hides a widget; showOrHideDefaultInputView shows it again
            // below.
            if (m_inputType != 0 && m_defaultInputItemView && m_defaultInputItemView->parentWidget() != superview) {
                m_defaultInputItemView->setParent(superview);
            }
            if (m_inputType != 0 && m_defaultInputItemView) {
                const QRect s = m_defaultInputItemView->geometry();
                m_defaultInputItemView->setGeometry(target.x() + (target.width() - s.width()) / 2, s.y(), s.width(),
                                                    s.height());
            }
            // The table is reparented for the same reason and needs an explicit show(). Both it
            // and the strip are placed after the bar's setFrame, because their positions are read
            // from the bar's frame.
            if (m_monitorInputStock && m_tvStock) {
                if (!m_stockTableAdded || m_tvStock->parentWidget() != superview) {
                    m_tvStock->setParent(superview);
                    m_tvStock->show();
                    m_stockTableAdded = true;
                }
                placeStockTable();
            }
            showOrHideDefaultInputView(false);
        },
        [self](bool) {
            if (!self)
                return;
            self->m_isShowKeyboard = true;
            self->postFrameChange(ui::frame(self));
        });
}

void SendMsgAndFaceView::hideKeyboardView()
{
    // If the field still has focus, the bar stays up and keeps its panel state. Otherwise the
    // icons, the input view and typing are reset here, since hideFaceViewAndKeyboard did not run.
    if (m_keyboardType == 3) {
        // A panel was chosen, and the keyboard went away without the bar closing it (its own Done
        // key, Esc, the screen): the bar comes down all the same, keeping its text, ready for the
        // next opening by any of its ways in.
        if (m_textView->isFirstResponder())
            return;
        icon(m_btnRecord)->setSelected(false);
        icon(m_btnAddFace)->setSelected(false);
        m_textView->setInputView(nullptr);
        setTextInteractive(true);
    } else if (m_keyboardType != 1 && m_keyboardType != 2) {
        // Already at rest: a repeated hide notification must not push the bar down by another
        // keyboard height.
        return;
    }
    // The stock matches stand above the raised bar only: they go with the keyboard, whatever put
    // it away, and take no taps after.
    clearMonitorInputStockWithSearch(true);
    // The type returns to 0 before the slide, so a second notification during it is ignored. The
    // old value is kept for the completion, which needs to know who closed the keyboard.
    m_lastKeyboardType = m_keyboardType;
    m_keyboardType = 0;
    QPointer<SendMsgAndFaceView> self(this);
    ui::animate(
        kSlideSeconds,
        [this] {
            const QRect f = ui::frame(this);
            // Normally the bar drops by the height it was raised: 402 + 216 = 618, the bottom of a
            // superview 667 high for a bar of 49. With m_isOutOfBottom it goes back to the
            // remembered resting y instead.
            const int y = m_isOutOfBottom ? m_defaultFrame.y() : f.y() + m_keyboardRect.height();
            const QRect target(f.x(), y, f.width(), f.height());
            ui::setFrame(this, target);
            postFrameChange(target);
            showOrHideDefaultInputView(true);
        },
        [self](bool) {
            if (!self)
                return;
            self->m_isShowKeyboard = false;
            // Posted only for a close that went through hideFaceViewAndKeyboard, which sets type
            // 1; a keyboard that went away by itself does not announce it.
            if (self->m_lastKeyboardType == 1)
                platform::NotificationCenter::defaultCenter().post(SendMsgAndFaceHideEndNotification);
        });
}

// Carries the bar and its target frame. On rising it is posted when the slide has finished, on
// dropping from inside the animation block, so listeners can move along with the bar.
void SendMsgAndFaceView::postFrameChange(const QRect &frame)
{
    platform::NotificationCenter::defaultCenter().post(
        SendMsgAndFaceDidChangeFrameNotification, nullptr,
        {{SendMsgAndFaceViewKey, QVariant::fromValue<QObject *>(this)}, {SendMsgAndFaceFrameEndUserInfoKey, frame}});
}

void SendMsgAndFaceView::showOrHideDefaultInputView(bool hide)
{
    if (!m_defaultInputItemView)
        return;
    QWidget *strip = m_defaultInputItemView;
    const QRect f = ui::frame(this);
    const QRect s = strip->geometry();
    // The strip sits directly on the bar's top edge: a bar at y 402 and a strip 34 high give 368.
    // The place is updated even when the strip is about to be hidden.
    strip->setGeometry(s.x(), f.y() - s.height(), s.width(), s.height());
    if (hide) {
        strip->hide();
        return;
    }
    if (m_inputType == 0)
        return;
    // While the strip is still a child of the bar it stays hidden, as it would lie outside the
    // bar's bounds; showKeyboardView moves it out first.
    if (strip->parentWidget() != this)
        strip->show();
    // Texts and widths are worked out again only when the type differs from the one last shown,
    // since this runs on each rise of the keyboard.
    if (m_inputType != m_lastInputType) {
        const QStringList titles = quickPhrases(m_inputType);
        for (int i = 0; i < 3 && i < titles.size(); ++i)
            m_btnItems[i]->setText(titles[i]);
        layoutQuickPhrases();
    }
    m_lastInputType = m_inputType;
    strip->raise();
}

void SendMsgAndFaceView::layoutQuickPhrases()
{
    // Each phrase as wide as its text asks, the three shrunk together to the strip when needed.
    const int gap = 3;
    // Three buttons need four gaps, so a strip of 320 leaves 320 - 12 = 308.
    const int room = m_defaultInputItemView->width() - gap * 4;
    int want[3];
    int total = 0;
    for (int i = 0; i < 3; ++i) {
        want[i] = m_btnItems[i]->fontMetrics().horizontalAdvance(m_btnItems[i]->text()) + 8;
        total += want[i];
    }
    // Wishes of 120, 130 and 150 add up to 400, so the scale is 0.77 and the widths 92, 100 and
    // 115; rounding down keeps the sum of 307 within 308. If the wishes add up to 248, nothing
    // shrinks and each button gets 20 of the spare 60.
    const double scale = total > room ? double(room) / total : 1.0;
    const int spare = total > room ? 0 : (room - total) / 3;
    int x = gap;
    for (int i = 0; i < 3; ++i) {
        const int w = int(want[i] * scale) + spare;
        m_btnItems[i]->setGeometry(x, 2, w, 30);
        x += w + gap;
    }
}

// ---- the panels ------------------------------------------------------------------------------

void SendMsgAndFaceView::setTextInteractive(bool on)
{
    // While the voice panel is up the field must keep its focus, since the panel is its input
    // view, yet it may take neither typing nor taps.
    m_textView->setEditable(on);
    m_textView->internalTextView()->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
}

// True puts the face panel in the keyboard's place; false brings back the ordinary keyboard and
// does not close anything. A recording blocks both until the user agrees to delete it.
void SendMsgAndFaceView::showOrHideFaceView(bool show)
{
    if (m_recordView && m_recordView->isHasRecordFile()) {
        if (m_isShowKeyboard)
            showAlert(0, QStringLiteral("删除语音"), QStringLiteral("是否删除当前的语音?"));
        return;
    }
    setTextInteractive(true);
    // Type 3 is set for both directions and before the focus changes, so keyboardWillShow does not
    // take the coming keyboard for one that rose by itself.
    m_lastKeyboardType = m_keyboardType;
    m_keyboardType = 3;
    icon(m_btnAddFace)->setSelected(show);
    if (show) {
        if (icon(m_btnRecord)->selected())
            icon(m_btnRecord)->setSelected(false);
        m_textView->setInputView(m_allFaceView);
    } else {
        m_textView->setInputView(nullptr);
    }
    // From rest, taking focus brings up the chosen input view. When the field already has focus,
    // that would change nothing, so the input view is reloaded in place.
    if (m_lastKeyboardType == 0 && !m_textView->isFirstResponder())
        m_textView->becomeFirstResponder();
    else
        m_textView->reloadInputViews();
}

// Switches between recording and typing. Typed text blocks the way in and a recording blocks the
// way out; each case shows an alert whose tag tells alertDeleteTapped what to delete.
void SendMsgAndFaceView::showOrHideVoiceView(bool show)
{
    if (show) {
        if (m_textView->count() > 0) {
            showAlert(1111, QStringLiteral("删除文字"), QStringLiteral("是否删除当前输入的文字?"));
            return;
        }
        if (icon(m_btnAddFace)->selected())
            icon(m_btnAddFace)->setSelected(false);
        setTextInteractive(false);
        m_lastKeyboardType = m_keyboardType;
        m_keyboardType = 3;
        m_textView->setInputView(m_recordView);
        // Focus alone does not swap the panel of a field that already has it, hence the reload
        // after it in either case.
        if (!m_textView->isFirstResponder())
            m_textView->becomeFirstResponder();
        m_textView->reloadInputViews();
        icon(m_btnRecord)->setSelected(true);
        return;
    }
    if (m_recordView && m_recordView->isHasRecordFile()) {
        showAlert(2222, QStringLiteral("删除语音"), QStringLiteral("是否删除当前的语音?"));
        return;
    }
    // The ordinary keyboard comes back through the face path, which also makes the field editable
    // again. Its own check for a recording cannot stop it, as that case has just returned.
    showOrHideFaceView(false);
    icon(m_btnRecord)->setSelected(false);
}

void SendMsgAndFaceView::btnRecordAction()
{
    // The wish is the opposite of the present selection. A switch held back by an alert leaves the
    // selection unchanged, so running this again after the deletion asks for the same thing.
    const bool requested = !icon(m_btnRecord)->selected();
    showOrHideVoiceView(requested);
    // The delegate hears of the request even when an alert held it back, and hears of it again
    // once the deletion is confirmed.
    if (m_delegate.btnVoiceOnClick)
        m_delegate.btnVoiceOnClick(m_btnRecord, requested);
}

void SendMsgAndFaceView::btnAddFaceAction()
{
    const bool requested = !icon(m_btnAddFace)->selected();
    showOrHideFaceView(requested);
    if (m_delegate.btnAddFaceOnClick)
        m_delegate.btnAddFaceOnClick(m_btnAddFace, requested);
}

void SendMsgAndFaceView::hideFaceViewAndKeyboard()
{
    // Without focus nothing is up, so repeated calls do nothing and a recording is left alone.
    if (!m_textView->isFirstResponder())
        return;
    // Closing the bar discards a recording that has not been cleaned up yet.
    if (m_recordView && m_recordView->isHasRecordFile())
        m_recordView->deleteRecordFile();
    m_lastKeyboardType = 1;
    // Set before the focus is given up, because the hide notification that follows reads it: 1
    // lets the bar drop and makes it announce the end.
    m_keyboardType = 1;
    m_textView->resignFirstResponder();
    icon(m_btnRecord)->setSelected(false);
    icon(m_btnAddFace)->setSelected(false);
    m_isShowKeyboard = false;
    // Back to the ordinary keyboard, so the next tap in the field does not open the panel used
    // last.
    m_textView->setInputView(nullptr);
    setTextInteractive(true);
    clearMonitorInputStockWithSearch(true);
}

bool SendMsgAndFaceView::isFaceAndKeyboardAllHide() const
{
    // The panels are input views of the field, so its focus alone tells whether keyboard or panel
    // is up.
    return !m_textView->isFirstResponder();
}

void SendMsgAndFaceView::showAlert(int tag, const QString &title, const QString &message)
{
    // One alert at a time: an earlier one is deleted before the new one takes its place.
    delete m_alert.data();
    auto *alert = new ui::AlertView(title, message, QStringLiteral("取消"), {QStringLiteral("删除")}, window());
    alert->setTag(tag);
    QPointer<SendMsgAndFaceView> self(this);
    // The alert is given the window and may outlast the bar, hence the guarded pointer. Only the
    // delete button acts; cancel leaves text, recording and icons as they were.
    alert->setClickedCallback([self, tag](ui::AlertView &a, int index) {
        if (self && index == a.firstOtherButtonIndex())
            self->alertDeleteTapped(tag);
    });
    m_alert = alert;
    alert->show();
}

// Removes what stood in the way and then repeats the button's action, which now passes its check.
// Tag 1111 drops the text to reach the voice panel, 2222 the recording to leave it, and 0 the
// recording to reach the faces.
void SendMsgAndFaceView::alertDeleteTapped(int tag)
{
    switch (tag) {
    case 1111:
        m_textView->setText(QString());
        btnRecordAction();
        break;
    case 2222:
        m_recordView->deleteRecordFile();
        btnRecordAction();
        break;
    case 0:
        m_recordView->deleteRecordFile();
        btnAddFaceAction();
        break;
    default:
        break;
    }
}

// ---- sending ---------------------------------------------------------------------------------

void SendMsgAndFaceView::setBtnSendMsgEnabled(bool on)
{
    // A recording whose MP3 is still being written keeps the button tappable, to say so.
    const bool busyVoice = m_recordView && m_recordView->isHasRecordFile();
    // The enabled state and the "selected" look are separate: with a recording present and on
    // false, the button takes taps but looks inactive, and btnSendMsgAction answers with a toast.
    // This line comes before the early return because a recording can change it while the look
    // stays the same.
    m_btnSendMsg->setEnabled(on || busyVoice);
    const QVariant was = m_btnSendMsg->property("selected");
    if (was.isValid() && was.toBool() == on)
        return; // restyling costs more than a keystroke should
    m_btnSendMsg->setProperty("selected", on);
    // Qt does not apply property selectors again when a dynamic property changes, so the style is
    // removed and applied by hand.
    m_btnSendMsg->style()->unpolish(m_btnSendMsg);
    m_btnSendMsg->style()->polish(m_btnSendMsg);
}

bool SendMsgAndFaceView::isSendEnabled() const
{
    return m_btnSendMsg->property("selected").toBool();
}

void SendMsgAndFaceView::btnSendMsgAction()
{
    // Matches are put away first, so the table does not stay open over a message that is being
    // sent.
    clearMonitorInputStockWithSearch(true);
    if (m_recordView && m_recordView->isHasRecordFile()) {
        // An empty name means the MP3 is not ready yet; nothing is sent and the recording is kept.
        const QString name = m_recordView->getMp3FileName();
        if (name.isEmpty()) {
            ui::Toast::show(window(), VoiceBusyToast);
            return;
        }
        if (m_delegate.btnSendMsgOnClick) {
            MTADataStatistics::trackCustomKeyValueEvent(SendEvent, QVariantMap{{QStringLiteral("SendType"), QStringLiteral("发表语音")}});
            m_delegate.btnSendMsgOnClick(m_btnSendMsg, name, true, quint64(m_recordView->recordTimeLength()));
        }
        return;
    }
    const QString trimmed = m_textView->text().trimmed();
    // The trimmed text is written back so that the count passed below belongs to what is sent: "
    // hi " goes out as "hi". Text made of blanks reaches the delegate as an empty string. The
    // field is not emptied here; cleanRecordVoiceFileAndText does that.
    m_textView->setText(trimmed);
    if (m_delegate.btnSendMsgOnClick) {
        MTADataStatistics::trackCustomKeyValueEvent(SendEvent, QVariantMap{{QStringLiteral("SendType"), QStringLiteral("发表文字")}});
        m_delegate.btnSendMsgOnClick(m_btnSendMsg, trimmed, false, quint64(m_textView->count()));
    }
}

// A quick phrase replaces whatever was typed and is sent at once.
void SendMsgAndFaceView::inputItemAction(QPushButton *item)
{
    m_textView->setText(item->text());
    btnSendMsgAction();
}

void SendMsgAndFaceView::cleanRecordVoiceFileAndText()
{
    if (m_recordView)
        m_recordView->deleteRecordFile();
    m_textView->setText(QString());
}

void SendMsgAndFaceView::saveVoiceToCacheWithUrl(const QString &url)
{
    if (m_recordView)
        m_recordView->saveVoiceToCacheWithUrl(url);
}

void SendMsgAndFaceView::QMXRecordViewRecordFinish(bool hasMp3)
{
    // With false the button keeps its inactive look, but stays tappable as long as a recording
    // exists.
    setBtnSendMsgEnabled(hasMp3);
}

void SendMsgAndFaceView::setUserId(const QString &userId)
{
    m_userId = userId;
    if (m_recordView)
        m_recordView->setUserId(userId);
}

// ---- typing ----------------------------------------------------------------------------------

bool SendMsgAndFaceView::shouldChangeText(int location, int, const QString &replacement)
{
    // A special key is let through and reported 100 ms later, giving the edit time to reach the
    // field before observers look at it. It takes no part in stock matching.
    if (m_specialObserverKeyArray.contains(replacement)) {
        QTimer::singleShot(100, this, [replacement] {
            platform::NotificationCenter::defaultCenter().post(SendMsgAndFaceViewSpecialObserverName, nullptr,
                                                               {{SendMsgAndFaceViewSpecialKey, replacement}});
        });
        return true;
    }
    if (m_monitorInputStock && !replacement.isEmpty()) {
        if (digitRun().match(replacement).hasMatch()) {
            // The start is noted only for the first character of a run. After one character of
            // other text, typing "6" at location 1 sets m_stockIndex to 1; the next "0" finds
            // m_inputStock holding "6" and leaves the index alone, so textDidChange reads "60".
            if (m_inputStock.isEmpty()) {
                // 31 marks a run begun with digits and 32 one begun with letters; starting the
                // other kind drops what is left of the former.
                if (m_lastStockInputType == 32)
                    clearMonitorInputStockWithSearch(true);
                m_stockIndex = location;
                m_lastStockInputType = 31;
            }
        } else if (letterRun().match(replacement).hasMatch()) {
            if (m_inputStock.isEmpty()) {
                if (m_lastStockInputType == 31)
                    clearMonitorInputStockWithSearch(true);
                m_stockIndex = location;
                m_lastStockInputType = 32;
            }
        } else if (m_lastStockInputType > 0) {
            // A blank, a Chinese character or any other text ends the run. A deletion has an empty
            // replacement and does not get here, so the run can shrink and be searched again.
            clearMonitorInputStockWithSearch(true);
        }
    }
    // Return is never inserted on this path: the delegate handles it if it wants to, otherwise the
    // bar closes.
    if (replacement == QLatin1String("\n")) {
        if (m_delegate.btnKeyboardClickFinish)
            m_delegate.btnKeyboardClickFinish();
        else
            hideFaceViewAndKeyboard();
        return false;
    }
    return true;
}

void SendMsgAndFaceView::textDidChange()
{
    setBtnSendMsgEnabled(!m_textView->text().isEmpty());
    if (!m_monitorInputStock)
        return;
    const QString text = m_textView->text();
    // Once the run has been deleted its start is no longer inside the text: with index 1 and one
    // character left, 1 < 1 fails and the matches are cleared.
    if (m_stockIndex != kNotFound && m_stockIndex < text.size()) {
        // The run reaches to the end of the text, not to the caret, so a code typed in front of
        // other text picks that text up and usually stops matching.
        m_inputStock = text.mid(qsizetype(m_stockIndex));
        if (m_inputStock.size() > 6)
            clearMonitorInputStockWithSearch(true);
        else
            searchString(m_inputStock);
    } else {
        m_inputStock.clear();
        searchString(QString());
    }
}

void SendMsgAndFaceView::willChangeHeight(float height)
{
    // A screen's own text view grows inside the screen's layout, not the bar's.
    if (m_textView->parentWidget() != m_msgView)
        return;
    // Negative when the field shrinks. Going from 35 to 53 gives 18: field and bar become 18
    // higher and the bar moves up by 18, so its lower edge stays on the keyboard.
    const int d = int(height) - ui::frame(m_textView).height();
    if (d == 0)
        return;
    const QRect t = ui::frame(m_textView);
    ui::setFrame(m_textView, QRect(t.x(), t.y(), t.width(), int(height)));
    const QRect m = ui::frame(m_msgView);
    ui::setFrame(m_msgView, QRect(0, 0, m.width(), m.height() + d));
    m_msgBackgroundImageView->setGeometry(0, 0, m.width(), m.height() + d);
    const QRect f = ui::frame(this);
    const QRect target(f.x(), f.y() - d, f.width(), f.height() + d);
    ui::setFrame(this, target);
    postFrameChange(target);
}

// ---- faces -----------------------------------------------------------------------------------

void SendMsgAndFaceView::faceOnClickWithName(const QString &name)
{
    if (!name.isEmpty())
        m_textView->insertText(name);
}

void SendMsgAndFaceView::faceOnClickBackspace()
{
    HPTextViewInternal *inner = m_textView->internalTextView();
    const auto [location, length] = inner->selectedRange();
    // A selection is removed as a whole, as a keyboard's own backspace would do.
    if (length > 0) {
        inner->replaceRange(location, length, QString());
        return;
    }
    const QString before = m_textView->text().left(location);
    if (before.isEmpty())
        return;
    // A whole face when one of the table ends at the caret; otherwise one character.
    int remove = 1;
    // With "hi[abc]" before the caret, the bracket opens at 2 and, if the table knows "[abc]", 7 -
    // 2 = 5 characters go. An unknown name loses only its closing bracket.
    const qsizetype open = before.lastIndexOf(QLatin1Char('['));
    if (before.endsWith(QLatin1Char(']')) && open >= 0 && m_allFaceView
        && m_allFaceView->faceDictionary().contains(before.mid(open))) {
        remove = int(before.size() - open);
    } else if (before.size() >= 2 && before.back().isLowSurrogate() && before.at(before.size() - 2).isHighSurrogate()) {
        // A character outside the basic plane takes two UTF-16 units; removing one would leave a
        // broken half.
        remove = 2;
    }
    inner->replaceRange(location - remove, remove, QString());
}

// ---- stock matching --------------------------------------------------------------------------

void SendMsgAndFaceView::setMonitorInputStock(bool on)
{
    // Switching in either direction forgets the current run. The table is built when first needed
    // and dropped on switching off, while the database stays open for the next time.
    m_monitorInputStock = on;
    m_stockIndex = kNotFound;
    m_inputStock.clear();
    if (on) {
        m_showStockMaxRow = 2;
        if (!m_tvStock) {
            auto *table = new ui::TableView(parentWidget() ? parentWidget() : this);
            table->setObjectName(QStringLiteral("tvStock"));
            StockMatchLook look;
            look.codeSize = 14;
            look.nameSize = 16;
            look.pinyinSize = 13;
            look.inset = 12;
            look.nameGap = 3;
            look.pinyinWidth = 78;
            look.background = ui::colors::keyboardSearchStrip.lighter(112);
            // The explicit return type hands out a reference to m_queryResult, so the table reads
            // the current matches at each reload without a copy.
            m_stockSource = std::make_unique<StockMatchSource>(
                [this]() -> const QList<StockInformation> & { return m_queryResult; },
                [this](int row) { keyboardSkip(row); }, look, kStockRowHeight, true);
            table->setDataSource(m_stockSource.get());
            table->setDelegate(m_stockSource.get());
            table->setRowHeight(kStockRowHeight);
            table->setGeometry(x(), y(), width(), 0);
            table->hide();
            m_tvStock = table;
            // Tells showKeyboardView that the table still has to be put into the superview and
            // shown.
            m_stockTableAdded = false;
        }
        if (!m_dateBase)
            m_dateBase = KeyboardDB::createDateBase();
        // Switching on resets the mode, so setStockMatchMode has to be called after it.
        m_stockMatchMode = 0;
    } else {
        if (m_tvStock) {
            // deleteLater leaves the table alive until the event loop runs again, so it is cut off
            // from its source first.
            m_tvStock->setDataSource(nullptr);
            m_tvStock->setDelegate(nullptr);
            m_tvStock->deleteLater();
        }
        m_tvStock = nullptr;
        m_queryResult.clear();
    }
}

void SendMsgAndFaceView::setStockMatchMode(int mode)
{
    if (mode == m_stockMatchMode)
        return;
    // Matches already shown are not searched again; the new mode counts from the next search.
    m_stockMatchMode = mode;
    if (!m_dateBase)
        m_dateBase = KeyboardDB::createDateBase();
}

void SendMsgAndFaceView::clearMonitorInputStockWithSearch(bool search)
{
    if (!m_monitorInputStock)
        return;
    // Forgets the run and leaves the field's text alone. The index has to go too, or the next
    // change of the text would pick the old run up again.
    m_lastStockInputType = 0;
    m_stockIndex = kNotFound;
    m_inputStock.clear();
    m_pastInputStock.clear();
    // Searching nothing collapses the table (the last search is forgotten above, so it runs).
    if (search)
        updateQueryResult(QString(), 0);
}

void SendMsgAndFaceView::searchString(const QString &text)
{
    if (text == m_pastInputStock)
        return;
    if (digitRun().match(text).hasMatch()) {
        // Kind 0 goes with digits and kind 2 with letters; a mixed run such as "6a" fits neither
        // and ends the matching.
        updateQueryResult(text, 0);
    } else if (letterRun().match(text).hasMatch()) {
        updateQueryResult(text, 2);
    } else {
        clearMonitorInputStockWithSearch(false);
        updateQueryResult(QString(), 0);
    }
    // Stored last, because the clearing above empties it; the same text arriving again then costs
    // no search.
    m_pastInputStock = text;
}

bool SendMsgAndFaceView::updateQueryResult(const QString &text, int kind)
{
    // Emptied before the query, so an empty text or an absent database leaves no old matches
    // behind.
    m_queryResult.clear();
    if (m_dateBase && !text.isEmpty()) {
        KeyboardSearchOptions options = KeyboardSearchOptions::forMatchMode(m_stockMatchMode, 20);
        options.isQuick = false;
        m_queryResult = m_dateBase->queryStock(text, kind, options);
    }
    if (m_tvStock) {
        // The height follows from the number of matches, so placing comes after the query; the
        // list then starts at its top again.
        placeStockTable();
        m_tvStock->reloadData();
        m_tvStock->setContentOffset(QPointF(0, 0));
    }
    return !m_queryResult.isEmpty();
}

void SendMsgAndFaceView::placeStockTable()
{
    if (!m_tvStock)
        return;
    // With a maximum of 2, five matches give two rows to scroll in, one match gives one row and
    // none gives height 0, which makes the table vanish. The maximum is a double, so it can also
    // leave part of a row showing.
    const int h = int(std::min(m_showStockMaxRow, double(m_queryResult.size())) * kStockRowHeight);
    const QRect bar = ui::frame(this);
    const QRect t = m_tvStock->geometry();
    // The table grows upwards: its lower edge stays m_stockViewIsolationHeight above the bar,
    // while x and width are kept.
    m_tvStock->setGeometry(t.x(), int(bar.y() - h - m_stockViewIsolationHeight), t.width(), h);
    m_tvStock->raise();
}

void SendMsgAndFaceView::keyboardSkip(int row)
{
    // The tapped row is checked against the present matches, which may have changed since the
    // table was drawn.
    if (row < 0 || row >= m_queryResult.size())
        return;
    const StockInformation &stock = m_queryResult.at(row);
    const QString text = m_textView->text();
    const qsizetype start = std::min<qint64>(m_stockIndex, text.size());
    // Everything from the start of the run is replaced by "$name(CODE)$", and text before it is
    // kept. The three values go into one arg() call, so a "%1" typed by the user is not filled in.
    // The string is complete before setText, whose change handling may empty m_queryResult and
    // with it the stock referred to here.
    m_textView->setText(QStringLiteral("%1$%2(%3)$").arg(text.left(start), stock.jc, stock.fdm.toUpper()));
    clearMonitorInputStockWithSearch(true);
}

// ---- layouts ---------------------------------------------------------------------------------

void SendMsgAndFaceView::hideRecordButton(bool hide)
{
    const QRect t = m_textView->geometry();
    if (hide) {
        // isHidden() tells whether the button itself was hidden, so it also holds while the whole
        // bar is not on screen. The check keeps a repeated call from shifting the field twice.
        if (m_btnRecord->isHidden())
            return;
        m_btnRecord->hide();
        // In the standard layout this is 45 - 5 = 40: the field moves from 85 to 45 and becomes 40
        // wider, so its right edge stays. Showing the button again takes back the same amount.
        m_hideRecordChangeWidth = m_btnAddFace->x() - m_btnRecord->x();
        m_textView->setFrame(QRect(t.x() - int(m_hideRecordChangeWidth), t.y(), t.width() + int(m_hideRecordChangeWidth), t.height()));
        m_btnAddFace->move(m_btnRecord->x(), m_btnAddFace->y());
    } else {
        if (!m_btnRecord->isHidden())
            return;
        m_btnRecord->show();
        m_btnAddFace->move(45, m_btnAddFace->y());
        m_textView->setFrame(QRect(t.x() + int(m_hideRecordChangeWidth), t.y(), t.width() - int(m_hideRecordChangeWidth), t.height()));
    }
}

void SendMsgAndFaceView::setShowType(int type)
{
    // Only type 3 changes the layout; other values are ignored and do not undo it.
    if (type != 3)
        return;
    m_btnRecord->hide();
    // The microphone is created once, so repeated calls only lay it out again.
    if (!m_customButton) {
        auto *button = new IconButton(IconButton::Kind::Mic, m_msgView);
        button->setObjectName(QStringLiteral("customButton"));
        ui::setTag(button, kCustomButtonTag);
        connect(button, &QAbstractButton::clicked, this, [this] {
            if (m_delegate.customButtonPressedEvent)
                m_delegate.customButtonPressedEvent(kCustomButtonTag);
        });
        m_customButton = button;
    }
    m_customButton->setGeometry(7, 7, 35, 35);
    m_customButton->show();
    m_btnAddFace->setGeometry(48, 7, 39, 35);
    // A fixed layout, independent of the bar's width: the face button ends at 48 + 39 = 87 and the
    // field reaches from 93 to 252.
    m_textView->setFrame(QRect(93, 7, 159, 31));
    m_textView->setLimitLabelFrameWithTextViewWidth(m_textView->width(), 100);
}

QString SendMsgAndFaceView::removeEmojiFromString(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Works on single UTF-16 units and keeps only the listed ranges. Emoji outside the basic plane
    // are surrogate pairs, in none of the ranges, so both halves go: "a", an emoji and "b" become
    // "ab". Chinese characters and full-width forms stay, but tabs, accented letters such as
    // U+00E9 and Korean syllables are dropped too.
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool keep = (u >= 0x0020 && u <= 0x007E) || (u >= 0x00A0 && u <= 0x00BE) || (u >= 0x2E80 && u <= 0xA4CF)
                          || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF)
                          || (u >= 0x0080 && u <= 0x009F) || (u >= 0x2000 && u <= 0x201F) || u == '\r' || u == '\n';
        if (keep)
            out.append(c);
    }
    return out;
}

ui::TableView *SendMsgAndFaceView::tvStock() const
{
    // Null while stock matching is off.
    return m_tvStock.data();
}

ui::AlertView *SendMsgAndFaceView::currentAlert() const
{
    return m_alert.data();
}
