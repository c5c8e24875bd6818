// The signature editor and the profession picker, opened from the profile editor: they edit the
// editor's working copy and tell it so.
#include "account/MyHomeSelfDescribtionViewController.h"
#include "account/SelectVocationViewController.h"
#include "account/MyHomeModel.h"
#include "core/QMXCache.h"
#include "support/Contrast.h"
#include "platform/Animation.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"

#include "ProfileFixture.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace profile_test;

namespace {

// Drives the signature editor and the profession picker inside the launched application, with a
// demo account whose record a test can shape first. A test usually opens the profile editor,
// selects a table row to push the sub-screen, works its controls, and then looks at the editor's
// working user and its changed flag. A confirm that passes the checks writes to that user and pops
// the screen, a refused one shows a toast and stays, and going back leaves the user alone.
// Transitions have to be settled before the top screen or a toast is read.
class ProfileSubScreensTest : public ProfileFixture {
protected:
    void SetUp() override
    {
        ProfileFixture::SetUp();
        // Stored here so that the record is in place before a test body opens the editor.
        coachMarksSeen();
    }

    // The edit is applied to the account before it signs in, so its values are the ones the editor
    // starts from.
    MyHomeViewController *editorWith(const std::function<void(StandinAccount &)> &edit = {})
    {
        MyHomeViewController *editor = openEditor(edit);
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    template <typename T>
    T *openFromRow(MyHomeViewController *editor, ui::IndexPath row)
    {
        // Calls the table's selection handler directly, so the row need not be scrolled into view.
        // The cast gives null when some other screen ended up on top, which callers assert
        // against.
        editor->tableView()->didSelectRowAtIndexPath(editor->tableView(), row);
        settle();
        return dynamic_cast<T *>(nav()->topViewController());
    }
    // The editor back on top, as the user sees it again.
    void backToEditor()
    {
        // The pop has to finish first, or the name read next could still be that of the closing
        // screen. The helper must return void, as ASSERT_EQ returns from the function it stands
        // in.
        settle();
        ASSERT_EQ(topName(), QStringLiteral("MyHomeViewController"));
    }

    // The ticked professions of the picker, by name.
    static QStringList ticked(const SelectVocationTableView *list)
    {
        QStringList names;
        for (const VocationSection &s : list->itemList())
            for (const VocationItem &item : s.vocationArray)
                if (item.isSelected)
                    names << item.vocationName;
        // Sorted so that the result doesn't depend on the order of the groups; expected lists must
        // be written in the same order, 教师 before 银行.
        names.sort();
        return names;
    }
    // Where a profession stands in the list.
    static ui::IndexPath pathOf(const SelectVocationTableView *list, const QString &name)
    {
        // Searches the model and not the visible rows, so it finds professions in closed groups
        // too. With a repeated name the first one wins.
        const QList<VocationSection> sections = list->itemList();
        for (int s = 0; s < sections.size(); ++s)
            for (int r = 0; r < sections.at(s).vocationArray.size(); ++r)
                if (sections.at(s).vocationArray.at(r).vocationName == name)
                    return ui::IndexPath(s, r);
        // Not found: a default path, which the caller rules out with isValid().
        return {};
    }
};

TEST_F(ProfileSubScreensTest, TheEmptySignatureShowsAHintThatReadsBesideTheCaret)
{
    MyHomeViewController *editor = editorWith([](StandinAccount &a) { a.selfDescription.clear(); });
    auto *sig = openFromRow<MyHomeSelfDescribtionViewController>(editor, ui::IndexPath(0, 4));
    ASSERT_NE(sig, nullptr);
    QPlainTextEdit *view = sig->textView();
    ASSERT_TRUE(view->toPlainText().isEmpty());
    // Read while the view is still empty. It is in viewport coordinates, and the pictures are
    // cropped to the viewport, so it compares directly with a pixel column below.
    const int caretX = view->cursorRect().center().x();
    // The view is transparent: its place on the screen, with what lies under it.
    const QRect place(view->viewport()->mapTo(sig, QPoint()), view->viewport()->size());
    // Both pictures are brought to one pixel format, so that equal colours compare equal in
    // pixel().
    const auto picture = [sig, place] { return sig->grab(place).toImage().convertToFormat(QImage::Format_RGB32); };
    sig->backgroundTouched(); // no blinking caret in the pictures
    const QImage withHint = picture();
    // A space leaves no ink of its own, so what differs between the two pictures is the hint
    // alone.
    view->setPlainText(QStringLiteral(" ")); // any text puts the hint away
    const QImage without = picture();
    view->clear();

    const qmxtest::TextOnBackground m = qmxtest::measureText(withHint, without);
    ASSERT_GT(m.ink, 20) << "the hint shows while the view is empty, and goes with a text";
    // 4.5 to 1 is the WCAG AA minimum for text of normal size.
    EXPECT_GE(m.contrast, 4.5) << m.text.name().toStdString() << " on " << m.background.name().toStdString();
    EXPECT_EQ(m.text.name(), ui::colors::placeholderText.name()) << "the placeholders' grey";
    // The caret of the empty view stands clear of the hint's first stroke.
    int firstInk = withHint.width();
    // Finds the leftmost column where the pictures differ. firstInk also bounds the inner loop, so
    // later rows look only to the left of the best column so far. Without a difference it would
    // stay at the full width and pass the last check, which is why the ink is asserted first.
    for (int y = 0; y < withHint.height(); ++y)
        for (int x = 0; x < firstInk; ++x)
            if (withHint.pixel(x, y) != without.pixel(x, y))
                firstInk = x;
    EXPECT_GE(firstInk, caretX + 2);
}

TEST_F(ProfileSubScreensTest, TheSignatureEditorTakesUpToOneHundredFortyCharacters)
{
    MyHomeViewController *editor = editorWith([](StandinAccount &a) { a.selfDescription = QStringLiteral("旧签名"); });
    auto *sig = openFromRow<MyHomeSelfDescribtionViewController>(editor, ui::IndexPath(0, 4));
    ASSERT_NE(sig, nullptr);
    // The same object and not an equal one, so a confirmed text reaches the editor without being
    // copied back.
    EXPECT_EQ(sig->workingUser(), editor->workingUser()) << "one shared copy";
    EXPECT_EQ(sig->textView()->toPlainText(), QStringLiteral("旧签名"));
    EXPECT_TRUE(ui::SoftKeyboard::shared().isFirstResponder(sig->textView())) << "the keyboard opens";
    qmxtest::screenshot(window(), QStringLiteral("profile_signature_editor"));

    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\x88");
    struct Case {
        const char *what;
        QString text;
        QString toast; // empty: accepted
    };
    // The accepted case must stay last, because it closes the screen the loop works on. 138
    // characters and two emoji are 140 as seen but 142 UTF-16 units, so a limit on QString::size()
    // would refuse them; 139 and two emoji make 141.
    const Case cases[] = {
        {"empty", QString(), MyHomeSelfDescribtionViewController::EmptyText},
        {"141 characters", QString(141, QLatin1Char('a')), MyHomeSelfDescribtionViewController::TooLongText},
        {"141 with emoji", QString(139, QChar(0x6DA8)) + emoji + emoji, MyHomeSelfDescribtionViewController::TooLongText},
        {"140 with emoji", QString(138, QChar(0x6DA8)) + emoji + emoji, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sig->textView()->setPlainText(c.text);
        qmxtest::tap(sig->sureBtn());
        settle();
        // A refusal must leave three things as they were: the screen on top, the old signature in
        // the working user, and the typed text unsaved.
        if (!c.toast.isEmpty()) {
            EXPECT_EQ(toastText(), c.toast);
            EXPECT_EQ(topName(), QStringLiteral("MyHomeSelfDescribtionViewController"));
            EXPECT_EQ(editor->workingUser()->selfDescription, QStringLiteral("旧签名"));
            continue;
        }
        backToEditor();
        EXPECT_EQ(editor->workingUser()->selfDescription, c.text);
        EXPECT_TRUE(editor->isChanged());
        EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(MyHomeDict, myhome::RefreshKey).toString(),
                  QStringLiteral("0"))
            << "taken by the editor";
    }
}

TEST_F(ProfileSubScreensTest, TheSignatureEditorsBackAndAnUnchangedConfirmBehaveAsTheyShould)
{
    MyHomeViewController *editor = editorWith([](StandinAccount &a) { a.selfDescription = QStringLiteral("旧签名"); });
    auto *sig = openFromRow<MyHomeSelfDescribtionViewController>(editor, ui::IndexPath(0, 4));
    ASSERT_NE(sig, nullptr);
    // Gives the back button an unsaved text to throw away.
    sig->textView()->setPlainText(QStringLiteral("不会保存"));
    sig->gobackPressed();
    backToEditor();
    EXPECT_EQ(editor->workingUser()->selfDescription, QStringLiteral("旧签名"));
    EXPECT_FALSE(editor->isChanged());
    // Confirming the same text still counts as a change, as the editor is told so.
    sig = openFromRow<MyHomeSelfDescribtionViewController>(editor, ui::IndexPath(0, 4));
    // The reopened screen still holds the old text, so the flag checked below can't come from a
    // difference in the text.
    sig->surePressed();
    backToEditor();
    EXPECT_TRUE(editor->isChanged());
}

TEST_F(ProfileSubScreensTest, TheProfessionPickerTicksTheTokensOfTheTextWithEveryGroupClosed)
{
    // Only 银行 and 教师 stand as whole tokens with a name in the list: the first 银行 is the tail of
    // 投资银行, and the last piece has no ";" after it.
    MyHomeViewController *editor = editorWith([](StandinAccount &a) { a.profession = QStringLiteral("投资银行;银行;教师;自己写的"); });
    auto *picker = openFromRow<SelectVocationViewController>(editor, ui::IndexPath(1, 2));
    ASSERT_NE(picker, nullptr);
    SelectVocationTableView *list = picker->vocationTableView();
    ASSERT_GE(list->itemList().size(), 5) << "the bundle's groups";
    EXPECT_EQ(picker->textField()->text(), QStringLiteral("投资银行;银行;教师;自己写的"));
    EXPECT_EQ(ticked(list), (QStringList{QStringLiteral("教师"), QStringLiteral("银行")}));
    ui::TableView *table = list;
    for (int s = 0; s < table->numberOfSections(); ++s) {
        // The section's own isSelected means the group is open. A closed group reports no rows
        // although its vocationArray is filled.
        EXPECT_FALSE(list->itemList().at(s).isSelected);
        EXPECT_EQ(table->numberOfRowsInSection(s), 0);
    }
}

TEST_F(ProfileSubScreensTest, TicksAndTypedTextMakeTheProfession)
{
    MyHomeViewController *editor = editorWith([](StandinAccount &a) { a.profession = QString(); });
    auto *picker = openFromRow<SelectVocationViewController>(editor, ui::IndexPath(1, 2));
    ASSERT_NE(picker, nullptr);
    SelectVocationTableView *list = picker->vocationTableView();
    const ui::IndexPath bank = pathOf(list, QStringLiteral("银行"));
    const ui::IndexPath broker = pathOf(list, QStringLiteral("证券"));
    const ui::IndexPath fund = pathOf(list, QStringLiteral("基金"));
    ASSERT_TRUE(bank.isValid() && broker.isValid() && fund.isValid());
    // Only this one group is opened below, and the fund row is looked up as a visible cell later,
    // so both must belong to it. The broker may stand elsewhere.
    ASSERT_EQ(bank.section, fund.section);

    // The header opens its group: rows, the disclosure turned a quarter.
    ui::TableView *table = list;
    QWidget *header = table->headerViewForSection(bank.section);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->findChild<QLabel *>(QStringLiteral("groupName"))->text(), list->itemList().at(bank.section).sectionName);
    // The group's name reads well on the white header, its disclosure centred on the name's line.
    {
        auto *groupName = header->findChild<QLabel *>(QStringLiteral("groupName"));
        const QColor ground = header->palette().color(QPalette::Window);
        EXPECT_GE(qmxtest::contrastRatio(groupName->palette().color(QPalette::WindowText), ground), 4.5);
        QWidget *closed = ui::viewWithTag(header, SelectVocationTableView::DisclosureTag);
        ASSERT_NE(closed, nullptr);
        // Halved as doubles, so that an odd height keeps its half pixel within the narrow
        // tolerance.
        const double nameMiddle = groupName->geometry().y() + groupName->height() / 2.0;
        const double disclosureMiddle = closed->geometry().y() + closed->height() / 2.0;
        EXPECT_NEAR(disclosureMiddle, nameMiddle, 0.5);
        EXPECT_NEAR(disclosureMiddle, SelectVocationTableView::HeaderHeight / 2.0, 1.0);
    }
    qmxtest::tap(header->findChild<QPushButton *>(QStringLiteral("groupButton")));
    settle();
    EXPECT_EQ(table->numberOfRowsInSection(bank.section), list->itemList().at(bank.section).vocationArray.size());
    // Looked up again after the tap, so the check holds whether or not the table built a new
    // header.
    QWidget *disclosure = ui::viewWithTag(table->headerViewForSection(bank.section), SelectVocationTableView::DisclosureTag);
    ASSERT_NE(disclosure, nullptr);
    // A quarter turn takes the x unit vector to the y axis, which points down on screen. Rounding
    // with toPoint() removes the small error of the rotation's sine and cosine.
    EXPECT_EQ(ui::transform(disclosure).map(QPointF(1, 0)).toPoint(), QPoint(0, 1)) << "a quarter turn";

