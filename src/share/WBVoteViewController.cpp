/*
 * Builds the vote page and passes a finished vote through the share dictionary. Loading creates
 * the views, restores an earlier vote if one is stored, then sets the choice icons and the
 * complete button. While an option is edited, the table's callbacks slide the background up and
 * down beneath a fixed title bar. Nothing is written while editing: completing stores the whole
 * vote, and going back rewrites just the flag that says whether a vote is attached.
 */
#include "share/WBVoteViewController.h"

#include "friends/CappedPictureView.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "share/ComposerChrome.h"
#include "share/LooseNotation.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "text/HPGrowingTextView.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Loading, completing and going back all use this one dictionary, so what completeAction() stores
// is what viewDidLoad() finds when the page is opened again.
const QString VoteDict = ShareToWeiboOrWeixin::SinaShareDict;

QPushButton *choiceButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setFont(ui::systemFont(15));
    button->setIconSize(QSize(18, 18));
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:%1;text-align:left;}")
                              .arg(ui::colors::css(ui::colors::textPrimary)));
    return button;
}

} // namespace

WBVoteViewController::WBVoteViewController(QWidget *parent) : QMXBaseViewController(parent) {}

// The other methods use the child views without null checks, so this must have run before any of
// them is called, setMultipleChoice() included.
void WBVoteViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const QRect screen = phoneRectScreen();
    const int width = screen.width();
    m_height = screen.height();
    resize(width, m_height);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::panelBackground);
    setPalette(pal);

    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("voteBackground"));
    // Upright, the page starts under the status bar.
    m_barBottom = composerchrome::barTop(width, m_height) + TitleBarHeight;
    // The question, the choice buttons and the table are children of this view, with coordinates
    // counted from the title bar's foot. Moving it moves them together and leaves the title bar in
    // place.
    m_background->setGeometry(0, m_barBottom, width, m_height - m_barBottom);

    const composerchrome::TitleBar bar = composerchrome::makeTitleBar(this, width, QStringLiteral("发起投票"),
                                                                      QStringLiteral("返回"), QStringLiteral("完成"),
                                                                      m_barBottom - TitleBarHeight);
    m_backBtn = bar.left;
    m_completeBtn = bar.right;
    connect(m_backBtn, &QPushButton::clicked, this, &WBVoteViewController::backAction);
    connect(m_completeBtn, &QPushButton::clicked, this, &WBVoteViewController::completeAction);

    // Created before the question view so that it lies beneath it; siblings made later are stacked
    // on top.
    auto *questionBack = new CappedPictureView(QStringLiteral("login_model_textfield_background.png"), 160, 25, m_background);
    questionBack->setGeometry(10, 10, width - 20, 86);
    m_question = HPGrowingTextView::fromLayout(QRect(16, 14, width - 32, 60), m_background);
    m_question->setFont(ui::systemFont(15));
    m_question->setBackgroundColor(Qt::transparent);
    m_question->setBorderColor(ui::colors::separator, 0);
    m_question->setPlaceHolder(QuestionPlaceholder);
    auto *count = new QLabel(m_background);
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    count->setFont(ui::systemFont(12, true));
    count->setGeometry(width - 120, 74, 100, 18);
    m_question->setTextCountLabel(count);
    m_question->setMaxTextLimitCount(60);
    HPGrowingTextViewDelegate questionDelegate;
    // Each change of the question decides anew whether the vote can be completed.
    questionDelegate.growingTextViewDidChange = [this](HPGrowingTextView *) { updateComplete(); };
    m_question->setDelegate(std::move(questionDelegate));

    m_singleBtn = choiceButton(QStringLiteral(" 单选"), m_background);
    m_singleBtn->setGeometry(20, 106, 90, 30);
    m_multipleBtn = choiceButton(QStringLiteral(" 多选"), m_background);
    m_multipleBtn->setGeometry(130, 106, 90, 30);
    connect(m_singleBtn, &QPushButton::clicked, this, [this] { setMultipleChoice(false); });
    connect(m_multipleBtn, &QPushButton::clicked, this, [this] { setMultipleChoice(true); });

    m_table = new WBVoteTextTableView(m_background);
    // 150 and 44 match TableTop and TitleBarHeight. A screen 667 high gives a table of 667 - 150 -
    // 44 - 20 = 453. WBTMMoveDownTableView() repeats the sum, so both must change together or the
    // table comes back from editing at another height.
    m_table->setGeometry(0, TableTop, width, m_height - 150 - 44 - 20);
    m_table->setWbtbDelegate(this);

    // An earlier vote comes back for editing.
    const QVariant options = getValueFromModelDictionary(VoteDict, QStringLiteral("voteOptionArray"));
    // Without a stored option list the page starts as multiple choice with the table's own two
    // blank rows. With one, only the type "2" means multiple; a missing or different type gives
    // single choice.
    bool multiple = true;
    if (options.isValid()) {
        multiple = getValueFromModelDictionary(VoteDict, QStringLiteral("voteType")).toString() == QLatin1String("2");
        const QVariant title = getValueFromModelDictionary(VoteDict, QStringLiteral("voteTitle"));
        m_question->setText(title.typeId() == QMetaType::QString ? title.toString() : QString());
        // An entry that is no string becomes an empty option instead of being dropped, so the
        // later options keep their letters.
        QStringList list;
        for (const QVariant &option : options.toList())
            list << (option.typeId() == QMetaType::QString ? option.toString() : QString());
        // The list is brought into the table's range of 2 to 10. One stored option gains a blank
        // second one, and of twelve the first ten are kept.
        while (list.size() < WBVoteTextTableView::MinOptions)
            list << QString();
        m_table->setVoteTextArray(list.mid(0, WBVoteTextTableView::MaxOptions));
    }
    setMultipleChoice(multiple);
    // Called directly so that the button's state is also settled when no earlier vote set a text.
    updateComplete();
}

