#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

#include <memory>

class QPaintEvent;
class QTextLayout;

namespace ui {

// A label for a long word-wrapped plain text, such as an article's body. A plain QLabel lays the
// whole text out again at every paint and at every measurement; this one lays it out once for a
// text, font and width, answers heightForWidth from that layout and paints only the lines inside
// the exposed rectangle. The text is set as a QLabel sets a plain word-wrapped text (line breaks
// start new lines, tabs and carriage returns are spaces), at the top of the label and aligned
// horizontally as the label's alignment says. A rich text or a label without word wrap is
// painted by QLabel itself.
class LongTextLabel : public QLabel {
    Q_OBJECT
public:
    explicit LongTextLabel(QWidget *parent = nullptr);
    ~LongTextLabel() override;

    // The height of the text laid out `width` points wide (contents margins not included), at most
    // the maximum text height.
    int textHeightForWidth(int width) const;
    // A label that is never shown taller than `height` (its text is cut there) lays its text out
    // only as far as that: the lines below are neither shaped nor measured. A negative height (the
    // default) lays the whole text out.
    void setMaximumTextHeight(int height);
    int maximumTextHeight() const { return m_maximumTextHeight; }
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool drawsItself() const;
    // A text with tabs or carriage returns is painted by QLabel itself (its text document sets them
    // apart); it is still measured here.
    bool paintsItself() const;
    // The layout of the current text, font and alignment at `width`, made when any of them changed.
    const QTextLayout &layoutFor(int width) const;

    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable QString m_laidText;
    mutable QFont m_laidFont;
    mutable Qt::Alignment m_laidAlignment;
    int m_maximumTextHeight = -1;
    mutable int m_laidWidth = -1;
    mutable int m_laidLimit = -1;
    mutable int m_laidHeight = 0;
};

} // namespace ui