    // Selecting a row toggles it, so the same call ticks and unticks depending on the state before
    // it.
    auto tick = [&](ui::IndexPath path) {
        list->didSelectRowAtIndexPath(list, path);
        settle();
    };
    tick(bank);
    tick(broker);
    tick(fund);
    // The newest goes to the front: "银行;", then "证券;银行;", then "基金;证券;银行;".
    EXPECT_EQ(picker->textField()->text(), QStringLiteral("基金;证券;银行;"));
    // The row shows its tick.
    table->scrollToRowAtIndexPath(fund, ui::TableView::ScrollPosition::Middle, false);
    settle();
    ui::TableViewCell *row = table->cellForRowAtIndexPath(fund);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(qobject_cast<QLabel *>(ui::viewWithTag(row->contentView(), SelectVocationTableView::NameTag))->text(),
              QStringLiteral("基金"));
    // Equal cache keys mean the same pixmap and not just a similar one, so the name and the 22 by
    // 22 size have to match what the row asked for.
    EXPECT_EQ(qobject_cast<QLabel *>(ui::viewWithTag(row, SelectVocationTableView::CheckTag))->pixmap().cacheKey(),
              platform::Bundle::image(SelectVocationTableView::CheckImage, QSize(22, 22)).cacheKey());
    qmxtest::screenshot(window(), QStringLiteral("profile_profession_picker"));

