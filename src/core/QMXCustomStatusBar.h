#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// A one-line notice laid exactly over the status bar: it opens from a thin line to the full bar
// (0.5 s), shows a small point picture and the white text, and 2 s after it was asked for closes
// again (0.5 s). Made for one message: once closed it is freed, so callers create one per message
// and keep no reference.
class QMXCustomStatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int OpenMs = 500;
    static constexpr int ShowMs = 2000;

    // Over the main window's status bar; a small window of its own when there is no main window.
    explicit QMXCustomStatusBar(QWidget *window = nullptr);
    ~QMXCustomStatusBar() override;

    void showStatusMessage(const QString &text);
    // Closes the bar (0.5 s) and frees it.
    void hideMessage();

    QString text() const;
    QLabel *messageLabel() const { return m_statusMsgLabel; }
    QLabel *pointImage() const { return m_statusPointImage; }
    // The bar's full frame (the status bar's frame).
    QRect barFrame() const { return m_barFrame; }

private:
    QLabel *m_statusMsgLabel = nullptr;
    QLabel *m_statusPointImage = nullptr;
    QRect m_barFrame;
};
