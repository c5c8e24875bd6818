#pragma once

// The introduction pages shown after a user's first sign-in on this computer, until they have
// been finished once: four swiped panels (friends' watch lists, the user's friend count, the
// component market, and the friend discovery panel). Finishing or skipping them records the put
// time of the user's friend list, marks the introduction as seen ("FriendImpressionFlag") and
// opens the home screen.
#include "account/IntroductionView.h"
#include "core/QMXBaseViewController.h"

#include <QPointer>

class QLabel;

class QMXIntroductionController : public QMXBaseViewController, private IntroductionViewDelegate {
    Q_OBJECT
public:
    static constexpr int FriendCountTag = 100;
    static constexpr double SkipFadeSeconds = 0.3;

    explicit QMXIntroductionController(QWidget *parent = nullptr);
    ~QMXIntroductionController() override;

    void viewDidLoad() override;

    IntroductionView *introductionView() const { return m_introductionView; }

    // The number of friends of the stored user, as the second panel shows it.
    static qint64 storedUserFriendCount();

    QLabel *friendCountLabel() const { return m_friendCountLabel; }

private:
    void fetchFriendsIfNoneStored();
    void showFriendCount(qint64 count);
    void introductionDidChangeToPanel(IntroductionPanel *panel, int index) override;
    void introductionDidFinish(IntroductionView *view, FinishType type) override;

    QPointer<IntroductionView> m_introductionView;
    QPointer<QLabel> m_friendCountLabel;
};
