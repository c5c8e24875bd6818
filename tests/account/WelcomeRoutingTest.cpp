// Where the start screen sends the user, for every shape of the stored login.
#include "account/WelcomeRouting.h"

#include <gtest/gtest.h>

namespace {

// Each row pairs a stored login with the flag text handed to startRoute(). The four values in
// stored are, in order, whether there is a user id, the marker, the account and whether there is a
// secret. So {true, 0, Account, false} is a finished login that lacks only its secret. login is
// true in just the three rows where nothing is missing and the marker is 0.
struct StartCase {
    const char *name;
    welcome::RouteInput stored;
    // Only emptiness counts in these rows: with a complete login, "" leads to the introduction,
    // while both "done" and "yes" lead to the home screen.
    const char *flag;
    QString screen;
    bool login;
};

const QString Account = QStringLiteral("13800138000");

class StartRouteTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartRouteTest, GoesWhereTheStoredLoginLeads)
{
    const StartCase &c = GetParam();
    const welcome::Route route = welcome::startRoute(c.stored, QString::fromUtf8(c.flag));
    EXPECT_EQ(route.screen, c.screen) << c.name;
    EXPECT_EQ(route.login, c.login) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartRouteTest,
    ::testing::Values(
        StartCase{"empty table", {false, 0, {}, false}, "", welcome::LoginIndexScreen, false},
        StartCase{"steps to do", {true, 1, Account, true}, "", welcome::AddMyStockScreen, false},
        StartCase{"steps to do, flag set", {true, 1, Account, true}, "done", welcome::AddMyStockScreen, false},
        StartCase{"done, never introduced", {true, 0, Account, true}, "", welcome::IntroductionScreen, true},
        StartCase{"done, introduced", {true, 0, Account, true}, "done", welcome::HomeScreen, true},
        StartCase{"done, any flag text counts", {true, 0, Account, true}, "yes", welcome::HomeScreen, true},
        StartCase{"done, no secret", {true, 0, Account, false}, "done", welcome::LoginIndexScreen, false},
        StartCase{"done, no account", {true, 0, {}, true}, "", welcome::LoginIndexScreen, false},
        StartCase{"marker 2", {true, 2, Account, true}, "done", welcome::LoginIndexScreen, false},
        StartCase{"marker -1", {true, -1, Account, true}, "", welcome::LoginIndexScreen, false},
        StartCase{"row without a user id, marker 0", {false, 0, Account, true}, "done", welcome::LoginIndexScreen,
                  false},
        StartCase{"row without a user id, marker 1", {false, 1, Account, true}, "", welcome::LoginIndexScreen,
                  false}),
    [](const ::testing::TestParamInfo<StartCase> &info) {
        // GoogleTest accepts only letters, digits and underscores here and needs each name to be
        // unique. "marker 2" becomes marker_2 and "marker -1" becomes marker__1, so a new row must
        // differ from the others in more than its punctuation.
        std::string name = info.param.name;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// An empty expected screen means that the user is not moved. The two replies part ways on an
// unfinished row: the first sends the user back to the login index, the second moves only on
// marker 1.
struct LateCase {
    welcome::RouteInput stored;
    QString signedIn;   // after "signed in, steps done" (and an unknown third-party account)
    QString firstLogin; // after "signed in, steps to do"
};

TEST(LateRouteTest, ALateReplyMovesOnlyWhenTheStoredLoginNoLongerHolds)
{
    const LateCase cases[] = {
        // Still a finished, complete login: the user stays where they are.
        {{true, 0, Account, true}, QString(), QString()},
        // The row now says the steps are to do (the reply just wrote it so).
        {{true, 1, Account, true}, welcome::AddMyStockScreen, welcome::AddMyStockScreen},
        // Incomplete or gone: back to the login index page.
        {{true, 0, Account, false}, welcome::LoginIndexScreen, QString()},
        {{true, 0, {}, true}, welcome::LoginIndexScreen, QString()},
        {{false, 0, {}, false}, welcome::LoginIndexScreen, QString()},
        {{true, 2, Account, true}, welcome::LoginIndexScreen, QString()},
    };
    for (const LateCase &c : cases) {
        // The loop checks all rows in one test, so the trace tells which row failed. The quotes
        // make an empty account visible.
        SCOPED_TRACE(QStringLiteral("user %1 marker %2 account '%3' secret %4")
                         .arg(c.stored.hasUser)
                         .arg(c.stored.rawMarker)
                         .arg(c.stored.account)
                         .arg(c.stored.hasSecret)
                         .toStdString());
        EXPECT_EQ(welcome::signedInLateRoute(c.stored), c.signedIn);
        EXPECT_EQ(welcome::firstLoginLateRoute(c.stored), c.firstLogin);
    }
}

} // namespace
