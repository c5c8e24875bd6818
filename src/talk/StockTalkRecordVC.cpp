/*
 * Slides a panel over the top view that records an MP3 while a button is held, previews it with
 * looping music and hands the recording or a typed text to a delegate. show() resets the controls,
 * takes one-time settings from the shared cache and attaches the panel; hide() slides it away and
 * detaches it for reuse. The recorder's callbacks fill in the file name, path and length that
 * preview and sending rely on. m_bIsMic tells voice mode from text mode, and m_afterHideTextView
 * decides what happens once the input bar is down.
 */
#include "talk/StockTalkRecordVC.h"

#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "platform/Animation.h"
#include "platform/AudioPlayer.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/Sound.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "talk/StretchBubble.h"
#include "talk/TalkLabel.h"
#include "text/HPGrowingTextView.h"
#include "text/SendMsgAndFaceView.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "toolkit/QMXImageAndDownFileBaseView.h"
#include "voice/VoiceRecorderBaseVC.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Names, captions and button titles share one order. Music types count from 1, so type 2 is entry
// 1 in each array.
const QString MusicNames[] = {QStringLiteral("bgmusic_happy"), QStringLiteral("bgmusic_rhythm"),
                              QStringLiteral("bgmusic_excited"), QStringLiteral("bgmusic_express")};
const QString MusicCaptions[] = {QStringLiteral("背景音乐:欢乐"), QStringLiteral("背景音乐:节奏"),
                                 QStringLiteral("背景音乐:激动"), QStringLiteral("背景音乐:抒情")};
const QString MusicButtonTitles[] = {QStringLiteral("欢乐"), QStringLiteral("节奏"), QStringLiteral("激动"),
                                     QStringLiteral("抒情")};
const QString NoMusic = QStringLiteral("bgmusic_none");

// Where the interface file puts the parts inside the bottom panel and the chooser.
const QRect TitleFrame(70, 8, 180, 24);
const QRect CancelFrame(10, 6, 54, 28);
const QRect TextReplyFrame(256, 6, 54, 28);
const QRect HeadFrame(14, 44, 44, 44);
const QRect BubbleFrame(68, 48, 120, 36);
// Relative to the bubble, not to the bottom panel like its neighbours.
const QRect PlayMeterFrame(16, 9, 12, 18);
const QRect kRecordTimeFrame(194, 56, 44, 20);
const QRect SendFrame(250, 50, 60, 32);
const QRect MusicCaptionFrame(68, 92, 180, 18);
const QRect RecordFrame(20, 122, 280, 40);
// This frame and the countdown's are relative to the microphone panel, which itself moves up and
// down.
const QRect MicPictureFrame(120, 0, 80, 80);
const QRect CountDownFrame(206, 22, 80, 36);
// The picture's x and width are used; its y is worked out anew at each move, because it sits
// directly above the microphone panel.
const QRect MeterPictureFrame(140, 0, 40, 40);
constexpr int MusicButtonX = 16;
// Buttons 60 wide at a step of 76 leave gaps of 16: they start at 16, 92, 168 and 244.
constexpr int MusicButtonStep = 76;
const QSize MusicButtonSize(60, 34);
constexpr int MusicButtonY = 10;
constexpr int MarkerY = 50;
// Four narrower than a button, so placing the marker at the button's x + 2 centres it.
const QSize MarkerSize(56, 3);

void styleButton(QPushButton *button, const QColor &fill)
{
    button->setFont(ui::systemFont(14));
    // One arg() call replaces all places of its number, so three calls fill the normal, the
    // disabled and the pressed colour together. The last two differ in opacity alone.
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: rgb(%1, %2, %3); border: none; "
                                         "border-radius: 4px; } QPushButton:disabled { color: rgba(255, 255, 255, 90); "
                                         "background-color: rgba(%1, %2, %3, 110); } QPushButton:pressed { "
                                         "background-color: rgba(%1, %2, %3, 170); }")
                              .arg(fill.red())
                              .arg(fill.green())
                              .arg(fill.blue()));
}

QPushButton *makeButton(QWidget *parent, const QRect &frame, const QString &title, const QString &name, const QColor &fill)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setGeometry(frame);
    styleButton(button, fill);
    return button;
}

// The record button's background: the picture stretched over the whole button.
void setRecordPicture(QPushButton *button, const QString &name)
{
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; border-image: url(\"%1\"); }")
                              .arg(platform::Bundle::imagePath(name)));
}

QWidget *makePanel(QWidget *parent, const QString &name, const QColor &fill)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    // An invalid colour asks for a see-through panel, as the microphone's is; the palette is then
    // left alone.
    if (fill.isValid()) {
        panel->setAutoFillBackground(true);
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, fill);
        panel->setPalette(pal);
    }
    return panel;
}

