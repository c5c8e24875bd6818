/*
 * Builds and runs the writing part of a screen: a fixed-height text view, a bar of keys that rides
 * on the soft keyboard, and the stock keyboard and face panel that feed the same text. setUpEditor
 * has to run first, because the keys, the layout and the input switching use the widgets it
 * creates. Keyboard notifications update one stored top edge, and layoutAccessory places the bar
 * from it. Changing between keyboard, faces and stocks means giving up first responder and taking
 * it again a little later. After a post, an alert leads either back or on to the feed.
 */
#include "text/TextComposerBase.h"

#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"
#include "platform/AlertView.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "toolkit/ComposerColors.h"
#include "platform/SoftKeyboard.h"
#include "platform/Window.h"
#include "text/HPGrowingTextView.h"
#include "text/SendMsgAndFaceView.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

QString TextComposerBase::stockMention(const QString &shortName, const QString &fullCode)
{
    // The two-argument arg() fills both places in one pass, so a short name containing "%2" is
    // left as it is. Only the code is upper-cased: "Abc" and "sh600000" give "$Abc(SH600000)$".
    return QStringLiteral("$%1(%2)$").arg(shortName, fullCode.toUpper());
}

TextComposerBase::TextComposerBase(QWidget *parent) : QMXBaseViewController(parent) {}

StockKeyboard *TextComposerBase::stockKeyboard() const { return m_keyboard.data(); }

ui::AlertView *TextComposerBase::afterPostAlert() const { return m_afterPostAlert.data(); }

TextComposerBase::~TextComposerBase()
{
    // The observers from setUpEditor capture this screen, so they go first; a hide notification
    // caused by the resign below then no longer reaches layoutAccessory.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
    // The bar is a child widget and is destroyed only after this body, so its callbacks are
    // emptied here.
    if (m_msgView)
        m_msgView->setDelegate({});
    if (m_textView && m_textView->isFirstResponder())
        m_textView->resignFirstResponder();
}

// Picks the tallest field, from four lines down to two, that still ends above the accessory bar.
// If that bar starts at 400, top 300 and below 20 give 416 for four lines and 396 for three, so
// the result is 76. Two lines (56) are returned even when they do not fit.
int TextComposerBase::fieldHeight(int top, int below)
{
    const int barTop = ui::Window::mainScreenBounds().height() - ui::SoftKeyboard::kPortraitHeight - kAccessoryHeight;
    int lines = 4;
    while (lines > 2 && top + 16 + 20 * lines + below > barTop)
        --lines;
    return 16 + 20 * lines;
}

void TextComposerBase::setUpEditor(const QRect &frame, qint64 limit, const QString &placeholder, bool showCount)
{
    m_textView = new HPGrowingTextView(frame, this);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setBorderColor(Qt::transparent, 1);
    m_textView->setMaxTextLimitCount(limit);
    // Minimum and maximum get the same count, so the field does not grow while typing; a frame too
    // low for a line still counts as one.
    const int lines = std::max(1, HPGrowingTextView::linesForLayoutHeight(frame.height()));
    m_textView->setMinNumberOfLines(lines);
    m_textView->setMaxNumberOfLines(lines);
    m_textView->setPlaceHolder(placeholder);
    // Repeats the constructor's frame after the line limits, so the requested rectangle has the
    // last word.
    m_textView->setFrame(frame);
    if (QLabel *count = m_textView->textCountLabel())
        count->setVisible(showCount);
    // Kept so that the ordinary input can be put back after the face panel has replaced it.
    m_inputView = m_textView->inputView();

    // The bar lends its face picker and stock matching; it stays out of sight behind the screen.
    m_msgView = new SendMsgAndFaceView(QRect(0, height() - 49, ui::metrics::screenWidth, 49), this);
    m_msgView->setObjectName(QStringLiteral("msgView"));
    m_msgView->setStockViewIsolationHeight(kStockViewIsolation);
    m_msgView->setTextView(m_textView);
    m_msgView->setMonitorInputStock(true);
    m_msgView->hide();

    m_accessory = new QWidget(this);
    m_accessory->setObjectName(QStringLiteral("accessoryBar"));
    m_accessory->setAutoFillBackground(true);
    QPalette palette = m_accessory->palette();
    palette.setColor(QPalette::Window, ui::colors::composerAccessory);
    m_accessory->setPalette(palette);
    m_accessory->resize(ui::metrics::screenWidth, kAccessoryHeight);
    auto *line = new QFrame(m_accessory);
    line->setGeometry(0, 0, ui::metrics::screenWidth, 1);
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, ui::colors::composerAccessoryLine);
    line->setPalette(linePalette);

    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::SoftKeyboard::WillShowNotification, [this](const platform::Notification &n) {
        const QRect end = n.userInfo.value(ui::SoftKeyboard::FrameEndUserInfoKey).toRect();
        // The end frame is read in window coordinates and converted to this widget's own: 500 in
        // the window becomes 436 if the screen starts at 64. A value of -1 stands for no keyboard.
        m_keyboardTop = window() ? mapFrom(window(), end.topLeft()).y() : -1;
        layoutAccessory();
    });
    center.addObserver(this, ui::SoftKeyboard::WillHideNotification, [this](const platform::Notification &) {
        m_keyboardTop = -1;
        layoutAccessory();
    });
    layoutAccessory();
}

