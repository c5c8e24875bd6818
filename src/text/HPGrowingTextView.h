#pragma once

#include "platform/InputPalette.h"
#include "platform/ScrollSupport.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class HPGrowingTextView;
class HPTextViewInternal;
class QLabel;

// What a growing text view tells its owner. Every member is optional: an empty one is skipped, and
// the two questions answer YES when empty.
struct HPGrowingTextViewDelegate {
    std::function<bool(HPGrowingTextView *)> growingTextViewShouldBeginEditing;
    std::function<bool(HPGrowingTextView *)> growingTextViewShouldEndEditing;
    std::function<void(HPGrowingTextView *)> growingTextViewDidBeginEditing;
    std::function<void(HPGrowingTextView *)> growingTextViewDidEndEditing;
    // Every proposed change (range in UTF-16 units, replacement) but a deletion in an empty view;
    // its answer decides. When it is set, a return key reaches it as a change too.
    std::function<bool(HPGrowingTextView *, int location, int length, const QString &replacement)>
        shouldChangeTextInRange;
    // After every change, once the height has been handled, before the count is refreshed.
    std::function<void(HPGrowingTextView *)> growingTextViewDidChange;
    std::function<void(HPGrowingTextView *, float height)> willChangeHeight;
    std::function<void(HPGrowingTextView *, float height)> didChangeHeight;
    std::function<void(HPGrowingTextView *)> growingTextViewDidChangeSelection;
    // The return key, when shouldChangeTextInRange is not set.
    std::function<void(HPGrowingTextView *)> growingTextViewClickFinish;
};

// The multi-line text field of the whole program. It grows and shrinks with its text between a
// minimum and a maximum number of lines (1 to 3 by default; the line heights are sampled from the
// texts "-" and "|W|" in the view's own font), shows a placeholder while empty, and counts its text
// by the program's one length rule (getTextLenthByString: a Chinese character or other three-byte
// UTF-8 character 1, anything else half, rounded up), shown against a limit by its count label:
// "12/140" in light gray, "超出字数限制" in red above the limit, "12/字符" with no limit (-1).
// The limit never blocks typing: screens refuse an over-long text when it is sent.
//
// A height change runs as a 0.1 s animation with willChangeHeight before and didChangeHeight at
// its end. The return key ends editing unless the delegate takes it. Main thread only.
class HPGrowingTextView : public QWidget {
    Q_OBJECT
public:
    static inline const QString OverLimitText = QStringLiteral("超出字数限制");
    static constexpr qint64 kDefaultLimit = 140;
    static constexpr double kHeightAnimationSeconds = 0.1;

    explicit HPGrowingTextView(QWidget *parent = nullptr);
    explicit HPGrowingTextView(const QRect &frame, QWidget *parent = nullptr);
    // A view placed by a layout at this frame: its line count comes from its height,
    // ceil((height - 16) / 20); more than one line makes a fixed, bordered box of that many lines.
    static HPGrowingTextView *fromLayout(const QRect &frame, QWidget *parent = nullptr);
    ~HPGrowingTextView() override;

    // The counting rule.
    static qint64 getTextLenthByString(const QString &text);
    // The line count of a view made by a layout with this height.
    static int linesForLayoutHeight(double height);

    // ---- text ----
    QString text() const;
    void setText(const QString &text);
    // Inserts at the caret, then runs the change handling.
    void insertText(const QString &text);
    qint64 count() const { return m_textViewCount; }
    bool hasText() const;
    QPair<int, int> selectedRange() const;
    void setSelectedRange(int location, int length);

    // ---- the count label ----
    qint64 maxTextLimitCount() const { return m_maxTextLimitCount; }
    void setMaxTextLimitCount(qint64 limit);
    QLabel *textCountLabel() const { return m_textCountLabel; }
    // Replaces the count label: the current one is removed and freed; the new one is not added
    // (the screen places it). nullptr leaves no label.
    void setTextCountLabel(QLabel *label);
    void setLimitLabel(const QRect &frame);
    void setLimitLabelFrameWithTextViewWidth(double width, float toLeftPoint);

