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
namespace widgetsuite {

inline constexpr const char *kUserFullcodes = "UserFullcodes";
inline constexpr const char *kQuoteBase = "ApiStockRealUrl";
inline constexpr int kMaxStocks = 5;

// The stored code list as text: missing reads as a null text, a value some other writer stored
// as a list as its items joined by ",".
QString storedFullcodes(const platform::UserDefaults &suite);
bool hasStoredFullcodes(const platform::UserDefaults &suite);

// Records `base` under "ApiStockRealUrl" when the suite holds another value (the widget reads
// every change, so an unchanged base is not written again). Answers whether it wrote.
bool recordQuoteBase(platform::UserDefaults &suite, const QString &base);

} // namespace widgetsuite
