#pragma once

#include <QString>
#include <QVariantMap>

// How the quote pages and charts report to the screen that holds them: the holder shows and
// hides its progress display on the start, finish and failure reports and opens what a page's
// taps ask for. Every operation is optional: the defaults do nothing, so a holder overrides only
// what it uses. The first argument of the request reports names the reporter.
class QuotationHttpResultDelegate {
public:
    enum Reporter : int {
        ReporterIntraday = 0,
        ReporterKLine = 1,
        ReporterCompanyData = 2,
        ReporterStockTheme = 3,
    };

    virtual ~QuotationHttpResultDelegate() = default;

    virtual void quotationHttpStart(int /*reporter*/) {}
    virtual void quotationHttpFinish(int /*reporter*/) {}
    // `error` is empty when the request ended without an error of its own (an answer that said no).
    virtual void quotationHttpFaild(int /*reporter*/, const QString & /*error*/) {}
    virtual void quotationDetailOnClick() {}
    // A row of a page was tapped: what the next screen needs, and the page's number (the
    // company-data article lists: 0 news, 1 announcements, 2 reports).
    virtual void quotationTableViewCellOnClick(const QVariantMap & /*params*/, int /*number*/) {}
    virtual void quotationShowToast(const QString & /*text*/) {}
    virtual void quotationShowToastCenter(const QString & /*text*/) {}
};
