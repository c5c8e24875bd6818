/*
 * Turns the stock candlestick screen into one for an index. The constructor hides the keys and
 * labels an index has no use for. Most overrides let the base class work first and then replace
 * texts, colours or parameters, so what is written here is what stays. Index positions travel
 * through IndexStockModel, both when the keyboard picks another index and when the screen turns
 * upright.
 */
#include "stock/IndexKLineLandscape.h"

#include "core/QMXCache.h"
#include "market/KLine.h"
#include "market/QuotationSkip.h"
#include "market/StockInformation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "stock/MainIndexes.h"

#include <QLabel>
#include <QPushButton>

IndexKLineLandscape::IndexKLineLandscape(QWidget *parent) : KLineLandscape(parent)
{
    btnRestoration()->hide();
    // An index header has no volume.
    label(QStringLiteral("lbVolume"))->hide();
    // This caption has no object name, so label() cannot reach it and it is found by its text. The
    // test for an empty name keeps a named value label out of the match.
    for (QLabel *caption : findChildren<QLabel *>()) {
        if (caption->objectName().isEmpty() && caption->text() == QStringLiteral("量"))
            caption->hide();
    }
}

IndexKLineLandscape::~IndexKLineLandscape() = default;

QString IndexKLineLandscape::paramModel() const { return IndexStockModel; }

void IndexKLineLandscape::putPortraitParameters()
{
    // Runs first, so the position written below is the one the portrait screen finds.
    KLineLandscape::putPortraitParameters();
    // The index screen comes back on the index shown here, not on the first one.
    // Before anything was shown here: the index it was opened for.
    const QString shown = fullcode().isEmpty() ? getValueFromModelDictionary(IndexStockModel, FullcodeKey).toString() : fullcode();
    // A code outside the main indexes gives a negative position, and the stored one is then left
    // alone.
    const int at = mainindexes::positionOf(shown);
    if (at >= 0)
        putValueToParamDictionary(IndexStockModel, QString::number(at), QuotationStockIndexKey);
}

void IndexKLineLandscape::keyboardSelectStock(const StockInformation &info, int)
{
    // The result counts as a position only from 0 to kCount - 1; anything else means there is no
    // index to load here.
    const int result = QuotationSkip::shareQuotationSkip()->keyboardSkip(this, QuotationSkip::LandscapeKLine, &info);
    // The router has put the picked index into the parameters; only another index reloads.
    if (result >= 0 && result < mainindexes::kCount && !info.fdm.isEmpty() && info.fdm != fullcode()) {
        putValueToParamDictionary(IndexStockModel, QString::number(result), QuotationStockIndexKey);
        getSelfFullcodeWithParmer(true);
    }
}

void IndexKLineLandscape::kLineShowData(const KLine *bar, int volumeType)
{
    // Runs even for a null bar; only the averages below need one.
    KLineLandscape::kLineShowData(bar, volumeType);
    if (!bar)
        return;
    // Two decimals replace the base text: an average of 3012.456 reads "M 5:3012.46".
    label(QStringLiteral("lbM5"))->setText(QString::asprintf("M 5:%.2f", double(bar->m5)));
    label(QStringLiteral("lbM10"))->setText(QString::asprintf("M10:%.2f", double(bar->m10)));
    label(QStringLiteral("lbM20"))->setText(QString::asprintf("M20:%.2f", double(bar->m20)));
    // Comes last because the fit depends on the texts just set.
    fitHeaderTexts();
}

void IndexKLineLandscape::clearAllShowDataWithVolumeType(int volumeType)
{
    KLineLandscape::clearAllShowDataWithVolumeType(volumeType);
    // Only the price labels lose their red or green; the averages keep their own colours.
    for (const char *name : {"lbRealprice", "lbRate", "lbTodayOpen", "lbMax", "lbMin"})
        ui::setTextColor(label(QString::fromLatin1(name)), ui::colors::quoteFlat);
}
