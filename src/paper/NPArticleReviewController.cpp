/*
 * Forwards an article into one of the user's own papers, with a comment that is required while the
 * check box is ticked. Each appearance reads which article is meant and asks for the user's
 * papers; the reply fills the picker behind the chooser field, the picker sets m_selectedIndex,
 * and submitData sends that paper's id with the article's. Both requests share m_bReqFinished, so
 * one holds the other back until it ends. A successful forward leaves the article's keys in the
 * Newspaper model and goes back, while a refused or failed one keeps the form as it was.
 */
#include "paper/NPArticleReviewController.h"

#include "core/Session.h"
#include "core/QMXCache.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperPalette.h"
#include "paper/PaperParams.h"
#include "paper/PaperPickerInput.h"
#include "paper/PaperTitleBar.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/PickerSheet.h"
#include "platform/ScrollView.h"
#include "platform/SoftKeyboard.h"
#include "text/HPGrowingTextView.h"
#include "toolkit/BaseToolBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// Where the controls stand in the scroll view's content.
constexpr int kForwardContentHeight = 357;
const QRect kForwardCheckBoxFrame(10, 10, 150, 30);
const QRect kForwardHintFrame(10, 50, 80, 32);
const QRect kForwardChooserFrame(90, 50, 220, 32);
// Ends at 190 + 120 = 310, the same right edge as the chooser above it (90 + 220).
constexpr int kForwardCountX = 190;
constexpr int kForwardCountWidth = 120;
constexpr int kForwardCountHeight = 20;
constexpr int kForwardCommentX = 5;
const QSize kForwardCommentSize(310, 130);
// The most the scroll view moves while a keyboard is up.
constexpr int kForwardOffsetChecked = 80;
constexpr int kForwardOffsetUnchecked = 30;
constexpr int kForwardKeyboardGap = 6; // between the field being edited and the keyboard

} // namespace

NPArticleReviewController::NPArticleReviewController() = default;

NPArticleReviewController::~NPArticleReviewController()
{
    // The observers registered in viewDidLoad capture a bare this, so they have to be gone before
    // the object is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    m_chooser.release();
}

void NPArticleReviewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, paper::colors::listBackground);
    setPalette(pal);
    const PaperTitleBar bar = PaperTitleBar::create(this);
    m_leftBtn = bar.back;
    m_rightBtn = bar.addRightButton(QStringLiteral("转发"));
    bar.title->setObjectName(QStringLiteral("labelTitle"));
    connect(m_leftBtn, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    connect(m_rightBtn, &QPushButton::clicked, this, [this] { rightButtonClicked(); });
    m_titleButton = bar.title;

    const int top = ui::metrics::titleBarHeight;
    m_scrollView = new ui::ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setGeometry(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top);
    QWidget *content = m_scrollView->contentView();

    m_checkBox = new QMXCheckBox(kForwardCheckBoxFrame, content);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    m_checkBox->setDelegate(this);

    m_hintLbl = new QLabel(QStringLiteral("选择报纸:"), content);
    m_hintLbl->setObjectName(QStringLiteral("hintLbl"));
    m_hintLbl->setFont(ui::systemFont(15));
    m_hintLbl->setGeometry(kForwardHintFrame);
    m_comboxTextField = new QLineEdit(content);
    m_comboxTextField->setObjectName(QStringLiteral("comboxTextField"));
    // Nothing is typed here: a press is caught in eventFilter, which brings up the picker, and
    // toolbarSure writes the chosen name.
    m_comboxTextField->setReadOnly(true);
    m_comboxTextField->setPlaceholderText(QStringLiteral("点此选择"));
    m_comboxTextField->setFont(ui::systemFont(15));
    m_comboxTextField->setGeometry(kForwardChooserFrame);
    m_comboxTextField->installEventFilter(this);

    // The y of 0 is provisional; adjustControls puts the field under the count label.
    m_growTextView = new HPGrowingTextView(QRect(QPoint(kForwardCommentX, 0), kForwardCommentSize), content);
    m_growTextView->setObjectName(QStringLiteral("growTextView"));
    m_growTextView->setMinNumberOfLines(5);
    m_growTextView->setMaxNumberOfLines(5);
    m_growTextView->setFont(ui::systemFont(15));
    m_growTextView->setBackgroundColor(ui::colors::white);
    m_growTextView->setBorderColor(ui::colors::rgbF(0.8f, 0.8f, 0.8f), 1);
    m_growTextView->setCornerRadius(5);
    m_growTextView->setFrame(QRect(QPoint(kForwardCommentX, 0), kForwardCommentSize));

    // Set-up.
    m_myArticleList.clear();
    m_growTextView->setPlaceHolder(PlaceholderText);
    m_countHintLbl = new QLabel(content);
    m_countHintLbl->setObjectName(QStringLiteral("countHintLbl"));
    m_countHintLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_countHintLbl->setGeometry(kForwardCountX, HiddenCountLabelY, kForwardCountWidth, kForwardCountHeight);
    m_growTextView->setTextCountLabel(m_countHintLbl);
    m_growTextView->setMaxTextLimitCount(MaxLength);

    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::SoftKeyboard::WillShowNotification, [this](const platform::Notification &n) {
        keyboardWillShow(n.userInfo.value(ui::SoftKeyboard::FrameEndUserInfoKey).toRect());
    });
    center.addObserver(this, ui::SoftKeyboard::WillHideNotification, [this](const platform::Notification &) { keyboardWillHide(); });

    m_scrollView->setContentSize(QSizeF(ui::metrics::screenWidth, kForwardContentHeight));
    // Comes after the count label has its geometry, because the comment field's position is taken
    // from that label's frame. The chooser starts out hidden, and viewWillAppear brings it up.
    adjustControls(false);

    // The chooser's keyboard: "取消" / "确定" above a one-column picker of the paper names.
    m_chooser = PaperPickerInput::install(m_comboxTextField, this, [this] { toolbarCancel(); }, [this] { toolbarSure(); },
                                          [this](int row) { pickerViewDidSelectRow(row); });
    m_inputView = m_chooser.inputView;
    m_toolbar = m_chooser.toolbar;
    m_pickerView = m_chooser.picker;

    // A tap on the scroll view's background puts the keyboards away.
    content->installEventFilter(this);
}

