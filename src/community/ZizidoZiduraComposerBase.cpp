/*
 * Runs the editing half of a community composer: typed text, picked topics, stock mentions and
 * faces meet in one text view, and the send key doubles as a countdown display. setUpEditor must
 * run before the layout, wait-rule and text methods, since they use the widgets it creates.
 * Pickers report back through delegate callbacks, and m_isHasHeader carries a typed "#" or "$"
 * over to the insertion that follows. An accepted post goes through takePostReply, which stores
 * the time that secondsToWait later measures from. Sending and leaving are left to the subclass
 * through sendAction and backAction.
 */
#include "community/ZizidoZiduraComposerBase.h"

#include "community/CommunityTitleBar.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/VeDateUtil.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"
#include "platform/AlertView.h"
#include "platform/Fonts.h"
#include "platform/NavigationController.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "platform/UserDefaults.h"

#include <QFrame>
#include <QIcon>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace {

const QColor kComposerToolbarBackground(242, 242, 242);
const QColor kComposerToolbarLine(179, 179, 179);
constexpr int kComposerTextTop = 74;
constexpr int kComposerTextHeight = 150;
// Used both to write and to read the stored post time; if the two differed, the time could not be
// parsed and no wait would apply.
const QString kComposerTimeFormat = QStringLiteral("yyyyMMddHHmmss");
const QString kComposerShareParamModel = QStringLiteral("ZizidoZiduraShareParam");

// The function-local static is built on first use and serves every composer. While it is empty,
// now() falls back to the local wall clock.
ZizidoZiduraComposerBase::Clock &composerClock()
{
    static ZizidoZiduraComposerBase::Clock c;
    return c;
}

} // namespace

ZizidoZiduraComposerBase::ZizidoZiduraComposerBase(QWidget *parent) : QMXBaseViewController(parent), m_sendTitle(SendTitle)
{
}

ZizidoZiduraComposerBase::~ZizidoZiduraComposerBase()
{
    // The keyboard holds this composer as its delegate and may outlive it, so the link is cut
    // here. The QPointer is null if the keyboard was never made or is already gone.
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
}

void ZizidoZiduraComposerBase::setClock(Clock c) { composerClock() = std::move(c); }

QDateTime ZizidoZiduraComposerBase::now()
{
    return composerClock() ? composerClock()() : VeDateUtil::nowWallClock();
}

void ZizidoZiduraComposerBase::stampPostTime()
{
    platform::UserDefaults::standard().setString(LastTimeKey, now().toString(kComposerTimeFormat));
    platform::UserDefaults::standard().synchronize();
}

// ---- rules --------------------------------------------------------------------------------------

QString ZizidoZiduraComposerBase::lengthRefusal(const QString &text, int maxLength, const QString &tooLong)
{
    // The limits apply to the length CommonUtil counts, not to QString's code units. Zero is
    // tested before the minimum, otherwise an empty text would get the TooShort message.
    const int length = CommonUtil::getChineseLength(text);
    if (length == 0)
        return EmptyText;
    if (length < kMinLength)
        return TooShort;
    if (length > maxLength)
        return tooLong;
    return QString();
}

int ZizidoZiduraComposerBase::secondsToWait(const QString &stored, const QDateTime &at)
{
    const QDateTime last = VeDateUtil::parseWallClock(stored, kComposerTimeFormat);
    if (!last.isValid() || !at.isValid())
        return 0;
    // The distance counts in both directions, so a clock set back after the post still gives a
    // wait of bounded length. With 45 seconds either way the answer is 120 - 45 = 75.
    const qint64 d = qAbs(last.secsTo(at));
    return d >= 1 && d < kWaitSeconds ? int(kWaitSeconds - d) : 0;
}

