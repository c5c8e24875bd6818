/*
 * Lets the user pick a stock on a panel over a dim mask and hands the choice to the owning screen.
 * The constructor builds the widgets once and hides them; showTopView clears the last choice and
 * fades the mask in, and removeView fades it out and hides the overlay when the fade ends. A pick
 * travels from the keyboard through keyboardSelectStock into m_fdm and m_jc, which start passes
 * on. The time text is separate: requestTimeInfo must be called for it, as showing the panel does
 * not ask.
 */
#include "pk/StockTeamPKSelectView.h"

#include "pk/PkPalette.h"

#include "core/QMXBaseParserJson.h"
#include "core/TopWarningView.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Gestures.h"
#include "platform/View.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// Paints its own background and a line along the last pixel row, hence height() - 1; at height()
// the line would fall outside the widget.
class SelectPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), pk::colors::teamPanel);
        p.setPen(pk::colors::teamPanelLine);
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
};

QPushButton *panelKey(QWidget *parent, int tag, const QRect &frame, const QString &title, const QString &style)
{
    auto *key = new QPushButton(title, parent);
    key->setGeometry(frame);
    key->setFont(ui::systemFont(15, true));
    key->setStyleSheet(style);
    ui::setTag(key, tag);
    return key;
}

} // namespace

StockTeamPKSelectView::StockTeamPKSelectView(const QRect &frame, QWidget *parent) : QMXBaseView(frame, parent)
{
    setObjectName(QStringLiteral("StockTeamPKSelectView"));
    m_baseView = new SelectPanel;
    m_baseView->setObjectName(QStringLiteral("baseView"));
    m_baseView->resize(frame.width(), PanelHeight);
    auto *title = new QLabel(QStringLiteral("选择你推荐的股票"), m_baseView);
    title->setGeometry(16, 10, frame.width() - 32, 22);
    title->setFont(ui::systemFont(16, true));
    ui::setTextColor(title, pk::colors::teamZero);
    m_keyboardKey = panelKey(m_baseView, 100, QRect(16, 40, frame.width() - 32, 36), QString(),
                             QStringLiteral("QPushButton { background: rgb(9,16,22); border: 1px solid rgb(40,64,84);"
                                            " border-radius: 4px; }"));
    m_stockLabel = new QLabel(m_keyboardKey);
    m_stockLabel->setGeometry(10, 0, m_keyboardKey->width() - 20, 36);
    m_stockLabel->setFont(ui::systemFont(15));
    m_stockLabel->setTextFormat(Qt::PlainText);
    // The label covers most of the key, so it lets mouse events through; otherwise a tap on the
    // stock's name would not reach the key below.
    m_stockLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The key's style sheet would grey a palette colour; the label keeps its own.
    m_stockLabel->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; border: none; }"));
    ui::setTag(m_stockLabel, 101);
    m_hint = new QLabel(QStringLiteral("点击选择股票 ›"), m_keyboardKey);
    QLabel *hint = m_hint;
    hint->setGeometry(m_keyboardKey->width() - 120, 0, 110, 36);
    hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hint->setFont(ui::systemFont(13));
    hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    hint->setStyleSheet(QStringLiteral("QLabel { color: rgb(150,170,186); background: transparent; border: none; }"));
    m_timeLabel = new QLabel(m_baseView);
    // Ends where the spinner begins: in a frame 320 wide it runs from 16 for 268 pixels, to 284,
    // which is also the spinner's left edge.
    m_timeLabel->setGeometry(16, 82, frame.width() - 52, 34);
    m_timeLabel->setWordWrap(true);
    m_timeLabel->setTextFormat(Qt::PlainText);
    m_timeLabel->setFont(ui::systemFont(12));
    ui::setTextColor(m_timeLabel, pk::colors::teamMeta);
    ui::setTag(m_timeLabel, 103);
    m_spinner = new QMXActivityIndicator(m_baseView);
    m_spinner->setGeometry(frame.width() - 36, 88, 20, 20);
    m_spinner->setColor(Qt::white);
    ui::setTag(m_spinner, 104);
    m_startKey = panelKey(m_baseView, 102, QRect(16, 122, frame.width() - 32, 36), QStringLiteral("开 始"),
                          QStringLiteral("QPushButton { color: white; background: rgb(214,70,56); border-radius: 4px; }"));
    connect(m_keyboardKey, &QPushButton::clicked, this, [this] { openKeyboard(); });
    connect(m_startKey, &QPushButton::clicked, this, [this] { start(); });

    m_mask = new QWidget(this);
    m_mask->setObjectName(QStringLiteral("mask"));
    m_mask->setAutoFillBackground(true);
    QPalette pal = m_mask->palette();
    pal.setColor(QPalette::Window, Qt::black);
    m_mask->setPalette(pal);
    m_mask->setGeometry(0, 0, frame.width(), frame.height() + 64);
    // Holds just until the first showing, which sets the mask to 0 and fades it up to MaskAlpha.
    ui::setAlpha(m_mask, 0.3);
    auto *tap = new ui::TapGestureRecognizer(m_mask);
    tap->setTarget([this](ui::GestureRecognizer &) { removeView(); });
    tap->addTo(m_mask);

    m_topView = TopWarningView::initWithView(m_baseView);
    m_topView->setObjectName(QStringLiteral("topView"));
    // The bar must survive its removal, because the next showTopView puts the same object back
    // under this overlay.
    m_topView->setDeleteWhenRemoved(false);
    hide();
}

