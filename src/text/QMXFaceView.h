#pragma once

#include "text/FaceTable.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace ui {
class PageControl;
class ScrollView;
} // namespace ui

// Told of the face picker's taps. Not owned.
class QMXFaceClickDelegate {
public:
    virtual ~QMXFaceClickDelegate() = default;
    // A face was tapped: its text form, the key of the face table ("[ok]").
    virtual void faceOnClickWithName(const QString &name) = 0;
    // The delete key was tapped.
    virtual void faceOnClickBackspace() = 0;
};

// The paged grid of faces that stands in the keyboard's place when the user picks faces. Every
// face of the face table is a 36 x 34 cell, in the order of the faces' codes; each page ends with
// a delete key (the reserved code 7299) in its last cell, and one more follows the last face.
// Pages are as wide as the picker: 4 rows in portrait, 2 in landscape (where the picker is 99
// points high), as many columns as fit with gaps of at least 12 points (6 at 320 wide, 9 at 480).
// A tap reports the one face text whose code it shows, or the delete key; the picker never edits
// text itself. When its superview grows wider it takes that width and lays itself out again.
//
// Main thread; the layout runs under the picker's own lock.
class QMXFaceView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDeleteCode = 7299;
    static constexpr int kCellWidth = 36;
    static constexpr int kCellHeight = 34;
    static constexpr int kLandscapeHeight = 99;
    static constexpr float kFirstHorizontalSpacing = 12.0f;

    enum class Orientation { FromWindow, Portrait, Landscape };

    // The shared face table; the landscape check looks at the key window unless told.
    explicit QMXFaceView(const QRect &frame, QWidget *parent = nullptr,
                         Orientation orientation = Orientation::FromWindow);
    // A picker on its own face table (a screen's or a test's).
    QMXFaceView(const QRect &frame, const FaceTable &table, QWidget *parent = nullptr,
                Orientation orientation = Orientation::FromWindow);
    ~QMXFaceView() override;

    QMXFaceClickDelegate *delegate() const { return m_delegate; }
    void setDelegate(QMXFaceClickDelegate *delegate) { m_delegate = delegate; }

    const QHash<QString, QString> &faceDictionary() const { return m_faceDictionary; }
    ui::ScrollView *svFace() const { return m_svFace; }
    ui::PageControl *pageControl() const { return m_pageControl; }
    QWidget *allView() const { return m_allView; }

    // ---- metrics of the last layout ----
    int maxRank() const { return m_maxRank; }
    int maxRow() const { return m_maxRow; }
    float horizontalSpacing() const { return m_horizontalSpacing; }
    float verticalSpacing() const { return m_verticalSpacing; }
    bool isLandscape() const { return m_isLandscape; }
    int pageCount() const;

    // The cell placed at slot n (its button), and the code each slot shows (0 for an empty slot).
    QWidget *cellAt(int slot) const;
    int codeAt(int slot) const;
    int slotCount() const { return int(m_slots.size()); }
    // Where a slot is drawn, in the scroll view's content.
    QRect cellFrame(int slot) const;

    // Lays the faces out again (after a size change).
    void creactFaceView();
    // The page control's action: scrolls to the page.
    void pageControlValueChanged(int page);
    // A cell's tap, by its code.
    void faceButtonOnClick(int code);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initializationFaceView(Orientation orientation);
    void interfaceChange(Orientation orientation);
    void maxPageNum();
    int addFaceToScrollView(int slot, int code);
    void layoutInner();
    void followSuperview();

    QHash<QString, QString> m_faceDictionary;
    QWidget *m_allView = nullptr;
    ui::ScrollView *m_svFace = nullptr;
    ui::PageControl *m_pageControl = nullptr;
    QMXFaceClickDelegate *m_delegate = nullptr;
    QPointer<QWidget> m_observedSuperview;

    int m_maxRank = 0;
    int m_maxRow = 4;
    float m_horizontalSpacing = kFirstHorizontalSpacing;
    float m_verticalSpacing = 0;
    int m_phoneWidth = 0;
    int m_phoneHeight = 0;
    bool m_isLandscape = false;
    bool m_laidOut = false;
    QSize m_laidOutSize;
    QWidget *buttonFor(int code);

    // The buttons by slot (nullptr: empty); the face buttons by code and the delete keys, kept
    // between layouts.
    QList<QPointer<QWidget>> m_slots;
    QHash<int, QPointer<QWidget>> m_facePool;
    QList<QPointer<QWidget>> m_deleteKeys;
    qsizetype m_deleteKeysUsed = 0;
    QMutex m_lock;
};
