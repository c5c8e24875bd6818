#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QAbstractButton;
namespace ui {
class ScrollView;
}

// Swipeable full-screen picture pages that present what is new in this client version, shown over
// the home screen once, on high-resolution screens. The start button on the last page records the
// version under "qmxAppVersion" and closes the pages.
//
// The home screen asks isShowNewFeaturesView() each time it appears and, when due, creates the view
// once with its own frame and calls showNewFeatures() with its view. The view frees itself once the
// start button has closed it, so the home screen keeps it in a QPointer.
class NewFeaturesView : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientVersion = 21;
    static constexpr double FadeSeconds = 0.8;
    static constexpr int PictureHeight = 480;

    static QString versionKey(); // "qmxAppVersion"
    static QString startButtonTitle(); // "马上体验"

    // The pages of this version: one bundle picture name per page and the colour behind it.
    static QStringList defaultImageArray();
    static QList<QColor> defaultBottomColorArray();

    // Whether the pages are due: a high-resolution screen (scale above 1.5) and no record of this
    // version being presented ("qmxAppVersion" missing or below 21).
    static bool isShowNewFeaturesView();

    // The main screen's scale: its device pixel ratio, unless one was set for tests.
    static double screenScale();
    static void setScreenScale(std::optional<double> scale);

    // The pages of this version, built at once.
    explicit NewFeaturesView(const QRect &frame, QWidget *parent = nullptr);
    // Given pages: picture names ("jpg" pictures of the bundle) and their background colours.
    NewFeaturesView(const QRect &frame, const QStringList &imageArray, const QList<QColor> &bottomColorArray,
                    QWidget *parent = nullptr);
    ~NewFeaturesView() override;

    // Fades the pages in over `view`; with no pages nothing happens.
    void showNewFeatures(QWidget *view);
    // The start button's action: records the version and fades the pages out.
    void iKnowAction();

    ui::ScrollView *svScroll() const { return m_svScroll; }
    QStringList imageArray() const { return m_imageArray; }
    QList<QColor> bottomColorArray() const { return m_bottomColorArray; }
    // The start button of the last page; null without pages.
    QAbstractButton *startButton() const { return m_startButton; }

private:
    void createImageView();

    ui::ScrollView *m_svScroll = nullptr;
    QStringList m_imageArray;
    QList<QColor> m_bottomColorArray;
    QPointer<QAbstractButton> m_startButton;
};
