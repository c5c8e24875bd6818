#pragma once

#include "community/ZizidoZiduraPlazaListView.h"
#include "core/QMXBaseViewController.h"

#include <QPointer>

class QMXSegmentedControl;
class QPropertyAnimation;

// The plaza, second tab of the community board: two pages side by side in `svPage`, chosen by a
// two-segment control: the newest posts with the top posts above them (tvNewPlaza) and the posts
// about the stocks of my watch list (tvMyStock), each a ZizidoZiduraPlazaListView.
//
// Before each appearance the lists show their saved copies when empty; the my-stock list loads
// on every segment change until its first reply. After each appearance the plaza applies what the
// thread handed back (a deletion, a reload request, or the opened post's counts) to the list that
// opened the post, forgets which list that was, and refreshes the new posts on the first
// appearance and whenever they are empty. When it disappears it writes the changed saved copies.
class ZizidoZiduraNewTabViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    static inline const QString CreateScreen = QStringLiteral("ZizidoZiduraCreateTalkieViewController");
    // Set on disappearance, so that the next appearance aligns the page view again.
    static constexpr int kNoPage = 5;
    // Whether a long press on a card hands its author to the administration application.
    static inline const QString AdminHandOffSetting = QStringLiteral("ZizidoZiduraAdminHandOff");
    static inline const QString AdminScheme = QStringLiteral("QMXManager");

    explicit ZizidoZiduraNewTabViewController(QWidget *parent = nullptr);
    ~ZizidoZiduraNewTabViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    ZizidoZiduraPlazaListView *tvNewPlaza() const { return m_newPlaza; }
    ZizidoZiduraPlazaListView *tvMyStock() const { return m_myStock; }
    QMXSegmentedControl *segmentedControl() const { return m_segmentedControl; }
    QWidget *svPage() const { return m_svPage; }
    int showIndex() const { return m_showIndex; }
    bool isShow() const { return m_isShow; }
    // The list on the page shown.
    ZizidoZiduraPlazaListView *shownList() const;
    // The tab bar's and the control's dark grey.
    static QColor communityTabBar();
    // Whether the long press was installed at load.
    bool adminHandOff() const { return m_adminHandOff; }

public slots:
    // A re-tap of the tab: refreshes the list on the page shown.
    void selfAuroRefresh();
    void segmentedValueChange();
    void createAction();
    void backAction();
    void scrollToTop();
    // Writes the changed saved copies of both lists.
    void saveJsonData();

protected:
    // The tab controller lays its pages out after they first appear: the pages follow.
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutPages();
    void installAdminHandOff(ZizidoZiduraPlazaListView *list);

    QMXSegmentedControl *m_segmentedControl = nullptr;
    QWidget *m_svPage = nullptr;
    QWidget *m_pages = nullptr;
    QPointer<QPropertyAnimation> m_pageAnimation;
    ZizidoZiduraPlazaListView *m_newPlaza = nullptr;
    ZizidoZiduraPlazaListView *m_myStock = nullptr;
    int m_showIndex = 0;
    bool m_isShow = false;
    bool m_sized = false;
    bool m_adminHandOff = false;
};
