#pragma once

#include "stock/KLineLandscape.h"

// The landscape candlestick screen of one of the four main indexes: the stock's landscape K-line
// screen with the index's parameters. It reads "fullcode" and "stockName" from "IndexStockModel",
// offers no restoration (an index has no ex-rights), shows the averages as the index page does,
// switches index on the landscape keyboard (skip type 2) and goes to the landscape intraday screen
// of the index. Turning upright returns to the index screen's K-line page on the index shown here.
class IndexKLineLandscape : public KLineLandscape {
    Q_OBJECT
public:
    explicit IndexKLineLandscape(QWidget *parent = nullptr);
    ~IndexKLineLandscape() override;

    QString paramModel() const override;
    QString portraitScreenName() const override { return QStringLiteral("IndexViewController"); }
    QString intradayScreenName() const override { return QStringLiteral("IndexShareTimeLandscape"); }
    bool offersRestoration() const override { return false; }

    void keyboardSelectStock(const StockInformation &info, int position) override;
    void kLineShowData(const KLine *bar, int volumeType) override;
    // "------" in the pale grey of an unchanged value.
    void clearAllShowDataWithVolumeType(int volumeType) override;

protected:
    void putPortraitParameters() override;
};
