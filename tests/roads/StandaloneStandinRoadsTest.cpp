// The stand-in run on its own, as `qmx-standin`: a process of its own on free ports, which serves
// the pictures it draws (faces, component logos and pictures, hot-spot pictures) and which two
// programs share. The second demo account's friend request is accepted by the first demo account
// in the real program started as another process; the second account then signs in through the
// screens of this test program, finds the first among its friends and challenges it to a stock PK;
// the first signs in here in turn and answers the challenge. Every request of the road goes to
// that one stand-in process: this test program starts no stand-in of its own.
#include "../screens/ProgramRuns.h"

#include "ProgramScreens.h"
#include "account/IntroductionView.h"
#include "account/ManageAccount.h"
#include "account/LoginIndexController.h"
#include "account/LoginViewController.h"
#include "account/QMXIntroductionController.h"
#include "account/RAAddMyStock.h"
#include "chat/ChatBaseCell.h"
#include "chat/ChatIndexViewController.h"
#include "chat/ChatTableView.h"
#include "chat/ChatViewController.h"
#include "chat/GroupChatTableView.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXCache.h"
#include "core/Encryption.h"
#include "core/QMXDatabase.h"
#include "core/QMXRootNavigationController.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "home/HomeViewController.h"
#include "home/MainLeftMenuItem.h"
#include "home/MainLeftMenuView.h"
#include "home/QMXSetUpViewController.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"
#include "net/BaseUrls.h"
#include "net/NetWorkManage.h"
#include "net/NetworkSetup.h"
#include "pk/StockPKCreatePK.h"
#include "pk/StockPKDatePicker.h"
#include "pk/StockPKDetailViewController.h"
#include "pk/StockPKIndex.h"
#include "pk/StockPKIndexTableView.h"
#include "pk/StockPKIndexViewController.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/Keychain.h"
#include "platform/ScrollView.h"
#include "platform/Services.h"
#include "platform/SocketRemoteNotifications.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/Toast.h"
#include "toolkit/FriendBaseItem.h"
#include "toolkit/FriendObjsSelector.h"
#include "toolkit/NewbieHelpView.h"
#include "toolkit/TextFieldToolBar.h"
#include "support/BackingStore.h"
#include "support/DrawnText.h"
#include "support/FriendPicking.h"
#include "support/PhoneWindow.h"
#include "support/Pixels.h"
#include "support/ToastWatch.h"
#include "support/WidgetHelpers.h"
#include "text/HPGrowingTextView.h"
#include "text/HPTextViewInternal.h"
#include "text/MLEmojiLabel.h"

#include <QBuffer>
#include <QDate>
#include <QImageReader>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QScopeGuard>

#include <QJsonDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <poll.h>
#include <unistd.h>

