#pragma once

#include "SimulatedMarket.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class StandinServer;
struct StandinRequest;
struct StandinReply;

// The company-data server of the stand-in ("company" servlet on the company-data base): news,
// announcements and research reports of every listed stock, page by page, and its profile, finance
// figures, dividends, holders and managers. Everything is made from the stock list and the
// simulated market, the same for the same code every time (the dates count back from the market's
// current day): 45 news items, 30 announcements and 23 reports per stock, 20 a page; profile and
// finance whose share capital is the market's; ten dividends, the recent ones the market's
// ex-rights events; ten holders of each kind; the board and the executives. A few headlines carry
// an ASCII quote, markup, an emoji or a long text, as real ones do.
//
// Every article points at a page of this server ("company/article.do") that shows its title, date
// and paragraphs as HTML.
//
// Codes outside the list get empty lists and no objects; a code with "/" or "..", or a page that
// is not a number, gets {"success":false}.
class CompanyData {
public:
    static constexpr int kNewsCount = 45;
    static constexpr int kPlacardCount = 30;
    static constexpr int kReportCount = 23;
    static constexpr int kPageSize = 20;

    explicit CompanyData(std::shared_ptr<SimulatedMarket> market);

    // The methods served on the "company" servlet.
    static const QStringList &methods();

    // Every reply waits this long (a slow server for the tests of cancelled loads).
    void setDelayMs(int ms) { m_delayMs = ms; }
    int delayMs() const { return m_delayMs; }

    // The answer to a request of one method with its fields; `articleBase` is the address the
    // articles point at ("http://127.0.0.1:port/qmxrt/company/article.do").
    QVariantMap answer(const QString &method, const QMap<QString, QString> &fields, const QString &articleBase) const;
    // The HTML page of an article; nothing for an unknown one.
    std::optional<QByteArray> articlePage(const QString &fullcode, int type, qint64 id) const;

    // The whole lists (for the tests): articles of a kind (0 news, 1 announcements, 2 reports).
    QVariantList articles(const QString &fullcode, int type, const QString &articleBase) const;
    QVariantList dividends(const QString &fullcode) const;
    QVariantList holders(const QString &fullcode, bool circulating) const;
    QVariantList members(const QString &fullcode, bool executives) const;
    std::optional<QVariantMap> profile(const QString &fullcode) const;
    std::optional<QVariantMap> finance(const QString &fullcode) const;

private:
    const StockListingEntry *listedStock(const QString &fullcode) const;
    QDate today() const;

    std::shared_ptr<SimulatedMarket> m_market;
    int m_delayMs = 0;
};

// Puts the company-data server on a stand-in (routes on "/qmxrt/" for the methods and the article
// pages); answers the data object so that a test can slow it down.
std::shared_ptr<CompanyData> installCompanyData(StandinServer &server, std::shared_ptr<SimulatedMarket> market);
