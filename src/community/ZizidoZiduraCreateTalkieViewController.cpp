#include "community/ZizidoZiduraCreateTalkieViewController.h"

#include "community/CommunityTitleBar.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "core/VeDateUtil.h"
#include "core/ZizidoZiduraKeys.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"
#include "net/NetWorkManage.h"
#include "platform/AlertView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/UserDefaults.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace {

const QColor kComposerToolbarBackground(242, 242, 242);
const QColor kComposerToolbarLine(179, 179, 179);
constexpr int kComposerToolbarHeight = 44;
constexpr int kComposerFaceHeight = 216;
constexpr int kComposerTextTop = 74;
constexpr int kComposerTextHeight = 150;
const QString kComposerTimeFormat = QStringLiteral("yyyyMMddHHmmss");

ZizidoZiduraCreateTalkieViewController::Clock &composerClock()
{
    static ZizidoZiduraCreateTalkieViewController::Clock c;
    return c;
}

QDateTime composerNow()
{
    return composerClock() ? composerClock()() : VeDateUtil::nowWallClock();
}

} // namespace

ZizidoZiduraCreateTalkieViewController::ZizidoZiduraCreateTalkieViewController(QWidget *parent)
    : QMXBaseViewController(parent)
{
}

ZizidoZiduraCreateTalkieViewController::~ZizidoZiduraCreateTalkieViewController()
{
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
}

void ZizidoZiduraCreateTalkieViewController::setClock(Clock c) { composerClock() = std::move(c); }

// ---- rules --------------------------------------------------------------------------------------

QString ZizidoZiduraCreateTalkieViewController::lengthRefusal(const QString &trimmed)
{
    const int length = CommonUtil::getChineseLength(trimmed);
    if (length == 0)
        return EmptyText;
    if (length < kMinLength)
        return TooShort;
    if (length > kMaxLength)
        return TooLong;
    return QString();
}

int ZizidoZiduraCreateTalkieViewController::secondsToWait(const QString &stored, const QDateTime &at)
{
    const QDateTime last = VeDateUtil::parseWallClock(stored, kComposerTimeFormat);
    if (!last.isValid() || !at.isValid())
        return 0;
    const qint64 d = qAbs(last.secsTo(at));
    return d >= 1 && d < kWaitSeconds ? int(kWaitSeconds - d) : 0;
}

QString ZizidoZiduraCreateTalkieViewController::deleteFromEnd(const QString &text)
{
    if (text.isEmpty())
        return text;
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

// ---- the screen ---------------------------------------------------------------------------------

void ZizidoZiduraCreateTalkieViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    community::setScreenBackground(this, ui::colors::white);
    CommunityTitleBar bar = CommunityTitleBar::create(this, QStringLiteral("发表观点"));
    connect(bar.back, &QPushButton::clicked, this, &ZizidoZiduraCreateTalkieViewController::backAction);
    m_btnSend = bar.addRightButton(SendTitle);
    m_btnSend->setObjectName(QStringLiteral("btnSend"));
    connect(m_btnSend, &QPushButton::clicked, this, &ZizidoZiduraCreateTalkieViewController::sendAction);

    m_textView = new QPlainTextEdit(this);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setFont(ui::systemFont(16));
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setPlaceholderText(QStringLiteral("说说你的观点..."));
    // Pasted markup arrives as its plain text.
    m_textView->setTabChangesFocus(true);

    // The toolbar above the keyboard: a grey strip with a line on top and the face key.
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
    m_btnFace = new QPushButton(QStringLiteral("表情"), m_toolbar);
    m_btnFace->setObjectName(QStringLiteral("btnFace"));
    m_btnFace->setCheckable(true);
    m_btnFace->setFlat(true);
    m_btnFace->setGeometry(265, 0, 44, 44);
    connect(m_btnFace, &QPushButton::clicked, this, &ZizidoZiduraCreateTalkieViewController::hideFaceView);
    m_btnStock = new QPushButton(QStringLiteral("股票"), m_toolbar);
    m_btnStock->setObjectName(QStringLiteral("btnStock"));
    m_btnStock->setFlat(true);
    m_btnStock->setGeometry(95, 0, 44, 44);
    connect(m_btnStock, &QPushButton::clicked, this, &ZizidoZiduraCreateTalkieViewController::insertStockAction);
    m_btnTopic = new QPushButton(QStringLiteral("话题"), m_toolbar);
    m_btnTopic->setObjectName(QStringLiteral("btnTopic"));
    m_btnTopic->setFlat(true);
    m_btnTopic->setGeometry(180, 0, 44, 44);
    connect(m_btnTopic, &QPushButton::clicked, this, [this] { insertTopicAction(true); });
    connect(m_textView->document(), &QTextDocument::contentsChange, this,
            &ZizidoZiduraCreateTalkieViewController::textEdited);

    m_faceView = new QMXFaceView(QRect(0, 0, ui::metrics::screenWidth, kComposerFaceHeight), this,
                                 QMXFaceView::Orientation::Portrait);
    m_faceView->setDelegate(this);
    m_faceView->hide();

    m_countdown = new QTimer(this);
    m_countdown->setInterval(1000);
    connect(m_countdown, &QTimer::timeout, this, &ZizidoZiduraCreateTalkieViewController::countdownTick);
    layoutInputArea();
}