QString ZizidoZiduraComposerBase::deleteFromEnd(const QString &text)
{
    if (text.isEmpty())
        return text;
    // A face token is text in square brackets. "好[哈哈]" has its last "[" at 1, so "好" remains; a
    // "]" with no "[" before it falls through and goes as a single character.
    if (text.endsWith(QLatin1Char(']'))) {
        const qsizetype open = text.lastIndexOf(QLatin1Char('['));
        if (open >= 0)
            return text.left(open);
    }
    // A character outside the basic plane is two code units; it goes whole.
    const qsizetype cut = text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate()
                                  && text.at(text.size() - 2).isHighSurrogate()
                              ? 2
                              : 1;
    return text.left(text.size() - cut);
}

// ---- the editor ---------------------------------------------------------------------------------

void ZizidoZiduraComposerBase::setUpEditor(const QString &title, int stockX, int topicX, int faceX)
{
    setCanDragBack(true);
    community::setScreenBackground(this, ui::colors::white);
    CommunityTitleBar bar = CommunityTitleBar::create(this, title);
    connect(bar.back, &QPushButton::clicked, this, [this] { backAction(); });
    m_btnSend = bar.addRightButton(m_sendTitle);
    m_btnSend->setObjectName(QStringLiteral("btnSend"));
    connect(m_btnSend, &QPushButton::clicked, this, [this] { sendAction(); });

    m_textView = new QPlainTextEdit(this);
    m_textView->setObjectName(QStringLiteral("textView"));
    // Posts are mostly Chinese: a face with the Chinese characters first spares the editor a font
    // fallback for each of them when it lays a long text out again on every key.
    QFont font = ui::systemFont(16);
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), font.family()});
    m_textView->setFont(font);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setPlaceholderText(QStringLiteral("说说你的观点..."));
    m_textView->setTabChangesFocus(true);

    // The toolbar above the keyboard: a grey strip with a line on top and its keys.
    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setAutoFillBackground(true);
    QPalette palette = m_toolbar->palette();
    palette.setColor(QPalette::Window, kComposerToolbarBackground);
    m_toolbar->setPalette(palette);
    auto *line = new QFrame(m_toolbar);
    line->setGeometry(0, 0, ui::metrics::screenWidth, 1);
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, kComposerToolbarLine);
    line->setPalette(linePalette);
    m_btnStock = addToolbarKey(QStringLiteral("btnStock"), QStringLiteral("zizidozidura_new_icon_2"),
                               QStringLiteral("股票"), stockX);
    connect(m_btnStock, &QPushButton::clicked, this, &ZizidoZiduraComposerBase::insertStockAction);
    m_btnTopic = addToolbarKey(QStringLiteral("btnTopic"), QStringLiteral("zizidozidura_new_icon_3"),
                               QStringLiteral("话题"), topicX);
    connect(m_btnTopic, &QPushButton::clicked, this, [this] { insertTopicAction(true); });
    m_btnFace = addToolbarKey(QStringLiteral("btnFace"), QStringLiteral("zizidozidura_new_icon_4"),
                              QStringLiteral("表情"), faceX);
    // The button flips its checked state before it emits clicked, so hideFaceView already finds
    // the new state.
    m_btnFace->setCheckable(true);
    {
        // Selected, the key shows the keyboard picture: a tap goes back to typing.
        const QImage normal = CommonUtil::bundleImage(QStringLiteral("zizidozidura_new_icon_4"));
        const QImage selected = CommonUtil::bundleImage(QStringLiteral("zizidozidura_new_icon_5"));
        // The two-state icon needs both pictures. With one missing, the key keeps the icon or text
        // addToolbarKey gave it.
        if (!normal.isNull() && !selected.isNull()) {
            QIcon icon;
            icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal, QIcon::Off);
            icon.addPixmap(QPixmap::fromImage(selected), QIcon::Normal, QIcon::On);
            m_btnFace->setIcon(icon);
        }
    }
    connect(m_btnFace, &QPushButton::clicked, this, &ZizidoZiduraComposerBase::hideFaceView);
    connect(m_textView->document(), &QTextDocument::contentsChange, this, &ZizidoZiduraComposerBase::textEdited);

    m_faceView = new QMXFaceView(QRect(0, 0, ui::metrics::screenWidth, kFaceHeight), this,
                                 QMXFaceView::Orientation::Portrait);
    m_faceView->setDelegate(this);
    m_faceView->hide();

    m_countdown = new QTimer(this);
    m_countdown->setInterval(1000);
    connect(m_countdown, &QTimer::timeout, this, &ZizidoZiduraComposerBase::countdownTick);
}