namespace {

const QString kStandaloneFirstAccount = QStringLiteral("13800138000");
const QString kStandaloneSecondAccount = QStringLiteral("13900139000");
const QString kStandalonePassword = QStringLiteral("qmx123456");
// What a user waits for at most: a screen's first answers; the program started as a process, which
// under the sanitizers takes a while to start and sign in.
constexpr int kStandaloneScreenMs = 15000;
constexpr int kStandaloneProgramMs = 180000;

struct StandalonePorts {
    quint16 http = 0, quote = 0, game = 0, push = 0;
};

class StandaloneStandinRoadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousUrls = BaseUrls::current();
        m_previousKeychain = platform::Keychain::setInstance(std::make_unique<platform::MemoryKeychain>());
        m_keychainSet = true;
        if (!standinOfAnotherRoad(&m_ports)) {
            startStandinProcess(standinArguments());
            ASSERT_FALSE(HasFatalFailure());
        }
        // This program, as main() starts it, pointed at the stand-in process alone.
        BaseUrls urls = BaseUrls::singleServer(QStringLiteral("127.0.0.1"), m_ports.http, m_ports.quote, m_ports.game);
        if (usesPushLine()) {
            urls.setPushSocket(QStringLiteral("127.0.0.1"), m_ports.push);
            auto push = std::make_unique<platform::SocketRemoteNotifications>(QStringLiteral("127.0.0.1"), m_ports.push);
            m_pushLine = push.get();
            platform::Services::setRemoteNotifications(std::move(push));
        }
        BaseUrls::setCurrent(urls);
        NetWorkManage::netWorkRelease();
        QMXDatabase::resetShared();
        networksetup::install();
        registerProgramScreens();
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1 && m_delegate->rootController()->isViewLoaded(); },
                                     kStandaloneScreenMs));
    }

    void TearDown() override
    {
        m_delegate.reset();
        Session::current().signOut();
        QMXCache::shareQMXCache().setCache({});
        NetWorkManage::netWorkRelease();
        QMXDatabase::resetShared();
        platform::Services::reset();
        BaseUrls::setCurrent(m_previousUrls);
        if (m_keychainSet)
            platform::Keychain::setInstance(std::move(m_previousKeychain));
        // Whatever happened, the stand-in process ends before the test does.
        if (m_standin.state() != QProcess::NotRunning) {
            m_standin.terminate();
            if (!m_standin.waitForFinished(20000)) {
                m_standin.kill();
                m_standin.waitForFinished(10000);
            }
        }
    }

    // How the road starts `qmx-standin`: on free ports.
    virtual QStringList standinArguments() const
    {
        return {QStringLiteral("--http-port"), QStringLiteral("0"), QStringLiteral("--quote-port"), QStringLiteral("0"),
                QStringLiteral("--game-port"), QStringLiteral("0")};
    }
    // Whether this program uses the stand-in another road started (its ports set): then it starts none.
    virtual bool standinOfAnotherRoad(StandalonePorts *) const { return false; }
    // Whether this program takes chat pushes over the stand-in's push line, as one pointed at it does.
    virtual bool usesPushLine() const { return false; }

    // `qmx-standin` with `arguments`; the ports it prints on its first lines.
    void startStandinProcess(const QStringList &arguments)
    {
        m_standin.setProcessEnvironment(standinEnvironment());
        m_standin.start(QCoreApplication::applicationDirPath() + QStringLiteral("/" QMX_STANDIN_RELPATH), arguments);
        ASSERT_TRUE(m_standin.waitForStarted(20000)) << m_standin.errorString().toStdString();
        QByteArray out;
        qmxtest::waitFor(
            [&] {
                out += m_standin.readAllStandardOutput();
                return out.count('\n') >= 4 || m_standin.state() == QProcess::NotRunning;
            },
            60000);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^http (\\d+)\nquote (\\d+)\ngame (\\d+)\npush (\\d+)\n")).match(QString::fromLatin1(out));
        ASSERT_TRUE(m.hasMatch()) << "the stand-in printed: " << out.constData() << "\n"
                                  << m_standin.readAllStandardError().constData();
        m_ports.http = quint16(m.captured(1).toUInt());
        m_ports.quote = quint16(m.captured(2).toUInt());
        m_ports.game = quint16(m.captured(3).toUInt());
        m_ports.push = quint16(m.captured(4).toUInt());
    }

    // The stand-in as a user starts it from a terminal without a display: no platform named.
    static QProcessEnvironment standinEnvironment()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        // Its own leak report at the end is checked by its own tests.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        return env;
    }

    // The stand-in still running, or what it said as it ended.
    std::string standinState()
    {
        if (m_standin.state() != QProcess::NotRunning)
            return "running";
        return "ended with status " + std::to_string(m_standin.exitCode()) + ": "
            + m_standin.readAllStandardError().right(1500).toStdString();
    }

    // A GET of a stand-in address; the answer's body (empty when it failed).
    QByteArray fetch(const QString &path, QByteArray *contentType)
    {
        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(
            manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_ports.http).arg(path)))));
        QNetworkReply *r = reply.get();
        if (!qmxtest::waitFor([r] { return r->isFinished(); }, 30000) || r->error() != QNetworkReply::NoError)
            return {};
        *contentType = r->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        return r->readAll();
    }

    // What the program of the demo account `phone` sends, signed in with its own session: a GET of
    // `path` with `fields`; the answer's JSON.
    QVariantMap sendAs(const QString &phone, const QString &path, QUrlQuery fields)
    {
        QByteArray type;
        QUrlQuery login;
        login.setQueryItems({{QStringLiteral("method"), QStringLiteral("login")}, {QStringLiteral("type"), QStringLiteral("mb")},
                             {QStringLiteral("userAccount"), phone},
                             {QStringLiteral("password"), Encryption::toMd5Str(QStringLiteral("qmx123456"))},
                             {QStringLiteral("sessionGet"), QStringLiteral("1")}});
        const QVariantMap signedIn = QJsonDocument::fromJson(
            fetch(QStringLiteral("/qmx/user/mobilelogin.do?") + login.toString(QUrl::FullyEncoded), &type)).toVariant().toMap();
        fields.addQueryItem(QStringLiteral("userId"), signedIn.value(QStringLiteral("user")).toMap().value(QStringLiteral("userId")).toString());
        fields.addQueryItem(QStringLiteral("sessionid"), signedIn.value(QStringLiteral("sessionid")).toString());
        return QJsonDocument::fromJson(fetch(path + QLatin1Char('?') + fields.toString(QUrl::FullyEncoded), &type)).toVariant().toMap();
    }

    // ---- the program started as a process of its own ----

    // The real program on the offscreen platform in a home of its own where the first demo
    // account signed in on an earlier run (its phone login and its session stored), pointed at the
    // stand-in process by its settings: it signs in again at start, as after a restart.
    screentest::ProgramRun runProgramAsFirstAccount(const QStringList &arguments)
    {
        const screentest::SignedInHome &prepared = screentest::SignedInHome::coversSeen();
        EXPECT_TRUE(prepared.error().isEmpty()) << prepared.error().toStdString();
        QTemporaryDir home;
        screentest::copyTree(prepared.path(), home.path());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("standaloneRoadLogin"));
            db.setDatabaseName(home.path() + QStringLiteral("/.local/share/QMXquillmarsh/QMXquillmarsh/Documents/qmxDb.sqlite3"));
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE USER SET LOGINTYPE = ?, sessionId = ? WHERE USERACCOUNT = ?"));
            q.addBindValue(QStringLiteral("mb"));
            q.addBindValue(QStringLiteral("standalone-road-first-account"));
            q.addBindValue(kStandaloneFirstAccount);
            EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
            EXPECT_EQ(q.numRowsAffected(), 1);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("standaloneRoadLogin"));
        QProcessEnvironment env = screentest::childEnvironment(home.path());
        env.insert(QStringLiteral("QMX_HTTP_PORT"), QString::number(m_ports.http));
        env.insert(QStringLiteral("QMX_QUOTE_SOCKET_PORT"), QString::number(m_ports.quote));
        env.insert(QStringLiteral("QMX_GAME_SOCKET_PORT"), QString::number(m_ports.game));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(screentest::programPath(), arguments);
        screentest::ProgramRun run;
        run.started = program.waitForStarted(20000);
        if (!run.started)
            return run;
        // The test's own event loop keeps turning meanwhile.
        run.finished = qmxtest::waitFor([&] { return program.state() == QProcess::NotRunning; }, kStandaloneProgramMs);
        if (!run.finished) {
            program.kill();
            program.waitForFinished(10000);
        }
        run.crashed = program.exitStatus() != QProcess::NormalExit;
        run.exitCode = program.exitCode();
        run.out = QString::fromUtf8(program.readAllStandardOutput());
        run.err = QString::fromUtf8(program.readAllStandardError());
        return run;
    }

    // ---- this program's screens, as a finger uses them ----

    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }
    QWidget *window() const { return nav()->window(); }
    QString topName() const
    {
        ui::ViewController *top = nav()->topViewController();
        return top ? QString::fromLatin1(top->metaObject()->className()) : QString();
    }
    template <class Screen>
    Screen *waitForTop(const QString &className)
    {
        if (!qmxtest::waitFor([&] { return topName() == className; }, kStandaloneScreenMs))
            return nullptr;
        nav()->finishTransition();
        nav()->finishFade();
        return dynamic_cast<Screen *>(nav()->topViewController());
    }
    QString toastText() const
    {
        ui::Toast *toast = ui::Toast::current(nav());
        return toast ? toast->text() : QString();
    }
    ui::AlertView *shownAlert() const
    {
        for (ui::AlertView *alert : window()->findChildren<ui::AlertView *>())
            if (alert->isVisible())
                return alert;
        return nullptr;
    }
    NewbieHelpView *shownHelp() const
    {
        for (NewbieHelpView *help : window()->findChildren<NewbieHelpView *>())
            if (help->isVisible())
                return help;
        return nullptr;
    }

    // From the start screen through the login screen.
    void typeLogin(const QString &account)
    {
        auto *index = waitForTop<LoginIndexController>(QStringLiteral("LoginIndexController"));
        ASSERT_NE(index, nullptr) << "on " << topName().toStdString();
        qmxtest::tap(index->loginButton());
        auto *login = waitForTop<LoginViewController>(QStringLiteral("LoginViewController"));
        ASSERT_NE(login, nullptr) << "on " << topName().toStdString();
        qmxtest::typeText(login->accountTextField(), account);
        qmxtest::typeText(login->passwordTextField(), kStandalonePassword);
        qmxtest::tap(login->loginBtn());
    }

    // The week's announcement put away with "我知道了" and the first-use overlay tapped past.
    void passFirstUse()
    {
        ui::AlertView *alert = nullptr;
        ASSERT_TRUE(qmxtest::waitFor([&] { return (alert = shownAlert()) != nullptr; }, kStandaloneScreenMs))
            << "no announcement over the home screen";
        QPointer<ui::AlertView> alertAlive(alert);
        QWidget *gotIt = qmxtest::findByText(alert, QStringLiteral("我知道了"));
        ASSERT_NE(gotIt, nullptr);
        qmxtest::tap(gotIt);
        ASSERT_TRUE(qmxtest::waitFor([&] { return !alertAlive || !alertAlive->isVisible(); }, kStandaloneScreenMs));
        for (int taps = 0; taps < 5; ++taps) {
            QPointer<NewbieHelpView> help(shownHelp());
            if (!help)
                break;
            qmxtest::tap(help);
            qmxtest::waitFor([&] { return !help || !help->isVisible(); }, kStandaloneScreenMs);
        }
        ASSERT_EQ(shownHelp(), nullptr);
    }

    // The stock keyboard `code` typed into and its row tapped.
    void pickStock(StockKeyboard *keyboard, const QString &code)
    {
        ASSERT_NE(keyboard, nullptr);
        ASSERT_TRUE(qmxtest::waitFor([keyboard] { return keyboard->isVisible(); }, kStandaloneScreenMs));
        QPointer<StockKeyboard> alive(keyboard);
        keyboard->searchString(code.right(6));
        int row = -1;
        ASSERT_TRUE(qmxtest::waitFor(
            [&] {
                for (int i = 0; i < keyboard->queryResult().size(); ++i)
                    if (keyboard->queryResult().at(i).fdm == code)
                        row = i;
                return row >= 0;
            },
            kStandaloneScreenMs))
            << "the keyboard finds no " << code.toStdString();
        keyboard->keyboardSkip(row);
        ASSERT_TRUE(qmxtest::waitFor([&] { return !alive || !alive->isVisible(); }, kStandaloneScreenMs));
    }

    // The second account's first sign-in: its watch-list step gets a stock, then home.
    HomeViewController *signInSecondAccount()
    {
        typeLogin(kStandaloneSecondAccount);
        if (HasFatalFailure())
            return nullptr;
        auto *step = waitForTop<RAAddMyStock>(QStringLiteral("RAAddMyStock"));
        EXPECT_NE(step, nullptr) << "on " << topName().toStdString();
        if (!step)
            return nullptr;
        EXPECT_TRUE(qmxtest::waitFor([step] { return step->bReqFinished(); }, kStandaloneScreenMs));
        const ui::IndexPath footer(2, 0);
        step->tableView()->scrollToRowAtIndexPath(footer, ui::TableView::ScrollPosition::Middle, false);
        ui::TableViewCell *cell = nullptr;
        EXPECT_TRUE(qmxtest::waitFor([&] { return (cell = step->tableView()->cellForRowAtIndexPath(footer)) != nullptr; },
                                     kStandaloneScreenMs));
        if (!cell)
            return nullptr;
        qmxtest::tap(cell);
        pickStock(step->keyboard(), QStringLiteral("sh600036"));
        if (HasFatalFailure())
            return nullptr;
        EXPECT_TRUE(qmxtest::waitFor([step] { return step->bReqFinished() && !step->stockList().isEmpty(); }, kStandaloneScreenMs));
        qmxtest::tap(step->nextBtn());
        return waitForTop<HomeViewController>(QStringLiteral("HomeViewController"));
    }

    // The first account signed in on this computer after the second: the introduction, when it
    // shows, skipped to the home screen.
    HomeViewController *signInFirstAccount()
    {
        typeLogin(kStandaloneFirstAccount);
        if (HasFatalFailure())
            return nullptr;
        EXPECT_TRUE(qmxtest::waitFor(
            [this] { return topName() == QLatin1String("QMXIntroductionController") || topName() == QLatin1String("HomeViewController"); },
            kStandaloneScreenMs))
            << "on " << topName().toStdString();
        if (auto *intro = waitForTop<QMXIntroductionController>(QStringLiteral("QMXIntroductionController"))) {
            intro->introductionView()->changeToPanelAtIndex(3);
            qmxtest::tap(intro->introductionView()->rightSkipButton());
        }
        return waitForTop<HomeViewController>(QStringLiteral("HomeViewController"));
    }

    // The left menu opened and one of its entries (one of the user's components, or one of the
    // menu's own) brought into view and tapped.
    void openMenuEntry(HomeViewController *home, const QString &name, bool component)
    {
        qmxtest::tap(home->btnMainList());
        MainLeftMenuView *menu = home->mainLeftMenuView();
        ASSERT_NE(menu, nullptr);
        int row = -1;
        ASSERT_TRUE(qmxtest::waitFor(
            [&] {
                const auto &rows = menu->childArray();
                for (int i = 0; i < rows.size(); ++i)
                    if (rows.at(i)->itemName == name && rows.at(i)->isComponents == component)
                        row = i;
                return row >= 0;
            },
            kStandaloneScreenMs))
            << "no menu entry " << name.toStdString();
        qmxtest::waitForAnimations(home, kStandaloneScreenMs);
        const ui::IndexPath path(0, row);
        menu->tvMenu()->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Middle, false);
        ui::TableViewCell *cell = nullptr;
        ASSERT_TRUE(qmxtest::waitFor([&] { return (cell = menu->tvMenu()->cellForRowAtIndexPath(path)) != nullptr && cell->isVisible(); },
                                     kStandaloneScreenMs));
        qmxtest::waitForAnimations(home, kStandaloneScreenMs);
        qmxtest::tap(cell);
    }

    // The contest list, through the stock PK's entry page that the menu opened.
    StockPKIndexViewController *openContestList(HomeViewController *home)
    {
        openMenuEntry(home, QStringLiteral("股票PK"), true);
        if (HasFatalFailure())
            return nullptr;
        auto *entry = waitForTop<StockPKIndex>(QStringLiteral("StockPKIndex"));
        EXPECT_NE(entry, nullptr) << "on " << topName().toStdString();
        if (!entry)
            return nullptr;
        EXPECT_TRUE(waitPastWelcome(entry));
        qmxtest::tap(entry->stockPkButton());
        auto *list = waitForTop<StockPKIndexViewController>(QStringLiteral("StockPKIndexViewController"));
        EXPECT_NE(list, nullptr) << "on " << topName().toStdString();
        if (list) {
            EXPECT_TRUE(qmxtest::waitFor([list] { return !list->tableView()->isLoading(); }, kStandaloneScreenMs));
            EXPECT_TRUE(waitPastWelcome(list));
        }
        return list;
    }
    static bool waitPastWelcome(QWidget *screen)
    {
        return qmxtest::waitFor(
            [screen] {
                const auto overlays = screen->findChildren<QWidget *>(QStringLiteral("welcomeView"));
                return std::none_of(overlays.begin(), overlays.end(), [](QWidget *w) { return w->isVisible(); });
            },
            kStandaloneScreenMs);
    }

    // Back from the contest list through the entry page to the home screen.
    HomeViewController *backHomeFromContestList()
    {
        for (const QString &screen : {QStringLiteral("StockPKIndexViewController"), QStringLiteral("StockPKIndex")}) {
            EXPECT_EQ(topName(), screen);
            qmxtest::tap(qmxtest::findByObjectName(nav()->topViewController(), QStringLiteral("backButton")));
            nav()->finishTransition();
        }
        return waitForTop<HomeViewController>(QStringLiteral("HomeViewController"));
    }

    // The settings' log-out key, scrolled to and tapped: the start screen.
    void signOut(HomeViewController *home)
    {
        openMenuEntry(home, QStringLiteral("设置"), false);
        ASSERT_FALSE(HasFatalFailure());
        auto *settings = waitForTop<QMXSetUpViewController>(QStringLiteral("QMXSetUpViewController"));
        ASSERT_NE(settings, nullptr) << "on " << topName().toStdString();
        QWidget *logout = settings->logoutButton();
        ASSERT_NE(logout, nullptr);
        const auto onScreen = [&] {
            const QRect inWindow(logout->mapTo(window(), QPoint(0, 0)), logout->size());
            return window()->rect().contains(inWindow) && window()->childAt(inWindow.center()) == logout;
        };
        auto *scroll = settings->findChild<ui::ScrollView *>();
        ASSERT_NE(scroll, nullptr);
        for (int i = 0; i < 3 && !onScreen(); ++i) {
            qmxtest::drag(scroll, QPoint(160, 400), QPoint(160, 150));
            ASSERT_TRUE(qmxtest::waitFor([scroll] { return !scroll->isDecelerating() && !scroll->isScrollAnimating(); },
                                         kStandaloneScreenMs));
        }
        ASSERT_TRUE(onScreen());
        qmxtest::tap(logout);
        ASSERT_NE(waitForTop<LoginIndexController>(QStringLiteral("LoginIndexController")), nullptr) << "on " << topName().toStdString();
    }

    qmxtest::AnimationsOff m_animationsOff;
    QProcess m_standin;
    StandalonePorts m_ports;
    BaseUrls m_previousUrls;
    std::unique_ptr<platform::Keychain> m_previousKeychain;
    bool m_keychainSet = false;
    std::unique_ptr<QMXAppDelegate> m_delegate;
    platform::SocketRemoteNotifications *m_pushLine = nullptr; // owned by the services
};

