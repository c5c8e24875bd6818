#pragma once

#include "market/StockInformation.h"
#include "text/HPGrowingTextView.h"
#include "text/QMXFaceView.h"
#include "voice/QMXRecordView.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <limits>

class HPGrowingTextView;
class KeyboardDB;
class QAbstractButton;
class QLabel;
class QPushButton;
class StockMatchSource;
namespace platform {
struct Notification;
}
namespace ui {
class AlertView;
class TableView;
} // namespace ui

// The names the bar posts and the keys of their user info; each value equals its name.
inline const QString SendMsgAndFaceDidChangeFrameNotification = QStringLiteral("SendMsgAndFaceDidChangeFrameNotification");
inline const QString SendMsgAndFaceWillShowNotification = QStringLiteral("SendMsgAndFaceWillShowNotification");
inline const QString SendMsgAndFaceHideEndNotification = QStringLiteral("SendMsgAndFaceHideEndNotification");
inline const QString SendMsgAndFaceFrameEndUserInfoKey = QStringLiteral("SendMsgAndFaceFrameEndUserInfoKey");
inline const QString SendMsgAndFaceViewKey = QStringLiteral("SendMsgAndFaceViewKey");
inline const QString SendMsgAndFaceViewSpecialKey = QStringLiteral("SendMsgAndFaceViewSpecialKey");
inline const QString SendMsgAndFaceViewSpecialObserverName = QStringLiteral("SendMsgAndFaceViewSpecialObserverName");

class SendMsgAndFaceView;

// What the bar tells its screen. Every member is optional; only the return key has a fallback
// (the bar closes itself).
struct SendMsgAndFaceViewDelegate {
    // After a tap on the voice or face button: the panel state the tap asked for (true: open).
    std::function<void(QAbstractButton *, bool voiceViewIsShow)> btnVoiceOnClick;
    std::function<void(QAbstractButton *, bool faceViewIsShow)> btnAddFaceOnClick;
    std::function<void()> btnKeyboardClickFinish;
    // Send: the MP3 file name, true and the length in whole seconds; or the trimmed text, false
    // and its count.
    std::function<void(QAbstractButton *, const QString &msgOrFileName, bool isVoice, quint64 length)>
        btnSendMsgOnClick;
    // The custom button of show type 3, by its tag (1000).
    std::function<void(qint64 tag)> customButtonPressedEvent;
};

// The one-line input bar at the bottom of every comment, reply and discussion screen: a growing
// text field (one to three lines, no count shown), a face picker and a voice panel that take the
// keyboard's place, a send button, optional stock matching while typing (a run of up to six code
// digits or of pinyin letters is looked up in the stock database, the matches are listed above
// the bar, and a pick writes "$short name(FULL CODE)$" in place of the run), an optional strip of
// three quick phrases and an optional custom button. It keeps itself just above the keyboard or
// panel, posts every change of its frame, and hands the finished text or the recorded voice to
// its delegate; it sends nothing itself and keeps its text until the screen clears it.
//
// Keyboard states: 0 at rest, 1 closing at its own request, 2 the keyboard rose from rest, 3 a
// panel was chosen (from then on only hideFaceViewAndKeyboard closes the bar).
//
// Beyond the bare steps: the face picker's delete key works before the caret (a whole face only
// when a face of the table ends there, else one character, never half a surrogate pair); a send
// while the recording's MP3 is not written yet says "语音还在处理中，请稍候". Main thread only.
class SendMsgAndFaceView : public QWidget, public QMXFaceClickDelegate, public QMXRecordDelegate {
    Q_OBJECT
public:
    static constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();
    static constexpr int kStockRowHeight = 35;
    static constexpr int kCustomButtonTag = 1000;
    static constexpr double kSlideSeconds = 0.25;
    static inline const QString SendEvent = QStringLiteral("KeyboardSendMessage");
    static inline const QString VoiceBusyToast = QStringLiteral("语音还在处理中，请稍候");
    // The quick phrases of sets 1 to 3 (set 2 with full-width question marks).
    static QStringList quickPhrases(int inputType);

    explicit SendMsgAndFaceView(const QRect &frame, QWidget *parent = nullptr);
    ~SendMsgAndFaceView() override;

    const SendMsgAndFaceViewDelegate &delegate() const { return m_delegate; }
    void setDelegate(SendMsgAndFaceViewDelegate delegate) { m_delegate = std::move(delegate); }

    // ---- operations for the screen ----
    void addKeyboardObserver();
    void removeKeyboardObserver();
    void hideFaceViewAndKeyboard();
    void showOrHideFaceView(bool show);
    void showOrHideVoiceView(bool show);
    bool isFaceAndKeyboardAllHide() const;
    void cleanRecordVoiceFileAndText();
    void saveVoiceToCacheWithUrl(const QString &url);
    void hideRecordButton(bool hide);
    void setShowType(int type);
    // Replaces the bar's own text field by a screen's text view: a composer that lays its text out
    // itself uses the bar for its face picker and the stock matching while typing. The own field is
    // hidden and the given view gets the bar's text handling (its delegate). Not owned.
    void setTextView(HPGrowingTextView *view);
    void setMonitorInputStock(bool on);
    bool monitorInputStock() const { return m_monitorInputStock; }
    void setStockMatchMode(int mode);
    int stockMatchMode() const { return m_stockMatchMode; }
    void setUserId(const QString &userId);
    QString userId() const { return m_userId; }
    static QString removeEmojiFromString(const QString &text);

