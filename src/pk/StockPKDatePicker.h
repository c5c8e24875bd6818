#pragma once

// The date keys of the contest form: the wheels of the date picker sheet (date mode, "2014年"
// "5月" "10日") under the form's field toolbar, made into one input view that both date fields
// share. Every turn of a wheel reports the picked date at once (there is no "确定": the field
// follows the wheels). The input view has no parent: the owner keeps it and frees it after the
// picker.
#include "platform/PickerSheet.h"

#include <QDate>
#include <QPointer>

#include <functional>

class StockPKDatePicker : public ui::DatePickerSheet {
    Q_OBJECT
public:
    static inline const QString DateFormat = QStringLiteral("yyyy-MM-dd");

    // `toolbar` (may be null) goes on top of the wheels.
    explicit StockPKDatePicker(QWidget *toolbar);
    ~StockPKDatePicker() override;

    QWidget *inputView() const { return m_inputView; }
    void setChangeCallback(std::function<void(const QDate &)> callback) { m_changed = std::move(callback); }

    QDate date() const { return dateTime().date(); }
    void setDate(const QDate &date);
    // An invalid date lifts the limit.
    void setMinimumDate(const QDate &date);
    void setMaximumDate(const QDate &date);
    QDate minimumDate() const { return minimumDateTime().date(); }
    QDate maximumDate() const { return maximumDateTime().date(); }

    // Turns the wheels to `date` as a finger would (limits applied, the change reported).
    void pick(const QDate &date);

private:
    QPointer<QWidget> m_inputView;
    std::function<void(const QDate &)> m_changed;
};
