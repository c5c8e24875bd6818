#pragma once

// The date panel of the market vote: a sheet that slides up over a screen (the vote screen and
// the result pages) with three wheels (year, month, day) from the vote's first year to today, and
// a back and a check key that it reports to its delegate. checkDate is the picked calendar day
// as the wheels show it, "yyyy-MM-dd"; it starts at today.
//
// The panel is a child widget of the screen that made it and lives as long as that screen;
// presentWithSuperview places it below the given view and slides it up, the remove calls slide
// it down (or not) and hide it. bIsExist is true from the present until the panel is gone.
#include <QDate>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class PickerWheel;
}

class DivarazuHistoryPage;

class DivarazuHistoryPageDelegate {
public:
    virtual ~DivarazuHistoryPageDelegate() = default;
    virtual void historyBackButtonPress(QPushButton *button) = 0;
    virtual void historyCheckButtonPress(QPushButton *button) = 0;
};

class DivarazuHistoryPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFirstYear = 2014;
    static constexpr double kSlideSeconds = 0.3;
    static constexpr int kSheetHeight = 300;

    explicit DivarazuHistoryPage(QWidget *parent = nullptr);
    ~DivarazuHistoryPage() override;

    DivarazuHistoryPageDelegate *selectorDelegate() const { return m_delegate; }
    void setSelectorDelegate(DivarazuHistoryPageDelegate *delegate) { m_delegate = delegate; }

    QString checkDate() const { return m_checkDate; }
    bool bIsExist() const { return m_exists; }

    void presentWithSuperview(QWidget *view);
    void removeFromSuperviewWithAnimation();
    void removeFromSuperviewWithNoAnimation();

    // Turns the wheels to `date` (clamped to the panel's range), as a user would.
    void selectDate(const QDate &date);
    // Today, as the panel reads it (tests move it).
    static QDate today();
    static void setToday(const QDate &date);

    ui::PickerWheel *yearWheel() const { return m_year; }
    ui::PickerWheel *monthWheel() const { return m_month; }
    ui::PickerWheel *dayWheel() const { return m_day; }
    QLineEdit *dateField() const { return m_field; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *checkButton() const { return m_check; }

private:
    void wheelsChanged();
    QDate wheelDate() const;
    void fillDays(int year, int month);

    DivarazuHistoryPageDelegate *m_delegate = nullptr;
    QWidget *m_sheet = nullptr;
    QLineEdit *m_field = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_check = nullptr;
    ui::PickerWheel *m_year = nullptr;
    ui::PickerWheel *m_month = nullptr;
    ui::PickerWheel *m_day = nullptr;
    QString m_checkDate;
    bool m_exists = false;
    bool m_filling = false;
};

// The steps every screen with a date panel takes to show it: made at the first use with the screen
// as its delegate, swipe-back off, unhidden, on top of the screen's view and slid in.
class QMXBaseViewController;
namespace votepanel {
void show(QMXBaseViewController *screen, QPointer<DivarazuHistoryPage> &panel, DivarazuHistoryPageDelegate *delegate);
}
