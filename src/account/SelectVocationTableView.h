#pragma once

// The list of the profession picker: the bundle's groups of professions ("vocation"), each a header
// that opens and closes its rows, each row a profession with its tick. Ticking writes the
// profession's token ("name;") into the screen's text, newest first; unticking takes the first
// occurrence of the token out again. Tokens are whole: "AB;" does not hold the token of "B".
// Text the user typed stands beside the tokens and is left alone.
#include "account/VocationSection.h"
#include "platform/TableView.h"

#include <QList>
#include <QVariantMap>

class SelectVocationTableViewDelegate {
public:
    virtual ~SelectVocationTableViewDelegate() = default;
    virtual QString SVGetTextFieldText() = 0;
    // Closes the keyboard, then sets the text.
    virtual void SVSetTextFieldText(const QString &text) = 0;
    // Closes the keyboard.
    virtual void SVTouch() {}
};

class SelectVocationTableView : public ui::TableView, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr qreal HeaderHeight = 44;
    static constexpr qreal RowHeight = 44;
    static constexpr int DisclosureTag = 102;
    static constexpr int CheckTag = 101;
    static constexpr int NameTag = 102;
    static constexpr double TurnSeconds = 0.25;
    static inline const QString CellId = QStringLiteral("SelectVocationCell");
    static inline const QString CheckImage = QStringLiteral("blue_check@2x.png");
    static inline const QString UncheckImage = QStringLiteral("blue_uncheck@2x.png");
    static inline const QString DisclosureImage = QStringLiteral("myHome_ico_indicator");

    // The token of a profession.
    static QString token(const QString &name) { return name + QLatin1Char(';'); }
    // Where the profession's whole token first stands in the text (at the start or right after a
    // ";"), -1 when nowhere.
    static qsizetype tokenIndex(const QString &text, const QString &name);
    // The text after a tick of `name` that leaves it `ticked`: a new tick puts a missing token in
    // front (a token already there stays); an untick takes the first occurrence out.
    static QString textAfterTick(const QString &text, const QString &name, bool ticked);

    explicit SelectVocationTableView(QWidget *parent = nullptr);
    ~SelectVocationTableView() override;

    // The groups from a dictionary of group name -> profession names (the bundle's by default).
    void setVocationData(const QVariantMap &groups);
    QList<VocationSection> itemList() const { return m_itemList; }

    SelectVocationTableViewDelegate *svDelegate() const { return m_svDelegate; }
    void setSvDelegate(SelectVocationTableViewDelegate *delegate) { m_svDelegate = delegate; } // not owned

    // Ticks exactly the professions whose tokens the text holds; the groups are not opened.
    void checkIfSelected(const QString &text);
    // A header was touched: the group opens or closes.
    void rotateDiscloser(int section);
    // A row was tapped.
    void tickRow(const ui::IndexPath &indexPath);

    // ---- data source ----
    int numberOfSections(ui::TableView *) override;
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;

    // ---- delegate ----
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return RowHeight; }
    qreal heightForHeaderInSection(ui::TableView *, int) override { return HeaderHeight; }
    QWidget *viewForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView *) override;

private:
    QList<VocationSection> m_itemList;
    SelectVocationTableViewDelegate *m_svDelegate = nullptr;
};