    // ---- properties ----
    bool isOutOfBottom() const { return m_isOutOfBottom; }
    void setIsOutOfBottom(bool on) { m_isOutOfBottom = on; }
    int inputType() const { return m_inputType; }
    void setInputType(int type) { m_inputType = type; }
    double showStockMaxRow() const { return m_showStockMaxRow; }
    void setShowStockMaxRow(double rows) { m_showStockMaxRow = rows; }
    double stockViewIsolationHeight() const { return m_stockViewIsolationHeight; }
    void setStockViewIsolationHeight(double height) { m_stockViewIsolationHeight = height; }
    QStringList specialObserverKeyArray() const { return m_specialObserverKeyArray; }
    void setSpecialObserverKeyArray(const QStringList &keys) { m_specialObserverKeyArray = keys; }
    // The stock database searched (the shared one unless a screen or test gives its own; not owned).
    void setDateBase(KeyboardDB *db) { m_dateBase = db; }
    KeyboardDB *dateBase() const { return m_dateBase; }

    // ---- parts ----
    QWidget *msgView() const { return m_msgView; }
    QAbstractButton *btnRecord() const { return m_btnRecord; }
    QAbstractButton *btnAddFace() const { return m_btnAddFace; }
    HPGrowingTextView *textView() const { return m_textView; }
    QPushButton *btnSendMsg() const { return m_btnSendMsg; }
    QLabel *msgBackgroundImageView() const { return m_msgBackgroundImageView; }
    QWidget *defaultInputItemView() const { return m_defaultInputItemView; }
    QPushButton *btnFirstItem() const { return m_btnItems[0]; }
    QPushButton *btnSecondItem() const { return m_btnItems[1]; }
    QPushButton *btnThirdItem() const { return m_btnItems[2]; }
    QMXFaceView *allFaceView() const { return m_allFaceView; }
    QMXRecordView *recordView() const { return m_recordView; }
    ui::TableView *tvStock() const;
    QAbstractButton *customButton() const { return m_customButton; }
    ui::AlertView *currentAlert() const;

    // ---- state ----
    int keyboardType() const { return m_keyboardType; }
    int lastKeyboardType() const { return m_lastKeyboardType; }
    bool isShowKeyboard() const { return m_isShowKeyboard; }
    QRect defaultFrame() const { return m_defaultFrame; }
    qint64 stockIndex() const { return m_stockIndex; }
    QString inputStock() const { return m_inputStock; }
    qint64 lastStockInputType() const { return m_lastStockInputType; }
    const QList<StockInformation> &queryResult() const { return m_queryResult; }
    bool isSendEnabled() const;

    // ---- the steps (public for the tests that drive them) ----
    void btnRecordAction();
    void btnAddFaceAction();
    void btnSendMsgAction();
    void inputItemAction(QPushButton *item);
    void keyboardWillShow(const QRect &endFrame);
    void hideKeyboardView();
    void keyboardSkip(int row);
    void searchString(const QString &text);
    void clearMonitorInputStockWithSearch(bool search);
    bool shouldChangeText(int location, int length, const QString &replacement);
    void textDidChange();

    // QMXFaceClickDelegate
    void faceOnClickWithName(const QString &name) override;
    void faceOnClickBackspace() override;
    // QMXRecordDelegate
    void QMXRecordViewRecordFinish(bool hasMp3) override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:

    void initSendMsgAndFaceView();
    void attachTextView();
    void interfaceChange();
    void setBtnSendMsgEnabled(bool on);
    void showKeyboardView();
    void showOrHideDefaultInputView(bool hide);
    void layoutQuickPhrases();
    void placeStockTable();
    bool updateQueryResult(const QString &text, int kind);
    void postFrameChange(const QRect &frame);
    void showAlert(int tag, const QString &title, const QString &message);
    void alertDeleteTapped(int tag);
    void willChangeHeight(float height);
    void setTextInteractive(bool on);
    void observeSuperview(QWidget *superview);

    SendMsgAndFaceViewDelegate m_delegate;
    QWidget *m_msgView = nullptr;
    QLabel *m_msgBackgroundImageView = nullptr;
    QAbstractButton *m_btnRecord = nullptr;
    QAbstractButton *m_btnAddFace = nullptr;
    QPointer<HPGrowingTextView> m_textView;
    QPushButton *m_btnSendMsg = nullptr;
    QPointer<QWidget> m_defaultInputItemView;
    QPushButton *m_btnItems[3] = {};
    QPointer<QMXFaceView> m_allFaceView;
    QPointer<QMXRecordView> m_recordView;
    QPointer<ui::TableView> m_tvStock;
    std::unique_ptr<StockMatchSource> m_stockSource;
    QAbstractButton *m_customButton = nullptr;
    QPointer<ui::AlertView> m_alert;
    QPointer<QWidget> m_observedSuperview;

    bool m_isOutOfBottom = false;
    bool m_monitorInputStock = false;
    int m_inputType = 0;
    double m_showStockMaxRow = 0;
    double m_stockViewIsolationHeight = 0;
    int m_stockMatchMode = 0;
    QStringList m_specialObserverKeyArray;
    QString m_userId;
    KeyboardDB *m_dateBase = nullptr;

    QRect m_keyboardRect;
    QRect m_defaultFrame;
    int m_keyboardType = 0;
    int m_lastKeyboardType = 0;
    bool m_isShowKeyboard = false;
    int m_lastInputType = 0;
    qint64 m_stockIndex = kNotFound;
    QString m_inputStock;
    QString m_pastInputStock;
    qint64 m_lastStockInputType = 0;
    QList<StockInformation> m_queryResult;
    double m_hideRecordChangeWidth = 0;
    int m_phoneWidth = 0;
    int m_phoneHeight = 0;
    bool m_isLandscape = false;
    bool m_isAddObserver = false;
    bool m_stockTableAdded = false;
};
