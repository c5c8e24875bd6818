#pragma once

// The step in which every new account is created, whatever the sign-in: a name, a sex and a head
// picture, then the server's registration ("registerUser") with the account the root user holds
// (a phone number with its password digest, or a WeChat, Sina Weibo or QQ identity with its
// token, sent as it is). On success the returned user becomes the stored login and the first
// watch-list step "RAAddMyStock" follows; back returns to "LoginViewController".
//
// What is uploaded: a picture picked here ("设置头像": "相册" or "拍照"), else the picture the
// sign-in service brought once it has loaded; with neither the request goes without a file. The
// upload file is made off the main thread while the progress display shows. The sex chosen on the
// screen is the one sent. One request at a time; the back button is off while registering.
#include "account/RAJudgement.h"
#include "core/QMXBaseViewController.h"

#include <QImage>
#include <QPointer>

class QLineEdit;
class QPushButton;
class QMXHttpRequest;
class QMXImageAndDownFile;
struct QMXHttpError;

class RAMyInformation : public QMXBaseViewController, public RAJudgementDelegate {
    Q_OBJECT
public:
    static constexpr int PanelBase = 64;
    static constexpr int KeyboardGap = 50;
    static constexpr int UploadSide = 300;
    static constexpr int UpdateDelayMs = 500;
    static inline const QString SheetTitle = QStringLiteral("设置头像");
    static inline const QString AlbumTitle = QStringLiteral("相册");
    static inline const QString CameraTitle = QStringLiteral("拍照");
    static inline const QString CancelTitle = QStringLiteral("取消");
    static inline const QString SubmitFailedText = QStringLiteral("提交信息失败");
    static inline const QString RetryLaterText = QStringLiteral("请稍后重试");
    static inline const QString ErrorPicture = QStringLiteral("MWPhotoBrowser.bundle/images/tip_error.png");
    static inline const QString FetchFailedText = QStringLiteral("获取信息失败");
    static inline const QString ProfileErrorText = QStringLiteral("获取用户信息错误");
    // How far the panel rises for a keyboard whose top is `keyboardTop` under a field whose bottom
    // is `fieldBottom` (both in the panel's coordinates): 0 while the gap exceeds 50 points.
    static int liftFor(int fieldBottom, int keyboardTop);

    explicit RAMyInformation(QWidget *parent = nullptr);
    ~RAMyInformation() override;

    void viewDidLoad() override;

    // ---- actions ----
    void malePressed();
    void femalePressed();
    void getInAlbum();
    void complete();
    void goBackPressed();
    void backgroundViewTouchDown();

    // Shows a user record: its head picture, its name (emptied when it stands for nothing), its sex.
    void setUserInfo(const QMXUser &user);
    void getMyUserInfo(const QString &userId);
    // The screen's name and sex into the root user, shown again.
    void update();
    // The sheet's choice: 0 library, 1 camera, anything else nothing.
    void actionSheetClicked(int buttonIndex);
    // A picture from the picker.
    void imagePicked(const QImage &image);
    // The registration request: with the upload file of that name (an empty name, a file that
    // could not be made, fails like a missing file), or without a file.
    void sendRegistration(const QString &fileName, bool withFile);

    void keyboardWillShow(const QRect &endFrameInWindow, double seconds);
    void keyboardWillHide(double seconds);

    // ---- the checker ----
    void RAShowToast(const QString &text) override;

    // ---- replies ----
    void getMyUserInfoFinished(const QVariant &reply);
    void getMyUserInfoFailed();
    void reqRegisterNewUserFinished(const QVariant &reply);
    void reqRegisterNewUserFaild(const QMXHttpError &error);

    QString sex() const { return m_sex; }
    QLineEdit *nameTextField() const { return m_nameTextField; }
    QPushButton *maleBtn() const { return m_maleBtn; }
    QPushButton *femaleBtn() const { return m_femaleBtn; }
    QPushButton *leftBtn() const { return m_leftBtn; }
    QPushButton *nextBtn() const { return m_nextBtn; }
    QMXImageAndDownFile *headImageView() const { return m_headImageView; }
    QWidget *veInfoBg() const { return m_veInfoBg; }
    bool bReqFinished() const { return m_bReqFinished; }
    QImage pickedImage() const { return m_pickedImage; }
    // The picture the next registration would upload (null: none).
    QImage uploadImage() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildViews();
    void failRegistration();
    void movePanelTop(int top, double seconds);

    RAJudgement *m_judgement = nullptr;
    bool m_bReqFinished = true;
    QString m_sex;
    QImage m_pickedImage;
    QWidget *m_veInfoBg = nullptr;
    QWidget *m_titleBar = nullptr;
    QMXImageAndDownFile *m_headImageView = nullptr;
    QLineEdit *m_nameTextField = nullptr;
    QPushButton *m_maleBtn = nullptr;
    QPushButton *m_femaleBtn = nullptr;
    QPushButton *m_leftBtn = nullptr;
    QPushButton *m_nextBtn = nullptr;
    QPointer<QMXHttpRequest> m_request;
};
