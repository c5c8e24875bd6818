#pragma once

// Opening a stock PK contest ("摆擂台"): up to 25 friends, one stock of the user's own, a begin and
// an end date and an award, sent as "addKartell". The begin may not be earlier than the next
// trading day the quote server names ("nextOpenDate", asked for on opening and again by a send
// before it came); the end lies between the begin and 365 days after it and follows a begin moved
// past it. Both date fields share one input view (StockPKDatePicker) under the field toolbar, and
// the form moves up while a date is edited. The award comes back from "StockPKAwardList" through
// the parameter cache ("StockPKDict": "awardId", "awardName"), read on every appearance; a created
// contest leaves "isRefresh" "1" there for the list.
#include "core/QMXBaseViewController.h"
#include "market/KeyboardSelectDelegate.h"
#include "market/StockKeyboard.h"
#include "toolkit/FriendObjsSelector.h"
#include "toolkit/TextFieldToolBar.h"

#include <QDate>
#include <QPointer>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class StockPKDatePicker;

class StockPKCreatePK : public QMXBaseViewController,
                        public TextFieldToolBarDelegate,
                        public FriendObjsSelectorDelegate,
                        public KeyboardSelectDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxFriends = 25;
    static constexpr int kFormTop = 64;
    static constexpr int kFormRaisedTop = -60;
    static constexpr int kEndDaysAfterBegin = 365;
    static inline const QString GroupFriendsText = QStringLiteral("本群所有人员");
    static inline const QString AwardListScreen = QStringLiteral("StockPKAwardList");

    explicit StockPKCreatePK(QWidget *parent = nullptr);
    ~StockPKCreatePK() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The award picture for an award id: 1 to 4 their own, any other the fifth.
    static QString awardPicture(qint64 awardId);
    // A "nextOpenDate" text as a date; invalid unless it is a "yyyy-MM-dd" date.
    static QDate openDateFrom(const QString &text);

    void selectFriend();
    void selectStock();
    void selectAward();
    void completePressed();
    void gobackPressed();
    void backgroundViewTouch();
    void textFieldDidBeginEditing(QLineEdit *field);
    void datePickerValueChanged(const QDate &date);
    // Both date fields end editing and the form goes back down.
    void endEditing();

    // ---- toolbar, friend picker, stock keyboard ----
    QWidget *textFieldsView() override;
    void TFAnimateView(quint64 tag) override;
    void TFDonePressed() override;
    void FriendObjsSelectorRightButtonClicked(QAbstractButton *button, const QList<FriendBaseItem> &friendlist,
                                              const QString &nameStr, const QString &userIdsStr) override;
    void keyboardSelectStock(const StockInformation &info, int position) override;

    qint64 awardId() const { return m_awardId; }
    QString userIds() const { return m_userIds; }
    QString fullcode() const { return m_fullcode; }
    QString beginTime() const { return m_beginTime; }
    bool isBeginTime() const { return m_isBeginTime; }
    bool isEditingDate() const;
    QLineEdit *beginTimeTextField() const { return m_beginTimeTextField; }
    QLineEdit *endTimeTextField() const { return m_endTimeTextField; }
    QLineEdit *friendTextField() const { return m_friendTextField; }
    QLineEdit *stockTextField() const { return m_stockTextField; }
    QLabel *awardImageView() const { return m_awardImageView; }
    QLabel *awardLabel() const { return m_awardLabel; }
    QWidget *pickerBackgroundView() const { return m_pickerBackgroundView; }
    QPushButton *completeBtn() const { return m_completeBtn; }
    QPushButton *selectFriendBtn() const { return m_selectFriendBtn; }
    StockPKDatePicker *datePicker() const { return m_datePicker.get(); }
    TextFieldToolBar *toolbar() const { return m_toolbar; }
    FriendObjsSelector *friendSelector() const { return m_friendSelector; }
    StockKeyboard *stockKeyboard() const { return m_keyboard; }
    // Whether a request is out (tests).
    bool isLoading() const { return m_requests > 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void requestBeginTime();
    void sendContest();
    QLineEdit *formRow(const QString &label, int top, const QString &placeholder, const QString &name);

    qint64 m_awardId = 1;
    QString m_userIds;
    QString m_fullcode;
    QString m_beginTime;
    bool m_isBeginTime = false;
    int m_requests = 0;
    QWidget *m_pickerBackgroundView = nullptr;
    QLineEdit *m_beginTimeTextField = nullptr;
    QLineEdit *m_endTimeTextField = nullptr;
    QLineEdit *m_friendTextField = nullptr;
    QLineEdit *m_stockTextField = nullptr;
    QLabel *m_awardImageView = nullptr;
    QLabel *m_awardLabel = nullptr;
    QPushButton *m_completeBtn = nullptr;
    QPushButton *m_selectFriendBtn = nullptr;
    QPushButton *m_awardBtn = nullptr;
    TextFieldToolBar *m_toolbar = nullptr; // lives in the date picker's input view
    std::unique_ptr<StockPKDatePicker> m_datePicker;
    QPointer<FriendObjsSelector> m_friendSelector;
    QPointer<StockKeyboard> m_keyboard;
};