// Starts the form afresh: the request gate is opened, so a request left over from an earlier
// appearance cannot hold back the new list, and the earlier choice is dropped. readInput has to
// come before reqMyPaperList, since papersFinished looks for the article's own paper id among the
// papers.
void NPArticleReviewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    m_bReqFinished = true;
    m_selectedIndex = -1;
    m_titleButton->setText(TitleText);
    m_checkBox->textLabel()->setText(CheckText);
    readInput();
    adjustControls(true);
    reqMyPaperList();
}

void NPArticleReviewController::readInput()
{
    // Emptied first, so that nothing of the article from an earlier appearance is left if a key is
    // not supplied this time.
    m_articleInfo = ArticleInfo();
    paperparams::takeArticleKeys({&m_articleInfo.paperRelArticleId, &m_articleInfo.paperId, &m_articleInfo.articleId,
                                  &m_articleInfo.articleTitle});
}

// Stacks the form with or without the chooser row. The count label is placed first, in an
// animation of length 0, and the comment field then follows it by reading its frame; the other way
// round the field would be set against the label's old place. Hiding takes the chooser away before
// the field moves up, showing brings it back only after the field has moved down.
void NPArticleReviewController::adjustControls(bool showChooser)
{
    const auto moveComment = [this] {
        ui::animate(MoveSeconds, [this] {
            const QRect count = ui::frame(m_countHintLbl);
            ui::setFrame(m_growTextView, QRect(QPoint(kForwardCommentX, count.bottom() + 1), ui::frame(m_growTextView).size()));
        }, {});
    };
    if (showChooser) {
        ui::animate(0, [this] {
            const QRect count = ui::frame(m_countHintLbl);
            const QRect chooser = ui::frame(m_comboxTextField);
            ui::setFrame(m_countHintLbl, QRect(count.x(), chooser.y() + chooser.height(), count.width(), count.height()));
        });
        ui::animate(MoveSeconds, [this] {
            const QRect count = ui::frame(m_countHintLbl);
            // QRect::bottom() is y + height - 1, hence the + 1. The chooser ends at 50 + 32 = 82,
            // so the count label covers 82 to 102 and the comment field starts at 102.
            ui::setFrame(m_growTextView, QRect(QPoint(kForwardCommentX, count.bottom() + 1), ui::frame(m_growTextView).size()));
        }, [self = QPointer<NPArticleReviewController>(this)](bool) {
            // The page may be destroyed while the animation runs, so the completion holds a
            // QPointer and gives up when it is null.
            if (!self)
                return;
            self->m_comboxTextField->show();
            self->m_hintLbl->show();
        });
        return;
    }
    m_comboxTextField->hide();
    m_hintLbl->hide();
    ui::animate(0, [this] {
        const QRect count = ui::frame(m_countHintLbl);
        ui::setFrame(m_countHintLbl, QRect(count.x(), HiddenCountLabelY, count.width(), count.height()));
    });
    moveComment();
}

