/*
 * Builds the bar and wheel that take the keyboard's place for one field and hands them to the
 * shared soft keyboard. install returns plain pointers, so the screen must call release() on the
 * copy it keeps, while the field still exists; other copies are not told that the view is gone.
 */
#include "paper/PaperPickerInput.h"

#include "platform/Palette.h"
#include "platform/PickerSheet.h"
#include "platform/SoftKeyboard.h"
#include "toolkit/BaseToolBar.h"

#include <QLineEdit>

namespace {

void fillPickerPart(QWidget *w, const QColor &color)
{
    // Qt paints a child widget's Window colour only when automatic filling is on.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
}

} // namespace

PaperPickerInput PaperPickerInput::install(QLineEdit *field, QObject *target, std::function<void()> cancel,
                                           std::function<void()> sure, std::function<void(int)> rowSelected)
{
    PaperPickerInput in;
    in.field = field;
    in.inputView = new QWidget;
    in.inputView->setObjectName(QStringLiteral("chooserInputView"));
    fillPickerPart(in.inputView, ui::colors::pickerSheetBackground);
    // Bar and wheel heights added together, so the two parts below fill the view exactly.
    in.inputView->resize(ui::metrics::screenWidth, BaseToolBar::BarHeight + ui::PickerSheet::WheelAreaHeight);
    in.toolbar = new BaseToolBar(target, {QStringLiteral("取消"), QStringLiteral("确定")},
                                 {std::move(cancel), std::move(sure)}, in.inputView);
    in.toolbar->setGeometry(0, 0, ui::metrics::screenWidth, BaseToolBar::BarHeight);
    fillPickerPart(in.toolbar, ui::colors::pickerSheetToolbar);
    in.picker = new ui::PickerWheel(in.inputView);
    in.picker->setObjectName(QStringLiteral("pickerView"));
    in.picker->setGeometry(0, BaseToolBar::BarHeight, ui::metrics::screenWidth, ui::PickerSheet::WheelAreaHeight);
    // With target as the context, Qt drops this connection when target is destroyed.
    QObject::connect(in.picker, &ui::PickerWheel::rowSelected, target, std::move(rowSelected));
    ui::SoftKeyboard::shared().setInputView(field, in.inputView);
    return in;
}

void PaperPickerInput::release()
{
    // The keyboard gives up the view before it is deleted, so it keeps no pointer to freed memory.
    if (field)
        ui::SoftKeyboard::shared().setInputView(field, nullptr);
    // The bar and the wheel were created inside this view and go with it. Clearing the pointers
    // makes a second release() delete nothing.
    delete inputView;
    inputView = nullptr;
    toolbar = nullptr;
    picker = nullptr;
}
