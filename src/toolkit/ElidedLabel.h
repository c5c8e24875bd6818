#pragma once

// A one-line label that never cuts its text inside a character: a text wider than the label ends
// in "…" where the last whole character fits. text() stays the whole text (tests, copying, the
// tooltip); only the painting shortens it. Colour, font and alignment are the QLabel's own.
#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // The text as painted at the present width.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
