/*
 * Edits the signed-in user's profile on a working copy, m_user, which is also put into the
 * MyHomeDict dictionary so that other screens can change the same object. Taps in the table open
 * an action sheet, one of two bottom pickers or another screen; a choice that differs from the
 * copy is written there and sets m_isChanged. Save sends the copy, with a newly picked head
 * picture if there is one, and only a successful reply updates the signed-in user and the stored
 * login. Going back with unsaved changes asks first. viewDidLoad must have run before the other
 * steps, as it makes the copy and the views they use.
 */
#include "account/MyHomeViewController.h"

#include "account/LoginBase.h"
#include "account/LoginSQLModel.h"
#include "account/MyHomeModel.h"
#include "account/ProfileColors.h"
#include "account/ProfileResources.h"
#include "account/ProfileTitleBar.h"
#include "core/PropertyList.h"
#include "core/QMXBaseParserJson.h"
#include "core/UIImageSize.h"
#include "core/UserParser.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/PhotoPicker.h"
#include "platform/PickerSheet.h"
#include "platform/Services.h"
#include "platform/View.h"
#include "toolkit/NewbieHelpView.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLineEdit>
#include <QPushButton>
#include <QThreadPool>

#include <algorithm>

namespace {

// Lookup keys for pageToViewControllerForName and getViewControllerWithName, so the spelling
// matters, "Describtion" included.
const QString kMyHomeSignatureScreen = QStringLiteral("MyHomeSelfDescribtionViewController");
const QString kMyHomeVocationScreen = QStringLiteral("SelectVocationViewController");
const QString kMyHomeHomeScreen = QStringLiteral("HomeViewController");

} // namespace

// Gives -1 for an empty list, which callers must test or pass on knowingly. A list shorter than
// the preferred index falls back to its last row.
int MyHomeViewController::defaultProvinceIndex(int count)
{
    if (count <= 0)
        return -1;
    return std::min(DefaultProvinceIndex, count - 1);
}

// Prefers the second city: 5 cities give row 1, a single city gives row 0, and none gives -1,
// which means that nothing can be selected.
int MyHomeViewController::cityIndexAfterProvincePick(int count)
{
    if (count <= 0)
        return -1;
    return count > 1 ? 1 : 0;
}

// Falls back to today for an empty text, a text with "null" or "NULL" anywhere in it (so "(null)"
// too), and a text that does not parse in DateFormat. The result is therefore a valid date
// whenever today is one.
QDate MyHomeViewController::birthdayPickerDate(const QString &birthday, const QDate &today)
{
    if (birthday.isEmpty() || birthday.contains(QLatin1String("null")) || birthday.contains(QLatin1String("NULL")))
        return today;
    const QDate date = QDate::fromString(birthday, DateFormat);
    return date.isValid() ? date : today;
}

MyHomeViewController::MyHomeViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    initProfileResources();
}

MyHomeViewController::~MyHomeViewController()
{
    // Child widgets are deleted by the QWidget destructor, after this class's own part is gone.
    // Clearing the delegates first keeps the table and the judgement from calling into it. The
    // tests cover a screen destroyed before viewDidLoad created them.
    if (m_tableView)
        m_tableView->setMhDelegate(nullptr);
    if (m_judgement)
        m_judgement->setRaDelegate(nullptr);
    // The working copy goes with the editor.
    removeModelDictionaryFromParamDictionary(MyHomeDict);
}