QPushButton *ZizidoZiduraComposerBase::addToolbarKey(const QString &objectName, const QString &icon,
                                                     const QString &text, int x)
{
    auto *key = new QPushButton(m_toolbar);
    key->setObjectName(objectName);
    key->setFlat(true);
    key->setGeometry(x, 0, kToolbarHeight, kToolbarHeight);
    key->setToolTip(text);
    const QImage picture = CommonUtil::bundleImage(icon);
    if (picture.isNull()) {
        key->setText(text);
    } else {
        key->setIcon(QIcon(QPixmap::fromImage(picture)));
        key->setIconSize(picture.deviceIndependentSize().toSize());
    }
    key->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    return key;
}

// The toolbar's place depends on whether the face picker is visible, so callers show or hide the
// picker first. At height 568 the text view spans 74 to 283, and the toolbar starts at 524, or at
// 568 - 216 - 44 = 308 with the picker up.
int ZizidoZiduraComposerBase::layoutInputArea()
{
    const int extra = height() > 480 ? 59 : 0;
    m_textView->setGeometry(10, kComposerTextTop, ui::metrics::screenWidth - 20, kComposerTextHeight + extra);
    const int bottom = m_faceView->isVisible() ? height() - kFaceHeight : height();
    m_toolbar->setGeometry(0, bottom - kToolbarHeight, ui::metrics::screenWidth, kToolbarHeight);
    m_faceView->move(0, height() - kFaceHeight);
    // At height 480 with the picker up, the toolbar starts at 220 while the text view reaches 224,
    // so the toolbar has to lie on top.
    m_toolbar->raise();
    return m_textView->geometry().bottom() + 1;
}

void ZizidoZiduraComposerBase::viewWillDisappear(bool animated)
{
    stopCountdown();
    QMXBaseViewController::viewWillDisappear(animated);
}

QVariant ZizidoZiduraComposerBase::shareParam(const QString &key) const
{
    return QMXCache::shareQMXCache().getValueFromModelDictionary(kComposerShareParamModel, key);
}

// ---- the 120-second rule ------------------------------------------------------------------------

void ZizidoZiduraComposerBase::applyWaitRule()
{
    stopCountdown();
    // Worked out from the stored time, not from the old m_timeLeft, so time spent away from the
    // screen counts. A post 50 seconds ago gives 70.
    m_timeLeft = secondsToWait(platform::UserDefaults::standard().string(LastTimeKey), now());
    if (m_timeLeft == 0) {
        m_btnSend->setText(m_sendTitle);
        return;
    }
    m_btnSend->setText(QString::number(m_timeLeft));
    m_countdown->start();
}

void ZizidoZiduraComposerBase::stopCountdown()
{
    if (m_countdown)
        m_countdown->stop();
}

bool ZizidoZiduraComposerBase::countdownRunning() const { return m_countdown && m_countdown->isActive(); }

void ZizidoZiduraComposerBase::countdownTick()
{
    // From 3 the key shows 2, then 1, and the third tick ends the wait. A talkie is refused while
    // m_timeLeft is not 0, so number and label change together.
    if (m_timeLeft <= 1) {
        m_timeLeft = 0;
        m_btnSend->setText(SendTitle);
        stopCountdown();
        return;
    }
    --m_timeLeft;
    m_btnSend->setText(QString::number(m_timeLeft));
}

// ---- text ---------------------------------------------------------------------------------------

