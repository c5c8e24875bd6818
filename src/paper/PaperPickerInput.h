#pragma once

// The keyboard of a read-only chooser field in the newspaper forms (the paper to forward into or
// write in, a paper's category): a "取消" / "确定" bar over a one-column picker wheel, installed
// as the field's input view so the soft keyboard shows it in the keyboard's place when the field
// becomes first responder. The input view has no parent: the screen owns it and calls release()
// when it goes.
#include <QString>

#include <functional>

class BaseToolBar;
class QLineEdit;
class QObject;
class QWidget;

namespace ui {
class PickerWheel;
}

struct PaperPickerInput {
    QWidget *inputView = nullptr;
    BaseToolBar *toolbar = nullptr;
    ui::PickerWheel *picker = nullptr;
    QLineEdit *field = nullptr;

    // The bar's keys call `cancel` and `sure` (on `target`); a row the user turns to calls
    // `rowSelected`.
    static PaperPickerInput install(QLineEdit *field, QObject *target, std::function<void()> cancel,
                                    std::function<void()> sure, std::function<void(int)> rowSelected);
    // Takes the input view from the field and frees it.
    void release();
};