StockTeamPKSelectView::~StockTeamPKSelectView()
{
    // Between showings the bar has no parent and is this overlay's to free.
    if (m_topView && !m_topView->parent())
        delete m_topView.data();
    // The keyboard is made without a parent here and may outlive this view, so it must stop
    // pointing at it. The QPointer is null if the keyboard has already gone.
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
}

void StockTeamPKSelectView::showTopView()
{
    // Clears the stock but not the time label, which keeps its former text until requestTimeInfo
    // gets an answer.
    cleanText();
    m_showing = true;
    show();
    raise();
    if (m_topView) {
        // Changing the parent hides a widget in Qt, so the explicit show() after it is needed even
        // if the bar was visible before.
        m_topView->setParent(this);
        m_topView->show();
    }
    ui::setAlpha(m_mask, 0);
    ui::animate(0.4, [this] { ui::setAlpha(m_mask, MaskAlpha); });
}

// Starts the spinner and stops it on each of three ways out: an answer, an error, or a request
// that was not sent. A new way out must stop it too.
void StockTeamPKSelectView::requestTimeInfo(const QString &userId)
{
    m_spinner->startAnimating();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqStockTeamPKGetTime(
        this, userId,
        [this](const QVariant &reply) {
            m_timeLabel->setText(QMXBaseParserJson::stringParser(reply.toMap(), QStringLiteral("msg")));
            m_spinner->stopAnimating();
        },
        [this](const QMXHttpError &) {
            m_timeLabel->setText(TimeFailure);
            m_spinner->stopAnimating();
        });
    // With no request object there is nothing to wait for, so this case is treated as a failure at
    // once.
    if (!sent) {
        m_timeLabel->setText(TimeFailure);
        m_spinner->stopAnimating();
    }
}

void StockTeamPKSelectView::removeView()
{
    // Makes a second call harmless: a further tap on the mask during the fade finds m_showing
    // false and does not start another fade or report the close twice.
    if (!m_showing)
        return;
    m_showing = false;
    if (m_topView)
        m_topView->removeView();
    // Gives the fade a fixed starting point, even when the overlay is closed before its 0.4 second
    // fade-in has finished.
    ui::setAlpha(m_mask, MaskAlpha);
    // The fade's end comes 0.45 seconds later, when the overlay may already be destroyed; the
    // guarded pointer lets the callback notice that.
    QPointer<StockTeamPKSelectView> self(this);
    ui::animate(0.45, [this] { ui::setAlpha(m_mask, 0); },
                [self](bool) {
                    if (!self)
                        return;
                    if (self->m_delegate.handleTapForRemoveView)
                        self->m_delegate.handleTapForRemoveView();
                    // The overlay may have been shown again during the fade or by the close
                    // callback. m_showing is then true and hiding it would remove the new showing.
                    if (!self->m_showing)
                        self->hide();
                });
}

void StockTeamPKSelectView::cleanText()
{
    m_stockLabel->clear();
    m_hint->show();
    m_fdm.clear();
    m_jc.clear();
}

void StockTeamPKSelectView::openKeyboard()
{
    // Also true when an earlier keyboard has been destroyed elsewhere, since the pointer then
    // reads null and a new one is set up.
    if (!m_keyboard) {
        m_keyboard = StockKeyboard::createStockKeyboard();
        m_keyboard->setDelegate(this);
        m_keyboard->setIsClickOkDimiss(true);
        m_keyboard->setKeyboardMatchMode(2);
    }
    m_keyboard->showKeyboard();
}

void StockTeamPKSelectView::keyboardSelectStock(const StockInformation &info, int)
{
    // The two-argument arg() fills both places in one pass, so a percent sign in the short name is
    // not taken for a place to fill.
    m_stockLabel->setText(QStringLiteral("%1 %2").arg(info.jc, info.fdm));
    m_hint->hide();
    // The screen hears of the pick before the fields change: inside this callback fdm() and jc()
    // still return the previous choice, so use the arguments.
    if (m_delegate.selectStockResult)
        m_delegate.selectStockResult(info.fdm, info.jc);
    m_fdm = info.fdm;
    m_jc = info.jc;
}

// Checks nothing and leaves the overlay open. The receiver has to handle two empty strings when no
// stock was picked, and to call removeView when it wants the panel closed.
void StockTeamPKSelectView::start()
{
    if (m_delegate.startButtonResult)
        m_delegate.startButtonResult(m_fdm, m_jc);
}