// The two buttons hold no checked state of their own: m_multiple is the choice, and both icons are
// redrawn from it, so exactly one shows as checked. Pressing the chosen button again changes
// nothing.
void WBVoteViewController::setMultipleChoice(bool multiple)
{
    m_multiple = multiple;
    m_multipleBtn->setIcon(QIcon(platform::Bundle::image(multiple ? CheckedPicture : UncheckedPicture)));
    m_singleBtn->setIcon(QIcon(platform::Bundle::image(multiple ? UncheckedPicture : CheckedPicture)));
}

void WBVoteViewController::updateComplete()
{
    // A text equal to the placeholder counts as no question. The options play no part here;
    // completeAction() checks them and names the first empty one.
    const QString text = m_question->text();
    m_completeBtn->setEnabled(!text.isEmpty() && text != QuestionPlaceholder);
}

void WBVoteViewController::resignAll()
{
    if (m_question->isFirstResponder())
        m_question->resignFirstResponder();
    m_table->resignTextField();
}

void WBVoteViewController::mousePressEvent(QMouseEvent *event)
{
    // A touch on the background ends the editing.
    resignAll();
    QMXBaseViewController::mousePressEvent(event);
}

void WBVoteViewController::WBTBShowToast(const QString &text) { showToastCenter(text); }

// Shifts the page so that the table starts right under the title bar. With m_barBottom 64 the
// background goes to -106 + 64 - 44 = -86, which puts the table's top at -86 + 150 = 64. A
// keyboard whose top is at 400 then leaves 400 - 64 = 336 for the table.
void WBVoteViewController::WBTBMoveUpTableView(const QRect &keyboard)
{
    const int width = m_background->width();
    // At least one row stays visible, however little room the keyboard leaves.
    const int tableHeight = qMax(WBVoteTextTableView::RowHeight, keyboard.top() - m_barBottom);
    ui::animate(0.25, [this, width, tableHeight] {
        ui::setFrame(m_background, QRect(0, raisedBackgroundY(), width, m_height - m_barBottom));
        ui::setFrame(m_table, QRect(0, TableTop, width, tableHeight));
    });
}

// Puts back the two frames that viewDidLoad() set, undoing both the shift and the shortened table.
void WBVoteViewController::WBTMMoveDownTableView()
{
    const int width = m_background->width();
    ui::animate(0.25, [this, width] {
        ui::setFrame(m_background, QRect(0, m_barBottom, width, m_height - m_barBottom));
        ui::setFrame(m_table, QRect(0, TableTop, width, m_height - 150 - 44 - 20));
    });
}

void WBVoteViewController::completeAction()
{
    m_table->resignTextField();
    if (m_question->isFirstResponder())
        m_question->resignFirstResponder();
    // The check shows its own toast, so this just stays on the page, with nothing written yet.
    if (!m_table->checkAllTextFiled())
        return;
    const QStringList options = m_table->voteTextArray();
    // The options are stored twice: as one notation string for the server, and below as a list,
    // which is what viewDidLoad() reads back.
    putValueToParamDictionary(VoteDict, LooseNotation::voteOptions(options), QStringLiteral("voteOption"));
    putValueToParamDictionary(VoteDict, QVariant(QVariantList(options.cbegin(), options.cend())),
                              QStringLiteral("voteOptionArray"));
    // "2" is multiple and "1" single, matching the comparison made at loading.
    putValueToParamDictionary(VoteDict, m_multiple ? QStringLiteral("2") : QStringLiteral("1"), QStringLiteral("voteType"));
    putValueToParamDictionary(VoteDict, m_question->text(), QStringLiteral("voteTitle"));
    putValueToParamDictionary(VoteDict, QStringLiteral("1"), QStringLiteral("isVote"));
    goBack();
}

void WBVoteViewController::backAction()
{
    resignAll();
    // The flag may be held as a string, a bool or an int. "1", true and 1 are written back as "1";
    // everything else, a missing value included, becomes "0". The other vote keys are left alone.
    const QVariant was = getValueFromModelDictionary(VoteDict, QStringLiteral("isVote"));
    const bool on = (was.typeId() == QMetaType::QString && was.toString() == QLatin1String("1"))
                    || (was.typeId() == QMetaType::Bool && was.toBool())
                    || (was.typeId() == QMetaType::Int && was.toInt() == 1);
    putValueToParamDictionary(VoteDict, on ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("isVote"));
    goBack();
}
