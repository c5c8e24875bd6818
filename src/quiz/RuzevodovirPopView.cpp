/*
 * Shows a timed pop-up and tells its delegate when the user or the clock has finished with it.
 * showPopViewByType drops the old content, builds new content, grows it into place and starts a
 * one-second repeating timer on the shared game clock. Each tick goes through countDown, and the
 * last one through countOver, which picks the ending by kind. hidePopView fades the view out and
 * frees the content afterwards. The label and button pointers belong to the current content only,
 * so they are replaced or cleared together with it.
 */
#include "quiz/RuzevodovirPopView.h"

#include "quiz/QuizImageView.h"
#include "quiz/QuizPalette.h"

#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/View.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVariantAnimation>

namespace {

const QRect kPopFrame(0, 88, 320, 170);

// The default branch serves kind 0 (Begin), the five-player round, as well as values outside the
// enum.
QString popHeadline(int kind)
{
    switch (kind) {
    case RuzevodovirPopView::BeginSingle:
        return QStringLiteral("单人挑战：答对15题即可过关");
    case RuzevodovirPopView::BeginTwo:
        return QStringLiteral("2人组队：每人答对5题即可过关");
    case RuzevodovirPopView::BeginThree:
        return QStringLiteral("3人组队：每人答对5题即可过关");
    case RuzevodovirPopView::BeginFour:
        return QStringLiteral("4人组队：每人答对5题即可过关");
    case RuzevodovirPopView::Next:
        return QStringLiteral("回答正确！下一题马上来");
    case RuzevodovirPopView::Fail:
        return QStringLiteral("本回合结束");
    case RuzevodovirPopView::Finish:
        return QStringLiteral("恭喜过关！");
    default:
        return QStringLiteral("5人组队：每人答对5题即可过关");
    }
}

QLabel *popLabel(QWidget *parent, const QRect &frame, double size, const QColor &colour, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setGeometry(frame);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(ui::systemFont(size, bold));
    label->setStyleSheet(QStringLiteral("color:%1;background:transparent").arg(ui::colors::css(colour)));
    return label;
}

} // namespace

// Stays hidden until showPopViewByType fills it; there is no content before that.
RuzevodovirPopView::RuzevodovirPopView(QWidget *parent) : QWidget(parent)
{
    setGeometry(kPopFrame);
    hide();
}

// The clock is shared and does not belong to this view, so running timers have to be stopped here.
RuzevodovirPopView::~RuzevodovirPopView()
{
    stopTimers();
}

void RuzevodovirPopView::stopTimers()
{
    GameClock::shared().stop(m_countTimer);
    GameClock::shared().stop(m_finishTimer);
    m_countTimer = 0;
    m_finishTimer = 0;
}

// Builds one kind's widgets as children of a single content widget, so deleting that widget frees
// them all. It takes its size from rect(), so the view must have its full frame when this is
// called.
QWidget *RuzevodovirPopView::loadContent(int kind)
{
    auto *content = new QWidget(this);
    content->setGeometry(rect());
    auto *bg = new QuizImageView(content);
    bg->setGeometry(content->rect());
    bg->setImage(QStringLiteral("ruzevodovir_ranking_tableview_bg"), 150, 150);
    ui::setTag(bg, BackgroundTag);
    QLabel *headline = popLabel(content, QRect(10, 14, 300, 44), 17, quiz::colors::popText, true);
    headline->setText(popHeadline(kind));
    m_countLabel = popLabel(content, QRect(130, 60, 60, 50), 36, quiz::colors::popAccent, true);
    ui::setTag(m_countLabel, CountTag);
    // The old button goes with the old content; kinds without a button must leave this null.
    m_beginButton = nullptr;
    if (kind >= Begin && kind <= BeginFour) {
        m_beginButton = new QPushButton(content);
        m_beginButton->setGeometry(100, 116, 120, 40);
        m_beginButton->setFocusPolicy(Qt::NoFocus);
        // Cannot be pressed during the count; countOver enables it.
        m_beginButton->setEnabled(false);
        m_beginButton->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:8px;background:%1}")
                                         .arg(ui::colors::css(quiz::colors::keyWaiting)));
        // The key's green picture comes when it may be pressed; until then a grey key.
        auto *ground = new QuizImageView(m_beginButton);
        ground->setObjectName(QStringLiteral("beginGround"));
        ground->setGeometry(m_beginButton->rect());
        ground->hide();
        QLabel *title = popLabel(m_beginButton, m_beginButton->rect(), 16, quiz::colors::text, true);
        title->setText(QStringLiteral("开始答题"));
        // The title covers the whole button, so clicks have to fall through it.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        ui::setTag(m_beginButton, BeginButtonTag);
        QObject::connect(m_beginButton, &QPushButton::clicked, this, [this] { beginBtnPressed(); });
    }
    if (kind == Fail) {
        QLabel *line = popLabel(content, QRect(10, 116, 300, 30), 16, quiz::colors::popAccent);
        ui::setTag(line, FailLineTag);
    }
    // Qt keeps a child added to an already visible parent hidden until it is shown explicitly.
    content->show();
    return content;
}

