#include "pk/StockPKDatePicker.h"

#include "platform/Palette.h"

#include <QTime>

StockPKDatePicker::StockPKDatePicker(QWidget *toolbar) : ui::DatePickerSheet(Mode::Date, nullptr)
{
    const int barHeight = toolbar ? toolbar->height() : 0;
    m_inputView = new QWidget;
    m_inputView->setObjectName(QStringLiteral("datePickerInputView"));
    m_inputView->setAutoFillBackground(true);
    QPalette pal = m_inputView->palette();
    pal.setColor(QPalette::Window, ui::colors::pickerSheetBackground);
    m_inputView->setPalette(pal);
    m_inputView->resize(ui::metrics::screenWidth, barHeight + WheelAreaHeight);
    if (toolbar) {
        toolbar->setParent(m_inputView);
        toolbar->setGeometry(0, 0, ui::metrics::screenWidth, barHeight);
    }
    // The sheet is never shown: its wheels live in the input view.
    QWidget *wheels = wheelArea();
    wheels->setParent(m_inputView);
    wheels->setGeometry(0, barHeight, ui::metrics::screenWidth, WheelAreaHeight);
    wheels->show();
    layoutWheels();
    for (Component c : {Component::Year, Component::Month, Component::Day}) {
        if (ui::PickerWheel *w = wheel(c)) {
            // After the sheet's own handler, which has taken the new date.
            connect(w, &ui::PickerWheel::rowSelected, this, [this] {
                if (m_changed)
                    m_changed(date());
            });
        }
    }
}

StockPKDatePicker::~StockPKDatePicker()
{
    // The keyboard's panel holds it while in use; it may have gone with its window.
    delete m_inputView.data();
}

void StockPKDatePicker::setDate(const QDate &date)
{
    if (date.isValid())
        setDateTime(QDateTime(date, QTime(0, 0)));
}

void StockPKDatePicker::setMinimumDate(const QDate &date)
{
    setMinimumDateTime(date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime());
}

void StockPKDatePicker::setMaximumDate(const QDate &date)
{
    setMaximumDateTime(date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime());
}

void StockPKDatePicker::pick(const QDate &date)
{
    setDate(date);
    if (m_changed)
        m_changed(this->date());
}
