/*
 * Runs a spoken question-and-answer conversation shown as a table of bubbles. A tap on the talk
 * key starts recognition; the pieces gather in m_pending, and the last one turns them into a user
 * row and a network request, whose reply becomes a secretary row that is also read aloud. m_rows
 * is the table's only source: a row is appended with its height, then the table is reloaded and
 * scrolled to the end. Speech reports arrive through connections made when the screen appears or a
 * talk starts, and cut when it goes away.
 */
#include "home/QASpeechSystemController.h"

#include "account/ProfileTitleBar.h"
#include "net/NetWorkManage.h"
#include "net/OpenApiSettings.h"
#include "net/QMXHttpError.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/Services.h"
#include "platform/Speech.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kBottomBar = 72;
constexpr int kTextFont = 15;
constexpr QColor kSecretaryBubble(255, 255, 255);
constexpr QColor kUserBubble(160, 222, 110);
constexpr QColor kConversationBackground(235, 235, 235);
constexpr QColor kTalk(196, 80, 48);
constexpr QColor kTalkPressed(160, 62, 36);
constexpr QColor kTalkDisabled(200, 180, 170);

// A rounded bubble behind a row's text.
class Bubble : public QWidget {
public:
    Bubble(const QColor &color, QWidget *parent) : QWidget(parent), m_color(color)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ui::colors::separator, 0.5));
        p.setBrush(m_color);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

private:
    QColor m_color;
};

// Both the rows and the hidden measuring label are built here. Font, wrapping and alignment must
// stay the same for both, or the measured height no longer fits the shown text. Plain text keeps
// markup in a question or an answer from being interpreted.
QLabel *makeTextLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(ui::systemFont(kTextFont));
    ui::setTextColor(label, ui::colors::textPrimary);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::setTag(label, 101);
    return label;
}

// A row of the conversation: the speaker (tag 100) over the text (tag 101) in its bubble, on the
// left for the secretary ("QASystemLeftCell"), on the right for the user ("QASystemRightCell").
class QASystemCell : public ui::TableViewCell {
public:
    explicit QASystemCell(bool right)
        : ui::TableViewCell(Style::Default, right ? QASpeechSystemController::RightIdentifier
                                                  : QASpeechSystemController::LeftIdentifier),
          m_right(right)
    {
        setObjectName(right ? QStringLiteral("QASystemRightCell") : QStringLiteral("QASystemLeftCell"));
        setSelectionStyle(SelectionStyle::None);
        setBackgroundColor(kConversationBackground);
        speaker = new QLabel(right ? QStringLiteral("我") : QStringLiteral("小秘书"), contentView());
        ui::setTag(speaker, 100);
        speaker->setFont(ui::systemFont(12));
        ui::setTextColor(speaker, ui::colors::textSecondary);
        speaker->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        speaker->setGeometry(12, 4, ui::metrics::screenWidth - 24, QASpeechSystemController::kSpeakerHeight);
        // The bubble is created before the text so that it lies beneath it; later siblings are
        // stacked on top.
        bubble = new Bubble(right ? kUserBubble : kSecretaryBubble, contentView());
        text = makeTextLabel(contentView());
    }

    // Takes the sum of measureRow() apart again to get the label's height, then places label and
    // bubble. In a row 48 high the label gets 48 - 20 - 10 = 18 at y 26, and the bubble spans 22
    // to 48, ending flush with the row.
    void fill(const QString &value, int rowHeight)
    {
        text->setText(value);
        const int labelH = rowHeight - QASpeechSystemController::kSpeakerHeight - 10;
        // As wide as the text needs, at most 280.
        const QFontMetrics fm(text->font());
        int w = QASpeechSystemController::kTextWidth;
        // A short single line shrinks the bubble: an advance of 100 gives a width of 102, with 2
        // points of slack against a wrap the row height has no room for. Text with line breaks
        // keeps the full 280.
        if (!value.contains(QLatin1Char('\n')))
            w = std::min(w, fm.horizontalAdvance(value) + 2);
        w = std::max(w, 12);
        // The text stands 18 from the speaker's side. The bubble reaches 8 further out on both
        // sides, so its outer edge is 10 from the screen's edge for either speaker.
        const int x = m_right ? ui::metrics::screenWidth - 18 - w : 18;
        text->setGeometry(x, 26, w, labelH);
        bubble->setGeometry(x - 8, 22, w + 16, labelH + 8);
    }

    QLabel *speaker;
    QLabel *text;
    QWidget *bubble;

private:
    bool m_right;
};

} // namespace

