/*
 * Checks how server addresses are put together from built-in defaults, an ini file and environment
 * variables, with the environment winning over the file and the file over the defaults. The tests
 * that load settings write an ini file under the test home, pass it with a hand-built environment,
 * and compare the resulting URLs and socket endpoints with literals or with a default-constructed
 * object. A value that can't be used leaves the layer below it standing and is reported in an
 * optional list. The last test also replaces the process-wide current addresses, so it has to put
 * the old ones back.
 */
#include "net/BaseUrls.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace {

// Truncating lets a test reuse a file name, even twice within itself, without old lines showing
// through. The file is closed when `f` goes out of scope, so the text is on disk before the caller
// loads it. A failed ASSERT leaves only this helper; the calling test goes on.
void writeIni(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

QProcessEnvironment environment(std::initializer_list<std::pair<const char *, const char *>> vars)
{
    // Starts empty rather than from the system environment, so variables set on the developer's
    // machine can't change a result.
    QProcessEnvironment env;
    for (const auto &[k, v] : vars)
        env.insert(QString::fromLatin1(k), QString::fromLatin1(v));
    return env;
}

} // namespace

TEST(BaseUrls, DefaultsAreTheServersPortsAndPathsOnLoopback)
{
    const BaseUrls urls;
    // Indexed by the numeric value of the role, so the order must be that of the enum. An entry
    // too many doesn't compile; one too few leaves a null pointer, which reads as an empty string
    // and fails the comparison below.
    const char *expected[BaseUrls::RoleCount] = {
        "http://127.0.0.1/qmx/",
        "http://127.0.0.1/qmx/",
        "http://127.0.0.1:9997/",
        "http://127.0.0.1:9992/",
        "http://127.0.0.1:9993/",
        "http://127.0.0.1:8086/qmxqa/",
        "http://127.0.0.1:9999/",
        "http://127.0.0.1:8089/qmxrt/",
        "http://127.0.0.1:8089/qmxrt/",
        "http://127.0.0.1:9995/",
        "http://127.0.0.1:8096/qmxserverpn/",
        "http://127.0.0.1:8017/qmxsquare/",
        "http://127.0.0.1:8016/qmxcptv1/",
        "http://127.0.0.1:8078/qmxfund/",
        "http://127.0.0.1:7070/qmxklinegame/",
        "http://127.0.0.1:7071/qmxvsgame/",
    };
    for (int r = 0; r < BaseUrls::RoleCount; ++r)
        EXPECT_EQ(urls.url(BaseUrls::Role(r)), QString::fromLatin1(expected[r])) << r;
    EXPECT_EQ(urls.quotationSocket(), (BaseUrls::Endpoint{"127.0.0.1", 8220}));
    EXPECT_EQ(urls.klineArenaSocket(), (BaseUrls::Endpoint{"127.0.0.1", 23180}));
    // Role names are also the keys of the [urls] section and the tail of the QMX_URL_ variables,
    // so renaming a role changes what users may write.
    EXPECT_EQ(BaseUrls::roleName(BaseUrls::ApiStockNRPMsgUrl), "ApiStockNRPMsgUrl");
}