// A non-empty selectedIcon marks the face key: it becomes checkable and is remembered in
// m_btnFace, where a later such key would replace it.
QPushButton *TextComposerBase::addAccessoryKey(const QString &objectName, const QString &icon,
                                               const QString &selectedIcon, const QString &text, int x)
{
    auto *key = new QPushButton(m_accessory);
    key->setObjectName(objectName);
    key->setFlat(true);
    // Keeps a tap on the key from taking the focus away from the text view.
    key->setFocusPolicy(Qt::NoFocus);
    key->setGeometry(x, 0, kAccessoryKeySide, kAccessoryKeySide);
    key->setToolTip(text);
    const QImage normal = CommonUtil::bundleImage(icon);
    if (normal.isNull()) {
        key->setText(text);
    } else {
        QIcon pictures(QPixmap::fromImage(normal));
        if (!selectedIcon.isEmpty()) {
            key->setCheckable(true);
            const QImage selected = CommonUtil::bundleImage(selectedIcon);
            if (!selected.isNull())
                pictures.addPixmap(QPixmap::fromImage(selected), QIcon::Normal, QIcon::On);
        }
        key->setIcon(pictures);
        // The logical size, not the pixel size: an 88-pixel picture with ratio 2 is drawn at 44.
        key->setIconSize(normal.deviceIndependentSize().toSize());
    }
    // Stands outside the picture branch so that the face key also toggles when its picture is
    // missing and it shows text.
    if (!selectedIcon.isEmpty()) {
        key->setCheckable(true);
        m_btnFace = key;
    }
    key->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    return key;
}

void TextComposerBase::layoutAccessory()
{
    // A resize can arrive before setUpEditor has made the bar.
    if (!m_accessory)
        return;
    // A keyboard top outside this widget counts as none. With height 600, a top of 350 puts the
    // bar's lower edge at 350, while -1 or 700 puts it at 600.
    const int bottom = m_keyboardTop >= 0 && m_keyboardTop <= height() ? m_keyboardTop : height();
    m_accessory->move(0, bottom - kAccessoryHeight);
    m_accessory->raise();
}

void TextComposerBase::resizeEvent(QResizeEvent *event)
{
    QMXBaseViewController::resizeEvent(event);
    layoutAccessory();
}

void TextComposerBase::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    if (m_msgView) {
        // The bar answers this screen again (it was cleared when the screen left for good).
        SendMsgAndFaceViewDelegate d;
        // An empty function rather than none, because without one the bar closes itself on return.
        d.btnKeyboardClickFinish = [] {}; // the return key is a line end in a post
        m_msgView->setDelegate(d);
    }
    // Takes the focus on the first appearance only; coming back from another screen does not raise
    // the keyboard by this path.
    if (!m_shown && m_textView) {
        m_shown = true;
        m_textView->becomeFirstResponder();
    }
}

void TextComposerBase::mousePressEvent(QMouseEvent *event)
{
    hideFaceAndKeyboard();
    QMXBaseViewController::mousePressEvent(event);
}

void TextComposerBase::hideFaceAndKeyboard()
{
    if (m_btnFace)
        m_btnFace->setChecked(false);
    if (m_textView) {
        // Restored before resigning, so the next focus brings the ordinary keyboard and not the
        // face panel.
        m_textView->setInputView(m_inputView);
        if (m_textView->isFirstResponder())
            m_textView->resignFirstResponder();
    }
    if (m_msgView)
        m_msgView->hideFaceViewAndKeyboard();
}