// The boolean of a text as the parameter cache carries it: after spaces, a sign and zeros, "Y",
// "y", "T", "t" or a digit 1-9 mean yes.
bool boolValue(const QVariant &value)
{
    // Examples: "1", "yes" and "-01" are true; "0", "no" and an empty text are false. Only the
    // first character after the sign and the zeros counts.
    const QString text = value.toString().trimmed();
    int i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    while (i < text.size() && text[i] == QLatin1Char('0'))
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text[i];
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t')
        || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

// The integer a text begins with (0 when it begins with none); values beyond 32 bits saturate.
qint32 intValue(const QVariant &value)
{
    // Examples: "-1" gives -1, "12abc" gives 12, and "abc" or an empty text gives 0.
    const QString text = value.toString().trimmed();
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    qint64 n = 0;
    // Capping at 2^32 after each digit keeps the product far inside 64 bits, however long the text
    // is, and still lies beyond the 32-bit range for the final clamp. The test for 128 keeps out
    // digits of other scripts, which isDigit() accepts but which can't be counted from '0'.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i)
        n = std::min<qint64>(n * 10 + (text[i].unicode() - '0'), qint64(1) << 32);
    n = negative ? -n : n;
    return qint32(std::clamp<qint64>(n, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

} // namespace

// Builds the widgets and nothing more. The recorder, the hold gesture and the user's head come
// with initilization(), which show() runs if nobody has.
StockTalkRecordVC::StockTalkRecordVC(QWidget *parent)
    : StockTalkBaseVC(parent)
{
    setObjectName(QStringLiteral("StockTalkRecordVC"));
    buildViews();
}

StockTalkRecordVC::~StockTalkRecordVC()
{
    // The callbacks below and the observer capture this object. They are cut first, because the
    // child widgets are destroyed after this class's own members and could otherwise call into an
    // object that is half gone.
    observeBarHidden(false);
    if (m_textView)
        m_textView->setDelegate({});
    if (m_mp3Recorder)
        m_mp3Recorder->setDelegate(nullptr);
    if (m_player)
        m_player->onFinished = nullptr;
}

QString StockTalkRecordVC::getBGMusicNameByType(qint32 type)
{
    return type >= 1 && type <= 4 ? MusicNames[type - 1] : NoMusic;
}

// The reverse of getBGMusicNameByType(): type 3 and "bgmusic_excited" lead to each other. The name
// for no music and unknown names give -1.
qint32 StockTalkRecordVC::getBGTypeByName(const QString &name)
{
    for (int i = 0; i < 4; ++i)
        if (name == MusicNames[i])
            return i + 1;
    return -1;
}

// The interface file's views: a dimming mask over the whole panel, the bottom panel with the
// title, the buttons, the user's head, the preview bubble and the record button; the microphone
// with the countdown and the level meter above it; the music chooser; the input bar below.
void StockTalkRecordVC::buildViews()
{
    resize(ui::Window::mainScreenBounds().size());

    // The mask is created first because later children are stacked above it; created last, it
    // would cover the buttons and take their clicks.
    m_maskView = makePanel(this, QStringLiteral("maskView"), Qt::black);

    m_micIV = makePanel(this, QStringLiteral("micIV"), QColor());
    auto *mic = new QLabel(m_micIV);
    mic->setGeometry(MicPictureFrame);
    mic->setPixmap(platform::Bundle::image(QStringLiteral("stock_talk_mic"), MicPictureFrame.size()));
    mic->setScaledContents(true);
    m_countDownLabel = makeTalkLabel(m_micIV, CountDownFrame, 26, Qt::white);
    m_countDownLabel->setObjectName(QStringLiteral("countDownLabel"));

    // A child of the whole panel and not of the microphone's, so it has to be moved separately in
    // each layout change.
    m_recordMeterIV = new QLabel(this);
    m_recordMeterIV->setObjectName(QStringLiteral("recordMeterIV"));
    m_recordMeterIV->setAlignment(Qt::AlignCenter);

    m_selectBGMusicView = makePanel(this, QStringLiteral("selectBGMusicView"), ui::colors::talkBackground);
    for (int type = 1; type <= 4; ++type) {
        QPushButton *button = makeButton(m_selectBGMusicView,
                                         QRect(QPoint(MusicButtonX + (type - 1) * MusicButtonStep, MusicButtonY), MusicButtonSize),
                                         MusicButtonTitles[type - 1], QStringLiteral("bgMusicBtn%1").arg(type),
                                         ui::colors::talkScaleTick);
        // The tag is the music type. musicButton() finds the button by it, and bgMusicBtnPressed()
        // reads the choice from it.
        ui::setTag(button, type);
        connect(button, &QPushButton::clicked, this, [this, button] { bgMusicBtnPressed(button); });
    }
    m_curSelectBGMusicLabel = makePanel(m_selectBGMusicView, QStringLiteral("curSelectBGMusicLabel"), ui::colors::talkFloorLabel);
    m_curSelectBGMusicLabel->setGeometry(QRect(QPoint(MusicButtonX + 2, MarkerY), MarkerSize));

    m_recordBottomView = makePanel(this, QStringLiteral("recordBottomView"), ui::colors::talkBackground);
    m_isCommentLabel = makeTalkLabel(m_recordBottomView, TitleFrame, 16, Qt::white, Qt::AlignCenter);
    m_isCommentLabel->setObjectName(QStringLiteral("isCommentLabel"));
    m_cancelBtn = makeButton(m_recordBottomView, CancelFrame, QStringLiteral("取消"), QStringLiteral("cancelBtn"),
                             ui::colors::talkScaleTick);
    m_textReplyBtn = makeButton(m_recordBottomView, TextReplyFrame, QStringLiteral("文字"), QStringLiteral("textReplyBtn"),
                                ui::colors::talkScaleTick);
    m_headIV = new QMXImageAndDownFile(HeadFrame, m_recordBottomView);
    m_headIV->setObjectName(QStringLiteral("headIV"));
    m_playBtn = new StretchBubble(m_recordBottomView);
    m_playBtn->setGeometry(BubbleFrame);
    m_playMeterIV = new QMXImageAndDownFileBaseView(m_playBtn);
    m_playMeterIV->setObjectName(QStringLiteral("playMeterIV"));
    m_playMeterIV->setGeometry(PlayMeterFrame);
    // Without this the meter would catch clicks meant for the bubble beneath it.
    m_playMeterIV->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timeLabel = makeTalkLabel(m_recordBottomView, kRecordTimeFrame, 14, Qt::white);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_sendBtn = makeButton(m_recordBottomView, SendFrame, QStringLiteral("发送"), QStringLiteral("sendBtn"),
                           ui::colors::talkFloorLabel);
    m_bgMusicLabel = makeTalkLabel(m_recordBottomView, MusicCaptionFrame, 12, ui::colors::talkText);
    m_bgMusicLabel->setObjectName(QStringLiteral("bgMusicLabel"));
    m_recordBtn = new QPushButton(RecordTitle, m_recordBottomView);
    m_recordBtn->setObjectName(QStringLiteral("recordBtn"));
    m_recordBtn->setGeometry(RecordFrame);
    m_recordBtn->setFont(ui::systemFont(16));
    m_recordBtn->setFlat(true);

    // The record button is missing from these connections because it works by holding:
    // initilization() gives it a long-press recognizer.
    connect(m_cancelBtn, &QPushButton::clicked, this, &StockTalkRecordVC::cancelBtnPressed);
    connect(m_sendBtn, &QPushButton::clicked, this, &StockTalkRecordVC::sendBtnPressed);
    connect(m_playBtn, &QPushButton::clicked, this, &StockTalkRecordVC::playBtnPressed);
    connect(m_textReplyBtn, &QPushButton::clicked, this, &StockTalkRecordVC::textReplyButtonPressed);

    m_textView = new SendMsgAndFaceView(QRect(0, height() + 50, width(), BarHeight), this);
    m_textView->setObjectName(QStringLiteral("textView"));
}

void StockTalkRecordVC::viewDidLoad()
{
    StockTalkBaseVC::viewDidLoad();
    // The system status bar lies over the screens, so the panel takes the whole screen height.
    setGeometry(0, 0, width(), ui::Window::mainScreenBounds().height());
    // The mask follows the panel's final height, which was set just above.
    m_maskView->setGeometry(rect());
    m_bIsMic = true;
    m_textView->setShowType(3);
    SendMsgAndFaceViewDelegate bar;
    // The bar's own voice messages are ignored, since recordings come from the hold button of this
    // panel.
    bar.btnSendMsgOnClick = [this](QAbstractButton *, const QString &text, bool isVoice, quint64 length) {
        if (!isVoice)
            btnSendMsgOnClick(text, length);
    };
    bar.btnKeyboardClickFinish = [this] { btnKeyboardClickFinish(); };
    bar.customButtonPressedEvent = [this](qint64) { customButtonPressedEvent(); };
    m_textView->setDelegate(bar);
    m_textView->setIsOutOfBottom(true);
    auto *tap = new ui::TapGestureRecognizer;
    tap->addTo(m_maskView);
    tap->setTarget([this](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Ended)
            tapGestureEvent();
    });
}

void StockTalkRecordVC::initilization()
{
    // Comes first, so that viewDidLoad() has set the panel's height before the parts are parked by
    // it.
    loadViewIfNeeded();
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    for (int i = 0; i < 3; ++i)
        m_meterPictures[i] = platform::Bundle::image(QStringLiteral("stock_talk_meters_%1").arg(i + 1), QSize(MeterHeight, MeterHeight));
    const std::shared_ptr<QMXUser> user = Session::current().user();
    m_headIV->showHeadImageViewWithURL(user ? user->headurl : QString(), false);
    setHeadIVByColor(Qt::white, m_headIV);
    setPlayAndSendEnabled(false);
    m_recordMeterIV->hide();
    m_meterLevel = 0;
    // Guarded because a second recognizer on the same button would start and stop each recording
    // twice.
    if (!m_recordPress) {
        m_recordPress = new ui::LongPressGestureRecognizer;
        m_recordPress->addTo(m_recordBtn);
        m_recordPress->setTarget([this](ui::GestureRecognizer &g) { longPressedRecordVoice(g.state()); });
    }
    m_mp3Recorder = std::make_unique<RecordToMp3>();
    m_mp3Recorder->setDelegate(this);
    // The first music is the default; a BGMusic setting in applySettings() replaces it.
    m_curBGMusic = 1;
    m_playBtn->setBubble(CommonUtil::stretchableImageWithLeftCap(QStringLiteral("stock_talk_left_orange_bubble_bg.png"), 32, 0));
    setPlayingAnimateIVIsTrue(false, m_playMeterIV, false);
    setRecordPicture(m_recordBtn, QStringLiteral("stock_talk_record_btn_bg"));
    m_initialized = true;
    setOriginRect();
}

// The parking place of a part: its own height below the lower edge. In a panel 568 high, a part of
// 80 is parked at y 648. The x is kept, so the part leaves straight down.
QRect StockTalkRecordVC::below(const QWidget *part, int partHeight) const
{
    return QRect(part->x(), height() + partHeight, width(), partHeight);
}

// Parks the parts and makes the mask transparent. show() calls it directly to have a starting
// point for the slide, and hide() runs it inside an animation as the slide itself. The input bar
// keeps its current height.
void StockTalkRecordVC::setOriginRect()
{
    ui::setFrame(m_recordBottomView, below(m_recordBottomView, BottomHeight));
    ui::setFrame(m_selectBGMusicView, below(m_selectBGMusicView, ChooserHeight));
    ui::setFrame(m_recordMeterIV, QRect(MeterPictureFrame.x(), height() + MeterHeight, MeterPictureFrame.width(), MeterHeight));
    ui::setFrame(m_micIV, below(m_micIV, MicHeight));
    ui::setFrame(m_textView, QRect(0, height() + 50, width(), m_textView->height()));
    ui::setAlpha(m_maskView, 0.0);
}

void StockTalkRecordVC::setPlayAndSendEnabled(bool on)
{
    m_playBtn->setEnabled(on);
    m_sendBtn->setEnabled(on);
}

// Each setting is removed once read, so it holds for one opening. What the caller leaves out keeps
// its former value, as with m_isCreate and m_curBGMusic.
void StockTalkRecordVC::applySettings()
{
    QMXCache &cache = QMXCache::shareQMXCache();
    const QVariant create = cache.getValueFromModelDictionary(Model, QStringLiteral("isCreate"));
    if (create.isValid()) {
        m_isCreate = boolValue(create);
        if (m_isCreate)
            m_textReplyBtn->hide();
        cache.removeParamFromModelDictionary(Model, QStringLiteral("isCreate"));
    }
    const QVariant music = cache.getValueFromModelDictionary(Model, QStringLiteral("BGMusic"));
    if (music.isValid()) {
        m_curBGMusic = intValue(music);
        m_bgMusicLabel->hide();
        cache.removeParamFromModelDictionary(Model, QStringLiteral("BGMusic"));
    }
    // The mere presence of the key hides the button; its value is not looked at.
    if (cache.getValueFromModelDictionary(Model, QStringLiteral("hideTextBtn")).isValid()) {
        m_textReplyBtn->hide();
        cache.removeParamFromModelDictionary(Model, QStringLiteral("hideTextBtn"));
    }
    setBGMusicLabelTextByType(m_curBGMusic);
    // A chosen music's marker sits under its button.
    if (QAbstractButton *chosen = musicButton(m_curBGMusic))
        m_curSelectBGMusicLabel->move(chosen->x() + 2, m_curSelectBGMusicLabel->y());
    const QVariant title = cache.getValueFromModelDictionary(Model, QStringLiteral("title"));
    if (title.isValid()) {
        const QString text = title.toString();
        m_isCommentLabel->setText(text);
        // A reply's title becomes the bar's placeholder with a colon added, and text already typed
        // stays. Other titles empty both the text and the placeholder.
        if (text.startsWith(ReplyPrefix)) {
            m_textView->textView()->setPlaceHolder(QStringLiteral("%1:").arg(text));
        } else {
            m_textView->textView()->setText(QString());
            m_textView->textView()->setPlaceHolder(QString());
        }
        cache.removeParamFromModelDictionary(Model, QStringLiteral("title"));
    }
}

void StockTalkRecordVC::show()
{
    if (!m_initialized)
        initilization();
    // Parking first gives the slide its start below the edge, wherever the last use left the
    // parts.
    setOriginRect();
    setPlayAndSendEnabled(false);
    m_recordMeterIV->hide();
    m_meterLevel = 0;
    // Must stand before applySettings(), which may hide the button again for this opening.
    m_textReplyBtn->show();
    m_timeLabel->clear();
    m_recordBtn->setText(RecordTitle);
    applySettings();

    QWidget *top = getTopView();
    // With no view to sit on, the panel stays hidden, although the settings have been used up by
    // now.
    if (!top)
        return;
    setParent(top);
    setGeometry(0, 0, top->width(), height());
    // Changing the parent hides a Qt widget, so it has to be shown again. The qualified name is
    // needed because a plain show() would call this method again.
    QWidget::show();
    raise();
    observeBarHidden(true);
    // The slide can end after the panel has been deleted; the guarded pointer then turns null and
    // the end step is skipped.
    QPointer<StockTalkRecordVC> self(this);
    ui::animate(
        SlideSeconds,
        [this] {
            ui::setFrame(m_recordBottomView, QRect(0, height() - BottomHeight, width(), BottomHeight));
            ui::setAlpha(m_maskView, 0.5);
        },
        [self](bool) {
            if (!self)
                return;
            self->m_bIsMic = true;
            self->showMic(true);
        });
}

// True brings the microphone up above the bottom panel with the meter on top, and parks the music
// chooser. False parks the meter, and when a talk is being created it also swaps the microphone
// for the chooser. Otherwise the microphone stays.
void StockTalkRecordVC::showMic(bool show)
{
    const int bottomTop = height() - BottomHeight;
    const bool create = m_isCreate;
    ui::animate(double(MicSeconds), [this, show, bottomTop, create] {
        if (show) {
            const int micY = bottomTop - MicHeight;
            ui::setFrame(m_micIV, QRect(0, micY, width(), MicHeight));
            ui::setFrame(m_recordMeterIV, QRect(MeterPictureFrame.x(), micY - MeterHeight, MeterPictureFrame.width(), MeterHeight));
            ui::setFrame(m_selectBGMusicView, below(m_selectBGMusicView, ChooserHeight));
            return;
        }
        ui::setFrame(m_recordMeterIV, QRect(MeterPictureFrame.x(), height() + MeterHeight, MeterPictureFrame.width(), MeterHeight));
        if (create) {
            ui::setFrame(m_selectBGMusicView, QRect(0, bottomTop - ChooserHeight, width(), ChooserHeight));
            ui::setFrame(m_micIV, below(m_micIV, MicHeight));
        }
    });
}

void StockTalkRecordVC::longPressedRecordVoice(ui::GestureRecognizer::State state)
{
    const auto picture = [this](const QString &name) { setRecordPicture(m_recordBtn, name); };
    switch (state) {
    case ui::GestureRecognizer::State::Began:
        picture(QStringLiteral("stock_talk_record_btn_bg_s"));
        beginRecord();
        break;
    case ui::GestureRecognizer::State::Ended:
    // A hold that is interrupted counts as released; without this case the recorder would run on.
    case ui::GestureRecognizer::State::Cancelled:
        picture(QStringLiteral("stock_talk_record_btn_bg"));
        stopRecord();
        break;
    default:
        break;
    }
}

void StockTalkRecordVC::beginRecord()
{
    // Preview and music are silenced before recording starts, so that the microphone doesn't pick
    // them up.
    stopPreview();
    playBGMusicByType(-1);
    showMic(true);
    // Cancel, play, send and text stay disabled during the hold. stopRecord() frees cancel and
    // text, while play and send wait for a usable result in RecordToMp3Finish().
    m_cancelBtn->setEnabled(false);
    setPlayAndSendEnabled(false);
    m_textReplyBtn->setEnabled(false);
    // The recording's id is a random number from 0 to 999.
    m_mp3Recorder->beginRecordToMp3ByTalkId(QString::number(QRandomGenerator::global()->generate() % 1000));
}

void StockTalkRecordVC::stopRecord()
{
    // A recorder that already ended by itself (the 60 s limit) and reported has nothing left to
    // finish: no end report would come to take the progress display away.
    if (m_mp3Recorder->isBusy())
        showProgressDefaultText();
    m_countDownLabel->clear();
    m_cancelBtn->setEnabled(true);
    m_textReplyBtn->setEnabled(true);
    showMic(false);
    // Stopping comes last: the progress display is then already up when the end report arrives to
    // remove it, even if that happens at once.
    m_mp3Recorder->stop();
}

void StockTalkRecordVC::RecordToMp3CountDonwTime(int secondsLeft)
{
    // Values above 60 leave the label as it is; zero and below empty it.
    if (secondsLeft >= 1 && secondsLeft <= 60)
        m_countDownLabel->setText(QString::number(secondsLeft));
    else if (secondsLeft <= 0)
        m_countDownLabel->clear();
}

void StockTalkRecordVC::RecordToMp3UpdateMetersByAvgPower(float avgPower)
{
    int level = 0;
    // The thresholds are tested from loud to quiet: -27 fails the first and gives level 2, -40
    // still gives level 1, and -41 gives 0, which hides the meter.
    if (avgPower >= -25.0f)
        level = 3;
    else if (avgPower >= -30.0f)
        level = 2;
    else if (avgPower >= -40.0f)
        level = 1;
    m_meterLevel = level;
    if (level == 0) {
        m_recordMeterIV->hide();
        return;
    }
    m_recordMeterIV->setPixmap(m_meterPictures[level - 1]);
    m_recordMeterIV->show();
}

void StockTalkRecordVC::RecordToMp3Finish(const QString &name, const QString &mp3Path)
{
    platform::Sound::shared().setCategory(platform::Sound::Category::Ambient);
    dismissProgress();
    m_fileName = name;
    m_filePath = mp3Path;
    m_recordBtn->setText(RerecordTitle);
    // Without a file, play and send stay disabled as beginRecord() left them.
    if (!QFile::exists(m_filePath))
        return;
    const QString path = VoiceRecorderBaseVC::getPathByFileName(m_fileName, QStringLiteral("mp3"));
    if (path.isEmpty())
        return;
    m_player = platform::AudioPlayer::create();
    // The new player needs its own end callback, since replacing the player drops the old one with
    // it.
    m_player->onFinished = [this](bool ok) { audioPlayerDidFinishPlaying(ok); };
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        m_player->prepareToPlay(file.readAll());
    // Fractions are cut off, not rounded: 3.8 seconds are shown and sent as 3, and 0.9 becomes 0.
    // That counts as too short and leaves sending disabled.
    m_recordTime = qint64(std::trunc(m_mp3Recorder->lastWavSeconds()));
    if (m_recordTime == 0) {
        showToastWithGravity(TooShortToast, QMXToastGravityCenter, 1500);
        return;
    }
    m_timeLabel->setText(QStringLiteral("%1''").arg(m_recordTime));
    setPlayAndSendEnabled(true);
    // Also needed for a recording that reached its time limit, where this report can come before
    // the button is released and stopRecord() runs.
    showMic(false);
}

void StockTalkRecordVC::RecordToMp3Failed(const QString &name, const QString &reason)
{
    Q_UNUSED(name)
    Q_UNUSED(reason)
    // Nothing was recorded: the panel is ready for the next try and hands nothing over.
    dismissProgress();
    m_countDownLabel->clear();
    m_recordMeterIV->hide();
    m_meterLevel = 0;
    m_cancelBtn->setEnabled(true);
    m_textReplyBtn->setEnabled(true);
    // With name and path empty, neither preview nor sending can fall back on the recording before.
    m_fileName.clear();
    m_filePath.clear();
    m_recordTime = 0;
    m_timeLabel->clear();
    setPlayAndSendEnabled(false);
    m_recordBtn->setText(RecordTitle);
    // Drops the player too, as it may still hold the previous recording.
    m_player.reset();
    showMic(true);
    // Without a working microphone the hold would otherwise end in silence.
    showToastWithGravity(RecordFailedToast, QMXToastGravityCenter, 1500);
}

bool StockTalkRecordVC::isPreviewPlaying() const
{
    return m_player && m_player->isPlaying();
}

void StockTalkRecordVC::stopPreview()
{
    if (isPreviewPlaying())
        m_player->stop();
    // Runs even when nothing was playing, so the meter is at rest after each call.
    setPlayingAnimateIVIsTrue(false, m_playMeterIV, false);
}

bool StockTalkRecordVC::startPreview()
{
    // The old player's end must not reach audioPlayerDidFinishPlaying() any more, or it would stop
    // the meter and the music of the new preview.
    if (m_player)
        m_player->onFinished = nullptr;
    m_player = platform::AudioPlayer::create();
    m_player->onFinished = [this](bool ok) { audioPlayerDidFinishPlaying(ok); };
    const QString path = VoiceRecorderBaseVC::getPathByFileName(m_fileName, QStringLiteral("mp3"));
    QFile file(path);
    // The tests run from left to right and stop at the first failure, so playing is tried only
    // with data that was read and prepared. On failure the meter is not started.
    if (m_fileName.isEmpty() || path.isEmpty() || !file.open(QIODevice::ReadOnly) || !m_player->prepareToPlay(file.readAll())
        || !m_player->play())
        return false;
    setPlayingAnimateIVIsTrue(true, m_playMeterIV, false);
    return true;
}

void StockTalkRecordVC::playBtnPressed()
{
    platform::Sound::shared().setCategory(platform::Sound::Category::Ambient);
    if (isPreviewPlaying()) {
        stopPreview();
        playBGMusicByType(-1);
        return;
    }
    // Music accompanies the voice: if the preview can't start, neither does the music.
    if (startPreview())
        playBGMusicByType(m_curBGMusic);
}

void StockTalkRecordVC::audioPlayerDidFinishPlaying(bool successfully)
{
    Q_UNUSED(successfully)
    setPlayingAnimateIVIsTrue(false, m_playMeterIV, false);
    // The music loops without end, so it has to be stopped when the voice is over.
    playBGMusicByType(-1);
}

QAbstractButton *StockTalkRecordVC::musicButton(int type) const
{
    // Types without a button, such as -1 for no music, give null, and applySettings() then leaves
    // the marker where it is.
    if (type < 1 || type > 4)
        return nullptr;
    return qobject_cast<QAbstractButton *>(ui::viewWithTag(m_selectBGMusicView, type));
}

void StockTalkRecordVC::bgMusicBtnPressed(QAbstractButton *sender)
{
    if (!sender)
        return;
    platform::Sound::shared().setCategory(platform::Sound::Category::Ambient);
    m_curSelectBGMusicLabel->move(sender->x() + 2, m_curSelectBGMusicLabel->y());
    m_curBGMusic = ui::tag(sender);
    // The voice starts again from its beginning together with the new music. The result is ignored
    // on purpose here: with no recording yet, the music is still heard as a sample.
    stopPreview();
    startPreview();
    setBGMusicLabelTextByType(m_curBGMusic);
    playBGMusicByType(m_curBGMusic);
}

void StockTalkRecordVC::playBGMusicByType(qint32 type)
{
    // A type outside 1 to 4 means stop, which is why callers pass -1 to silence the music. The
    // player is released as well.
    if (type < 1 || type > 4) {
        if (m_bgMusicPlayer) {
            m_bgMusicPlayer->stop();
            m_bgMusicPlayer.reset();
        }
        return;
    }
    const QByteArray data = platform::Bundle::data(getBGMusicNameByType(type), QStringLiteral("mp3"));
    if (data.isEmpty())
        return;
    if (!m_bgMusicPlayer)
        m_bgMusicPlayer = platform::AudioPlayer::create();
    else
        m_bgMusicPlayer->stop();
    // -1 repeats the piece until it is stopped, so a short one can cover a longer recording.
    m_bgMusicPlayer->setNumberOfLoops(-1);
    if (m_bgMusicPlayer->prepareToPlay(data))
        m_bgMusicPlayer->play();
}

void StockTalkRecordVC::setBGMusicLabelTextByType(qint32 type)
{
    m_bgMusicLabel->setText(type >= 1 && type <= 4 ? MusicCaptions[type - 1] : QString());
}

void StockTalkRecordVC::sendBtnPressed()
{
    // Both players are stopped before the recording is handed over. The panel stays open: closing
    // it is left to the delegate, which can keep it for another try.
    stopPreview();
    playBGMusicByType(-1);
    QByteArray bytes;
    QFile file(m_filePath);
    if (!m_filePath.isEmpty() && file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // The name goes out with its extension, "7" as "7.mp3", and the length in whole seconds.
    if (m_delegate)
        m_delegate->StockTalkRecordVCMP3FileName(QStringLiteral("%1.mp3").arg(m_fileName), bytes, m_recordTime,
                                                 getBGMusicNameByType(m_curBGMusic));
}

void StockTalkRecordVC::cancelBtnPressed()
{
    hide();
}

void StockTalkRecordVC::tapGestureEvent()
{
    hide();
}

void StockTalkRecordVC::hide()
{
    stopPreview();
    playBGMusicByType(-1);
    // The delegate hears of the closing before the slide begins, in voice and in text mode alike.
    if (m_delegate)
        m_delegate->StockTalkRecordVCWillHide();
    if (m_bIsMic) {
        QPointer<StockTalkRecordVC> self(this);
        ui::animate(
            SlideSeconds, [this] { setOriginRect(); },
            [self](bool) {
                if (self)
                    self->removeFromTopView();
            });
        return;
    }
    // In text mode the input bar has to go down first. The mark must be set before that, because
    // sendMsgAndFaceViewKeyboardDidHide() reads it to know that closing comes next.
    m_afterHideTextView = CloseAfterHide;
    // A bar that is already down sends no end of hiding: the close happens now.
    if (m_textView->isFaceAndKeyboardAllHide()) {
        sendMsgAndFaceViewKeyboardDidHide();
        return;
    }
    m_textView->hideFaceViewAndKeyboard();
}

void StockTalkRecordVC::removeFromTopView()
{
    // The observer is removed while the panel is away, so that the end of another bar's hiding
    // doesn't reach it.
    observeBarHidden(false);
    QWidget::hide();
    // Detached from the top view, the panel is no longer deleted along with it and can be shown
    // again.
    setParent(nullptr);
}

void StockTalkRecordVC::textReplyButtonPressed()
{
    // Set before the slides, since their later steps and hide() go by it.
    m_bIsMic = false;
    stopPreview();
    playBGMusicByType(-1);
    QPointer<StockTalkRecordVC> self(this);
    ui::animate(
        SlideSeconds,
        [this] {
            ui::setFrame(m_recordBottomView, below(m_recordBottomView, BottomHeight));
            ui::setFrame(m_selectBGMusicView, below(m_selectBGMusicView, ChooserHeight));
            ui::setFrame(m_recordMeterIV, QRect(MeterPictureFrame.x(), height() + MeterHeight, MeterPictureFrame.width(), MeterHeight));
            ui::setFrame(m_micIV, below(m_micIV, MicHeight));
        },
        [self](bool) {
            if (!self)
                return;
            ui::animate(SlideSeconds, [self] {
                // The mode is checked again because the panel may have returned to voice while the
                // parts slid away; the keyboard must not open then.
                if (self && !self->m_bIsMic)
                    self->m_textView->textView()->becomeFirstResponder();
            });
        });
}

void StockTalkRecordVC::btnSendMsgOnClick(const QString &text, quint64 length)
{
    // The length is the one the bar reports. Exactly MaxTextLength is still accepted, one more is
    // refused, and the text stays in the bar in both refusals.
    if (length > quint64(MaxTextLength)) {
        showToastWithGravity(TooLongToast, QMXToastGravityCenter, 1500);
        return;
    }
    if (length == 0) {
        showToastWithGravity(EmptyTextToast, QMXToastGravityCenter, 1500);
        return;
    }
    if (m_delegate)
        m_delegate->StockTalkRecordVCTextReply(text);
}

void StockTalkRecordVC::btnKeyboardClickFinish()
{
    // Marked before hiding starts, so the end of hiding brings the voice panel back and doesn't
    // close it.
    m_afterHideTextView = VoiceAfterHide;
    m_textView->hideFaceViewAndKeyboard();
}

void StockTalkRecordVC::customButtonPressedEvent()
{
    m_afterHideTextView = VoiceAfterHide;
    m_textView->hideFaceViewAndKeyboard();
}

void StockTalkRecordVC::sendMsgAndFaceViewKeyboardDidHide()
{
    // Reached by the bar's notification, or directly from hide() when the bar is already down. The
    // mark left by the caller picks the next step.
    if (m_afterHideTextView == VoiceAfterHide) {
        m_bIsMic = true;
        ui::animate(SlideSeconds, [this] {
            const int bottomTop = height() - BottomHeight;
            // The same places that show() and showMic(true) use, reached here in one slide because
            // all three parts are parked.
            ui::setFrame(m_recordBottomView, QRect(0, bottomTop, width(), BottomHeight));
            ui::setFrame(m_micIV, QRect(0, bottomTop - MicHeight, width(), MicHeight));
            ui::setFrame(m_recordMeterIV, QRect(MeterPictureFrame.x(), bottomTop - MicHeight - MeterHeight,
                                                MeterPictureFrame.width(), MeterHeight));
        });
    } else if (m_afterHideTextView == CloseAfterHide) {
        m_textView->textView()->setText(QString());
        // No slide is needed: the parts were already moved down when text mode began.
        removeFromTopView();
    }
    // The mark is used once, so a later hiding that this panel didn't ask for changes nothing.
    m_afterHideTextView = 0;
}

void StockTalkRecordVC::observeBarHidden(bool on)
{
    auto &center = platform::NotificationCenter::defaultCenter();
    // The flag pairs each registration with one removal. A repeated show() would otherwise
    // register twice and handle one end of hiding two times.
    if (on && !m_observing) {
        center.addObserver(this, SendMsgAndFaceHideEndNotification,
                           [this](const platform::Notification &) { sendMsgAndFaceViewKeyboardDidHide(); });
        m_observing = true;
    } else if (!on && m_observing) {
        center.removeObserver(this, SendMsgAndFaceHideEndNotification);
        m_observing = false;
    }
}

QPushButton *StockTalkRecordVC::playBtn() const
{
    return m_playBtn;
}
