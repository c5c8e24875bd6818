#pragma once

#include <QPixmap>
#include <QTimer>
#include <QVector>
#include <QWidget>

class QLabel;

// The chat recorder's overlay, 160 x 160 points: the microphone with its level (pictures 0 to 4)
// or, while the finger is in the cancel zone, a rocking trash can, and the countdown of the last
// ten seconds below.
class ChatRecorderView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 160;

    explicit ChatRecorderView(QWidget *parent = nullptr);

    // Level picture 0, no trash can, an empty countdown.
    void restoreDisplay();
    void prepareToDelete(bool prepare);
    void showTrashCan(bool show);
    void rockTrashCan(bool rock);
    // The level picture for an average power in dB.
    void updateMetersByAvgPower(float avgPower);
    static int levelForAvgPower(float avgPower);

    QLabel *peakMeterIV() const { return m_peakMeterIV; }
    QLabel *trashCanIV() const { return m_trashCanIV; }
    QLabel *countDownLabel() const { return m_countDownLabel; }
    int level() const { return m_level; }
    bool isPrepareDelete() const { return m_isPrepareDelete; }
    void setPrepareDelete(bool prepare) { m_isPrepareDelete = prepare; }
    bool isTrashCanRocking() const { return m_isTrashCanRocking; }
    bool isTrashCanAnimating() const { return m_trashTimer.isActive(); }
    QStringList peakImageNames() const { return m_peakNames; }
    QStringList trashImageNames() const { return m_trashNames; }
    // The name of the trash-can picture shown now.
    QString trashCanImageName() const { return m_trashShown; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setup();
    void showTrashFrame(const QString &name);

    QLabel *m_peakMeterIV = nullptr;
    QLabel *m_trashCanIV = nullptr;
    QLabel *m_countDownLabel = nullptr;
    QStringList m_peakNames;
    QStringList m_trashNames;
    QString m_trashShown;
    int m_level = 0;
    int m_trashFrame = 0;
    QTimer m_trashTimer;
    bool m_isPrepareDelete = false;
    bool m_isTrashCanRocking = false;
};
