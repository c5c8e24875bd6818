#pragma once

#include "share/WBFaceGridView.h"

// What the fixed face panel tells its composer. Optional.
class WBFaceViewDelegate {
public:
    virtual ~WBFaceViewDelegate() = default;
    virtual void WBFVAddFaceToTextField(const QString &text) { Q_UNUSED(text) }
};

// The share composer's face panel on 320-point pages (content 146 high, the fourth row reaching
// below it into the 186-point scroll area): seven faces a row, four rows a page, the page control
// below; 216 high in all, the keyboard's place. Built once by initialization().
class WBFaceView : public WBFaceGridView {
    Q_OBJECT
public:
    static constexpr int PageWidth = 320;
    static constexpr int PageHeight = 146;
    static constexpr int FacesPerPage = 28;
    static constexpr int ScrollHeight = 186;
    static constexpr int PageControlHeight = 20;
    static constexpr int PanelHeight = 216;

    explicit WBFaceView(QWidget *parent = nullptr) : WBFaceView(SinaFaceList::bundled(), parent) {}
    WBFaceView(const SinaFaceList &faces, QWidget *parent);

    void setWbfvDelegate(WBFaceViewDelegate *delegate) { m_delegate = delegate; }
    // Places the faces and the pages; the owner calls it once after making the panel.
    void initialization();

    // Face i (from 0) at ((i mod 7) x 43 + (i div 28) x 320 + 15, ((i mod 28) div 7) x 43 + 14).
    static Layout layoutFaces(int count);

protected:
    int pageWidth() const override { return PageWidth; }
    void faceText(const QString &text) override;

private:
    WBFaceViewDelegate *m_delegate = nullptr;
    bool m_initialized = false;
};
