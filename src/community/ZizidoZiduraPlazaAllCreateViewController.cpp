/*
 * Two full-screen post lists, one for a user and one for a topic, that share the same course.
 * viewDidLoad takes the argument from the key store and builds the title bar and list; the first
 * viewDidAppear prepares the list's data, and every appearance then refits the list and passes the
 * event on to it. The argument must be stored before the screen loads, since it is read only
 * there.
 */
#include "community/ZizidoZiduraPlazaAllCreateViewController.h"

#include "community/CommunityTitleBar.h"
#include "community/ZizidoZiduraMainMyView.h"
#include "community/ZizidoZiduraMainTopicBaseView.h"
#include "core/Session.h"
#include "core/ZizidoZiduraKeys.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QPushButton>

namespace {

QRect listFrame(const QWidget *screen)
{
    const int top = ui::metrics::titleBarHeight;
    // The list fills the space below the title bar, with a floor of 100 for a screen not laid out
    // yet.
    return QRect(0, top, ui::metrics::screenWidth, std::max(100, screen->height() - top));
}

} // namespace

ZizidoZiduraPlazaAllCreateViewController::ZizidoZiduraPlazaAllCreateViewController(QWidget *parent)
    : QMXBaseViewController(parent)
{
}

ZizidoZiduraPlazaAllCreateViewController::~ZizidoZiduraPlazaAllCreateViewController() = default;

void ZizidoZiduraPlazaAllCreateViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    community::setScreenBackground(this, ui::colors::white);
    CommunityTitleBar title = CommunityTitleBar::create(this, QStringLiteral("贴子"));
    m_lbTitle = title.title;
    connect(title.back, &QPushButton::clicked, this, [this] { goBack(); });
    // Kept in a member because the key is removed at once; otherwise the next screen to read it
    // could pick up this user.
    m_userId = zizidozidura::value(zizidozidura::PlazaUserId).toString();
    zizidozidura::remove(zizidozidura::PlazaUserId);
    m_myView = new ZizidoZiduraMainMyView(listFrame(this), this);
    m_myView->setObjectName(QStringLiteral("myView"));
    m_myView->setUserId(m_userId);
}

void ZizidoZiduraPlazaAllCreateViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // The frame taken at load may be out of date, so it is measured again on every appearance.
    m_myView->setFrame(listFrame(this));
    m_myView->setCanScrollToTop(true);
    if (!m_appeared) {
        m_appeared = true;
        // Clearing and reading the stored posts must come before the list's own viewDidAppear, and
        // only once, or returning from a thread would discard the loaded posts.
        m_myView->clearAllData();
        m_myView->loadFromDb();
    }
    // The list's own first appearance loads it; later ones apply the thread's hand-back.
    m_myView->viewDidAppear();
}

void ZizidoZiduraPlazaAllCreateViewController::viewDidDisappear(bool animated)
{
    QMXBaseViewController::viewDidDisappear(animated);
    m_myView->setCanScrollToTop(false);
}

void ZizidoZiduraPlazaAllCreateViewController::showUserName(const QString &name)
{
    // Without a name the plain title stays, and before viewDidLoad there is no label to write to.
    if (name.isEmpty() || !m_lbTitle)
        return;
    m_lbTitle->setText(QStringLiteral("%1的贴子").arg(name));
}

ZizidoZiduraSearchTopicVC::ZizidoZiduraSearchTopicVC(QWidget *parent) : QMXBaseViewController(parent) {}

ZizidoZiduraSearchTopicVC::~ZizidoZiduraSearchTopicVC() = default;

void ZizidoZiduraSearchTopicVC::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    community::setScreenBackground(this, ui::colors::white);
    // Read before the title bar is built, which takes the topic as its title.
    m_topicName = zizidozidura::value(zizidozidura::PlazaSearchTopicText).toString();
    zizidozidura::remove(zizidozidura::PlazaSearchTopicText);
    CommunityTitleBar title = CommunityTitleBar::create(this, m_topicName);
    m_lbTitle = title.title;
    // A topic is free text: QLabel would otherwise detect markup such as "<b>" in it and render it
    // instead of showing the characters.
    m_lbTitle->setTextFormat(Qt::PlainText);
    connect(title.back, &QPushButton::clicked, this, [this] { goBack(); });
    m_topicView = new ZizidoZiduraMainTopicBaseView(listFrame(this), this);
    m_topicView->setObjectName(QStringLiteral("topicView"));
}

void ZizidoZiduraSearchTopicVC::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    m_topicView->setFrame(listFrame(this));
    m_topicView->setCanScrollToTop(true);
    if (!m_appeared) {
        m_appeared = true;
        // The topic and user are handed over before the list hears of its first appearance, so
        // that its loading has both.
        m_topicView->setTopicName(m_topicName);
        m_topicView->setUserId(Session::current().userId());
    }
    m_topicView->viewDidAppear();
}

void ZizidoZiduraSearchTopicVC::viewDidDisappear(bool animated)
{
    QMXBaseViewController::viewDidDisappear(animated);
    m_topicView->setCanScrollToTop(false);
}
