#pragma once

#include <QTextEdit>

#include <functional>

// The inner text view of HPGrowingTextView: a plain-text editor laid out as the phone's text view
// is (8 points above and below the text, 5 beside each line), which turns every edit the user
// makes (a typed character, return, backspace, delete, cut, paste, an input-method commit) into a
// proposed change — the range it replaces, in UTF-16 units, and the replacement — and applies it
// only when `shouldChangeText` allows it. Paste can be switched off (`setIsCanPaste`); the context
// menu then offers no paste either.
//
// It knows nothing of the growing view: the owner installs the callbacks. Main thread only.
class HPTextViewInternal : public QTextEdit {
    Q_OBJECT
public:
    // The phone's text container: insets above and below the text, padding beside each line.
    static constexpr int kContainerInsetTop = 8;
    static constexpr int kContainerInsetBottom = 8;
    static constexpr int kLineFragmentPadding = 5;

    explicit HPTextViewInternal(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    // Replaces the whole text (not a proposed change: the owner's own call).
    void setText(const QString &text);
    // The caret or selection as (location, length) in UTF-16 units.
    QPair<int, int> selectedRange() const;
    void setSelectedRange(int location, int length);
    bool hasText() const { return !document()->isEmpty(); }

    bool isCanPaste() const { return m_isCanPaste; }
    void setIsCanPaste(bool canPaste) { m_isCanPaste = canPaste; }

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);

    // Offers `replacement` for the text in [location, location + length): asks `shouldChangeText`
    // and applies it when allowed. Answers whether it was applied.
    bool proposeChange(int location, int length, const QString &replacement);
    // Applies a change without asking (the owner's edits: a face inserted, a pick written back).
    void replaceRange(int location, int length, const QString &replacement);

    // The text's laid-out height at `width` (the whole view width), insets and padding included,
    // for `text` in this view's font: what the view would need to show it without scrolling.
    double measureHeight(const QString &text, double width) const;
    // The same for the view's own text at its own width (its laid-out document).
    double currentTextHeight() const;

    // ---- installed by the owner ----
    std::function<bool(int location, int length, const QString &replacement)> shouldChangeText;
    std::function<void()> pressed;      // a press on the view (makes it the first responder)
    std::function<void()> selectionMoved;

    // The least height of every line: that of a line holding a Chinese character, whose fallback
    // font may stand taller than the view's own. Lines of Latin letters and of Chinese characters
    // are then equally high, and the line samples measure what the user's text will take.
    qreal minimumLineHeight() const { return m_minimumLineHeight; }

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void applyDocumentLayout(QTextDocument *doc) const;

    void measureLineHeight();

    qreal m_minimumLineHeight = 0;
    bool m_isCanPaste = true;
    bool m_scrollEnabled = false;
};