void NPArticleReviewController::checkBoxControlClicked(QMXCheckBox *box)
{
    if (box->bChecked()) {
        adjustControls(true);
        return;
    }
    adjustControls(false);
    // With the chooser hidden its choice is dropped too, and submitData stops at its first test
    // while the index is -1.
    m_selectedIndex = -1;
}

void NPArticleReviewController::reqMyPaperList()
{
    // Also turns the call away while a forward is under way, as both requests use this flag.
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgress(QString(), QString());
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqMyPaperList(
        this, Session::current().userId(), [this](const QVariant &reply) { papersFinished(reply); },
        [this](const QMXHttpError &) { papersFailed(); });
    // A null request is handled as a failure at once. Otherwise the progress display would stay up
    // and m_bReqFinished would stay false, holding back both requests until the next appearance.
    if (!sent)
        papersFailed();
}

void NPArticleReviewController::papersFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    QList<MyPaperListItem> papers;
    NPMJsonParser().parseMyPaperList(reply, papers);
    // An empty or unreadable reply does not wipe the papers from an earlier load; the picker is
    // disabled only when there are none at all.
    if (!papers.isEmpty())
        m_myArticleList = papers;
    if (m_myArticleList.isEmpty()) {
        m_pickerView->setEnabled(false);
        return;
    }
    m_pickerView->setEnabled(true);
    QStringList names;
    int own = 0;
    for (int i = 0; i < m_myArticleList.size(); ++i) {
        names << m_myArticleList.at(i).paperName;
        // Finds the row of the paper the article stands in, to turn the wheel to it. With papers
        // A, B, C and an article from B, own becomes 1; without a match it stays 0, the first row.
        if (own == 0 && m_myArticleList.at(i).paperId == m_articleInfo.paperId)
            own = i;
    }
    m_pickerView->setItems(names);
    // Turning the wheel is not a choice: only the user's row or "确定" chooses.
    m_pickerView->setCurrentIndex(own);
}

void NPArticleReviewController::papersFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    showToast(PapersFailedText);
}

void NPArticleReviewController::pickerViewDidSelectRow(int row)
{
    if (m_myArticleList.isEmpty())
        return;
    m_selectedIndex = m_myArticleList.size() == 1 ? 0 : row;
}

void NPArticleReviewController::toolbarCancel()
{
    ui::SoftKeyboard::shared().resignFirstResponder(m_comboxTextField);
}

void NPArticleReviewController::toolbarSure()
{
    ui::SoftKeyboard::shared().resignFirstResponder(m_comboxTextField);
    if (m_myArticleList.size() == 1 || m_selectedIndex == -1)
        m_selectedIndex = 0;
    // With no papers loaded the index is 0 here and 0 < 0 fails, so no name is written; submitData
    // tests for the empty list itself.
    if (m_selectedIndex >= 0 && m_selectedIndex < m_myArticleList.size())
        m_comboxTextField->setText(m_myArticleList.at(int(m_selectedIndex)).paperName);
}

void NPArticleReviewController::keyboardWillShow(const QRect &keyboard)
{
    // The form scrolls only as far as the field being edited needs to clear the keyboard, so that
    // the check box and the chooser stay in sight whenever the screen is tall enough for them.
    QWidget *top = window();
    // Without a usable frame in the notification, a keyboard of the standard portrait height at
    // the bottom of the window is assumed. With no window there is nothing to map from, and the
    // scroll view's full height counts as free.
    const QRect rise = keyboard.isValid() || !top
                           ? keyboard
                           : QRect(0, top->height() - ui::SoftKeyboard::kPortraitHeight, top->width(),
                                   ui::SoftKeyboard::kPortraitHeight);
    QWidget *field = ui::SoftKeyboard::shared().isFirstResponder(m_comboxTextField) ? static_cast<QWidget *>(m_comboxTextField)
                                                                                   : m_growTextView;
    const int keyboardTop = top ? m_scrollView->mapFrom(top, rise.topLeft()).y() : m_scrollView->height();
    const int fieldBottom = ui::frame(field).bottom() + 1 + kForwardKeyboardGap;
    const int most = m_checkBox->bChecked() ? kForwardOffsetChecked : kForwardOffsetUnchecked;
    // The offset that puts the field's bottom edge, plus the gap, at the keyboard's top. A comment
    // field from 102 to 232 needs 238; with the keyboard at 200 that is 38, which is used when the
    // box is ticked and cut to 30 when it is not. The chooser needs only 88, so the negative
    // difference becomes 0 and the form stays put.
    m_scrollView->setContentOffset(QPointF(0, std::clamp(fieldBottom - keyboardTop, 0, most)), true);
}