void MyHomeViewController::viewDidLoad()
{
    // The working copy of the signed-in user, as the sub-screens see it.
    m_user = std::make_shared<QMXUser>();
    // With nobody signed in the copy keeps its default values. The fields are taken over one by
    // one, so a new editable field has to be added here as well, or the editor starts with it
    // unset.
    if (const QMXUser *signedIn = user()) {
        QMXUser &copy = *m_user;
        copy.userId = signedIn->userId;
        copy.name = signedIn->name;
        copy.birthday = signedIn->birthday;
        copy.address = signedIn->address;
        copy.profession = signedIn->profession;
        copy.stockAge = signedIn->stockAge;
        copy.investmentStyle = signedIn->investmentStyle;
        copy.selfDescription = signedIn->selfDescription;
        copy.purview = signedIn->purview;
        copy.headurl = signedIn->headurl;
        copy.sex = signedIn->sex;
        copy.userLevel = signedIn->userLevel;
        copy.maxHeadUrl = signedIn->maxHeadUrl;
        copy.vipDes = signedIn->vipDes;
    }
    // The dictionary holds the shared pointer and not a second copy, so a change made through it
    // is seen here at once. The refresh entry starts at "0"; viewWillAppear acts when it finds
    // "1".
    putValueToParamDictionary(MyHomeDict, QVariant::fromValue(m_user), myhome::UserKey);
    putValueToParamDictionary(MyHomeDict, QStringLiteral("0"), myhome::RefreshKey);

    // Comes before the lines below that use m_tableView, and before setIsChanged, which styles the
    // Save button made here.
    buildViews();
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    m_judgement = new RAJudgement(this);
    m_judgement->setRaDelegate(this);
    // Fixed once at loading; showDatePicker uses it as the latest birthday that can be picked.
    m_latestDate = QDateTime::currentDateTime();
    m_tableView->setMhDelegate(this);
    m_tableView->setUser(m_user);
    setIsChanged(false);

    if (NewbieHelpView::checkIsNewbieWithNHType(NewbieHelpView::ProfileSave)) {
        auto *help = new NewbieHelpView;
        help->ShowNewbieHelpByNHType(NewbieHelpView::ProfileSave, this);
    }
}

void MyHomeViewController::buildViews()
{
    const int w = ui::metrics::screenWidth;
    // The widget may not have a height yet when the views are built; the screen's height then
    // stands in.
    const int h = height() > 0 ? height() : ui::Window::mainScreenBounds().height();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, profilecolors::listBackground);
    setPalette(pal);

    const ProfileTitleBar bar = ProfileTitleBar::create(this, Title, SaveTitle, QStringLiteral("compeleteBtn"));
    m_backBtn = bar.back;
    connect(m_backBtn, &QPushButton::clicked, this, &MyHomeViewController::gobackPressed);
    m_compeleteBtn = bar.right;
    connect(m_compeleteBtn, &QPushButton::clicked, this, &MyHomeViewController::completePressed);

    m_tableView = new MyHomeTableView(this);
    m_tableView->setObjectName(QStringLiteral("myHomeTableView"));
    m_tableView->setGeometry(0, ui::metrics::titleBarHeight, w, h - ui::metrics::titleBarHeight);

    // The mask below the title bar; the pickers slide up over it from the bottom of the screen.
    m_maskView = new QWidget(this);
    m_maskView->setObjectName(QStringLiteral("maskView"));
    m_maskView->setAutoFillBackground(true);
    QPalette maskPal = m_maskView->palette();
    maskPal.setColor(QPalette::Window, profilecolors::sheetMask);
    m_maskView->setPalette(maskPal);
    m_maskView->setGeometry(0, ui::metrics::titleBarHeight, w, h - ui::metrics::titleBarHeight);
    ui::setAlpha(m_maskView, 0);
    // Hidden as well as transparent: a visible widget above the table would take its clicks even
    // at opacity 0.
    m_maskView->hide();

    m_myPicker = new ui::TwoColumnPickerSheet(this);
    m_myPicker->setObjectName(QStringLiteral("myPicker"));
    m_myDatePicker = new ui::DatePickerSheet(ui::DatePickerSheet::Mode::Date, this);
    m_myDatePicker->setObjectName(QStringLiteral("myDatePicker"));
    // Both sheets are reused through the same two pointers for every showing, so dismissal must
    // keep them.
    for (ui::PickerSheet *sheet : {static_cast<ui::PickerSheet *>(m_myPicker), static_cast<ui::PickerSheet *>(m_myDatePicker)}) {
        sheet->setDimmed(false); // the screen's own mask dims
        sheet->setAfterDismissal(ui::OverlayLayer::AfterDismissal::Keep);
        sheet->setCancelCallback([this] { pickerCancel(); });
    }
    // Fills the city column for a province row. A row outside m_province yields an empty name,
    // which is looked up like any other and normally gives no cities.
    m_myPicker->setSecondColumnProvider([this](int row) {
        return m_provinceAndCity.value(m_province.value(row)).toStringList();
    });
    // The callbacks ignore the values handed to them. pickerSure reads the wheels itself and uses
    // m_placePickerShown to know which sheet was confirmed.
    m_myPicker->setConfirmCallback([this](int, int) { pickerSure(); });
    m_myDatePicker->setConfirmCallback([this](const QDateTime &) { pickerSure(); });
    // After the sheet has filled the city column for a new province.
    connect(m_myPicker->firstWheel(), &ui::PickerWheel::rowSelected, this, &MyHomeViewController::provincePicked);
}

void MyHomeViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // The place list is read again at each appearance until a source for the head picture has been
    // chosen, which sets m_pickerMade.
    if (!m_pickerMade)
        loadPlaceList();
    // A "1" is taken as a change to the shared copy made outside this screen. It is set back to
    // "0" first, so that the next appearance does not count the same change again.
    if (getValueFromModelDictionary(MyHomeDict, myhome::RefreshKey).toString() == QLatin1String("1")) {
        putValueToParamDictionary(MyHomeDict, QStringLiteral("0"), myhome::RefreshKey);
        setIsChanged(true);
        m_tableView->reloadData();
    }
}

bool MyHomeViewController::gestureDragBack()
{
    // The swipe takes the same way as the back button, so unsaved changes raise the same question.
    gobackPressed();
    return true;
}

void MyHomeViewController::setIsChanged(bool changed)
{
    // The button only changes its colour and stays enabled; completePressed answers a tap without
    // changes with a toast.
    m_isChanged = changed;
    m_compeleteBtn->setStyleSheet(
        ProfileTitleBar::buttonStyle(changed ? profilecolors::saveChanged : profilecolors::saveUnchanged));
}

// ---- the place list ----

void MyHomeViewController::loadPlaceList()
{
    setProvinceAndCity(PropertyList::readDictionaryFile(platform::Bundle::path(QStringLiteral("province"), QStringLiteral("plist"))));
}

void MyHomeViewController::setProvinceAndCity(const QVariantMap &provinceAndCity)
{
    // Rebuilds the map, the sorted province names and the default city list together, because
    // wheel rows are indexes into m_province and names are then looked up in the map. For example,
    // {"A": ["x", 5, ""], "B": 7} leaves A with the one city "x" and drops B.
    m_provinceAndCity.clear();
    // Only provinces with a list of city names count.
    for (auto it = provinceAndCity.cbegin(); it != provinceAndCity.cend(); ++it) {
        QStringList cities;
        for (const QVariant &c : it.value().toList())
            if (c.metaType().id() == QMetaType::QString && !c.toString().isEmpty())
                cities << c.toString();
        if (!cities.isEmpty())
            m_provinceAndCity.insert(it.key(), cities);
    }
    m_province = m_provinceAndCity.keys();
    std::sort(m_province.begin(), m_province.end());
    const int first = defaultProvinceIndex(int(m_province.size()));
    m_city = first >= 0 ? m_provinceAndCity.value(m_province.at(first)).toStringList() : QStringList();
}

// ---- taps ----

