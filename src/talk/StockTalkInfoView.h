#pragma once

// The head of a column's page: "<host>的栏目介绍:" (tag 100; "我的栏目介绍:" when bMyself), the
// column's logo (101), its description wrapped at any character in 232 points of the 16-point
// system font (102), "订阅量:<count>" (103) and the button that opens the column's subscribers
// (104). loadData sizes the head to its description: a description up to 72 points high gives 132
// points, a higher one its own height and 60.
#include "platform/TableViewCell.h"
#include "talk/StockTalkRecords.h"

#include <QRectF>

class QLabel;
class QPushButton;
class QMXImageAndDownFile;
class StockTalkInfoView;

class StockTalkInfoViewDelegate {
public:
    virtual ~StockTalkInfoViewDelegate() = default;
    virtual void stockTalkInfoViewOrderButtonClicked(StockTalkInfoView *, QPushButton *) {}
};

class StockTalkInfoView : public ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr qreal BaseHeight = 132;
    static constexpr qreal LeastDescription = 72;
    static constexpr qreal DescriptionWidth = 232;
    static constexpr qreal DescriptionFont = 16;
    static constexpr int TitleTag = 100;
    static constexpr int LogoTag = 101;
    static constexpr int DescTag = 102;
    static constexpr int CountTag = 103;
    static constexpr int OrderButtonTag = 104;
    static inline const QString OrderButtonText = QStringLiteral("订阅用户");

    StockTalkInfoView();

    // The head's height for a description label `descriptionHeight` points high.
    static qreal heightForDescription(qreal descriptionHeight);

    // Fills the head with the column and sizes it; nothing happens without a column.
    void loadData(const StockTalkSubscribedItem *item);
    void buttonClicked();

    void setDelegate(StockTalkInfoViewDelegate *delegate) { m_delegate = delegate; }
    StockTalkInfoViewDelegate *delegate() const { return m_delegate; }
    bool bMyself() const { return m_bMyself; }
    void setBMyself(bool myself) { m_bMyself = myself; }
    QRectF thisFrame() const { return m_thisFrame; }

    QLabel *titleLabel() const { return m_title; }
    QMXImageAndDownFile *logo() const { return m_logo; }
    QLabel *descLabel() const { return m_desc; }
    QLabel *countLabel() const { return m_count; }
    QPushButton *orderButton() const { return m_orderButton; }

protected:
    void layoutSubviews() override;

private:
    StockTalkInfoViewDelegate *m_delegate = nullptr;
    bool m_bMyself = false;
    QRectF m_thisFrame;
    QLabel *m_title = nullptr;
    QMXImageAndDownFile *m_logo = nullptr;
    QLabel *m_desc = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_orderButton = nullptr;
};
