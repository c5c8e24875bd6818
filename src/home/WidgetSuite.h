#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class UserDefaults;
}

// What the application leaves for the quote widget (QMXquillmarshWidget, a separate program) in
// the shared defaults suite (platform::SharedDefaults):
//   "UserFullcodes"   the widget's stocks, at most five full codes separated by ",", always
//                     stored as text. The chooser writes "sh600000,sz000001" (no separator at the
//                     end, empty for none); the first fill from the watch list writes each code
//                     followed by ",". Readers split on "," and skip empty parts.
//   "ApiStockRealUrl" the application's real-time quote base, so that the widget asks the same
//                     quote server as the application.
// and how the application was last started, so that a tap on the widget starts it the same way
// (with the same servers, the stand-in inside it included) when it is not running:
//   "AppProgram"       the program file
//   "AppArguments"     the options that chose its servers ("--standin"), a list
//   "AppEnvironment"   the QMX_ variables it was started with, "NAME=value" each, a list
//   "QuoteServedByApp" true when the quote base is the stand-in inside the program, which answers
//                      only while the program runs
//   "AppStartedAt"     when it started (ms since 1970): a new start is a change the widget sees
//                      even when the base came out the same
namespace widgetsuite {

inline constexpr const char *kUserFullcodes = "UserFullcodes";
inline constexpr const char *kQuoteBase = "ApiStockRealUrl";
inline constexpr const char *kAppProgram = "AppProgram";
inline constexpr const char *kAppArguments = "AppArguments";
inline constexpr const char *kAppEnvironment = "AppEnvironment";
inline constexpr const char *kQuoteServedByApp = "QuoteServedByApp";
inline constexpr const char *kAppStartedAt = "AppStartedAt";
inline constexpr int kMaxStocks = 5;

// How the running application was started.
struct AppStart {
    QString program;
    QStringList arguments;
    QStringList environment;
    bool servesQuotes = false; // the quote base is the stand-in inside the program
    qint64 startedAt = 0;
};

// The stored code list as text: missing reads as a null text, a value some other writer stored
// as a list as its items joined by ",".
QString storedFullcodes(const platform::UserDefaults &suite);
bool hasStoredFullcodes(const platform::UserDefaults &suite);

// Records `base` under "ApiStockRealUrl" when the suite holds another value (the widget reads
// every change, so an unchanged base is not written again). Answers whether it wrote.
bool recordQuoteBase(platform::UserDefaults &suite, const QString &base);

// Records `base` and how the application was started, all in one write, so that the widget never
// reads a base with another start's description.
void recordQuoteServer(platform::UserDefaults &suite, const QString &base, const AppStart &start);

} // namespace widgetsuite