void MyHomeViewController::MHTableView(MyHomeTableView *, const ui::IndexPath &indexPath)
{
    // The numbers are section and row and must follow the table's row order; inserting a row there
    // shifts the cases here. Rows 1 and 2 of section 0, the VIP text and the name, have no case
    // and do nothing.
    if (indexPath == ui::IndexPath(0, 0))
        showSheet(HeadSheet);
    else if (indexPath == ui::IndexPath(0, 3))
        showSheet(SexSheet);
    else if (indexPath == ui::IndexPath(0, 4))
        pageToViewControllerForName(kMyHomeSignatureScreen);
    else if (indexPath == ui::IndexPath(1, 0))
        showDatePicker();
    else if (indexPath == ui::IndexPath(1, 1))
        showPlacePicker();
    else if (indexPath == ui::IndexPath(1, 2))
        pageToViewControllerForName(kMyHomeVocationScreen);
    else if (indexPath == ui::IndexPath(1, 3))
        showSheet(StockAgeSheet);
    else if (indexPath == ui::IndexPath(1, 4))
        showSheet(InvestmentStyleSheet);
    else if (indexPath == ui::IndexPath(2, 0))
        showSheet(PrivacySheet);
}

void MyHomeViewController::nameTextFieldShouldBeginEditing()
{
    // Moves the name row to the top of the list, clear of a keyboard that rises from the bottom.
    m_tableView->scrollToRowAtIndexPath(ui::IndexPath(0, 2), ui::TableView::ScrollPosition::Top, true);
}

void MyHomeViewController::nameTextFieldShouldEditingDidEnd() {}

void MyHomeViewController::showSheet(SheetTag tag)
{
    QString title;
    QStringList buttons;
    // The order of the entries is a contract with actionSheetClicked, which receives only the
    // position and derives the stored value from it.
    switch (tag) {
    case HeadSheet:
        title = QStringLiteral("头像");
        buttons = {QStringLiteral("从相册中获取"), QStringLiteral("从相机中获取")};
        break;
    case SexSheet:
        title = QStringLiteral("性别");
        buttons = {QStringLiteral("男"), QStringLiteral("女")};
        break;
    case StockAgeSheet:
        title = QStringLiteral("请选择您的股龄");
        buttons = MyHomeTableView::stockAgeArray();
        break;
    case InvestmentStyleSheet:
        title = QStringLiteral("请选择您的投资风格");
        buttons = MyHomeTableView::investmentStyleArray();
        break;
    case PrivacySheet:
        title = QStringLiteral("隐私设置");
        buttons = {QStringLiteral("任何人可见"), QStringLiteral("仅好友可见"), QStringLiteral("仅自己可见")};
        break;
    }
    auto *sheet = new ui::ActionSheet(title, CancelTitle, QString(), buttons, window());
    sheet->setTag(tag);
    sheet->setObjectName(QStringLiteral("myHomeSheet"));
    // The sheet is given the window and not this screen, so it may still answer after the screen
    // is gone; the guarded pointer then turns the answer into nothing.
    QPointer<MyHomeViewController> self(this);
    // The handler takes the chosen entry's place in this screen's own list of entries.
    sheet->setChosenCallback([self, tag, buttons](ui::ActionSheet &, const QString &key) {
        // A text that is not among the entries gives -1 and is ignored. Equal labels would both
        // resolve to the first one.
        const int entry = int(buttons.indexOf(key));
        if (self && entry >= 0)
            self->actionSheetClicked(tag, entry);
    });
    sheet->show();
}

