#pragma once

// The field list of the own-profile editor: three sections (head picture, VIP description, name,
// sex, signature; birthday, place, profession, stock age, investment style; privacy) drawn from the
// working copy of the signed-in user. The list is its own data source and delegate; what a tap
// means is the screen's business (MyHomeTableViewDelegate). The name is edited in place: its text
// becomes the copy's name when the editing ends.
//
// Every value is shown as plain text. Server texts that stand for nothing ("null", "NULL",
// "(null)") are blanked in the copy when their row is drawn. A stock age, investment style or
// privacy value that no label stands for shows an empty label and is kept as it is.
#include "core/QMXBaseTableView.h"
#include "core/QMXUser.h"
#include "toolkit/PicScalingFocus.h"
#include "toolkit/QMXHeadView.h"
// PicScalingFocus keeps guarded pointers to the zoomed picture.
#include "toolkit/QMXZoomingImageView.h"

#include <QLineEdit>

#include <QPointer>
#include <QStringList>

#include <memory>

class MyHomeTableView;

class MyHomeTableViewDelegate {
public:
    virtual ~MyHomeTableViewDelegate() = default;
    // A row other than the name was tapped (the name field has given up the keyboard first).
    virtual void MHTableView(MyHomeTableView *tableView, const ui::IndexPath &indexPath)
    {
        Q_UNUSED(tableView) Q_UNUSED(indexPath)
    }
    // An edit made in the list changed the copy.
    virtual void MHIsChanged(bool changed) { Q_UNUSED(changed) }
    virtual void nameTextFieldShouldBeginEditing() {}
    virtual void nameTextFieldShouldEditingDidEnd() {}
    // Whether the swipe-back gesture may close the screen (off while the name is edited or the
    // head picture is zoomed).
    virtual void MHSetCanDragBack(bool can) { Q_UNUSED(can) }
};

class MyHomeTableView : public QMXBaseTableView,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public PicScalingFocusDelegate {
    Q_OBJECT
public:
    static constexpr int HeadViewTag = 999;
    static constexpr int VipLabelTag = 100;
    static constexpr int NameFieldTag = 521;
    static constexpr int IconTag = 300;
    static constexpr int TitleTag = 301;
    static constexpr int ValueTag = 302;
    static constexpr qreal HeaderHeight = 10;
    static constexpr qreal HeadRowHeight = 70;
    static constexpr qreal PlainRowHeight = 50;
    static constexpr qreal VipTextWidth = 180;
    static constexpr qreal VipFontSize = 16;

    static inline const QString BaseInfoCellId = QStringLiteral("MyHomeBaseInfoCellIdentifier");
    static inline const QString HeadCellId = QStringLiteral("MyHomeHeadImageCellIdentifier");
    static inline const QString AuthenCellId = QStringLiteral("CellIdentifierAuthen");
    static inline const QString NameCellId = QStringLiteral("MyHomeEditNameCellIdentifier");

    // The label lists, in the order of the values (value v is entry v - 1).
    static const QStringList &purviewArray();
    static const QStringList &stockAgeArray();
    static const QStringList &investmentStyleArray();

    // What a value shows: "1" 男, "0" 女, else empty.
    static QString sexLabel(const QString &sex);
    // 1 to 4 their labels; anything else empty (the list turns 0 into 1 before it asks).
    static QString stockAgeLabel(qint64 stockAge);
    // Values 1 to 3 their labels; a value below 1, an empty or a non-numeric text the first label;
    // a value above 3 empty.
    static QString investmentStyleLabel(const QString &style);
    static QString purviewLabel(const QString &purview);
    // The VIP row: 0 unless the level is 1; then 50 for a description lower than 21 points at 16
    // points in 180 points, else its height + 29.
    static qreal vipRowHeight(qint64 userLevel, const QString &vipDes);

    explicit MyHomeTableView(QWidget *parent = nullptr);
    ~MyHomeTableView() override;

    std::shared_ptr<QMXUser> user() const { return m_user; }
    void setUser(std::shared_ptr<QMXUser> user);
    MyHomeTableViewDelegate *mhDelegate() const { return m_mhDelegate; }
    void setMhDelegate(MyHomeTableViewDelegate *delegate) { m_mhDelegate = delegate; } // not owned

    // The avatar of the first row and the name field (null until their rows were drawn).
    QMXHeadView *headImageView() const { return m_headImageView; }
    QLineEdit *myNameTextField() const { return m_myNameTextField; }
    PicScalingFocus *picScalingFocus() const { return m_picScalingFocus; }

    // Ends the editing of the name, as the return key does: the text becomes the copy's name.
    void endNameEditing();
    // Shows the head picture of a URL for the copy's user id and level (no tap, square).
    void showHeadUrl(const QString &url);

    // ---- data source ----
    int numberOfSections(ui::TableView *) override;
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

    // ---- delegate ----
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

    // ---- the zoom of the avatar ----
    QImage picScalingFocusOnTouchPic(PicScalingFocus *focus, QWidget *view) override;
    void picScalingFocusDownloadFile(PicScalingFocus *focus, const QVariant &argument) override;
    void focusManagerUninstall() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ui::TableViewCell *headCell();
    ui::TableViewCell *vipCell();
    ui::TableViewCell *nameCell();
    ui::TableViewCell *baseInfoCell(const ui::IndexPath &indexPath);
    // The copy's text, blanked there first when it stands for nothing.
    QString shownText(QString &field) const;
    void nameEditingEnded();

    std::shared_ptr<QMXUser> m_user;
    MyHomeTableViewDelegate *m_mhDelegate = nullptr;
    QPointer<QMXHeadView> m_headImageView;
    QPointer<QLineEdit> m_myNameTextField;
    PicScalingFocus *m_picScalingFocus = nullptr;
    bool m_nameEditing = false;
};
