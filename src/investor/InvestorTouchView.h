#pragma once

#include <QWidget>

class QMouseEvent;

// What an InvestorTouchView tells its delegate. The operation is optional: a delegate that does not
// override it hears nothing.
class InvestorTouchDelegate {
public:
    virtual ~InvestorTouchDelegate() = default;
    virtual void investorTouchesBegan(QMouseEvent *event) { (void)event; }
};

// A plain view that reports the touches that reach it to its delegate and does nothing else with
// them. The order screens lay it behind their input fields, so a touch on the free area (or on a
// label, which lets touches through) ends the editing. The delegate is not owned; its owner clears
// it before it goes.
class InvestorTouchView : public QWidget {
    Q_OBJECT
public:
    explicit InvestorTouchView(QWidget *parent = nullptr);

    InvestorTouchDelegate *delegate() const { return m_delegate; }
    void setDelegate(InvestorTouchDelegate *delegate) { m_delegate = delegate; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    InvestorTouchDelegate *m_delegate = nullptr;
};
