#pragma once

#include "core/QMXBaseViewController.h"
#include "home/AppInfoItem.h"
#include "home/AppInfoPicView.h"
#include "platform/TableView.h"

#include <QPointer>
#include <QString>
#include <QVariant>

class QLabel;

// The detail of one component: a header with its logo, version, date, install count and the add
// or open button; below, a pager of its pictures and its long description with a feedback button.
// The component comes from "componentId" of "AppMarketModel" (taken and removed at load).
//
// "打 开" opens the component's entry screen by class name (through the screen registry only, so
// a name the program does not know opens nothing); "添 加" asks the server and, on success, marks
// "needUpdate" and empties the stored list of the user's components, so that the editor and the
// menu take the server's new list; the install count shown takes the add. An id the server does
// not know shows its answer ("该组件不存在") in place of the detail.
class AppInfoViewController : public QMXBaseViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public AppInfoPicViewDelegate {
    Q_OBJECT
public:
    static constexpr int kHeaderRowHeight = 110;
    static constexpr int kBodyHeaderHeight = 36;
    static constexpr int kPicturesRowHeight = 420;
    static constexpr int kFooterCellHeight = 160;
    static constexpr int kIntroductionWidth = 280;

    explicit AppInfoViewController(QWidget *parent = nullptr);
    ~AppInfoViewController() override;

    void viewDidLoad() override;

    int componentId() const { return m_componentId; }
    const AppInfoItem &appInfoItem() const { return m_appInfoItem; }
    bool bReqFinished() const { return m_bReqFinished; }
    ui::TableView *tableView() const { return m_tableView; }
    AppInfoPicView *picView() const { return m_picView; }

    // The height of the description row for a text.
    int introductionRowHeight(const QString &text) const;

    // ---- actions (public so that tests drive them) ----
    void requestDetails();
    void addOrOpenPressed();
    void feedbackPressed();
    void backAction();

    // ---- table ----
    int numberOfSections(ui::TableView *) override { return m_loaded ? 2 : 0; }
    int numberOfRowsInSection(ui::TableView *, int section) override { return section == 0 ? 1 : 2; }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *, int section) override { return section == 1 ? kBodyHeaderHeight : 0; }
    QWidget *viewForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

    void appInfoPicViewScrollViewDidScroll(ui::ScrollView *) override;

private:
    void detailsFinished(const QVariant &reply);
    void addFinished(const QVariant &reply);
    void showTable(bool shown);

    int m_componentId = 0;
    AppInfoItem m_appInfoItem;
    bool m_bReqFinished = true;
    bool m_loaded = false;
    ui::TableView *m_tableView = nullptr;
    QLabel *m_notFound = nullptr;
    QPointer<AppInfoPicView> m_picView;
};
