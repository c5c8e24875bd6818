#pragma once

#include <QString>
#include <QWidget>

// Bars that draw one bundle picture over their whole area: the quotation screens' title bar,
// bottom bar and toolbar, and the common navigation and tab bars. They are plain widgets that
// screens fill with their own buttons and labels.
class QMXPictureBar : public QWidget {
    Q_OBJECT
public:
    QString imageName() const { return m_imageName; }

protected:
    QMXPictureBar(const QString &imageName, QWidget *parent);
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imageName;
};

class QMXQuotationTitleBar : public QMXPictureBar {
    Q_OBJECT
public:
    explicit QMXQuotationTitleBar(QWidget *parent = nullptr);
};

class QMXQuotationBottomBar : public QMXPictureBar {
    Q_OBJECT
public:
    explicit QMXQuotationBottomBar(QWidget *parent = nullptr);
};

class QMXQuotationToolbar : public QMXPictureBar {
    Q_OBJECT
public:
    explicit QMXQuotationToolbar(QWidget *parent = nullptr);
};

class QMXCommonNavBar : public QMXPictureBar {
    Q_OBJECT
public:
    explicit QMXCommonNavBar(QWidget *parent = nullptr);
};

class QMXCommonTabBar : public QMXPictureBar {
    Q_OBJECT
public:
    explicit QMXCommonTabBar(QWidget *parent = nullptr);
};