QASpeechSystemController::QASpeechSystemController(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kConversationBackground);
    setPalette(pal);
    const ProfileTitleBar bar = ProfileTitleBar::create(this, QStringLiteral("语音助手"), QString(), QStringLiteral("unused"));
    bar.right->hide();
    connect(bar.back, &QPushButton::clicked, this, [this] { backAction(); });

    const int w = ui::metrics::screenWidth;
    const int top = ui::metrics::titleBarHeight;
    m_tableView = new ui::TableView(ui::TableView::Style::Plain, this);
    m_tableView->setObjectName(QStringLiteral("conversation"));
    m_tableView->setGeometry(0, top, w, height() - top - kBottomBar);
    m_tableView->setBackgroundColor(kConversationBackground);
    m_tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_tableView->setAllowsSelection(false);
    m_tableView->registerCellFactory(LeftIdentifier, [] { return new QASystemCell(false); });
    m_tableView->registerCellFactory(RightIdentifier, [] { return new QASystemCell(true); });
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    // The reading's progress: a 1-point line under the title bar on a clear background.
    m_progressBar = new QWidget(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setGeometry(0, top, w, 1);
    m_progressFill = new QWidget(m_progressBar);
    m_progressFill->setAutoFillBackground(true);
    QPalette fill = m_progressFill->palette();
    fill.setColor(QPalette::Window, ui::colors::accent);
    m_progressFill->setPalette(fill);
    m_progressFill->setGeometry(0, 0, 0, 1);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("bottomBar"));
    bottom->setAutoFillBackground(true);
    QPalette bottomPal = bottom->palette();
    bottomPal.setColor(QPalette::Window, ui::colors::tabBarBackground);
    bottom->setPalette(bottomPal);
    bottom->setGeometry(0, height() - kBottomBar, w, kBottomBar);
    m_talkButton = new QPushButton(QStringLiteral("点击说话"), bottom);
    m_talkButton->setObjectName(QStringLiteral("talkButton"));
    m_talkButton->setFont(ui::systemFont(17, true));
    m_talkButton->setGeometry((w - 160) / 2, 14, 160, 44);
    m_talkButton->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border:none;border-radius:22px;}"
                                               "QPushButton:pressed{background:%2;}"
                                               "QPushButton:disabled{background:%3;}")
                                    .arg(ui::colors::css(kTalk), ui::colors::css(kTalkPressed),
                                         ui::colors::css(kTalkDisabled)));
    connect(m_talkButton, &QPushButton::clicked, this, [this] { talkAction(); });
    m_pauseButton = new QPushButton(bottom);
    m_pauseButton->setObjectName(QStringLiteral("pauseButton"));
    m_pauseButton->setGeometry(w - 60, 16, 40, 40);
    m_pauseButton->setIconSize(QSize(32, 32));
    m_pauseButton->setFlat(true);
    m_pauseButton->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    connect(m_pauseButton, &QPushButton::clicked, this, [this] { pauseAction(); });
    setPauseIcon(PauseIcon);

    // Rows are measured in a right-hand row's text label.
    m_measureLabel = makeTextLabel(this);
    m_measureLabel->hide();
}

QASpeechSystemController::~QASpeechSystemController()
{
    disconnectSpeech();
    // The table is a child widget and is destroyed only after this part of the object, so it must
    // not keep pointing here as its data source and delegate.
    m_tableView->setDataSource(nullptr);
    m_tableView->setDelegate(nullptr);
}

platform::Speech &QASpeechSystemController::speech() const { return platform::Services::speech(); }

// Starts the conversation afresh with the greeting, which is shown but not read aloud, then
// registers with the speech service and sets its parameters, first those for recognition, then
// those for reading. No reports are connected yet; viewWillAppear() does that.
void QASpeechSystemController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    m_rows.clear();
    addRow(Greeting, Speaker::Secretary);
    setProgress(0);
    platform::Speech &service = speech();
    const OpenApiSettings settings = OpenApiSettings::current();
    service.registerApp(settings.speechAppId, settings.speechTimeoutMs);
    // Dictation of plain text without punctuation or semantic search; no recording kept.
    service.setParameter(QStringLiteral("domain"), QStringLiteral("iat"));
    service.setParameter(QStringLiteral("sample_rate"), QStringLiteral("16000"));
    service.setParameter(QStringLiteral("result_type"), QStringLiteral("plain"));
    service.setParameter(QStringLiteral("punctuation"), QStringLiteral("0"));
    service.setParameter(QStringLiteral("semantic_search"), QStringLiteral("0"));
    service.setParameter(QStringLiteral("asr_audio_path"), QString());
    // The reading's voice.
    service.setParameter(QStringLiteral("voice_name"), Voice);
    service.setParameter(QStringLiteral("speed"), QString::number(kSpeed));
    service.setParameter(QStringLiteral("volume"), QString::number(kVolume));
    service.setParameter(QStringLiteral("tts_sample_rate"), QStringLiteral("16000"));
    service.setParameter(QStringLiteral("tts_audio_path"), QString());
    m_tableView->reloadData();
}

