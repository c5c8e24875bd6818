#pragma once

#include <QList>
#include <QString>

struct StockMaxChangeAmt;

class QMXBaseViewController;

// The quote screens' way back to the home screen: back to "HomeViewController" when it is in the
// navigation stack, else back one screen (a quote screen opened from elsewhere never strands the
// user on a screen without a way back).
void goBackToHomeScreen(QMXBaseViewController *screen, bool animated);

// Parameters given on the command line (--open ClassName?key=value) arrive in the model named
// after the screen's class; they move into the model the screen reads (`model`), so a screen opened
// that way reads them as it reads an opener's.
void takeLaunchParameters(QMXBaseViewController *screen, const QString &model);

// What the stock screen reads ("QuotationStock") for row `index` of a quote list: the row's code,
// name and short code, its index, and the whole list to step through.
void putStockScreenRow(QMXBaseViewController *screen, const QList<StockMaxChangeAmt> &rows, qsizetype index);