    // ---- placeholder ----
    QString placeHolder() const { return m_placeHolder; }
    void setPlaceHolder(const QString &text);
    QLabel *placeHolderLabel() const { return m_placeHolderLabel; }
    // The colour of the placeholder and of the count within its limit (the placeholders' grey by
    // default); a view or a count label on a dark background gives a light one.
    QColor hintColor() const { return m_hintColor; }
    void setHintColor(const QColor &color);
    QColor countColor() const { return m_countColor; }
    void setCountColor(const QColor &color);

    // ---- lines and heights ----
    int minNumberOfLines() const { return m_minNumberOfLines; }
    int maxNumberOfLines() const { return m_maxNumberOfLines; }
    void setMinNumberOfLines(int lines);
    void setMaxNumberOfLines(int lines);
    int minHeight() const { return m_minHeight; }
    int maxHeight() const { return m_maxHeight; }
    bool animateHeightChange() const { return m_animateHeightChange; }
    void setAnimateHeightChange(bool animate) { m_animateHeightChange = animate; }
    // The text's height as the inner view lays it out (Measurement).
    int measureHeight() const;

    // ---- look ----
    QFont font() const;
    void setFont(const QFont &font);
    QColor textColor() const;
    void setTextColor(const QColor &color);
    QColor inputTextColor() const { return m_inputTextColor; }
    void setInputTextColor(const QColor &color) { m_inputTextColor = color; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    void setBorderColor(const QColor &color, float borderWidth);
    QColor borderColor() const { return m_borderColor; }
    float borderWidth() const { return m_borderWidth; }
    void setCornerRadius(float radius);
    float cornerRadius() const { return m_cornerRadius; }
    void setBackgroundImage(const QPixmap &image);
    QWidget *textViewBackgroundImage() const { return m_backgroundImageView; }
    ui::EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(const ui::EdgeInsets &inset);
    Qt::Alignment textAlignment() const;
    void setTextAlignment(Qt::Alignment alignment);
    bool isEditable() const;
    void setEditable(bool editable);
    void setIsCanPaste(bool canPaste);

    // ---- frame ----
    void setFrame(const QRect &frame);
    void sizeToFit();

    // ---- first responder ----
    // The view takes the keyboard focus and the phone's keyboard (or its input view) rises.
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    // The widget that stands in the keyboard's place while the view is edited (nullptr: the
    // keyboard); reloadInputViews() shows a changed one at once.
    void setInputView(QWidget *view);
    QWidget *inputView() const;
    void reloadInputViews();

    HPTextViewInternal *internalTextView() const { return m_internalTextView; }
    const HPGrowingTextViewDelegate &delegate() const { return m_delegate; }
    void setDelegate(HPGrowingTextViewDelegate delegate) { m_delegate = std::move(delegate); }

    // The change handling (run after every change, setText and insertText).
    void textViewDidChange();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateViewportFill();
    void commonInitialiser();
    void defaultChatSetting();
    int sampleHeight(int lines) const;
    void resizeTextView(int height);
    void placeInner();
    void placePlaceholder();
    void refreshCountLabel();
    bool shouldChange(int location, int length, const QString &replacement);
    void setScrollEnabled(bool enabled);
    void beginEditing();

    HPTextViewInternal *m_internalTextView = nullptr;
    QLabel *m_placeHolderLabel = nullptr;
    QPointer<QLabel> m_textCountLabel;
    QWidget *m_backgroundImageView = nullptr;
    QString m_placeHolder;
    HPGrowingTextViewDelegate m_delegate;

    int m_minHeight = 0;
    int m_maxHeight = 0;
    int m_minNumberOfLines = 1;
    int m_maxNumberOfLines = 3;
    bool m_animateHeightChange = true;
    ui::EdgeInsets m_contentInset;
    qint64 m_textViewCount = 0;
    qint64 m_maxTextLimitCount = kDefaultLimit;
    QColor m_hintColor = ui::colors::growingTextHint;
    QColor m_countColor = ui::colors::growingTextHint;
    QColor m_inputTextColor = Qt::black;
    QColor m_backgroundColor = Qt::white;
    QColor m_borderColor;
    float m_borderWidth = 0;
    float m_cornerRadius = 0;
    bool m_firstResponder = false;
    bool m_ready = false;
};
