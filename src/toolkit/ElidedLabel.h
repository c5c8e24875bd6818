#pragma once

// A label that never cuts its text inside a character: a text wider than the label ends in "…"
// where the last whole character fits. With word wrap on, the text is broken into as many whole
// lines as the label's height holds, and the last of them ends in "…" when text is left over.
// text() stays the whole text (tests, copying, the tooltip); only the painting shortens it. Colour,
// font and alignment are the QLabel's own.
#include <QLabel>
#include <QString>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // The text as painted at the present size; with word wrap, its lines joined by "\n".
    QString shownText() const;
    // Some of the text is left out at the present size.
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString shown(bool *elided) const;
    QString wrappedText(int room, bool *elided) const;
};