TEST(BaseUrls, SettingsFileThenEnvironment)
{
    const QString ini = qmxtest::homePath() + "/servers.ini";
    // Only servers A, C, D and H get a host here, which leaves others to show the default. The
    // push URL is written without its final slash on purpose.
    writeIni(ini, "[hosts]\nA=main.example.com\nC=quote.example.com\nD=f10.example.com\nH=game.example.com\n"
                  "[http]\nscheme=https\n"
                  "[urls]\nApiPushUrl=https://push.example.net/pn\n"
                  "[sockets]\nquotePort=9220\n");

    // An empty environment shows the file's effect alone.
    const BaseUrls fromFile = BaseUrls::load(ini, QProcessEnvironment());
    EXPECT_EQ(fromFile.url(BaseUrls::ApiBaseUrl), "https://main.example.com/qmx/");
    EXPECT_EQ(fromFile.url(BaseUrls::ApiPaperUrl), "https://127.0.0.1/qmx/");
    EXPECT_EQ(fromFile.url(BaseUrls::ApiStockRealUrl), "https://quote.example.com:9999/");
    EXPECT_EQ(fromFile.url(BaseUrls::ApiStockF10Url), "https://f10.example.com:8089/qmxrt/");
    // A full URL replaces scheme, host, port and path together, and gains the missing slash so
    // that an operation's path can be appended directly.
    EXPECT_EQ(fromFile.url(BaseUrls::ApiPushUrl), "https://push.example.net/pn/");
    // The quote socket follows the quote host, on its own port.
    EXPECT_EQ(fromFile.quotationSocket(), (BaseUrls::Endpoint{"quote.example.com", 9220}));
    // The game socket likewise follows host H, and keeps its default port because the file gives
    // none.
    EXPECT_EQ(fromFile.klineArenaSocket(), (BaseUrls::Endpoint{"game.example.com", 23180}));

    // Each variable beats the same setting in the file, while file settings without a variable,
    // such as host C, stay in force.
    const BaseUrls both = BaseUrls::load(ini, environment({{"QMX_HOST_A", "env.example.org"},
                                                           {"QMX_HTTP_SCHEME", "http"},
                                                           {"QMX_HTTP_PORT", "8080"},
                                                           {"QMX_GAME_SOCKET_HOST", "10.0.0.5"},
                                                           {"QMX_GAME_SOCKET_PORT", "1234"},
                                                           {"QMX_URL_ApiInvestor", "http://fund.example.org:81/x/"}}));
    EXPECT_EQ(both.url(BaseUrls::ApiBaseUrl), "http://env.example.org:8080/qmx/");
    // One HTTP port replaces the port of each role built from a host: 9992 here and 9999 on the
    // quote server both become 8080.
    EXPECT_EQ(both.url(BaseUrls::ApiMSgUrl), "http://env.example.org:8080/");
    EXPECT_EQ(both.url(BaseUrls::ApiStockRealUrl), "http://quote.example.com:8080/");
    // A URL given in full keeps its own port 81; the general port 8080 doesn't touch it.
    EXPECT_EQ(both.url(BaseUrls::ApiInvestor), "http://fund.example.org:81/x/");
    // The same holds for a full URL from the file: the environment's scheme and port leave it
    // alone.
    EXPECT_EQ(both.url(BaseUrls::ApiPushUrl), "https://push.example.net/pn/");
    // A host set for the socket itself goes before host H from the file.
    EXPECT_EQ(both.klineArenaSocket(), (BaseUrls::Endpoint{"10.0.0.5", 1234}));
    // The HTTP port has no say over the sockets, so the file's 9220 remains.
    EXPECT_EQ(both.quotationSocket(), (BaseUrls::Endpoint{"quote.example.com", 9220}));
}

TEST(BaseUrls, UnusableValuesAreIgnored)
{
    const QString ini = qmxtest::homePath() + "/bad.ini";
    // Each value breaks one rule: a space, a slash or nothing in a host, a scheme other than http
    // or https, a port above 65535 or not a number, and 0 for a socket.
    writeIni(ini, "[hosts]\nA=bad host\nB=a/b\nC=\n[http]\nscheme=ftp\nport=70000\n"
                  "[urls]\nApiBaseUrl=ftp://x.example/\nApiMSgUrl=not a url\n"
                  "[sockets]\nquotePort=abc\ngamePort=0\n");
    const BaseUrls urls = BaseUrls::load(ini, environment({{"QMX_HOST_D", "x y"},
                                                           {"QMX_HTTP_PORT", "-1"},
                                                           {"QMX_URL_ApiKeyboard", "http:///nohost"}}));
    // Equality with an untouched object proves that a bad value falls back to the default instead
    // of spoiling the address.
    const BaseUrls defaults;
    for (int r = 0; r < BaseUrls::RoleCount; ++r)
        EXPECT_EQ(urls.url(BaseUrls::Role(r)), defaults.url(BaseUrls::Role(r))) << r;
    EXPECT_EQ(urls.quotationSocket(), defaults.quotationSocket());
    EXPECT_EQ(urls.klineArenaSocket(), defaults.klineArenaSocket());
    // A missing file is no error.
    EXPECT_EQ(BaseUrls::load(qmxtest::homePath() + "/none.ini", QProcessEnvironment()).url(BaseUrls::ApiBaseUrl),
              defaults.url(BaseUrls::ApiBaseUrl));
}

