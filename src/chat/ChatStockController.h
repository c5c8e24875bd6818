#pragma once

#include "core/QMXBaseViewController.h"
#include "market/KeyboardSelectDelegate.h"
#include "market/StockKeyboard.h"
#include "stock/IndexShareTimePage.h"
#include "stock/KLinePage.h"
#include "stock/QuotationHttpResultDelegate.h"
#include "stock/ShareTimePage.h"
#include "text/QMXPaintController.h"

#include <QPointer>
#include <QRect>
#include <QStringList>

class QLineEdit;
class QPushButton;

// The stock-picture screen of a chat: a chart of an index or a stock (intraday or daily K-line),
// chosen with the stock keyboard, captured and drawn on in the picture editor, then sent into the
// chat as a picture.
//
// Opened from the conversation's panel with the topic under ChatDict "chatTopicId" (taken and
// removed) and the type under ChatDict "StockPictureType" (left in place): 1001 the Shanghai
// composite's intraday chart, 1002 its K-line, 1003 a stock's intraday chart, 1004 a stock's
// K-line; the stock types open the keyboard first. For the intraday types a pick of one of the
// four main indexes shows the index chart, anything else the stock chart.
//
// The capture is the screen drawn at scale 1, cut to the chart area (x 0, y 105, 320 wide, the
// screen height less 103). The send counts only when its reply says "success": then the
// conversation gets the topic back and is shown again, and reloads it. A refusal or a failed
// request keeps the editor with the drawing and says "上传图片失败". Back leaves the topic out, so
// the conversation does not reload.
class ChatStockController : public QMXBaseViewController,
                            public QuotationHttpResultDelegate,
                            public KeyboardSelectDelegate,
                            public QMXPaintDelegate {
    Q_OBJECT
public:
    enum PictureType : int { IndexTime = 1001, IndexKLine = 1002, StockTime = 1003, StockKLine = 1004 };

    static inline const QStringList IndexCodes = {QStringLiteral("sh000001"), QStringLiteral("sz399001"),
                                                  QStringLiteral("sz399005"), QStringLiteral("sz399006")};
    static inline const QString DefaultIndexCode = QStringLiteral("sh000001");
    static inline const QString DefaultIndexText = QStringLiteral("上证指数 sh000001");
    static inline const QString ChooseStockText = QStringLiteral("请选择股票");
    // The top of the chart area under the status bar of the phone's current systems.
    static constexpr int LineOriginY = 105;
    static constexpr int LineHeightLess = 103;
    static constexpr int ChooseToastMs = 1500;

    ChatStockController();
    ~ChatStockController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The chart area of a screen `screenHeight` points high.
    static QRect chartArea(int screenHeight);

    QString chatTopicId() const { return m_chatTopicId; }
    int stockPictureType() const { return m_stockPictureType; }
    double lineOriginY() const { return m_lineOriginY; }
    float lineSizeHeight() const { return m_lineSizeHeight; }
    QRect chartRect() const;
    IndexShareTimePage *indexTimePage() const { return m_indexTimePage; }
    ShareTimePage *timePage() const { return m_timePage; }
    KLinePage *kLinePage() const { return m_kLinePage; }
    StockKeyboard *keyboard() const { return m_keyboard; }
    QMXPaintController *paintController() const { return m_paintController; }
    QLineEdit *textField() const { return m_textField; }
    QPushButton *chioceButton() const { return m_chioceButton; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *editButton() const { return m_edit; }
    bool isUploading() const { return m_uploading; }

    // ---- the screen's keys (also the tests' way in) ----
    void leftButtonClicked();
    // Capture and edit.
    void rightButtonClicked();
    void selectStockButtonClicked();
    // The picture the capture hands to the editor.
    QImage captureChart();

    void keyboardSelectStock(const StockInformation &info, int position) override;
    void quotationHttpStart(int reporter) override;
    void quotationHttpFinish(int reporter) override;
    void quotationHttpFaild(int reporter, const QString &error) override;
    bool QMXPaintNeedSend(const QByteArray &jpeg) override;

private:
    void buildChart();
    void showIndexTime(const QString &code);
    void showStockTime(const QString &code);
    void uploadEnded(bool sent);

    QString m_chatTopicId;
    int m_stockPictureType = 0;
    double m_lineOriginY = LineOriginY;
    float m_lineSizeHeight = 0;
    QPointer<IndexShareTimePage> m_indexTimePage;
    QPointer<ShareTimePage> m_timePage;
    QPointer<KLinePage> m_kLinePage;
    QPointer<StockKeyboard> m_keyboard;
    QPointer<QMXPaintController> m_paintController;
    QLineEdit *m_textField = nullptr;
    QPushButton *m_chioceButton = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_edit = nullptr;
    bool m_keyboardShownOnce = false;
    bool m_uploading = false;
};