void MyHomeViewController::actionSheetClicked(SheetTag tag, int buttonIndex)
{
    // For every sheet but the head picture, choosing the value the copy already has leaves
    // m_isChanged alone, so it does not cause a save or a question on leaving.
    if (buttonIndex < 0)
        return;
    QMXUser &u = *m_user;
    switch (tag) {
    case StockAgeSheet:
        // Stored values start at 1: entry 0 is stock age 1. An index past the list is dropped.
        if (buttonIndex < MyHomeTableView::stockAgeArray().size() && u.stockAge != buttonIndex + 1) {
            u.stockAge = buttonIndex + 1;
            setIsChanged(true);
        }
        break;
    case InvestmentStyleSheet:
        // Same numbering as the stock age but kept as text: entry 1 becomes "2", and with "2"
        // already in the copy nothing changes.
        if (buttonIndex < MyHomeTableView::investmentStyleArray().size()
            && u.investmentStyle != QString::number(buttonIndex + 1)) {
            u.investmentStyle = QString::number(buttonIndex + 1);
            setIsChanged(true);
        }
        break;
    case PrivacySheet: {
        // Listed from the widest to the narrowest.
        static const QStringList values{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")};
        // Unlike the two lists above, the value runs against the position: entry 0 stores "3" and
        // entry 2 stores "1".
        if (buttonIndex < values.size() && u.purview != values.at(buttonIndex)) {
            u.purview = values.at(buttonIndex);
            setIsChanged(true);
        }
        break;
    }
    case SexSheet: {
        // An index above 1 would also give "0" here; the range check in the next condition keeps
        // it out of the copy.
        const QString sex = buttonIndex == 0 ? QStringLiteral("1") : QStringLiteral("0");
        if (buttonIndex <= 1 && u.sex != sex) {
            u.sex = sex;
            setIsChanged(true);
        }
        break;
    }
    case HeadSheet: {
        if (buttonIndex > 1)
            break;
        m_pickerMade = true;
        const platform::ImageSource source =
            buttonIndex == 0 ? platform::ImageSource::PhotoLibrary : platform::ImageSource::Camera;
        // A camera that is not there, a cancelled or a failed pick: the picture stays as it was; a
        // chosen file that holds no picture is named.
        QPointer<MyHomeViewController> self(this);
        // The answer comes through a callback, so the screen is checked again there before it is
        // used.
        platform::Services::photoPicker().pickImage(
            source, window(), this,
            [self](const platform::PickResult &result) {
                if (!self)
                    return;
                if (result.picked() && !result.image.isNull())
                    self->imagePicked(result.image);
                else if (result.unreadable())
                    self->showToastCenter(platform::kPictureUnreadableText);
            },
            PickSide);
        // Returns without the reload below: no field of the copy has changed yet, and imagePicked
        // puts the picture into the head view directly.
        return;
    }
    }
    m_tableView->reloadData();
}

void MyHomeViewController::imagePicked(const QImage &image)
{
    // Held here until a save succeeds. A null m_headImage is how completePressed knows that no
    // picture has to be uploaded.
    m_headImage = image;
    // The head view is null until its row has been drawn.
    if (QMXHeadView *head = m_tableView->headImageView())
        head->imageView()->setImage(image);
    // A zoom shows the new picture, not the old large one.
    m_user->maxHeadUrl.clear();
    setIsChanged(true);
}

// ---- the bottom sheet ----

void MyHomeViewController::showPlacePicker()
{
    m_myPicker->setFirstColumn(m_province);
    // The sheet is set to the default province and city row 0 at each opening, whatever address
    // the copy holds. The index is -1 when there are no provinces.
    const int first = defaultProvinceIndex(int(m_province.size()));
    m_myPicker->selectRows(first, 0);
    m_city = m_myPicker->secondWheel()->items();
    showBottomSheet(true);
}

void MyHomeViewController::showDatePicker()
{
    m_myDatePicker->setMaximumDateTime(m_latestDate);
    // Starts at the copy's birthday, or today if that is unusable. Midnight keeps today's date
    // within the maximum, which is a moment later on the day the screen was loaded.
    m_myDatePicker->setDateTime(QDateTime(birthdayPickerDate(m_user->birthday, QDate::currentDate()), QTime(0, 0)));
    showBottomSheet(false);
}

void MyHomeViewController::showBottomSheet(bool placePicker)
{
    // Must be right before the sheet can be confirmed, since pickerSure decides by it whether to
    // write the address or the birthday.
    m_placePickerShown = placePicker;
    ui::PickerSheet *other = placePicker ? static_cast<ui::PickerSheet *>(m_myDatePicker) : m_myPicker;
    // Dismissed without animation, so that the two sheets do not slide over each other.
    if (other->isShowing())
        other->dismiss(false);
    m_maskView->show();
    // Raising the mask first and the sheet after it gives the order table, mask, sheet; the other
    // way round the mask would cover the sheet.
    m_maskView->raise();
    ui::animate(SheetSeconds, [this] { ui::setAlpha(m_maskView, MaskAlpha); });
    ui::PickerSheet *sheet = placePicker ? static_cast<ui::PickerSheet *>(m_myPicker) : m_myDatePicker;
    sheet->raise();
    sheet->showInView(this);
}

void MyHomeViewController::provincePicked(int row)
{
    // Relies on the city column already holding the new province's cities; otherwise the row would
    // be set on the old list.
    m_city = m_provinceAndCity.value(m_province.value(row)).toStringList();
    const int cityRow = cityIndexAfterProvincePick(int(m_city.size()));
    if (cityRow >= 0)
        m_myPicker->secondWheel()->setCurrentIndex(cityRow);
}

void MyHomeViewController::pickerSure()
{
    if (m_placePickerShown) {
        // Only the city name becomes the address; the province is not stored. An empty city column
        // gives an empty text, which leaves the address as it was.
        const QString picked = m_myPicker->secondWheel()->currentText();
        if (!picked.isEmpty() && picked != m_user->address) {
            m_user->address = picked;
            setIsChanged(true);
        }
    } else {
        // Written in the same DateFormat that birthdayPickerDate parses, so the next opening finds
        // the date again. Confirming today's date for an unset birthday counts as a change.
        const QString picked = m_myDatePicker->dateTime().date().toString(DateFormat);
        if (picked != m_user->birthday) {
            m_user->birthday = picked;
            setIsChanged(true);
        }
    }
    m_tableView->reloadData();
    hideMask();
}

void MyHomeViewController::pickerCancel()
{
    hideMask();
}

void MyHomeViewController::hideMask()
{
    QPointer<QWidget> mask = m_maskView;
    // The mask is hidden only when the fade is reported as finished, so an interrupted fade does
    // not hide it. The pointer is checked because the screen may be gone by then.
    ui::animate(SheetSeconds, [mask] { ui::setAlpha(mask, 0); }, [mask](bool finished) {
        if (mask && finished)
            mask->hide();
    });
}

// ---- saving ----

void MyHomeViewController::completePressed()
{
    // Has to come first: a name still being typed reaches the copy only when its editing ends, and
    // the checks below look at the copy and the changed flag.
    m_tableView->endNameEditing();
    if (!m_isChanged) {
        showToastCenter(NothingChangedText);
        return;
    }
    // Refused names stop here, before the button is disabled and the progress shown, so there is
    // nothing to undo.
    if (!m_judgement->judgeUserName(m_user->name))
        return;
    // Stops a second save. m_request is set only in sendSave, so while the picture is still being
    // compressed the disabled button is the only sign of a running save. The leave alert calls
    // this method directly and would otherwise get past that button.
    if (m_request || !m_compeleteBtn->isEnabled())
        return;
    m_compeleteBtn->setEnabled(false);
    showProgressDefaultText();
    if (m_headImage.isNull()) {
        sendSave(QString(), false);
        return;
    }
    // The upload file is drawn and compressed on a worker; the answer reaches this screen only
    // while it lives.
    QPointer<MyHomeViewController> self(this);
    // The worker gets its own image and user id and does not read the screen's members.
    const QImage image = m_headImage;
    const QString userId = m_user->userId;
    QThreadPool::globalInstance()->start([self, image, userId] {
        const QString fileName = UIImageSize::createThumbImage(image, userId, QSizeF(UploadSide, UploadSide), false);
        // Back on the application's thread the pointer is tested where the screen is also
        // destroyed, so it cannot vanish between the test and the call.
        QMetaObject::invokeMethod(qApp, [self, fileName] {
            if (self)
                self->sendSave(fileName, true);
        }, Qt::QueuedConnection);
    });
}

void MyHomeViewController::sendSave(const QString &fileName, bool withFile)
{
    // The fields are read now and not when Save was tapped, so the request carries the copy as it
    // stands after the compression.
    const QMXUser &u = *m_user;
    NetWorkManage *net = NetWorkManage::shareSingleNetWork();
    const QString stockAge = QString::number(u.stockAge);
    if (withFile) {
        // A file that could not be made (an empty name) fails like a missing upload file.
        m_request = net->reqMyHomeUploadMyInfoHaveImage(this, u.userId, u.purview, u.name, u.birthday, u.profession,
                                                        u.address, stockAge, u.investmentStyle, u.selfDescription,
                                                        fileName, u.sex, &MyHomeViewController::uploadpMyInfoFinished,
                                                        &MyHomeViewController::uploadpMyInfoFailed);
    } else {
        m_request = net->reqMyHomeUploadMyInfoNOImage(this, u.userId, u.purview, u.name, u.birthday, u.profession,
                                                      u.address, stockAge, u.investmentStyle, u.selfDescription, u.sex,
                                                      &MyHomeViewController::uploadpMyInfoFinished,
                                                      &MyHomeViewController::uploadpMyInfoFailed);
    }
}

void MyHomeViewController::endSaving()
{
    // Both reply handlers call this before anything else. Without it the request and the disabled
    // button would make completePressed turn down every later save.
    m_request.clear();
    dismissProgress();
    m_compeleteBtn->setEnabled(true);
}

void MyHomeViewController::uploadpMyInfoFinished(const QVariant &reply)
{
    endSaving();
    // On a refusal the copy, the picked picture and the changed flag all stay, so the user can
    // simply save again.
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        showConnectionMsgToastCenter(QMXBaseParserJson::stringParser(reply, QStringLiteral("message")));
        return;
    }
    showToastCenter(SavedText);
    // The picture has been uploaded; the next save goes without a file unless another one is
    // picked.
    m_headImage = QImage();
    const std::shared_ptr<QMXUser> root = LoginBase::getRootLoginUser();
    const QVariant userValue = reply.toMap().value(QStringLiteral("user"));
    // A reply without a user map still counts as saved, but the signed-in user then keeps the old
    // values.
    if (userValue.metaType().id() == QMetaType::QVariantMap) {
        // Only the profile: who is signed in, and how, stays as it is.
        const QString userId = root->userId;
        UserParser::parserMyInfoJson(userValue.toMap(), *root);
        root->userId = userId;
    }
    LoginSQLModel::updateLoginInfo(*root);
    // imagePicked emptied this address for a new picture; the zoom can now use the one the
    // signed-in user has.
    m_user->maxHeadUrl = root->maxHeadUrl;
    m_tableView->showHeadUrl(root->headurl);
    // The cast gives null when the screen found is not of this type, and the notice is then left
    // out.
    if (auto *home = qobject_cast<QMXBaseViewController *>(getViewControllerWithName(kMyHomeHomeScreen)))
        home->userInfoChanged(*root);
    // From here on going back no longer asks.
    setIsChanged(false);
}

void MyHomeViewController::uploadpMyInfoFailed(const QMXHttpError &error)
{
    Q_UNUSED(error)
    endSaving();
    // The changed flag and the picture are left as they are, so Save can be tapped again.
    showToastCenter(NetworkFailedText);
}

void MyHomeViewController::gobackPressed()
{
    // Ends the editing first, so that a name just typed counts as a change and is not lost without
    // the question.
    m_tableView->endNameEditing();
    if (!m_isChanged) {
        goBack();
        return;
    }
    auto *alert = new ui::AlertView(LeaveTitle, LeaveMessage, LeaveNoTitle, {LeaveYesTitle}, window());
    alert->setObjectName(QStringLiteral("leaveAlert"));
    QPointer<MyHomeViewController> self(this);
    alert->setClickedCallback([self](ui::AlertView &a, int index) {
        if (!self)
            return;
        // The cancel button means leaving without saving. The other one saves but does not leave:
        // the screen stays open even after success, and the next step back then goes through
        // without asking.
        if (index == a.cancelButtonIndex())
            self->goBack();
        else
            self->completePressed();
    });
    alert->show();
}