// Every value that is not used is named with the reason, in the file's words or the variable's.
TEST(BaseUrls, IgnoredSettingsAreNamed)
{
    const QString ini = qmxtest::homePath() + "/servers.ini";
    // Good and bad entries are mixed. The [openapi] key isn't in the expected list: that section
    // is known and must pass silently, unlike [typo].
    writeIni(ini, "[hosts]\nA=bad host\nB=b.example.com\nZ=z.example.com\n[http]\nscheme=ftp\nport=70000\n"
                  "[urls]\nApiBaseUrl=ftp://x.example/\nApiNoSuchUrl=http://x.example/\n"
                  "[sockets]\nquotePort=abc\ngameHost=g h\n"
                  "[openapi]\nqqAppId=1\n"
                  "[typo]\nkey=1\n");
    QStringList ignored;
    const BaseUrls urls = BaseUrls::load(ini, environment({{"QMX_HOST_D", "x y"},
                                                           {"QMX_HOST_C", "c.example.com"},
                                                           {"QMX_HTTP_PORT", "-1"},
                                                           {"QMX_HOST_Q", "q.example.com"},
                                                           {"QMX_URL_ApiKeyboard", "http:///nohost"},
                                                           {"QMX_URL_ApiKeybord", "http://k.example.com/"},
                                                           {"QMX_GAME_SOCKET_PORT", "0"}}),
                                         &ignored);
    // What is usable still counts.
    EXPECT_EQ(urls.host(BaseUrls::HostB), "b.example.com");
    EXPECT_EQ(urls.host(BaseUrls::HostC), "c.example.com");
    // A bad value is quoted after its key, while an unknown key is named without its value. The
    // ranges differ: an HTTP port may be 0, a socket port starts at 1.
    const QStringList expected = {
        "servers.ini [hosts] A=bad host ignored: not a host name or address",
        "servers.ini [http] scheme=ftp ignored: the scheme is http or https",
        "servers.ini [http] port=70000 ignored: not a port number (0 to 65535)",
        "servers.ini [urls] ApiBaseUrl=ftp://x.example/ ignored: not an http or https URL with a host (and no query)",
        "servers.ini [sockets] quotePort=abc ignored: not a port number (1 to 65535)",
        "servers.ini [sockets] gameHost=g h ignored: not a host name or address",
        "servers.ini [hosts] Z ignored: not a setting of this program",
        "servers.ini [typo] key ignored: not a setting of this program",
        "servers.ini [urls] ApiNoSuchUrl ignored: not a setting of this program",
        "QMX_HOST_D=x y ignored: not a host name or address",
        "QMX_HTTP_PORT=-1 ignored: not a port number (0 to 65535)",
        "QMX_URL_ApiKeyboard=http:///nohost ignored: not an http or https URL with a host (and no query)",
        "QMX_GAME_SOCKET_PORT=0 ignored: not a port number (1 to 65535)",
        "QMX_HOST_Q ignored: the servers are A to H",
        "QMX_URL_ApiKeybord ignored: no server role of that name",
    };
    // Sorting makes the order of reports irrelevant, yet a report given twice would still fail,
    // since lists and not sets are compared.
    QStringList sortedIgnored = ignored, sortedExpected = expected;
    sortedIgnored.sort();
    sortedExpected.sort();
    EXPECT_EQ(sortedIgnored, sortedExpected) << ignored.join('\n').toStdString();

    // A file and an environment without a fault leave nothing to report.
    writeIni(ini, "[hosts]\nA=a.example.com\n[openapi]\nqqBase=https://q.example.com/\n");
    // Emptied so that the check below sees only what the next load reports.
    ignored.clear();
    // Host A is set in both places; being overridden is not a fault and must not be reported.
    BaseUrls::load(ini, environment({{"QMX_HOST_A", "b.example.com"}, {"QMX_URL_ApiInvestor", "http://f.example.org/x/"}}),
                   &ignored);
    EXPECT_TRUE(ignored.isEmpty()) << ignored.join('\n').toStdString();
}

TEST(BaseUrls, AddressesAndOneServerForAll)
{
    BaseUrls urls;
    // A bare IPv6 address is put in brackets within the URL, since its colons would otherwise run
    // into the port. One already bracketed, as below, is not bracketed twice.
    EXPECT_TRUE(urls.setHost(BaseUrls::HostA, "::1"));
    EXPECT_EQ(urls.url(BaseUrls::ApiMSgUrl), "http://[::1]:9992/");
    EXPECT_TRUE(urls.setHost(BaseUrls::HostA, "[fe80::2]"));
    EXPECT_EQ(urls.url(BaseUrls::ApiBaseUrl), "http://[fe80::2]/qmx/");

    // The three ports are HTTP, quote socket and game socket, in that order. Roles keep their
    // paths and differ in nothing else.
    const BaseUrls one = BaseUrls::singleServer("127.0.0.1", 41000, 41001, 41002);
    EXPECT_EQ(one.url(BaseUrls::ApiBaseUrl), "http://127.0.0.1:41000/qmx/");
    EXPECT_EQ(one.url(BaseUrls::ApiqmxVsgameUrl), "http://127.0.0.1:41000/qmxvsgame/");
    EXPECT_EQ(one.quotationSocket(), (BaseUrls::Endpoint{"127.0.0.1", 41001}));
    EXPECT_EQ(one.klineArenaSocket(), (BaseUrls::Endpoint{"127.0.0.1", 41002}));

    // The current addresses are shared by the whole process. The check in between is an EXPECT,
    // which doesn't return early, so the restoring line is reached even when it fails.
    const BaseUrls before = BaseUrls::current();
    BaseUrls::setCurrent(one);
    EXPECT_EQ(BaseUrls::current().url(BaseUrls::ApiMSgUrl), "http://127.0.0.1:41000/");
    BaseUrls::setCurrent(before);
}
