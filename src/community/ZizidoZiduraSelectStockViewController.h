#pragma once

#include "core/QMXBaseViewController.h"
#include "market/KeyboardSelectDelegate.h"
#include "stock/QuotationHttpResultDelegate.h"
#include "text/QMXPaintController.h"

#include <QPointer>
#include <QRect>

#include "stock/IndexShareTimePage.h"
#include "stock/KLinePage.h"
#include "stock/ShareTimePage.h"

class QLineEdit;
class QPushButton;
class StockKeyboard;

// Turns a chart into a picture for a post: the Shanghai composite index or a chosen stock as an
// intraday or a daily K-line chart (the type, 1001 to 1004, is left in the community's parameter
// cache by the composer that opens it). Done cuts the chart area out of the screen, lets the user
// draw on it in the picture editor and leaves the result under "ZizidoZiduraSelectStockPicture"
// for the composer named by "TalkieAndFriendSelectStockBackName", which takes it when it appears
// again. Charts are shown in their picture form and never refresh by themselves. Intraday types
// swap between the index chart (for the four main indexes) and the stock chart as stocks are
// picked.
class ZizidoZiduraSelectStockViewController : public QMXBaseViewController,
                                              public KeyboardSelectDelegate,
                                              public QuotationHttpResultDelegate,
                                              public QMXPaintDelegate {
    Q_OBJECT
public:
    enum Type { IndexIntraday = 1001, IndexDaily = 1002, StockIntraday = 1003, StockDaily = 1004 };
    static inline const QString ChooseStock = QStringLiteral("请选择股票");
    static inline const QString CompositeCode = QStringLiteral("sh000001");
    static inline const QString CompositeText = QStringLiteral("上证指数 sh000001");

    explicit ZizidoZiduraSelectStockViewController(QWidget *parent = nullptr);
    ~ZizidoZiduraSelectStockViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The chart area of a screen that tall: below the title bar and the stock line, to the bottom.
    static QRect chartArea(int screenHeight);
    // Whether the index intraday chart shows this code (the four main indexes).
    static bool isMainIndex(const QString &fullcode);

    void leftButtonClicked();
    void rightButtonClicked();
    void selectStockButtonClicked();
    void keyboardSelectStock(const StockInformation &info, int position) override;
    void quotationHttpStart(int reporter) override;
    void quotationHttpFinish(int reporter) override;
    void quotationHttpFaild(int reporter, const QString &error) override;
    bool QMXPaintNeedSend(const QByteArray &jpeg) override;

    int stockPictureType() const { return m_stockPictureType; }
    QString backName() const { return m_backName; }
    QLineEdit *textField() const { return m_textField; }
    QPushButton *chioceButton() const { return m_chioceButton; }
    IndexShareTimePage *indexShareTimePage() const { return m_indexPage; }
    ShareTimePage *shareTimePage() const { return m_stockPage; }
    KLinePage *kLinePage() const { return m_kLinePage; }
    StockKeyboard *stockKeyboard() const;
    QMXPaintController *paintController() const { return m_paint; }
    // The picture done cuts from the screen (before the editor).
    QImage cropChart();

private:
    QRect chartFrame() const;
    void showIndexIntraday(const QString &code);
    void showStockIntraday(const QString &code);
    void showKLine(const QString &code);

    int m_stockPictureType = 0;
    QString m_backName;
    int m_lineOriginY = 0;
    int m_lineSizeHeight = 0;
    QLineEdit *m_textField = nullptr;
    QPushButton *m_chioceButton = nullptr;
    QPointer<IndexShareTimePage> m_indexPage;
    QPointer<ShareTimePage> m_stockPage;
    QPointer<KLinePage> m_kLinePage;
    QPointer<StockKeyboard> m_keyboard;
    QPointer<QMXPaintController> m_paint;
    bool m_keyboardOnAppear = false;
};