void ZizidoZiduraComposerBase::insertAtCursor(const QString &text)
{
    if (text.isEmpty())
        return;
    m_textView->textCursor().insertText(text);
}

// Replaces the whole text with textEdited switched off. The document signals during setPlainText,
// so the flag only has to cover that call; without it a new text of one character, such as "#",
// could open a picker. The undo history is cleared and the cursor returns to the start.
void ZizidoZiduraComposerBase::setTextQuietly(const QString &text)
{
    m_quiet = true;
    m_textView->setPlainText(text);
    m_quiet = false;
}

void ZizidoZiduraComposerBase::textEdited(int position, int removed, int added)
{
    // Only a plain insertion of one code unit counts as typing. Longer pastes, inserted mentions
    // and typing over a selection open nothing.
    if (m_quiet || removed != 0 || added != 1)
        return;
    const QChar typed = m_textView->document()->characterAt(position);
    // The typed character stays; the picker or the stock keyboard opens a moment later.
    if (typed == QLatin1Char('#')) {
        QTimer::singleShot(100, this, [this] { insertTopicAction(false); });
    } else if (typed == QLatin1Char('$')) {
        // Set here because insertStockAction, unlike insertTopicAction, is not told which route
        // opened it.
        m_isHasHeader = true;
        QTimer::singleShot(100, this, &ZizidoZiduraComposerBase::insertStockAction);
    }
}

void ZizidoZiduraComposerBase::insertTopicAction(bool fromToolbar)
{
    m_isHasHeader = !fromToolbar;
    auto *picker = new ZizidoZiduraInsertTopicVC;
    picker->setDelegate(this);
    picker->setTitleText(QStringLiteral("插入话题"));
    pagePresentModalViewController(picker);
}

void ZizidoZiduraComposerBase::insertTopicForString(const QString &text)
{
    // With "#abc#" after a typed "#", mid(1) inserts "abc#", so the text reads "#abc#" and not
    // "##abc#".
    insertAtCursor(m_isHasHeader ? text.mid(1) : text);
    m_isHasHeader = false;
}

void ZizidoZiduraComposerBase::dismissTopicViewController(bool chosen)
{
    // A cancelled picker leaves the typed "#" as ordinary text. After a choice the flag is left
    // for insertTopicForString, which clears it itself.
    if (!chosen)
        m_isHasHeader = false;
    m_textView->setFocus();
}

StockKeyboard *ZizidoZiduraComposerBase::stockKeyboard() const { return m_keyboard.data(); }

void ZizidoZiduraComposerBase::insertStockAction()
{
    // Made on first use and then reused; if the keyboard has been deleted meanwhile, the QPointer
    // is null and a new one is set up.
    if (!m_keyboard) {
        m_keyboard = StockKeyboard::createStockKeyboardWithMatchMode(5);
        m_keyboard->setIsSaveQueryToHistory(true);
        m_keyboard->setIsShowQueryHistory(true);
        m_keyboard->setIsSpeakSkip(true);
        m_keyboard->setIsClickOkDimiss(true);
        m_keyboard->setDelegate(this);
    }
    m_textView->clearFocus();
    m_keyboard->showKeyboard();
}

void ZizidoZiduraComposerBase::keyboardSelectStock(const StockInformation &info, int position)
{
    Q_UNUSED(position)
    if (info.jc.isEmpty() || info.fdm.isEmpty())
        return;
    // Built without the leading dollar to fit both routes: jc "ABC" and fdm "sz01" give
    // "ABC(SZ01)$".
    const QString mention = QStringLiteral("%1(%2)$").arg(info.jc, info.fdm.toUpper());
    // After a typed "$" that dollar opens the mention already.
    insertAtCursor(m_isHasHeader ? mention : QStringLiteral("$") + mention);
    m_isHasHeader = false;
}

void ZizidoZiduraComposerBase::keyboardDismiss(bool afterPick)
{
    if (!afterPick)
        m_isHasHeader = false;
    m_textView->setFocus();
}