TEST_F(StandaloneStandinRoadsTest, ServesItsDrawnPicturesAndTwoProgramsMeetThroughIt)
{
    // The pictures it draws, most with text in them (a face's character, a caption), each a
    // picture file of its kind.
    const char *const pictures[] = {
        "/qmx/user/face.do?id=10001",
        "/qmx/components/logo.do?id=2",
        "/qmx/components/picture.do?id=2&page=0",
        "/qmx/hotspot/pic.do?name=list0",
        "/qmx/hotspot/pic.do?name=photo",
    };
    for (const char *path : pictures) {
        QByteArray contentType;
        const QByteArray body = fetch(QString::fromLatin1(path), &contentType);
        ASSERT_FALSE(body.isEmpty()) << path << " not answered; the stand-in is " << standinState();
        QBuffer buffer;
        buffer.setData(body);
        QImageReader reader(&buffer);
        const QByteArray format = reader.format();
        EXPECT_TRUE(format == "png" || format == "jpeg") << path << " is no picture file: " << format.constData();
        EXPECT_TRUE(contentType.startsWith("image/")) << path << ": " << contentType.constData();
        const QImage image = reader.read();
        EXPECT_FALSE(image.isNull()) << path;
        EXPECT_GT(image.width(), 8) << path;
    }

    // The second demo account asks the first to be its friend from a program of its own; the
    // first, in the program started on its own, accepts it in its new friends' list (the newest
    // request first).
    QUrlQuery asking;
    asking.setQueryItems({{QStringLiteral("ufId"), QStringLiteral("10001")}, {QStringLiteral("content"), QStringLiteral("想跟您学学，加个好友吧")}});
    ASSERT_TRUE(sendAs(QStringLiteral("13900139000"), QStringLiteral("/qmx/user/addfriend.do"), asking).value(QStringLiteral("success")).toBool())
        << "the second account's request was not taken; the stand-in is " << standinState();
    const screentest::ProgramRun accepted = runProgramAsFirstAccount(
        {QStringLiteral("--open"), QStringLiteral("NewReqFriendListController"), QStringLiteral("--press"),
         QStringLiteral("接受"), QStringLiteral("--exit-when-shown")});
    const std::string said = ("--- standard error of the program\n" + accepted.err).toStdString();
    ASSERT_TRUE(accepted.started);
    ASSERT_TRUE(accepted.finished) << said;
    EXPECT_FALSE(accepted.crashed) << said;
    ASSERT_EQ(accepted.exitCode, 0) << said << "\nthe stand-in is " << standinState();
    EXPECT_TRUE(accepted.out.contains(QStringLiteral("shown: NewReqFriendListController"))) << accepted.out.toStdString();

    // The second signs in here, finds the first among its friends and challenges it.
    HomeViewController *home = signInSecondAccount();
    ASSERT_NE(home, nullptr) << "on " << topName().toStdString() << "; the stand-in is " << standinState();
    const QString secondId = Session::current().user()->userId;
    passFirstUse();
    ASSERT_FALSE(HasFatalFailure());
    StockPKIndexViewController *list = openContestList(home);
    ASSERT_NE(list, nullptr);
    QStringList before;
    for (const StockPKIndexItem &item : list->tableView()->itemList())
        before << item.kartellId;
    qmxtest::tap(list->createPKBtn());
    auto *form = waitForTop<StockPKCreatePK>(QStringLiteral("StockPKCreatePK"));
    ASSERT_NE(form, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([form] { return !form->isLoading(); }, kStandaloneScreenMs));
    ASSERT_FALSE(form->beginTime().isEmpty());
    qmxtest::tap(form->selectFriendBtn());
    FriendObjsSelector *picker = qmxtest::presentedPicker(form);
    ASSERT_NE(picker, nullptr) << "no friend picker: the second account has no friend";
    // Its one friend is the first account (the secretary aside), there since the other program
    // accepted.
    ui::IndexPath friendPath;
    QStringList friendIds;
    for (int position = 0; position < FriendObjsSelector::SectionLetters.size(); ++position) {
        const QList<FriendBaseItem> friends = picker->sectionFriends(position);
        for (int row = 0; row < friends.size(); ++row) {
            if (friends.at(row).name == QStringLiteral("小秘书"))
                continue;
            friendIds << friends.at(row).userId;
            friendPath = ui::IndexPath(position + 1, row);
        }
    }
    ASSERT_EQ(friendIds.size(), 1) << friendIds.join(QLatin1Char(',')).toStdString();
    const QString firstId = friendIds.first();
    picker->fTableView()->scrollToRowAtIndexPath(friendPath, ui::TableView::ScrollPosition::Middle, false);
    ui::TableViewCell *friendCell = nullptr;
    ASSERT_TRUE(qmxtest::waitFor(
        [&] { return (friendCell = picker->fTableView()->cellForRowAtIndexPath(friendPath)) != nullptr && friendCell->isVisible(); },
        kStandaloneScreenMs));
    qmxtest::tap(friendCell);
    ASSERT_TRUE(qmxtest::waitFor([picker] { return !picker->sendFriends().isEmpty(); }, kStandaloneScreenMs))
        << "the tap ticks no friend";
    qmxtest::tap(qmxtest::pickerKey(picker, QStringLiteral("确定")));
    ASSERT_TRUE(qmxtest::pickerClosed(form));
    const QPointer<FriendObjsSelector> pickerAlive(picker);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !pickerAlive || !pickerAlive->isVisible(); }, kStandaloneScreenMs));
    qmxtest::tap(form->stockTextField());
    pickStock(form->stockKeyboard(), QStringLiteral("sz000002"));
    ASSERT_FALSE(HasFatalFailure());
    qmxtest::tap(form->endTimeTextField());
    ASSERT_TRUE(qmxtest::waitFor([form] { return form->isEditingDate(); }, kStandaloneScreenMs));
    form->datePicker()->pick(QDate::fromString(form->beginTime(), StockPKDatePicker::DateFormat).addDays(7));
    QWidget *done = qmxtest::findByText(form->toolbar(), QStringLiteral("完成"));
    ASSERT_NE(done, nullptr);
    qmxtest::tap(done);
    ASSERT_TRUE(qmxtest::waitFor([form] { return !form->isEditingDate(); }, kStandaloneScreenMs));
    qmxtest::tap(form->completeBtn());
    list = waitForTop<StockPKIndexViewController>(QStringLiteral("StockPKIndexViewController"));
    ASSERT_NE(list, nullptr) << "on " << topName().toStdString() << "; toast " << toastText().toStdString();
    ASSERT_TRUE(qmxtest::waitFor(
        [&] {
            const auto &items = list->tableView()->itemList();
            return !list->tableView()->isLoading() && !items.isEmpty() && !before.contains(items.first().kartellId);
        },
        kStandaloneScreenMs))
        << "no new contest heads the list";
    const QString kartellId = list->tableView()->itemList().first().kartellId;

    // The second signs out; the first signs in here and answers the challenge.
    home = backHomeFromContestList();
    ASSERT_NE(home, nullptr) << "on " << topName().toStdString();
    signOut(home);
    ASSERT_FALSE(HasFatalFailure());
    home = signInFirstAccount();
    ASSERT_NE(home, nullptr) << "on " << topName().toStdString();
    ASSERT_EQ(Session::current().user()->userId, firstId) << "the friend the second account challenged";
    passFirstUse();
    ASSERT_FALSE(HasFatalFailure());
    list = openContestList(home);
    ASSERT_NE(list, nullptr);
    int row = -1;
    ASSERT_TRUE(qmxtest::waitFor(
        [&] {
            const auto &items = list->tableView()->itemList();
            for (int i = 0; i < items.size(); ++i)
                if (items.at(i).kartellId == kartellId)
                    row = i;
            return row >= 0;
        },
        kStandaloneScreenMs))
        << "the challenge is not in the first account's list";
    ui::TableView *rows = list->tableView()->tableView();
    rows->scrollToRowAtIndexPath({0, row}, ui::TableView::ScrollPosition::Middle, false);
    ui::TableViewCell *challenge = nullptr;
    ASSERT_TRUE(qmxtest::waitFor([&] { return (challenge = rows->cellForRowAtIndexPath({0, row})) != nullptr && challenge->isVisible(); },
                                 kStandaloneScreenMs));
    qmxtest::tap(challenge);
    auto *detail = waitForTop<StockPKDetailViewController>(QStringLiteral("StockPKDetailViewController"));
    ASSERT_NE(detail, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([detail] { return !detail->isLoading() && !detail->itemArray().isEmpty(); }, kStandaloneScreenMs));
    EXPECT_EQ(detail->kartellId(), kartellId);
    // The challenger's row is there with its stock, as the second account chose it.
    const auto &rowsBefore = detail->itemArray();
    EXPECT_TRUE(std::any_of(rowsBefore.begin(), rowsBefore.end(),
                            [&](const StockPKDetailItem &item) { return item.userId == secondId && item.fullcode == QLatin1String("sz000002"); }));
    QWidget *accept = qmxtest::findByText(detail, QStringLiteral("应战"));
    ASSERT_NE(accept, nullptr) << "no accept key on the challenge";
    qmxtest::tap(accept);
    pickStock(detail->stockKeyboard(), QStringLiteral("sh600000"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(qmxtest::waitFor(
        [&] {
            if (detail->isLoading())
                return false;
            for (const StockPKDetailItem &item : detail->itemArray())
                if (item.userId == firstId && item.fight)
                    return true;
            return false;
        },
        kStandaloneScreenMs))
        << "the acceptance is not shown; toast " << toastText().toStdString() << "; the stand-in is " << standinState();
    EXPECT_NE(qmxtest::findByText(detail, QStringLiteral("已确定应战")), nullptr);
    qmxtest::screenshot(window(), QStringLiteral("roads_standalone_standin_challenge_answered"));

    // The stand-in served the whole road and ends cleanly when stopped.
    ASSERT_EQ(m_standin.state(), QProcess::Running) << standinState();
    m_standin.terminate();
    ASSERT_TRUE(m_standin.waitForFinished(30000));
    EXPECT_EQ(m_standin.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_standin.exitCode(), 0) << m_standin.readAllStandardError().right(1500).constData();
}

// The second demo account, which has only its phone, taps 腾讯QQ账号 under 账号绑定 in a program
// that talks to `qmx-standin`: the QQ binding road opens (the sheet of the QQ that answers for
// the stand-in) or the user is told why it cannot; the tap never does nothing.
TEST_F(StandaloneStandinRoadsTest, AnUnboundQQAccountTappedUnderAccountBindingAnswers)
{
    HomeViewController *home = signInSecondAccount();
    ASSERT_NE(home, nullptr) << "on " << topName().toStdString() << "; the stand-in is " << standinState();
    passFirstUse();
    ASSERT_FALSE(HasFatalFailure());
    openMenuEntry(home, QStringLiteral("设置"), false);
    ASSERT_FALSE(HasFatalFailure());
    auto *settings = waitForTop<QMXSetUpViewController>(QStringLiteral("QMXSetUpViewController"));
    ASSERT_NE(settings, nullptr) << "on " << topName().toStdString();
    QWidget *accountsRow = qmxtest::findByText(settings, QStringLiteral("账号绑定"));
    ASSERT_NE(accountsRow, nullptr);
    qmxtest::tap(accountsRow);
    auto *accounts = waitForTop<ManageAccount>(QStringLiteral("ManageAccount"));
    ASSERT_NE(accounts, nullptr) << "on " << topName().toStdString();
    int qqRow = -1;
    ASSERT_TRUE(qmxtest::waitFor(
        [&] {
            const QList<AccountItem> rows = accounts->accountArray();
            for (int i = 0; i < rows.size(); ++i)
                if (rows.at(i).type == QLatin1String("qq") && rows.at(i).bindId.isEmpty())
                    qqRow = i + 1;
            return qqRow > 0 && !accounts->isProgressLoging();
        },
        kStandaloneScreenMs))
        << "no unbound QQ row; the stand-in is " << standinState();
    ui::TableViewCell *cell = nullptr;
    ASSERT_TRUE(qmxtest::waitFor(
        [&] { return (cell = accounts->accountTableView()->cellForRowAtIndexPath(ui::IndexPath(0, qqRow))) && cell->isVisible(); },
        kStandaloneScreenMs));
    EXPECT_NE(qmxtest::findDrawnText(cell, QStringLiteral("腾讯QQ账号")), nullptr);

    qmxtest::ToastWatch toasts;
    qmxtest::tap(cell);
    QWidget *shown = nullptr;
    const bool answered = qmxtest::waitFor(
        [&] {
            for (ui::ActionSheet *sheet : window()->findChildren<ui::ActionSheet *>())
                if (sheet->isVisible())
                    shown = sheet;
            return shown != nullptr || !toasts.shown().isEmpty();
        },
        kStandaloneScreenMs);
    qmxtest::screenshot(window(), QStringLiteral("roads_standalone_standin_qq_binding"));
    ASSERT_TRUE(answered) << "the tap on 腾讯QQ账号 shows nothing; on " << topName().toStdString();
    if (shown)
        return;
    // Without a QQ on this computer the user reads why: the failure toast, drawn over the list.
    EXPECT_EQ(toasts.shown(), QStringList{ManageAccount::QQNoNetworkText});
    ui::Toast *toast = ui::Toast::current(nav());
    ASSERT_NE(toast, nullptr) << "the toast went before it could be read";
    const QRect box = QRect(toast->mapTo(window(), QPoint(0, 0)), toast->size()).intersected(window()->rect());
    const QImage screen = qmxtest::backingStore(window());
    const int strokes = qmxtest::countPixels(screen, box.adjusted(4, 4, -4, -4), [](const QColor &c) { return c.lightness() > 200; });
    EXPECT_GT(strokes, 20) << "the toast's text is not drawn";
    EXPECT_EQ(topName(), QStringLiteral("ManageAccount"));
}

// Two programs signed in as the two demo accounts chat through `qmx-standin` started with a data
// folder and a push line: each line shows in the other's open conversation by push, without a
// pull-down. The stand-in is stopped and started again on the same folder and ports while both run;
// both then load their chat lists and talk on, neither started again. The first account is this
// test program; the second is this same test program started again as a process of its own with
// only the case below, which plays the second program and is told where the stand-in is. The two
// programs tell each other what the road needs over the second one's standard input and output.
const QString kPeerPortsVariable = QStringLiteral("QMX_ROAD_PEER_PORTS");
const QString kPeerCase = QStringLiteral("StandalonePeersRoadsTest.SecondProgramOfTheRoadAbove");
// What the first account is called in the second's chat list, and the second in the first's.
const QString kFirstName = QStringLiteral("溪石老股民");
const QString kSecondName = QStringLiteral("新股民");
// The lines the two send, in order.
const QString kSecondHello = QStringLiteral("老股民你好，我是新来的");
const QString kFirstAnswer = QStringLiteral("欢迎，新股民");
const QString kSecondReady = QStringLiteral("收到，服务器重启吧");
const QString kSecondAfter = QStringLiteral("重启之后新股民说");
const QString kFirstAfter = QStringLiteral("重启之后老股民说");
// A line from the other program, through two stand-in starts under the sanitizers.
constexpr int kPeerLineMs = 120000;

class StandalonePeersRoadsTest : public StandaloneStandinRoadsTest {
protected:
    // Each program plays its own case: the road in a test run, the second program's case in the
    // process the road starts.
    void SetUp() override
    {
        const bool secondsCase = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())
            == kPeerCase.section(QLatin1Char('.'), 1).toStdString();
        if (secondsCase != isSecondProgram())
            GTEST_SKIP() << (secondsCase ? "the road above starts this case as its second program"
                                         : "the second program plays its own case only");
        StandaloneStandinRoadsTest::SetUp();
    }
    void TearDown() override
    {
        if (!IsSkipped())
            StandaloneStandinRoadsTest::TearDown();
    }

    QStringList standinArguments() const override
    {
        return {QStringLiteral("--data-folder"), m_dataFolder.path(), QStringLiteral("--http-port"), QStringLiteral("0"),
                QStringLiteral("--quote-port"), QStringLiteral("0"), QStringLiteral("--game-port"), QStringLiteral("0"),
                QStringLiteral("--push-port"), QStringLiteral("0")};
    }
    bool standinOfAnotherRoad(StandalonePorts *ports) const override
    {
        const QStringList given = qEnvironmentVariable(qPrintable(kPeerPortsVariable)).split(QLatin1Char(' '));
        if (given.size() != 4)
            return false;
        *ports = {quint16(given.at(0).toUInt()), quint16(given.at(1).toUInt()), quint16(given.at(2).toUInt()),
                  quint16(given.at(3).toUInt())};
        return true;
    }
    bool usesPushLine() const override { return true; }
    static bool isSecondProgram() { return qEnvironmentVariableIsSet(qPrintable(kPeerPortsVariable)); }

    // Stopped as a user stops it and started again with the same folder and the same ports.
    void restartStandin()
    {
        m_standin.terminate();
        ASSERT_TRUE(m_standin.waitForFinished(30000));
        ASSERT_EQ(m_standin.exitCode(), 0) << m_standin.readAllStandardError().right(1500).constData();
        const StandalonePorts before = m_ports;
        startStandinProcess({QStringLiteral("--data-folder"), m_dataFolder.path(), QStringLiteral("--http-port"),
                             QString::number(before.http), QStringLiteral("--quote-port"), QString::number(before.quote),
                             QStringLiteral("--game-port"), QString::number(before.game), QStringLiteral("--push-port"),
                             QString::number(before.push)});
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(m_ports.http, before.http);
        ASSERT_EQ(m_ports.push, before.push);
    }

    // This program's push line registered on a connection made after `connectsBefore` (0: any).
    bool pushLineUp(int connectsBefore = 0) const
    {
        return m_pushLine && m_pushLine->isRegistered() && m_pushLine->connectCount() > connectsBefore;
    }

    // The menu's "聊天": the chat list once it has its answer from the stand-in, which it shows
    // without a failure.
    GroupChatTableView *openChatList(HomeViewController *home)
    {
        openMenuEntry(home, QStringLiteral("聊天"), false);
        if (HasFatalFailure())
            return nullptr;
        auto *chats = waitForTop<ChatIndexViewController>(QStringLiteral("ChatIndexViewController"));
        EXPECT_NE(chats, nullptr) << "on " << topName().toStdString();
        if (!chats)
            return nullptr;
        GroupChatTableView *list = chats->chatTableView();
        EXPECT_TRUE(qmxtest::waitFor([list] { return !list->isRequesting() && !list->allChatList().isEmpty(); }, kStandaloneScreenMs));
        EXPECT_NE(toastText(), GroupChatTableView::NetworkFailText) << "the chat list did not load";
        return list;
    }

    // The row of the chat with `name`, showing `newest` as its last line, tapped: the conversation.
    ChatViewController *openConversation(GroupChatTableView *list, const QString &name, const QString &newest)
    {
        int row = -1;
        const auto &topics = list->allChatList();
        for (int i = 0; i < topics.size(); ++i)
            if (topics.at(i).name == name)
                row = i;
        EXPECT_GE(row, 0) << "no chat with " << name.toStdString();
        if (row < 0)
            return nullptr;
        ui::TableView *rows = list->tableView();
        rows->scrollToRowAtIndexPath({0, row}, ui::TableView::ScrollPosition::Middle, false);
        ChatTopicCell *cell = nullptr;
        EXPECT_TRUE(qmxtest::waitFor(
            [&] { return (cell = dynamic_cast<ChatTopicCell *>(rows->cellForRowAtIndexPath({0, row}))) != nullptr && cell->isVisible(); },
            kStandaloneScreenMs));
        if (!cell)
            return nullptr;
        if (!newest.isEmpty()) {
            EXPECT_EQ(cell->contentLabel()->text(), newest);
            EXPECT_GT(inkOf(cell->contentLabel()), 20) << "the row's last line is not drawn";
        }
        qmxtest::tap(cell);
        auto *chat = waitForTop<ChatViewController>(QStringLiteral("ChatViewController"));
        EXPECT_NE(chat, nullptr) << "on " << topName().toStdString();
        if (!chat || !qmxtest::waitFor([chat] { return !chat->chatTopicId().isEmpty() && !chat->chatTableView()->isLoading(); },
                                       kStandaloneScreenMs))
            return nullptr;
        return chat;
    }

    // Back from the conversation and the chat list to the home screen.
    HomeViewController *backHomeFromConversation()
    {
        for (const QString &screen : {QStringLiteral("ChatViewController"), QStringLiteral("ChatIndexViewController")}) {
            EXPECT_EQ(topName(), screen);
            ui::ViewController *top = nav()->topViewController();
            QWidget *back = screen == QLatin1String("ChatViewController")
                ? static_cast<QWidget *>(static_cast<ChatViewController *>(top)->gobackBtn())
                : static_cast<QWidget *>(static_cast<ChatIndexViewController *>(top)->backButton());
            qmxtest::tap(back);
            nav()->finishTransition();
        }
        return waitForTop<HomeViewController>(QStringLiteral("HomeViewController"));
    }

    // Pixels of `w`, as the window shows it, that stand out from the colour most of them have.
    int inkOf(QWidget *w) const
    {
        const QRect place(w->mapTo(window(), QPoint(0, 0)), w->size());
        const QRect shown = place.intersected(window()->rect());
        if (!w->isVisible() || shown.isEmpty())
            return 0;
        const QImage shot = window()->grab(shown).toImage();
        QHash<QRgb, int> counts;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                ++counts[shot.pixel(x, y)];
        QRgb ground = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                ground = it.key();
            }
        int ink = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                ink += std::abs(qRed(p) - qRed(ground)) + std::abs(qGreen(p) - qGreen(ground))
                        + std::abs(qBlue(p) - qBlue(ground)) > 150;
            }
        return ink;
    }

    // Whether the open conversation shows `text` as a stored message (sent, or fetched), drawn in
    // its bubble within the visible part of the list.
    bool conversationShows(ChatViewController *chat, const QString &text) const
    {
        ChatTableView *table = chat->chatTableView();
        const QList<ChatDetailItem> &messages = table->chatDetailList();
        int row = -1;
        for (int i = 0; i < messages.size(); ++i)
            if (messages.at(i).content == text && !messages.at(i).recordId.isEmpty() && !messages.at(i).isUploadFailed)
                row = i;
        if (row < 0)
            return false;
        auto *cell = qobject_cast<ChatBaseCell *>(table->cellForRowAtIndexPath({0, row}));
        if (!cell || !cell->isVisible() || !cell->textLabel() || (cell->failureButton() && cell->failureButton()->isVisible()))
            return false;
        const QRect list(table->mapTo(window(), QPoint(0, 0)), table->size());
        const QRect bubble(cell->textLabel()->mapTo(window(), QPoint(0, 0)), cell->textLabel()->size());
        return list.contains(bubble) && inkOf(cell->textLabel()) > 20;
    }

    // A line typed into the conversation's input and sent with its key; true once the stand-in took it.
    bool sendLine(ChatViewController *chat, const QString &text)
    {
        qmxtest::typeText(chat->textView()->internalTextView(), text);
        if (chat->textView()->text() != text)
            return false;
        qmxtest::tap(chat->sendBtn());
        return qmxtest::waitFor([&] { return conversationShows(chat, text); }, kStandaloneScreenMs);
    }

    QTemporaryDir m_dataFolder;
};

