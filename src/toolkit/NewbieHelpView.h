#pragma once

#include "toolkit/CoachMarksArrayItem.h"

#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QLabel;
namespace ui {
class ProgressAnimation;
}

class NewbieHelpView;

// What the overlay tells the screen it explains; the default stands for "not answered".
class NewbieHelpViewDelegate {
public:
    virtual ~NewbieHelpViewDelegate() = default;
    // The last mark was tapped away and the type is recorded; the overlay fades out next.
    virtual void newBieHelpViewWillDisappear(NewbieHelpView *) {}
};

// The first-use overlay: a dark layer over the whole screen with a clear hole around the control
// being explained, a gesture picture and a caption. Each overlay is one of the types below, with
// its content compiled in; once the user has tapped past its last mark the type is recorded in the
// main database (table NewbieGuide), so it shows once per installation.
//
// How a screen uses it:
//
//     if (NewbieHelpView::checkIsNewbieWithNHType(NewbieHelpView::KLineChart)) {
//         auto *help = new NewbieHelpView;
//         help->setNhDelegate(this);                      // optional
//         help->ShowNewbieHelpByNHType(NewbieHelpView::KLineChart, view());
//     }
//
// The superview owns the overlay; it frees itself once it has faded out.
class NewbieHelpView : public QWidget {
    Q_OBJECT
public:
    enum NHType {
        HomePullDown = 0,     // home screen
        IndexHotLists = 1,    // index screen, hot lists page
        IndexIntraday = 2,    // index screen, intraday page
        KeyboardShortcuts = 3, // stock keyboard
        ProfileSave = 4,      // own profile editor
        WatchListOrder = 5,   // watch-list editor
        StockCompanyData = 6, // stock screen, company data page
        KLineChart = 7,       // stock screen, K-line page (two marks)
        StockIntraday = 8,    // stock screen, intraday page (three marks)
        LandscapeKLine = 9,   // landscape K-line screens (three marks)
    };

    static constexpr int Tag = 7890;
    static constexpr double DefaultAnimationDuration = 0.3;
    static constexpr double DefaultCutoutRadius = 2.0;
    static constexpr double CaptionFadeSeconds = 0.3;
    static constexpr double DismissSeconds = 0.5;
    // The gesture pictures of the marks, white on transparent, placed by their top left corner.
    static inline const QString TapPicture = QStringLiteral("NH_Gesture_Tap");
    static inline const QString RotationPicture = QStringLiteral("NH_Phone_Rotation");
    static inline const QString PullDownPicture = QStringLiteral("NH_Gesture_Down");
    static inline const QString UpOrDownPicture = QStringLiteral("NH_Gesture_UpOrDown");
    static inline const QString SwipeLeftPicture = QStringLiteral("NH_Gesture_Left");
    static inline const QString PinchPicture = QStringLiteral("NH_Gesture_LeftOrRight");
    static inline const QString DragRightPicture = QStringLiteral("NH_Gesture_Right");

    explicit NewbieHelpView(QWidget *parent = nullptr);
    ~NewbieHelpView() override;

    // Whether the overlay of `type` has not been shown yet. A database that cannot be opened or
    // queried counts as "not shown", so the overlay rather shows again than never.
    static bool checkIsNewbieWithNHType(int type);

    // Shows the overlay of `type` over `superView`, as large as the screen (the superview's window)
    // in its current orientation. An overlay still on the superview is replaced, unrecorded.
    void ShowNewbieHelpByNHType(int type, QWidget *superView);
    // The same, sized for the given orientation of the screen.
    void ShowNewbieHelpByNHType(int type, QWidget *superView, bool isPortrait);

    NewbieHelpViewDelegate *nhDelegate() const { return m_nhDelegate; }
    void setNhDelegate(NewbieHelpViewDelegate *delegate) { m_nhDelegate = delegate; } // not owned

    int currentType() const { return m_currentType; }
    void setCurrentType(int type) { m_currentType = type; }
    // The marks of a type with several; empty for the others and once the last one is passed.
    QList<CoachMarksArrayItem> coachMarks() const { return m_coachMarks; }
    void setCoachMarks(const QList<CoachMarksArrayItem> &marks) { m_coachMarks = marks; }
    unsigned markIndex() const { return m_markIndex; }
    QLabel *lblCaption() const { return m_lblCaption; }
    QLabel *guideImageView() const { return m_guideImageView; }
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    double cutoutRadius() const { return m_cutoutRadius; }
    void setCutoutRadius(double radius) { m_cutoutRadius = radius; }

    // The hole as it stands now (mid-animation too) and the shape it is heading for.
    QRectF cutoutRect() const { return m_cutout.rect; }
    bool isCutoutOval() const { return m_cutout.oval; }
    bool isCutoutAnimating() const;
    // The glide's own time (ms) at its last step; -1 when it is not running.
    int cutoutAnimationTimeMs() const;
    // The dark area: the bounds with the hole, to be filled even-odd.
    QPainterPath maskPath() const;
    // Whether the last tap has been taken and the overlay is fading out.
    bool isDismissing() const { return m_dismissing; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    struct Cutout {
        QRectF rect;
        QSizeF radii; // half the size for an oval
        bool oval = false;
    };

    void setup();
    void placeOver(QWidget *superView, QSize size);
    void setNewbieHelpComponent();
    bool goToCoachMarkIndexed(unsigned index);
    void userDidTap();
    void dismissNewbieHelp();
    void cleanup();

    Cutout roundedCutout(const QRectF &rect) const;
    static Cutout ovalCutout(const QRectF &rect);
    void setCutout(const Cutout &cutout);
    void animateCutout(const Cutout &target);
    void setCutoutToRoundedRect(const QRectF &rect) { setCutout(roundedCutout(rect)); }
    void setCutoutToOvalInRect(const QRectF &rect) { setCutout(ovalCutout(rect)); }
    void animateCutoutToRoundedRect(const QRectF &rect) { animateCutout(roundedCutout(rect)); }
    void animateCutoutToOvalInRect(const QRectF &rect) { animateCutout(ovalCutout(rect)); }

    void setGuideImage(const QPixmap &image, const QPointF &position);
    void setCaptionText(const QString &text, const QRectF &textFrame);

    unsigned m_markIndex = 0;
    int m_currentType = -1;
    NewbieHelpViewDelegate *m_nhDelegate = nullptr;
    QList<CoachMarksArrayItem> m_coachMarks;
    QLabel *m_lblCaption = nullptr;
    QLabel *m_guideImageView = nullptr;
    double m_animationDuration = DefaultAnimationDuration;
    double m_cutoutRadius = DefaultCutoutRadius;

    Cutout m_cutout;
    ui::ProgressAnimation *m_cutoutAnimation = nullptr;
    bool m_dismissing = false;
};