void QASpeechSystemController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    connectSpeech();
    speech().setParameter(QStringLiteral("punctuation"), QStringLiteral("0"));
}

void QASpeechSystemController::viewWillDisappear(bool animated)
{
    platform::Speech &service = speech();
    service.cancelRecognition();
    service.stopSpeaking();
    disconnectSpeech();
    QMXBaseViewController::viewWillDisappear(animated);
}

// May be called repeatedly: with the same service nothing happens. A second set of connections
// would deliver each piece twice, so "今天" would enter the question as "今天今天". A different service
// replaces the old connections.
void QASpeechSystemController::connectSpeech()
{
    platform::Speech *service = &speech();
    if (m_connected == service)
        return;
    disconnectSpeech();
    m_connected = service;
    connect(service, &platform::Speech::recognitionResult, this,
            [this](const QString &text, bool isLast) { recognitionResult(text, isLast); });
    connect(service, &platform::Speech::recognitionError, this, [this](int, const QString &) { recognitionError(); });
    connect(service, &platform::Speech::speakingProgress, this, [this](int percent) { speakingProgress(percent); });
}

// Cuts all of the service's signals to this screen at once. m_connected is a QPointer, so a
// service already destroyed reads as null and is skipped.
void QASpeechSystemController::disconnectSpeech()
{
    if (m_connected)
        disconnect(m_connected, nullptr, this, nullptr);
    m_connected = nullptr;
}

// Borrows the hidden label, whose text changes although the method is const, so it belongs on the
// UI thread. A text 18 high gives 18 + 20 + 10 = 48. The result also holds for bubbles narrower
// than 280, because those contain a single line.
int QASpeechSystemController::measureRow(const QString &text) const
{
    m_measureLabel->setText(text);
    return m_measureLabel->heightForWidth(kTextWidth) + kSpeakerHeight + 10;
}

void QASpeechSystemController::addRow(const QString &text, Speaker speaker)
{
    // The height stored here serves both heightForRowAtIndexPath() and fill(), which must agree
    // for the bubble to fit its row.
    m_rows.append({text, speaker, measureRow(text)});
}

void QASpeechSystemController::setPauseIcon(const QString &name)
{
    m_pauseIcon = name;
    m_pauseButton->setIcon(QIcon(platform::Bundle::image(name, QSize(32, 32))));
}

void QASpeechSystemController::setProgress(double value)
{
    // Values outside the range are clamped, so the fill cannot outgrow its bar: on a bar 400 wide,
    // 0.5 gives 200 and 1.3 gives 400.
    m_progress = std::clamp(value, 0.0, 1.0);
    m_progressFill->setGeometry(0, 0, int(m_progressBar->width() * m_progress), 1);
}

// Talk key and swipe-back are locked and freed as a pair. Each way a recognition can end (a
// question, an empty result, an error) has to come back here with true, or the key stays locked.
void QASpeechSystemController::talkEnabled(bool on)
{
    m_talkButton->setEnabled(on);
    setCanDragBack(on);
}

// A new reading starts unpaused, so flag and picture are reset first; otherwise the next press of
// the pause key would resume instead of pause.
void QASpeechSystemController::speak(const QString &text)
{
    m_paused = false;
    setPauseIcon(PauseIcon);
    speech().speak(text, Voice, kSpeed, kVolume);
}

// ---- actions -------------------------------------------------------------------------------

void QASpeechSystemController::talkAction()
{
    connectSpeech();
    // Setting the flag first forces pauseAction() into its resuming branch whatever the state was.
    // A paused reading is thus released, and flag and picture both say "not paused" before the
    // reading is stopped.
    m_paused = true;
    pauseAction(); // resumes and shows the pause picture
    setProgress(0);
    speech().stopSpeaking();
    // Pieces left over from a recognition that never reached its last one must not lead the new
    // question.
    m_pending.clear();
    talkEnabled(false);
    speech().startRecognition();
}