// The second program's side of the conversation: lines from the first come on its standard input.
class FirstProgramLines {
public:
    // Whether the first program has written `line` by now.
    bool has(const QByteArray &line)
    {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        char chunk[256];
        while (::poll(&input, 1, 0) > 0 && (input.revents & POLLIN)) {
            const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (n <= 0)
                break;
            m_read.append(chunk, n);
        }
        return m_read.split('\n').contains(line);
    }

private:
    QByteArray m_read;
};

TEST_F(StandalonePeersRoadsTest, AChatIsLiveBetweenTwoProgramsAndGoesOnAfterTheStandinRestarts)
{
    // Each account opens its chat with the other from another program of its own (the seeds hold
    // none between the two; a chat nobody wrote in is listed only to those who opened it); here,
    // before either program signs in.
    QUrlQuery opening;
    opening.setQueryItems({{QStringLiteral("method"), QStringLiteral("add")}, {QStringLiteral("userIds"), QStringLiteral("10001,10002")}});
    for (const QString &phone : {QStringLiteral("13800138000"), kStandaloneSecondAccount})
        ASSERT_FALSE(sendAs(phone, QStringLiteral("/qmx/chat/mychat.do"), opening)
                         .value(QStringLiteral("ChatMytopic")).toMap().value(QStringLiteral("chatTopicId")).toString().isEmpty())
            << "no chat opened for " << phone.toStdString() << "; the stand-in is " << standinState();

    // The second program, started now: it signs in while this one does.
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : env.keys())
        if (name.startsWith(QLatin1String("GTEST_")))
            env.remove(name);
    env.insert(kPeerPortsVariable, QStringLiteral("%1 %2 %3 %4").arg(m_ports.http).arg(m_ports.quote).arg(m_ports.game).arg(m_ports.push));
    second.setProcessEnvironment(env);
    second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + kPeerCase});
    ASSERT_TRUE(second.waitForStarted(20000));
    QByteArray said;
    const auto secondSaid = [&](const QByteArray &line) {
        said += second.readAllStandardOutput();
        return said.split('\n').contains(line);
    };
    const auto secondState = [&] {
        said += second.readAllStandardOutput();
        return "\n--- the second program said\n" + said.right(6000).toStdString() + "\n"
            + second.readAllStandardError().right(4000).toStdString();
    };
    const auto stopSecond = qScopeGuard([&] {
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished(10000);
        }
    });

    HomeViewController *home = signInFirstAccount();
    ASSERT_NE(home, nullptr) << "on " << topName().toStdString() << "; the stand-in is " << standinState();
    passFirstUse();
    ASSERT_FALSE(HasFatalFailure());
    GroupChatTableView *list = openChatList(home);
    ASSERT_NE(list, nullptr);
    ChatViewController *chat = openConversation(list, kSecondName, QString());
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([this] { return pushLineUp() && !m_delegate->pushToken().isEmpty(); }, kStandaloneScreenMs));
    second.write("open\n");

    // The second's line shows here by push, the answer there, and the second's reply here.
    ASSERT_TRUE(qmxtest::waitFor([&] { return conversationShows(chat, kSecondHello); }, kStandaloneProgramMs))
        << "the second program's line did not come" << secondState();
    ASSERT_TRUE(sendLine(chat, kFirstAnswer));
    ASSERT_TRUE(qmxtest::waitFor([&] { return conversationShows(chat, kSecondReady); }, kPeerLineMs))
        << "the second program did not see the answer" << secondState();
    qmxtest::screenshot(window(), QStringLiteral("roads_standalone_peers_before_restart"));

    // The stand-in stopped and started again while both programs run.
    const int connects = m_pushLine->connectCount();
    restartStandin();
    ASSERT_FALSE(HasFatalFailure());
    second.write("restarted\n");
    ASSERT_TRUE(qmxtest::waitFor([&] { return pushLineUp(connects); }, kPeerLineMs)) << "the push line did not come back";

    // The second loads its list, opens the conversation again and writes: it shows here, where the
    // conversation stayed open.
    ASSERT_TRUE(qmxtest::waitFor([&] { return conversationShows(chat, kSecondAfter); }, kPeerLineMs))
        << "the second program's line after the restart did not come" << secondState();
    // This one loads its list, opens the conversation again and answers.
    home = backHomeFromConversation();
    ASSERT_NE(home, nullptr) << "on " << topName().toStdString();
    list = openChatList(home);
    ASSERT_NE(list, nullptr);
    chat = openConversation(list, kSecondName, kSecondAfter);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(sendLine(chat, kFirstAfter)) << "toast " << toastText().toStdString();
    qmxtest::screenshot(window(), QStringLiteral("roads_standalone_peers_after_restart"));

    // The second saw it in its open conversation, and ends well.
    ASSERT_TRUE(qmxtest::waitFor([&] { return second.state() == QProcess::NotRunning; }, kPeerLineMs)) << secondState();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << secondState();
    EXPECT_TRUE(secondSaid("[  PASSED  ] 1 test.")) << secondState();
    EXPECT_EQ(m_standin.state(), QProcess::Running) << standinState();
}