void ZizidoZiduraComposerBase::faceOnClickWithName(const QString &name) { insertAtCursor(name); }

void ZizidoZiduraComposerBase::faceOnClickBackspace()
{
    // Deletes at the end of the text wherever the cursor stands. Replacing the text resets the
    // cursor, hence the move to the end afterwards.
    setTextQuietly(deleteFromEnd(m_textView->toPlainText()));
    m_textView->moveCursor(QTextCursor::End);
}

// Follows the face key's checked state, so it shows the picker as well as hiding it. The layout
// comes after that change because it reads the picker's visibility.
void ZizidoZiduraComposerBase::hideFaceView()
{
    m_faceView->setVisible(m_btnFace->isChecked());
    if (m_faceView->isVisible())
        m_faceView->raise();
    layoutInputArea();
    m_textView->setFocus();
}

void ZizidoZiduraComposerBase::dismissKeyboard()
{
    // setChecked does not emit clicked, so hideFaceView does not run and the picker has to be
    // hidden explicitly before the layout.
    m_btnFace->setChecked(false);
    m_faceView->hide();
    layoutInputArea();
    // The keyboard goes down with the text's editing, whether or not the text still held the
    // window's focus.
    ui::SoftKeyboard::shared().resignFirstResponder(m_textView);
    m_textView->clearFocus();
}

void ZizidoZiduraComposerBase::refocusLater()
{
    QTimer::singleShot(1000, m_textView, [text = QPointer<QPlainTextEdit>(m_textView)] {
        if (text)
            text->setFocus();
    });
}

// ---- replies and leaving ------------------------------------------------------------------------

bool ZizidoZiduraComposerBase::takePostReply(const QVariant &reply)
{
    m_request.clear();
    dismissProgress();
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success")))
        return false;
    stampPostTime();
    // Set before the delayed backAction, because a subclass may read it there, for instance to
    // show the share alert first.
    m_httpFinish = true;
    QTimer::singleShot(500, this, [this] { backAction(); });
    return true;
}

void ZizidoZiduraComposerBase::showNoticeAlert(const QVariant &reply)
{
    const QString msg = QMXBaseParserJson::stringParser(reply, QStringLiteral("msg"));
    if (msg.isEmpty())
        return;
    // On the window, not the composer: a successful send leaves the screen half a second later.
    auto *alert = new ui::AlertView(QStringLiteral("注意"), msg, QStringLiteral("确定"));
    alert->setObjectName(QStringLiteral("noticeAlert"));
    alert->show();
}

void ZizidoZiduraComposerBase::showShareSuccessAlert()
{
    auto *alert = new ui::AlertView(ShareSuccessTitle, QString(), QStringLiteral("回到之前页面"),
                                    {QStringLiteral("去股友吧查看")});
    alert->setObjectName(QStringLiteral("shareSuccessAlert"));
    // The alert can outlive the composer, so the callback holds a QPointer and does nothing once
    // the composer is gone.
    alert->setClickedCallback([guard = QPointer<ZizidoZiduraComposerBase>(this)](ui::AlertView &, int index) {
        if (!guard)
            return;
        // Both flags are reset before leaving: the talkie composer's backAction returns at once
        // while m_leaving is set, and would bring this alert up again while m_isShowBackAlertView
        // is true.
        guard->m_isShowBackAlertView = false;
        guard->m_leaving = false;
        if (index == 0) {
            guard->backAction();
            return;
        }
        // Back to the screen below without a slide, then into the community from there.
        ui::NavigationController *nav = guard->navigationController();
        // The navigation controller is fetched before this call, while the composer still belongs
        // to it. The screen then on top does the paging, as the composer is on its way out.
        guard->goBackWithAnimated(false);
        if (nav && nav->topViewController()) {
            if (auto *below = qobject_cast<QMXBaseViewController *>(nav->topViewController()))
                below->pageToOrBackWithName(QStringLiteral("ZizidoZiduraViewController"));
        }
    });
    alert->show();
}