void QASpeechSystemController::pauseAction()
{
    if (m_paused) {
        speech().resumeSpeaking();
        m_paused = false;
        setPauseIcon(PauseIcon);
    } else {
        speech().pauseSpeaking();
        m_paused = true;
        setPauseIcon(ResumeIcon);
    }
}

void QASpeechSystemController::backAction()
{
    speech().stopSpeaking();
    goBack();
}

// ---- the service's reports and the answer --------------------------------------------------

void QASpeechSystemController::recognitionResult(const QString &piece, bool isLast)
{
    // The pieces of one recognition make one question.
    m_pending += piece;
    // Until the last piece arrives they are only collected. "今天" followed by "天气 " with isLast set
    // makes the question "今天天气".
    if (!isLast)
        return;
    const QString question = m_pending.trimmed();
    m_pending.clear();
    if (!question.isEmpty()) {
        addRow(question, Speaker::User);
        m_answerPending = true;
        const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqQASystemString(
            this, question, &QASpeechSystemController::answerFinished, [this](const QMXHttpError &) { answerFailed(); });
        // The table has to learn of the new row before it can scroll there. The index size - 1 is
        // valid because a row was just added.
        m_tableView->reloadData();
        m_tableView->scrollToRowAtIndexPath(ui::IndexPath(0, int(m_rows.size()) - 1), ui::TableView::ScrollPosition::Bottom,
                                            true);
        speech().cancelRecognition();
        // The key is freed without waiting for the answer, so the next question can be spoken
        // while this one is still on its way.
        talkEnabled(true);
        if (!sent)
            answerFailed();
        return;
    }
    // Nothing but blanks was heard: no row and no request, the key is just freed.
    talkEnabled(true);
}

void QASpeechSystemController::recognitionError()
{
    m_pending.clear();
    talkEnabled(true);
}

void QASpeechSystemController::answerFinished(const QVariant &reply)
{
    // The question counts as handled whatever the reply holds, so flag and key are released before
    // one of the checks below can return.
    m_answerPending = false;
    talkEnabled(true);
    if (reply.typeId() != QMetaType::QVariantMap)
        return;
    const QVariant say = reply.toMap().value(QStringLiteral("say"));
    // No answer (missing, null or not a plain value): nothing to show or read.
    if (!say.isValid() || say.isNull() || say.typeId() == QMetaType::QVariantMap ||
        say.typeId() == QMetaType::QVariantList)
        return;
    // Numbers pass the check above and become text: a "say" of 42 is shown and read as "42".
    const QString answer = say.toString().trimmed();
    if (answer.isEmpty())
        return;
    speak(answer);
    setCanDragBack(false);
    addRow(answer, Speaker::Secretary);
    m_tableView->reloadData();
    m_tableView->scrollToRowAtIndexPath(ui::IndexPath(0, int(m_rows.size()) - 1), ui::TableView::ScrollPosition::Bottom,
                                        true);
}

void QASpeechSystemController::answerFailed()
{
    m_answerPending = false;
    speak(NetworkFailedText);
    addRow(NetworkFailedText, Speaker::Secretary);
    m_tableView->reloadData();
    m_tableView->scrollToRowAtIndexPath(ui::IndexPath(0, int(m_rows.size()) - 1), ui::TableView::ScrollPosition::Bottom,
                                        true);
    talkEnabled(true);
}

// The service reports percent while the bar takes a fraction: 45 becomes 0.45.
void QASpeechSystemController::speakingProgress(int percent) { setProgress(percent / 100.0); }

// ---- table ---------------------------------------------------------------------------------

ui::TableViewCell *QASpeechSystemController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                    const ui::IndexPath &indexPath)
{
    // For an index outside the list value() gives a default row (no text, secretary, height 0),
    // where at() would break its precondition. The height 0 then leads to a fresh measurement
    // below.
    const Row row = m_rows.value(indexPath.row);
    const bool right = row.speaker == Speaker::User;
    // The cast relies on the factories registered in the constructor, which make a QASystemCell
    // for both identifiers.
    auto *cell = static_cast<QASystemCell *>(
        tableView->dequeueReusableCell(right ? RightIdentifier : LeftIdentifier, indexPath));
    cell->fill(row.text, row.height > 0 ? row.height : measureRow(row.text));
    return cell;
}

qreal QASpeechSystemController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // An index outside the list gets the height of a row without text, 20 + 10 = 30.
    if (indexPath.row < 0 || indexPath.row >= m_rows.size())
        return kSpeakerHeight + 10;
    return m_rows.at(indexPath.row).height;
}