// Can be called while another pop-up is up or fading: timers, content and animations of the
// earlier one are cleared first.
void RuzevodovirPopView::showPopViewByType(int kind)
{
    stopTimers();
    if (m_currentView) {
        m_currentView->hide();
        // Deletion waits for the event loop, because this call may come from a delegate that is
        // still running inside one of the old pop-up's callbacks.
        m_currentView->deleteLater();
    }
    m_currentViewType = kind;
    ui::removeAllAnimations(this);
    // The full frame is restored before loadContent, which lays the content out at 320 by 170.
    // Shrinking to the starting point comes only after that.
    setGeometry(kPopFrame);
    ui::setAlpha(this, 0);
    m_currentView = loadContent(kind);
    show();
    raise();
    // Grows from a point in the middle to its frame.
    QRect point(kPopFrame.center(), QSize(3, 2));
    ui::setFrame(this, point);
    ui::animate(0.2, [this] {
        ui::setFrame(this, kPopFrame);
        ui::setAlpha(this, 1);
    });
    // The 3 is shown at once; ticks then show 2 after one second and 1 after two, and the count is
    // over after three.
    m_countNum = 3;
    m_countLabel->setText(QStringLiteral("3"));
    pulseCount();
    QPointer<RuzevodovirPopView> guard(this);
    // The guard turns null when the view is destroyed, so a late tick does nothing.
    m_countTimer = GameClock::shared().startRepeating(1.0, [guard] {
        if (guard)
            guard->countDown();
    });
}

void RuzevodovirPopView::pulseCount()
{
    // Each number grows to 1.2 times its size over its second, then the next one starts small.
    if (!m_countLabel || !ui::animationsEnabled())
        return;
    // The label owns the animation and is the context of both connections, so nothing touches the
    // label once it has been deleted with its content.
    auto *pulse = new QVariantAnimation(m_countLabel);
    pulse->setStartValue(1.0);
    pulse->setEndValue(1.2);
    pulse->setDuration(1000);
    QLabel *label = m_countLabel;
    // Scales the font and not the widget: halfway, at 1.1, the size is 39.6 points.
    QObject::connect(pulse, &QVariantAnimation::valueChanged, label,
                     [label](const QVariant &v) { label->setFont(ui::systemFont(36 * v.toDouble(), true)); });
    QObject::connect(pulse, &QVariantAnimation::finished, label, [label] { label->setFont(ui::systemFont(36, true)); });
    pulse->start(QAbstractAnimation::DeleteWhenStopped);
}

// Uses the label unchecked: hidePopView stops this timer before it clears the pointer, so a tick
// implies live content.
void RuzevodovirPopView::countDown()
{
    --m_countNum;
    if (m_countNum > 0) {
        m_countLabel->setText(QString::number(m_countNum));
        pulseCount();
        return;
    }
    // The timer is stopped before countOver, whose delegate may show another pop-up at once.
    // Stopping it afterwards would kill the new pop-up's count.
    GameClock::shared().stop(m_countTimer);
    m_countTimer = 0;
    m_countLabel->setText(QString());
    countOver();
}

void RuzevodovirPopView::countOver()
{
    // Copied because the delegate may change the current kind by showing another pop-up.
    const int kind = m_currentViewType;
    if (kind >= Begin && kind <= BeginFour) {
        if (m_countLabel)
            m_countLabel->hide();
        if (m_beginButton) {
            if (auto *ground = m_beginButton->findChild<QuizImageView *>(QStringLiteral("beginGround"))) {
                ground->setImage(QStringLiteral("ruzevodovir_green_btn"));
                ground->show();
                // The picture and the title are siblings inside the button; lowering the picture
                // keeps the title readable on top.
                ground->lower();
            }
            m_beginButton->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent}"));
            m_beginButton->setEnabled(true);
        }
        return;
    }
    if (kind == Next) {
        // Hiding comes before the report, so that a pop-up shown by the delegate is not the one
        // being hidden.
        hidePopView();
        if (m_delegate)
            m_delegate->RuzevodovirPopViewTimeOver(kind);
    } else if (kind == Fail) {
        if (m_delegate)
            m_delegate->RuzevodovirPopViewTimeOver(kind);
    } else if (kind == Finish) {
        QPointer<RuzevodovirPopView> guard(this);
        // Counted from the end of the count, so the report comes about 5.3 seconds after the
        // pop-up appeared.
        m_finishTimer = GameClock::shared().singleShot(2.3, [guard, kind] {
            if (!guard)
                return;
            // This shot has fired, so its id is forgotten before the delegate can start anything
            // new.
            guard->m_finishTimer = 0;
            if (guard->m_delegate)
                guard->m_delegate->RuzevodovirPopViewTimeOver(kind);
        });
    }
}

// Hides first and reports second, as for Next. The clicked button outlives its own signal because
// hidePopView defers the deletion.
void RuzevodovirPopView::beginBtnPressed()
{
    const int kind = m_currentViewType;
    hidePopView();
    if (m_delegate)
        m_delegate->RuzevodovirPopViewTimeOver(kind);
}

// The member pointers are cleared at once, while the content itself stays alive to be seen during
// the fade.
void RuzevodovirPopView::hidePopView()
{
    stopTimers();
    QPointer<RuzevodovirPopView> guard(this);
    QPointer<QWidget> content(m_currentView);
    m_currentView = nullptr;
    m_countLabel = nullptr;
    m_beginButton = nullptr;
    ui::animate(0.2, [this] { ui::setAlpha(this, 0); },
                [guard, content](bool) {
                    if (content)
                        content->deleteLater();
                    // If a new pop-up was loaded during the fade, m_currentView is set again and
                    // the view must stay visible.
                    if (guard && !guard->m_currentView)
                        guard->hide();
                });
}
