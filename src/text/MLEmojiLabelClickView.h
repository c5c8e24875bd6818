#pragma once

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class MLEmojiLabelClickView;
namespace ui {
class GestureRecognizer;
}

struct MLEmojiLabelClickViewDelegate {
    std::function<void(MLEmojiLabelClickView *view)> MLEmojiLabelClickViewOnClick;
};

// The touch area of a comment row: grey while touched, a tap reported to the delegate; the row
// keeps its records on it. Background back to clear 0.25 s after the touch.
class MLEmojiLabelClickView : public QWidget {
    Q_OBJECT
public:
    explicit MLEmojiLabelClickView(QWidget *parent = nullptr);
    ~MLEmojiLabelClickView() override;

    void setDelegate(QObject *context, MLEmojiLabelClickViewDelegate delegate);

    void setSaveDataWithObject(const QVariant &object, const QString &key);
    QVariant getSaveDataWithKey(const QString &key) const;
    void removeSaveDataObjectForKey(const QString &key);
    void removeAllSaveData();
    QVariantMap labelSaveData() const { return m_saveData; }

    // The action of a long-press recognizer an owner attaches: a tap when the press ends.
    void longPressGesture(ui::GestureRecognizer &recognizer);

    QColor backgroundColor() const { return m_background; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setBackgroundColor(const QColor &color);
    void clearLater();
    void report();

    QPointer<QObject> m_delegateContext;
    MLEmojiLabelClickViewDelegate m_delegate;
    QVariantMap m_saveData;
    QColor m_background = Qt::transparent;
};
