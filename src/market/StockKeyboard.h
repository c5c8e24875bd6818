#pragma once

#include "core/QMXBaseViewController.h"
#include "market/KeyboardButtonDelegate.h"
#include "market/KeyboardSearchOptions.h"
#include "market/StockInformation.h"
#include "toolkit/NewbieHelpView.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class KeyboardDB;
class KeyboardSelectDelegate;
class QLabel;
class QLineEdit;
class QPushButton;
class StockKeypad;
class StockMatchSource;
class VoxiView;
namespace ui {
class InputViewHost;
class TableView;
} // namespace ui

// The screen on which the user picks a stock, index, plate or shortcut code: a search bar, a result
// list searched again at every keystroke, the recent picks while nothing is typed, four keypads of
// its own (digits and letters, portrait and landscape) as the search bar's input view, a panel that
// explains the shortcut codes, and voice input of a stock name.
//
//     m_keyboard = StockKeyboard::createStockKeyboardWithMatchMode(5);
//     m_keyboard->setDelegate(this);
//     m_keyboard->setIsClickOkDimiss(true);
//     m_keyboard->showKeyboard();               // presented from the main navigation controller
//
// A keyboard closes with a pick (isClickOkDimiss) or its back button and is freed once it has been
// dismissed: a caller keeps it in a QPointer and creates a new one when it is gone. The search
// options (match mode, row limit, shortcut codes, plates) belong to this keyboard alone and are
// handed to the stock database with each search. The keypad last chosen is remembered under the
// user default "KeyboardInputType" for every keyboard made afterwards.
//
// The search: "?" is the one wildcard a user can type (any one character; a digit's place in a
// code). After voice input the short names are searched first, then codes, then pinyin initials;
// on the letter keypad pinyin then codes; otherwise codes then pinyin; the first field with rows
// fills the list. The same text twice runs one search. The input keeps at most 6 characters, an
// emoji or other character made of several code units kept whole or not at all.
class StockKeyboard : public QMXBaseViewController, public KeyboardButtonDelegate, public NewbieHelpViewDelegate {
    Q_OBJECT
public:
    static inline const QString KeyboardInputTypeKey = QStringLiteral("KeyboardInputType");
    static constexpr int ResultRowHeight = 44;
    static constexpr int CoachPictureTag = 6789;
    static constexpr int VoicePickDelayMs = 500;
    static constexpr double ExplainSlideSeconds = 0.25;
    // Explanation of the shortcut codes, the panel's rows in order.
    static QStringList explainTexts();

    // ---- creation: the caller owns the keyboard until it is shown ----
    static StockKeyboard *createStockKeyboard(); // portrait, match mode 2
    static StockKeyboard *createStockKeyboardWithMatchMode(int mode);
    static StockKeyboard *createStockKeyboardForLandscapeWithMatchModel(int mode);
    static StockKeyboard *createStockKeyboardForLandscape(); // landscape, match mode 2

    explicit StockKeyboard(bool isLandscape = false, QWidget *parent = nullptr);
    ~StockKeyboard() override;

    // ---- options ----
    // Not owned; a delegate that is a QObject is forgotten when it is destroyed.
    void setDelegate(KeyboardSelectDelegate *delegate);
    KeyboardSelectDelegate *delegate() const;
    void setIsClickOkDimiss(bool on) { m_isClickOkDimiss = on; }
    bool isClickOkDimiss() const { return m_isClickOkDimiss; }
    void setIsSaveQueryToHistory(bool on) { m_isSaveQueryToHistory = on; }
    bool isSaveQueryToHistory() const { return m_isSaveQueryToHistory; }
    void setIsShowQueryHistory(bool on) { m_isShowQueryHistory = on; }
    bool isShowQueryHistory() const { return m_isShowQueryHistory; }
    void setIsSpeakSkip(bool on) { m_isSpeakSkip = on; }
    bool isSpeakSkip() const { return m_isSpeakSkip; }
    // This keyboard's match mode (KeyboardSearchOptions::applyMatchMode), applied at once and at
    // each showing.
    void setKeyboardMatchMode(int mode);
    int operatingMode() const { return m_operatingMode; }
    void setQuick(bool on) { m_options.isQuick = on; }
    void setPlate(bool on) { m_options.isPlate = on; }
    void setParamInt(int limit) { m_options.limit = limit; }
    const KeyboardSearchOptions &searchOptions() const { return m_options; }
    bool isLandscape() const { return m_isLandscape; }

