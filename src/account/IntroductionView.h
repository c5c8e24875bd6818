#pragma once

// The introduction pages: full-screen panels that the user swipes through, with a skip button of
// their own. The delegate hears of each panel that comes into view and of the end, which comes
// either from the skip button or from swiping on past the last panel (the view then fades out).
// The end is reported once.
#include "platform/ScrollView.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class IntroductionPanel;
class IntroductionView;
class QPushButton;

class IntroductionViewDelegate {
public:
    enum class FinishType { Finished, Skipped };
    virtual ~IntroductionViewDelegate() = default;
    virtual void introductionDidChangeToPanel(IntroductionPanel *panel, int index) { Q_UNUSED(panel) Q_UNUSED(index) }
    virtual void introductionDidFinish(IntroductionView *view, FinishType type) { Q_UNUSED(view) Q_UNUSED(type) }
};

class IntroductionView : public QWidget, private ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr double FadeOutSeconds = 0.3;
    // The skip key hangs this far above the bottom edge and stands this tall: a panel keeps what
    // it shows above it.
    static constexpr int SkipButtonBottom = 22;
    static constexpr int SkipButtonHeight = 32;
    static constexpr int SkipBand = SkipButtonBottom + SkipButtonHeight;

    explicit IntroductionView(const QRect &frame, QWidget *parent = nullptr);
    ~IntroductionView() override;

    // Not owned.
    void setDelegate(IntroductionViewDelegate *delegate) { m_delegate = delegate; }
    // Takes the panels over and lays them out side by side, the first in view.
    void buildIntroductionWithPanels(const QList<IntroductionPanel *> &panels);
    QList<IntroductionPanel *> panels() const;

    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }
    QPushButton *rightSkipButton() const { return m_skipButton; }
    ui::ScrollView *masterScrollView() const { return m_scrollView; }
    int currentPanelIndex() const { return m_currentPanelIndex; }
    bool hasFinished() const { return m_finished; }

    // Brings a panel into view (animated on screen), reporting the change as a swipe does.
    void changeToPanelAtIndex(int index);
    // The skip button's action.
    void didPressSkipButton();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView *scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView *scrollView) override;
    void settle();
    void panelChanged(int index);
    void finish(IntroductionViewDelegate::FinishType type);

    IntroductionViewDelegate *m_delegate = nullptr;
    ui::ScrollView *m_scrollView = nullptr;
    QPushButton *m_skipButton = nullptr;
    QList<QPointer<IntroductionPanel>> m_panels;
    QColor m_background = Qt::black;
    int m_currentPanelIndex = 0;
    bool m_finished = false;
};
