#pragma once

// The signed-in user's own profile editor: head picture, name, sex, signature, birthday, place,
// profession, stock age, investment style and privacy, with the VIP description of a VIP user.
//
// Edits go to a working copy of the signed-in user, shared with the signature editor and the
// profession picker through the parameter-cache model "MyHome" (MyHomeModel.h), and reach the
// server in one save ("updateUserInfo", or "update" with the new head picture). The server's answer
// then becomes the signed-in user, the stored login row and the home screen's menu header
// (QMXBaseViewController::userInfoChanged of the "HomeViewController" in the stack).
//
// Safe forms: a failed or refused save keeps the copy, the picked picture and the changed state,
// so the user can save again; an upload file that could not be made fails like a transport error;
// leaving with unsaved changes asks first, also by the swipe-back gesture; a camera that is not
// there leaves the picture as it was. The place list needs no particular size: the default
// province is the tenth or, with fewer, the last one.
#include "account/MyHomeTableView.h"
#include "account/RAJudgement.h"
#include "core/QMXBaseViewController.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class QPushButton;
class QMXHttpRequest;
struct QMXHttpError;
namespace ui {
class DatePickerSheet;
class TwoColumnPickerSheet;
} // namespace ui

class MyHomeViewController : public QMXBaseViewController, public MyHomeTableViewDelegate, public RAJudgementDelegate {
    Q_OBJECT
public:
    static constexpr int UploadSide = 300;
    // The longest side a chosen picture is read at: the upload's, with room for a dense screen.
    static constexpr int PickSide = 2 * UploadSide;
    static constexpr int DefaultProvinceIndex = 9;
    static constexpr double SheetSeconds = 0.3;
    static constexpr double MaskAlpha = 0.5;

    // The sheets, by tag.
    enum SheetTag { HeadSheet = 1, SexSheet, StockAgeSheet, InvestmentStyleSheet, PrivacySheet };

    static inline const QString Title = QStringLiteral("个人资料");
    static inline const QString SaveTitle = QStringLiteral("保存");
    static inline const QString CancelTitle = QStringLiteral("取消");
    static inline const QString NothingChangedText = QStringLiteral("资料并没有任何修改哦~");
    static inline const QString SavedText = QStringLiteral("更新个人资料成功！");
    static inline const QString NetworkFailedText = QStringLiteral("网速不给力，请检查网络！");
    static inline const QString LeaveTitle = QStringLiteral("温馨提示");
    static inline const QString LeaveMessage = QStringLiteral("您的资料已修改，是否要保存？");
    static inline const QString LeaveNoTitle = QStringLiteral("不要");
    static inline const QString LeaveYesTitle = QStringLiteral("好的");
    static inline const QString DateFormat = QStringLiteral("yyyy-MM-dd");

    // The province to select first in a list of `count` provinces: the tenth, or the last when
    // there are fewer; -1 for none.
    static int defaultProvinceIndex(int count);
    // The city to select after a province with `count` cities was picked: the second when there is
    // one, else the first; -1 for none.
    static int cityIndexAfterProvincePick(int count);
    // The date a birthday text shows in the picker: the text read as yyyy-MM-dd, else `today`
    // (empty, unreadable, or standing for nothing).
    static QDate birthdayPickerDate(const QString &birthday, const QDate &today);

    explicit MyHomeViewController(QWidget *parent = nullptr);
    ~MyHomeViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // A completed swipe-back leaves as the back button does (asking when there are changes).
    bool gestureDragBack() override;

    // ---- state ----
    std::shared_ptr<QMXUser> workingUser() const { return m_user; }
    bool isChanged() const { return m_isChanged; }
    void setIsChanged(bool changed);
    QImage headImage() const { return m_headImage; }
    MyHomeTableView *tableView() const { return m_tableView; }
    QPushButton *compeleteBtn() const { return m_compeleteBtn; }
    QPushButton *backBtn() const { return m_backBtn; }
    QWidget *maskView() const { return m_maskView; }
    ui::TwoColumnPickerSheet *myPicker() const { return m_myPicker; }
    ui::DatePickerSheet *myDatePicker() const { return m_myDatePicker; }
    QStringList province() const { return m_province; }
    QStringList city() const { return m_city; }

    // ---- the place list ----
    // Reads the bundle's "province" list (once the picture picker was not made yet, as on the
    // phone: each time the screen comes into view).
    void loadPlaceList();
    // Takes a place list: province name -> its cities.
    void setProvinceAndCity(const QVariantMap &provinceAndCity);

    // ---- actions ----
    void MHTableView(MyHomeTableView *tableView, const ui::IndexPath &indexPath) override;
    void MHIsChanged(bool changed) override { if (changed) setIsChanged(true); }
    void nameTextFieldShouldBeginEditing() override;
    void nameTextFieldShouldEditingDidEnd() override;
    void MHSetCanDragBack(bool can) override { setCanDragBack(can); }

    void showSheet(SheetTag tag);
    void actionSheetClicked(SheetTag tag, int buttonIndex);
    void imagePicked(const QImage &image);
    void showPlacePicker();
    void showDatePicker();
    void provincePicked(int row);
    void pickerSure();
    void pickerCancel();
    void completePressed();
    void gobackPressed();

    // ---- the save ----
    void sendSave(const QString &fileName, bool withFile);
    void uploadpMyInfoFinished(const QVariant &reply);
    void uploadpMyInfoFailed(const QMXHttpError &error);

    // ---- the checker ----
    void RAShowToast(const QString &text) override { showToastCenter(text); }

private:
    void buildViews();
    void showBottomSheet(bool placePicker);
    void hideMask();
    void endSaving();

    std::shared_ptr<QMXUser> m_user;
    bool m_isChanged = false;
    bool m_pickerMade = false; // the picture picker was asked for once
    QImage m_headImage;
    QVariantMap m_provinceAndCity;
    QStringList m_province;
    QStringList m_city;
    QDateTime m_latestDate;
    bool m_placePickerShown = false;

    RAJudgement *m_judgement = nullptr;
    MyHomeTableView *m_tableView = nullptr;
    QPushButton *m_compeleteBtn = nullptr;
    QPushButton *m_backBtn = nullptr;
    QWidget *m_maskView = nullptr;
    ui::TwoColumnPickerSheet *m_myPicker = nullptr;
    ui::DatePickerSheet *m_myDatePicker = nullptr;
    QPointer<QMXHttpRequest> m_request;
};