void ZizidoZiduraCreateTalkieViewController::layoutInputArea()
{
    const int extra = height() > 480 ? 59 : 0;
    m_textView->setGeometry(10, kComposerTextTop, ui::metrics::screenWidth - 20, kComposerTextHeight + extra);
    const int bottom = m_faceView->isVisible() ? height() - kComposerFaceHeight : height();
    m_toolbar->setGeometry(0, bottom - kComposerToolbarHeight, ui::metrics::screenWidth, kComposerToolbarHeight);
    m_faceView->move(0, height() - kComposerFaceHeight);
}

void ZizidoZiduraCreateTalkieViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    layoutInputArea();
    m_textView->setFocus();
    using namespace zizidozidura;
    const QString header = value(HeaderTextKey).toString();
    remove(HeaderTextKey);
    if (!header.isEmpty())
        m_headerText = header;
    applyWaitRule();
}

void ZizidoZiduraCreateTalkieViewController::viewWillDisappear(bool animated)
{
    stopCountdown();
    QMXBaseViewController::viewWillDisappear(animated);
}

// ---- the 120-second rule ------------------------------------------------------------------------

void ZizidoZiduraCreateTalkieViewController::applyWaitRule()
{
    stopCountdown();
    m_timeLeft = secondsToWait(platform::UserDefaults::standard().string(LastTimeKey), composerNow());
    if (m_timeLeft == 0) {
        m_btnSend->setText(SendTitle);
        return;
    }
    m_btnSend->setText(QString::number(m_timeLeft));
    m_countdown->start();
}

void ZizidoZiduraCreateTalkieViewController::stopCountdown()
{
    if (m_countdown)
        m_countdown->stop();
}

bool ZizidoZiduraCreateTalkieViewController::countdownRunning() const { return m_countdown && m_countdown->isActive(); }