    // Typed text stays beside the tokens; an untick takes the first occurrence out.
    picker->textField()->setText(QStringLiteral("证券;基金;证券;证券;银行;兼职写作"));
    // 证券 is still ticked from before, so this selection is an untick. It takes out the token at
    // index 0 and leaves the two later ones.
    tick(broker);
    EXPECT_EQ(picker->textField()->text(), QStringLiteral("基金;证券;证券;银行;兼职写作"));
    // A tick of a token already in the text keeps it.
    tick(broker);
    EXPECT_EQ(picker->textField()->text(), QStringLiteral("基金;证券;证券;银行;兼职写作"));
    // The text did not change, so the tick in the model is checked on its own.
    EXPECT_TRUE(list->itemList().at(broker.section).vocationArray.at(broker.row).isSelected);

    // The header closes the group again.
    qmxtest::tap(table->headerViewForSection(bank.section)->findChild<QPushButton *>(QStringLiteral("groupButton")));
    settle();
    EXPECT_EQ(table->numberOfRowsInSection(bank.section), 0);
    EXPECT_TRUE(ui::transform(ui::viewWithTag(table->headerViewForSection(bank.section),
                                              SelectVocationTableView::DisclosureTag))
                    .isIdentity());

    // Too long (21 characters), then short enough.
    picker->textField()->setText(picker->textField()->text() + QStringLiteral("兼职编辑"));
    // Four tokens of three characters each make 12, and the typed 兼职写作 and 兼职编辑 add 4 each. The
    // one character added next makes 21.
    ASSERT_EQ(myhome::visibleLength(picker->textField()->text()), 20);
    picker->textField()->setText(picker->textField()->text() + QStringLiteral("师"));
    qmxtest::tap(picker->findChild<QPushButton *>(QStringLiteral("sureButton")));
    settle();
    EXPECT_EQ(toastText(), SelectVocationViewController::TooLongText);
    EXPECT_EQ(topName(), QStringLiteral("SelectVocationViewController"));
    picker->textField()->setText(QStringLiteral("基金;证券;兼职写作") + QString::fromUtf8("\xF0\x9F\x93\x88"));
    // Six characters of tokens, four typed and one emoji: 11 as seen.
    ASSERT_LE(myhome::visibleLength(picker->textField()->text()), 20);
    qmxtest::tap(picker->findChild<QPushButton *>(QStringLiteral("sureButton")));
    backToEditor();
    EXPECT_EQ(editor->workingUser()->profession, QStringLiteral("基金;证券;兼职写作") + QString::fromUtf8("\xF0\x9F\x93\x88"));
    EXPECT_TRUE(editor->isChanged());
}

TEST_F(ProfileSubScreensTest, AnEmptyProfessionIsRefusedAndBackChangesNothing)
{
    MyHomeViewController *editor = editorWith([](StandinAccount &a) { a.profession = QStringLiteral("教师;"); });
    auto *picker = openFromRow<SelectVocationViewController>(editor, ui::IndexPath(1, 2));
    ASSERT_NE(picker, nullptr);
    // The old profession must survive this, as clearing the field touches only the text on the
    // screen.
    picker->textField()->clear();
    picker->surePressed();
    settle();
    EXPECT_EQ(toastText(), SelectVocationViewController::EmptyText);
    EXPECT_EQ(topName(), QStringLiteral("SelectVocationViewController"));
    picker->textField()->setText(QString(21, QChar(0x4E2D)));
    picker->surePressed();
    // The earlier toast had another text, so this can't pass on a leftover of the empty case.
    EXPECT_EQ(toastText(), SelectVocationViewController::TooLongText);
    // Differs from the stored profession, so that going back has something to discard.
    picker->textField()->setText(QString(20, QChar(0x4E2D)));
    picker->gobackPressed();
    backToEditor();
    EXPECT_EQ(editor->workingUser()->profession, QStringLiteral("教师;"));
    EXPECT_FALSE(editor->isChanged());
}

TEST_F(ProfileSubScreensTest, OpenedWithoutTheEditorThePickerTicksTheSignedInUsersProfessions)
{
    editorWith([](StandinAccount &a) { a.profession = QStringLiteral("银行;教师;"); });
    // Takes the editor's working copy out of the shared cache, which leaves the picker with the
    // signed-in user to fall back on.
    QMXCache::shareQMXCache().removeParamFromModelDictionary(MyHomeDict, myhome::UserKey);
    ASSERT_FALSE(myhome::workingCopy());
    auto *picker = open<SelectVocationViewController>(QStringLiteral("SelectVocationViewController"));
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->user(), nullptr);
    // Compared with the picker's own user first and with the fixed text next, so an empty user and
    // an empty field can't agree by accident.
    EXPECT_EQ(picker->textField()->text(), picker->user()->profession);
    EXPECT_EQ(picker->textField()->text(), QStringLiteral("银行;教师;"));
    EXPECT_EQ(ticked(picker->vocationTableView()), (QStringList{QStringLiteral("教师"), QStringLiteral("银行")}));
}

TEST_F(ProfileSubScreensTest, TheTextBarRidesOnTheKeyboard)
{
    editorWith();
    auto *picker = open<SelectVocationViewController>(QStringLiteral("SelectVocationViewController"));
    ASSERT_NE(picker, nullptr);
    const int rest = picker->textBarRestY();
    // QRect::bottom() is y + height - 1, so 1 is added to get the edge itself. At rest the bar
    // ends where the picker ends.
    EXPECT_EQ(picker->textBackgroundView()->geometry().bottom() + 1, picker->height());
    const QRect keyboard(0, picker->height() - 216, 320, 216);
    // The rectangle is laid out in the picker's coordinates but handed over in the window's, as
    // the mapping shows. A duration of 0 leaves no animation to wait for.
    picker->keyboardWillShow(QRect(picker->mapTo(picker->window(), keyboard.topLeft()), keyboard.size()), 0);
    settle();
    EXPECT_EQ(picker->textBackgroundView()->geometry().bottom() + 1, keyboard.top());
    picker->keyboardWillHide(0);
    settle();
    // Hiding must bring back the exact resting place, with nothing left over from the 216 points
    // the bar was lifted.
    EXPECT_EQ(picker->textBackgroundView()->y(), rest);
}

} // namespace
