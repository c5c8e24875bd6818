#pragma once

// The stock choice over a team PK screen: a panel slides down from the top with the contest's time
// (asked of the server each time it is shown), a key that opens the stock keyboard, the chosen
// stock ("短名 代码") and the start key; a dim mask below it closes it when tapped.
//
// The overlay lives as long as its screen and is reused: each showing starts with no stock; the
// keyboard is made at the first use and kept. The screen hears the start (with the choice, possibly
// empty), a pick and the close through optional calls.
#include "core/QMXBaseView.h"
#include "market/KeyboardSelectDelegate.h"
#include "market/StockKeyboard.h"

#include <QPointer>

#include <functional>

class QLabel;
class QPushButton;
class QMXActivityIndicator;
class TopWarningView;

// Every call optional: an empty function is not called.
struct StockTeamPKSelectViewDelegate {
    std::function<void(const QString &fdm, const QString &jc)> startButtonResult;
    std::function<void(const QString &fdm, const QString &jc)> selectStockResult;
    std::function<void()> handleTapForRemoveView;
};

class StockTeamPKSelectView : public QMXBaseView, public KeyboardSelectDelegate {
    Q_OBJECT
public:
    static constexpr int PanelHeight = 168;
    static constexpr double MaskAlpha = 0.4;
    static inline const QString TimeFailure = QStringLiteral("获取失败，请重新刷新");

    explicit StockTeamPKSelectView(const QRect &frame, QWidget *parent = nullptr);
    ~StockTeamPKSelectView() override;

    void setDelegate(StockTeamPKSelectViewDelegate delegate) { m_delegate = std::move(delegate); }
    void clearDelegate() { m_delegate = {}; }

    // Empties the choice and shows the overlay over the widget it was added to.
    void showTopView();
    // Asks the server for the contest's time text (spinner meanwhile).
    void requestTimeInfo(const QString &userId);
    // Slides the panel out, fades the mask, then tells the screen and leaves its parent.
    void removeView();
    void cleanText();
    bool isShowing() const { return m_showing; }

    QString fdm() const { return m_fdm; }
    QString jc() const { return m_jc; }

    // The keyboard's pick: shows "%1 %2" of short name and full code and keeps both.
    void keyboardSelectStock(const StockInformation &info, int position) override;
    // The keys: 100 opens the keyboard, 102 starts.
    void openKeyboard();
    void start();

    QWidget *panel() const { return m_baseView; }
    QWidget *mask() const { return m_mask; }
    QLabel *stockLabel() const { return m_stockLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QMXActivityIndicator *spinner() const { return m_spinner; }
    StockKeyboard *keyboard() const { return m_keyboard; }

private:
    StockTeamPKSelectViewDelegate m_delegate;
    QWidget *m_baseView = nullptr;
    QPointer<TopWarningView> m_topView;
    QWidget *m_mask = nullptr;
    QLabel *m_stockLabel = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_timeLabel = nullptr;
    QMXActivityIndicator *m_spinner = nullptr;
    QPushButton *m_keyboardKey = nullptr;
    QPushButton *m_startKey = nullptr;
    QPointer<StockKeyboard> m_keyboard;
    QString m_fdm;
    QString m_jc;
    bool m_showing = false;
};