void ZizidoZiduraCreateTalkieViewController::countdownTick()
{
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

void ZizidoZiduraCreateTalkieViewController::insertAtCursor(const QString &text)
{
    if (text.isEmpty())
        return;
    m_textView->textCursor().insertText(text);
}

void ZizidoZiduraCreateTalkieViewController::setTextQuietly(const QString &text)
{
    m_quiet = true;
    m_textView->setPlainText(text);
    m_quiet = false;
}

void ZizidoZiduraCreateTalkieViewController::textEdited(int position, int removed, int added)
{
    if (m_quiet || removed != 0 || added != 1)
        return;
    const QChar typed = m_textView->document()->characterAt(position);
    // The typed character stays; the picker or the stock keyboard opens a moment later.
    if (typed == QLatin1Char('#')) {
        QTimer::singleShot(100, this, [this] { insertTopicAction(false); });
    } else if (typed == QLatin1Char('$')) {
        m_isHasHeader = true;
        QTimer::singleShot(100, this, &ZizidoZiduraCreateTalkieViewController::insertStockAction);
    }
}

void ZizidoZiduraCreateTalkieViewController::insertTopicAction(bool fromToolbar)
{
    m_isHasHeader = !fromToolbar;
    auto *picker = new ZizidoZiduraInsertTopicVC;
    picker->setDelegate(this);
    picker->setTitleText(QStringLiteral("插入话题"));
    pagePresentModalViewController(picker);
}

void ZizidoZiduraCreateTalkieViewController::insertTopicForString(const QString &text)
{
    insertAtCursor(m_isHasHeader ? text.mid(1) : text);
    m_isHasHeader = false;
}

void ZizidoZiduraCreateTalkieViewController::dismissTopicViewController(bool chosen)
{
    if (!chosen)
        m_isHasHeader = false;
    m_textView->setFocus();
}

StockKeyboard *ZizidoZiduraCreateTalkieViewController::stockKeyboard() const { return m_keyboard.data(); }

void ZizidoZiduraCreateTalkieViewController::insertStockAction()
{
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

void ZizidoZiduraCreateTalkieViewController::keyboardSelectStock(const StockInformation &info, int position)
{
    Q_UNUSED(position)
    if (info.jc.isEmpty() || info.fdm.isEmpty())
        return;
    const QString mention = QStringLiteral("%1(%2)$").arg(info.jc, info.fdm.toUpper());
    // After a typed "$" that dollar opens the mention already.
    insertAtCursor(m_isHasHeader ? mention : QStringLiteral("$") + mention);
    m_isHasHeader = false;
}

void ZizidoZiduraCreateTalkieViewController::keyboardDismiss(bool afterPick)
{
    if (!afterPick)
        m_isHasHeader = false;
    m_textView->setFocus();
}

void ZizidoZiduraCreateTalkieViewController::faceOnClickWithName(const QString &name) { insertAtCursor(name); }

void ZizidoZiduraCreateTalkieViewController::faceOnClickBackspace()
{
    setTextQuietly(deleteFromEnd(m_textView->toPlainText()));
    m_textView->moveCursor(QTextCursor::End);
}

void ZizidoZiduraCreateTalkieViewController::hideFaceView()
{
    m_faceView->setVisible(m_btnFace->isChecked());
    if (m_faceView->isVisible())
        m_faceView->raise();
    layoutInputArea();
    m_textView->setFocus();
}

// ---- sending ------------------------------------------------------------------------------------

void ZizidoZiduraCreateTalkieViewController::sendAction()
{
    if (sending())
        return;
    if (m_timeLeft != 0) {
        showToastCenter(TooOften);
        return;
    }
    m_httpFinish = false;
    const QString trimmed = m_textView->toPlainText().trimmed();
    setTextQuietly(trimmed);
    m_btnFace->setChecked(false);
    hideFaceView();
    const QString refusal = lengthRefusal(trimmed);
    if (!refusal.isEmpty()) {
        showToastCenter(refusal);
        QTimer::singleShot(1000, m_textView, [text = QPointer<QPlainTextEdit>(m_textView)] {
            if (text)
                text->setFocus();
        });
        return;
    }
    showProgressDefaultText();
    const QString say = m_headerText + trimmed;
    m_request = NetWorkManage::shareSingleNetWork()->talkieAddTalkiePlazaOnlyText(
        this, Session::current().userId(), say, [this](const QVariant &reply) { addTalkieTextAndImageFinish(reply); },
        [this](const QMXHttpError &) { addTalkieTextAndImageFalid(); });
    if (!m_request)
        addTalkieTextAndImageFalid();
}

void ZizidoZiduraCreateTalkieViewController::addTalkieTextAndImageFinish(const QVariant &reply)
{
    m_request.clear();
    dismissProgress();
    if (QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        platform::UserDefaults::standard().setString(LastTimeKey, composerNow().toString(kComposerTimeFormat));
        platform::UserDefaults::standard().synchronize();
        m_httpFinish = true;
        zizidozidura::put(zizidozidura::PlazaHomeRefreshKey, true);
        showToast(SendOk);
        QTimer::singleShot(500, this, &ZizidoZiduraCreateTalkieViewController::backAction);
    } else {
        showToast(SendFailed);
    }
    const QString msg = QMXBaseParserJson::stringParser(reply, QStringLiteral("msg"));
    if (!msg.isEmpty())
    {
        // On the window, not the composer: a successful send leaves the screen half a second later.
        auto *alert = new ui::AlertView(QStringLiteral("注意"), msg, QStringLiteral("确定"));
        alert->show();
    }
}

void ZizidoZiduraCreateTalkieViewController::addTalkieTextAndImageFalid()
{
    m_request.clear();
    dismissProgress();
    showToast(SendFailed);
}

// ---- leaving ------------------------------------------------------------------------------------

void ZizidoZiduraCreateTalkieViewController::backAction()
{
    if (m_leaving)
        return;
    m_leaving = true;
    stopCountdown();
    using namespace zizidozidura;
    const QString priorPrior = QStringLiteral("ZizidoZiduraShareGoBackToPriorPriorView");
    if (value(priorPrior).isValid()) {
        remove(priorPrior);
        goBackToPriorPriorView();
        return;
    }
    goBack();
}
