#pragma once

#include "stock/F10SubPage.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QuotationHttpResultDelegate;

// The company-data page of the stock screen: nine sub-pages (news, announcements, reports,
// profile, finance, dividends, holders, managers, and the stock's theme), one shown at a time. A sub-page is made the
// first time its number is shown and kept with its data until the container goes; every switch
// hands it the current code again and it decides whether it must ask the server.
//
// A switch away from a sub-page cancels its outstanding requests without callbacks; the holder is
// told that the cancelled load ended, so its progress display goes away.
class F10Page : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSubPages = 9;
    // The stock's theme, the last sub-page; the numbers below it are the company data proper, the
    // only ones a server message may name.
    static constexpr int kThemeSubPage = 8;

    F10Page(const QRect &frame, QuotationHttpResultDelegate *delegate, QWidget *parent = nullptr);
    ~F10Page() override;

    // The entries of the stock screen's company-data menu, in sub-page order.
    static QStringList menuTitles();

    // Shows sub-page `number` (0-8) for the stock `code`. The same number and code again loads
    // nothing; another number outside 0-8 shows the former sub-page again.
    void changeF10Number(int number, const QString &code);
    // No sub-page reports to the holder any more.
    void clearAllDelegate();

    // The sub-page of a number, nullptr until first shown.
    F10SubPage *subPage(int number) const;
    F10SubPage *pastView() const { return m_pastView.data(); }
    int pastNumber() const { return m_pastNumber; }
    QString pastFullcode() const { return m_pastFullcode; }
    QuotationHttpResultDelegate *delegate() const { return m_delegate; }

private:
    F10SubPage *createSubPage(int number);

    QString m_pastFullcode;
    QuotationHttpResultDelegate *m_delegate = nullptr;
    QPointer<F10SubPage> m_pages[kSubPages];
    QPointer<F10SubPage> m_pastView;
    int m_pastNumber = -1;
};