void TextComposerBase::focusTextLater(int ms)
{
    // With this screen as context, the timer does not fire once the screen is destroyed; a hidden
    // screen is skipped too.
    QTimer::singleShot(ms, this, [this] {
        if (m_textView && isVisible())
            m_textView->becomeFirstResponder();
    });
}

// ---- stocks and faces ---------------------------------------------------------------------------

void TextComposerBase::insertStockAction(bool presentModally)
{
    // Created on first use and kept for later calls.
    if (!m_keyboard) {
        m_keyboard = StockKeyboard::createStockKeyboardWithMatchMode(5);
        m_keyboard->setIsSaveQueryToHistory(true);
        m_keyboard->setIsShowQueryHistory(true);
        m_keyboard->setIsSpeakSkip(true);
        m_keyboard->setIsClickOkDimiss(true);
        m_keyboard->setDelegate(this);
    }
    if (m_textView->isFirstResponder())
        m_textView->resignFirstResponder();
    if (presentModally) {
        m_keyboard->showKeyboardForPresentModal();
        pagePresentModalViewController(m_keyboard);
        return;
    }
    // Waits for a later turn of the event loop, after the resign above; the keyboard is checked
    // again because it may be gone by then.
    QTimer::singleShot(10, this, [this] {
        if (m_keyboard)
            m_keyboard->showKeyboard();
    });
}

// A pick without a short name or code inserts nothing, which avoids a mention with an empty part.
void TextComposerBase::keyboardSelectStock(const StockInformation &info, int position)
{
    Q_UNUSED(position)
    if (info.jc.isEmpty() || info.fdm.isEmpty())
        return;
    m_textView->insertText(stockMention(info.jc, info.fdm));
}

// Typing resumes whether or not a stock was picked.
void TextComposerBase::keyboardDismiss(bool afterPick)
{
    Q_UNUSED(afterPick)
    focusTextLater(10);
}

void TextComposerBase::hideFaceView()
{
    if (!m_btnFace || !m_textView)
        return;
    // The key's own click has already toggled it when it is checkable.
    if (m_textView->isFirstResponder())
        m_textView->resignFirstResponder();
    // The key's checked state decides: checked gives the bar's face panel, unchecked the saved
    // input view. The change is made between resigning and refocusing, so the field comes back
    // with the new input.
    m_textView->setInputView(m_btnFace->isChecked() ? static_cast<QWidget *>(m_msgView->allFaceView())
                                                    : m_inputView.data());
    focusTextLater(10);
}

// ---- after a post -------------------------------------------------------------------------------

void TextComposerBase::markFeedForRefresh()
{
    QMXCache::shareQMXCache().putValueToParamDictionary(RefreshHeaderModel, true, RefreshHeaderModel);
}

void TextComposerBase::showAfterPostAlert()
{
    // A second call while the alert still exists does nothing.
    if (m_afterPostAlert)
        return;
    auto *alert = new ui::AlertView(AfterPostTitle, QString(), GoToFeedTitle, {StayTitle});
    alert->setObjectName(QStringLiteral("afterPostAlert"));
    // The alert is not a child of this screen and can outlive it, hence the guarded pointer
    // instead of a bare one.
    alert->setClickedCallback([guard = QPointer<TextComposerBase>(this)](ui::AlertView &, int index) {
        if (guard)
            guard->afterPostAlertClicked(index);
    });
    m_afterPostAlert = alert;
    alert->show();
}

// Any index except 0 takes the normal way back; 0 goes on to the feed.
void TextComposerBase::afterPostAlertClicked(int index)
{
    m_isShowBackAlertView = false;
    if (index != 0) {
        backAction();
        return;
    }
    // Back to the screen below without a slide, then the whole feed from there.
    if (m_msgView)
        m_msgView->setDelegate({});
    // Fetched before going back, since this screen may no longer have a controller once it has
    // been popped. Afterwards the top controller is the screen underneath, and that one makes the
    // jump to FeedScreen.
    ui::NavigationController *nav = navigationController();
    goBackWithAnimated(false);
    if (nav && nav->topViewController()) {
        if (auto *below = qobject_cast<QMXBaseViewController *>(nav->topViewController()))
            below->pageToOrBackWithName(FeedScreen);
    }
}