    // ---- showing ----
    // Prepares the keyboard and presents it from the main navigation controller (freed when that
    // is impossible); the keypad comes up once the presentation has finished.
    void showKeyboard();
    // The same preparation for a caller that presents the keyboard itself; the keypad comes up at
    // once (unless the coach marks show first).
    void showKeyboardForPresentModal();

    // ---- KeyboardButtonDelegate: the keypads' keys ----
    void inputString(const QString &text) override;
    void buttonOk() override;
    void buttonBackspace() override;
    void buttonChange(bool english) override;
    void buttonExplain() override;
    void clearAllInput() override;
    void hideInputKeyboard() override;
    void buttonSpeak() override;
    void speakResult() override;

    // Lowers (true) or raises (false) the keypad.
    void hideInputKeyboard(bool hide);

    // ---- the search and the pick ----
    void searchString(const QString &text);
    // Picks a row of the result list; a row not in the list is ignored.
    void keyboardSkip(int row);
    // Closes the keyboard; the delegate hears keyboardDismiss(flag) once it has closed.
    void dismissKeyboard(bool afterPick);

    // ---- actions of the screen's buttons ----
    void backAction();
    void speakAction();
    void closeInputView();
    void explainBackAction();
    // The explanation row chosen.
    void explainRowSelected(int row);

    void newBieHelpViewWillDisappear(NewbieHelpView *view) override;

    // ---- state, for the screens that hold a keyboard and for tests ----
    QString inputText() const;
    const QList<StockInformation> &queryResult() const { return m_queryResult; }
    // The fields searched by the latest search, in order ("dm", "py", "jc", "history").
    QStringList lastSearchFields() const { return m_lastSearchFields; }
    // How many searches ran (a repeated text runs none).
    int searchCount() const { return m_searchCount; }
    bool isEnghish() const { return m_isEnghish; }
    bool isSpeak() const { return m_isSpeak; }
    bool isKeypadRaised() const;
    bool isExplainShown() const { return m_explainShown; }
    StockKeypad *keypad() const;
    VoxiView *voxiView() const;
    QLineEdit *txfSearchField() const { return m_searchField; }
    ui::TableView *tvResult() const { return m_tvResult; }
    QWidget *explainView() const { return m_explainView; }
    ui::TableView *tvExplain() const { return m_tvExplain; }
    QPushButton *btnBack() const { return m_btnBack; }
    ui::InputViewHost *inputViewHost() const { return m_inputHost; }

    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class ExplainSource;

    void buildViews();
    void layoutViews();
    void prepareForShowing();
    void setSearchKeyboard(bool english);
    void setInput(const QString &text);
    void updateQueryResult(const QList<StockInformation> &rows);
    void showCoachMarks();

    KeyboardDB *m_dateBase = nullptr;
    KeyboardSearchOptions m_options;
    int m_operatingMode = 2;
    QList<StockInformation> m_queryResult;
    std::optional<QString> m_pastSeach;
    QStringList m_lastSearchFields;
    int m_searchCount = 0;

    bool m_isLandscape = false;
    bool m_isEnghish = false;
    bool m_isSpeak = false;
    bool m_isSpeakSkip = false;
    bool m_isClickOkDimiss = false;
    bool m_isSaveQueryToHistory = true;
    bool m_isShowQueryHistory = true;
    bool m_dismissing = false;
    bool m_explainShown = false;
    QRect m_phoneRect;

    KeyboardSelectDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;

    // The keypads, each made at its first use and kept: portrait digits, landscape digits,
    // portrait letters, landscape letters.
    StockKeypad *m_pNumber = nullptr;
    StockKeypad *m_lNumber = nullptr;
    StockKeypad *m_pEnglish = nullptr;
    StockKeypad *m_lEnglish = nullptr;
    StockKeypad *m_voxiView = nullptr;

    QWidget *m_ivTitleBg = nullptr;
    QWidget *m_searchBar = nullptr;
    QLineEdit *m_searchField = nullptr;
    QPushButton *m_btnBack = nullptr;
    ui::TableView *m_tvResult = nullptr;
    QWidget *m_explainView = nullptr;
    ui::TableView *m_tvExplain = nullptr;
    ui::InputViewHost *m_inputHost = nullptr;
    std::unique_ptr<StockMatchSource> m_resultSource;
    std::unique_ptr<ExplainSource> m_explainSource;
};