TEST_F(StandalonePeersRoadsTest, SecondProgramOfTheRoadAbove)
{
    FirstProgramLines first;
    HomeViewController *home = signInSecondAccount();
    ASSERT_NE(home, nullptr) << "on " << topName().toStdString();
    passFirstUse();
    ASSERT_FALSE(HasFatalFailure());
    GroupChatTableView *list = openChatList(home);
    ASSERT_NE(list, nullptr);
    ChatViewController *chat = openConversation(list, kFirstName, QString());
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([this] { return pushLineUp() && !m_delegate->pushToken().isEmpty(); }, kStandaloneScreenMs));
    ASSERT_TRUE(qmxtest::waitFor([&] { return first.has("open"); }, kStandaloneProgramMs)) << "the first program never opened its chat";

    ASSERT_TRUE(sendLine(chat, kSecondHello));
    ASSERT_TRUE(qmxtest::waitFor([&] { return conversationShows(chat, kFirstAnswer); }, kPeerLineMs)) << "the answer did not come by push";
    ASSERT_TRUE(sendLine(chat, kSecondReady));

    // The stand-in goes away and comes back; this program's push line with it.
    const int connects = m_pushLine->connectCount();
    ASSERT_TRUE(qmxtest::waitFor([&] { return first.has("restarted"); }, kStandaloneProgramMs)) << "no restart";
    ASSERT_TRUE(qmxtest::waitFor([&] { return pushLineUp(connects); }, kPeerLineMs)) << "the push line did not come back";
    // The list loads again, the conversation opens again, a line goes out.
    home = backHomeFromConversation();
    ASSERT_NE(home, nullptr) << "on " << topName().toStdString();
    list = openChatList(home);
    ASSERT_NE(list, nullptr);
    chat = openConversation(list, kFirstName, kSecondReady);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(sendLine(chat, kSecondAfter)) << "toast " << toastText().toStdString();
    // The first answers into this open conversation.
    ASSERT_TRUE(qmxtest::waitFor([&] { return conversationShows(chat, kFirstAfter); }, kPeerLineMs))
        << "the first program's line after the restart did not come by push";
}

} // namespace
