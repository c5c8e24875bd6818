#pragma once

#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"

#include <QList>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;
struct QMXHttpError;

namespace platform {
class Speech;
}

// The voice assistant: a spoken conversation with the secretary ("小秘书"). "点击说话" stops the
// reading, starts the speech service's recognition and locks itself and swipe-back until the
// question is in; the recognised text (its pieces joined, in order) goes to the question-answer
// server ("QAJsonServlet", reply "say"), and the answer is shown as the secretary's bubble and
// read aloud (voice "xiaoyan", speed 50, volume 100). A failed request answers
// "网络不给力，请重试" the same way. The pause key pauses and resumes the reading.
//
// Every row keeps its speaker, so an empty result, a reply without an answer or several results
// never swap whose bubble a text is in. Row heights are measured once, when the row is added.
//
// The phone routes the reading to the loudspeaker when a question is sent and sets the audio
// category to play-and-record on leaving; the desktop has one output and no audio session, so
// neither has a counterpart here.
class QASpeechSystemController : public QMXBaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
    Q_OBJECT
public:
    enum class Speaker { Secretary, User };
    struct Row {
        QString text;
        Speaker speaker = Speaker::Secretary;
        int height = 0;
    };

    static inline const QString Greeting = QStringLiteral("你好。");
    static inline const QString NetworkFailedText = QStringLiteral("网络不给力，请重试");
    static inline const QString PauseIcon = QStringLiteral("QA_pause_icon");
    static inline const QString ResumeIcon = QStringLiteral("QA_resume_icon");
    static inline const QString Voice = QStringLiteral("xiaoyan");
    static constexpr int kSpeed = 50;
    static constexpr int kVolume = 100;
    static inline const QString LeftIdentifier = QStringLiteral("CellIdentifierQASystemLeft");
    static inline const QString RightIdentifier = QStringLiteral("CellIdentifierQASystemRight");
    static constexpr int kTextWidth = 280;
    static constexpr int kSpeakerHeight = 20;

    explicit QASpeechSystemController(QWidget *parent = nullptr);
    ~QASpeechSystemController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The row height of a text: its height in the tag-101 label of a right-hand row at 280 wide,
    // + the tag-100 label's height + 10.
    int measureRow(const QString &text) const;

    // ---- actions and the service's reports (public so that tests drive them) ----
    void talkAction();
    void pauseAction();
    void backAction();
    void recognitionResult(const QString &piece, bool isLast);
    void recognitionError();
    void answerFinished(const QVariant &reply);
    void answerFailed();
    void speakingProgress(int percent);

    const QList<Row> &conversation() const { return m_rows; }
    bool isPaused() const { return m_paused; }
    // A question is on its way and its answer (or failure) not yet handled.
    bool isAnswerPending() const { return m_answerPending; }
    QPushButton *talkButton() const { return m_talkButton; }
    QPushButton *pauseButton() const { return m_pauseButton; }
    QString pauseIconName() const { return m_pauseIcon; }
    double progress() const { return m_progress; }
    ui::TableView *tableView() const { return m_tableView; }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_rows.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;

private:
    platform::Speech &speech() const;
    void connectSpeech();
    void disconnectSpeech();
    void addRow(const QString &text, Speaker speaker);
    void speak(const QString &text);
    void setPauseIcon(const QString &name);
    void setProgress(double value);
    void talkEnabled(bool on);

    QList<Row> m_rows;
    QString m_pending; // pieces of the recognition in progress
    bool m_paused = false;
    bool m_answerPending = false;
    QString m_pauseIcon;
    double m_progress = 0;
    QPushButton *m_talkButton = nullptr;
    QPushButton *m_pauseButton = nullptr;
    QWidget *m_progressBar = nullptr;
    QWidget *m_progressFill = nullptr;
    ui::TableView *m_tableView = nullptr;
    QLabel *m_measureLabel = nullptr; // a right-hand row's tag-101 label, never shown
    QPointer<platform::Speech> m_connected;
};