// Serves both as the will-hide observer and as the command behind a tap on the background, so it
// scrolls back and also takes the focus from both fields.
void NPArticleReviewController::keyboardWillHide()
{
    // Resigning posts will-hide again: once is enough.
    if (m_hiding)
        return;
    m_hiding = true;
    m_scrollView->setContentOffset(QPointF(0, 0), true);
    ui::SoftKeyboard::shared().resignFirstResponder(m_comboxTextField);
    m_growTextView->resignFirstResponder();
    m_hiding = false;
}

bool NPArticleReviewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_comboxTextField && m_comboxTextField->isVisible()) {
            ui::SoftKeyboard::shared().becomeFirstResponder(m_comboxTextField);
            // The press is consumed, so the line edit does not handle it as well. A press on the
            // background is passed on after the keyboards go.
            return true;
        }
        if (m_scrollView && watched == m_scrollView->contentView())
            keyboardWillHide();
    }
    return QMXBaseViewController::eventFilter(watched, event);
}

void NPArticleReviewController::leftButtonClicked()
{
    m_growTextView->resignFirstResponder();
    goBack();
}

void NPArticleReviewController::rightButtonClicked()
{
    m_growTextView->resignFirstResponder();
    submitData();
}

QString NPArticleReviewController::comment() const
{
    const QString text = m_growTextView->text();
    // The text view's text can be the placeholder itself, which counts as no comment; without this
    // it would pass the test for an empty comment and be sent.
    return text == PlaceholderText ? QString() : text;
}

void NPArticleReviewController::submitData()
{
    // The index alone is not enough: turning the wheel sets it, but the field's text is written
    // only by toolbarSure, so a first choice has to be confirmed before anything is sent.
    if (m_selectedIndex < 0 || m_myArticleList.isEmpty() || m_comboxTextField->text().isEmpty()) {
        showToast(ChoosePaperText);
        return;
    }
    const QString text = comment();
    if (m_checkBox->bChecked() && text.isEmpty()) {
        showToast(FillInText);
        return;
    }
    // Measured with the text view's own counting function, not QString::size(), and only when the
    // box is ticked. The text goes out in either case, with 1 or 0 telling the server the state of
    // the box.
    if (m_checkBox->bChecked() && HPGrowingTextView::getTextLenthByString(text) > MaxLength) {
        showToast(TooLongText);
        return;
    }
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgress(QString(), QString());
    const QString myPaperId =
        m_selectedIndex < m_myArticleList.size() ? m_myArticleList.at(int(m_selectedIndex)).paperId : QString();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqArticleFavolitenMyPaper(
        this, Session::current().userId(), myPaperId, m_articleInfo.paperId, m_articleInfo.articleId,
        m_articleInfo.paperRelArticleId, text, m_checkBox->bChecked() ? 1 : 0,
        [this](const QVariant &reply) { submitFinished(reply); }, [this](const QMXHttpError &) { submitFailed(); });
    // As with the paper list, a request that never started has to reopen the gate here.
    if (!sent)
        submitFailed();
}

void NPArticleReviewController::submitFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    // A reply that arrives can still be a refusal. The page then stays open with its text and
    // choice, ready for another try.
    if (!NPMJsonParser().parseNewsPaperIsOk(reply)) {
        showToast(RefusedText);
        return;
    }
    showToast(DoneText);
    // The article's four keys are put in the model before goBack runs, so they are there when the
    // previous page appears.
    putValueToParamDictionary(NewspaperDict, m_articleInfo.paperRelArticleId, QStringLiteral("paperRelArticleId"));
    putValueToParamDictionary(NewspaperDict, m_articleInfo.paperId, QStringLiteral("paperId"));
    putValueToParamDictionary(NewspaperDict, m_articleInfo.articleId, QStringLiteral("articleId"));
    putValueToParamDictionary(NewspaperDict, m_articleInfo.articleTitle, QStringLiteral("articleTitle"));
    // For the 300 ms until goBack, both buttons and the drag back are off, so the user cannot
    // leave first and cause a second step back, or send the article again. The timer is tied to
    // this object and does not fire once it is destroyed.
    m_leftBtn->setEnabled(false);
    m_rightBtn->setEnabled(false);
    setCanDragBack(false);
    QTimer::singleShot(300, this, [this] { goBack(); });
}

void NPArticleReviewController::submitFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    showToast(FailedText);
}
