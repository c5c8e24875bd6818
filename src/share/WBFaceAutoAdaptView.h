#pragma once

#include "share/WBFaceGridView.h"

// What the adaptive face panel tells its owner. Optional.
class WBFaceAutoAdaptViewDelegate {
public:
    virtual ~WBFaceAutoAdaptViewDelegate() = default;
    virtual void WBFaceAutoAdaptAddFaceForText(const QString &text) { Q_UNUSED(text) }
};

// The face panel that fits its own size (the arena composer's, as wide as the turned window and 158 high): as many
// faces a row and rows a page as fit with at least 20 points between them, the leftover shared
// evenly; pages as wide as the panel.
class WBFaceAutoAdaptView : public WBFaceGridView {
    Q_OBJECT
public:
    static constexpr int PageControlHeight = 20;
    static constexpr int InitialDistance = 20;

    WBFaceAutoAdaptView(const QRect &frame, WBFaceAutoAdaptViewDelegate *delegate, QWidget *parent = nullptr)
        : WBFaceAutoAdaptView(frame, delegate, SinaFaceList::bundled(), parent)
    {
    }
    WBFaceAutoAdaptView(const QRect &frame, WBFaceAutoAdaptViewDelegate *delegate, const SinaFaceList &faces,
                        QWidget *parent);

    void setDelegate(WBFaceAutoAdaptViewDelegate *delegate) { m_delegate = delegate; }
    QWidget *allView() const { return m_allView; }

    // The fitting for a scroll view of `scrollWidth` x `scrollHeight` on a panel `viewWidth` wide,
    // starting from both distances at `distance`.
    struct Fit {
        int facesPerRow = 0;
        int rows = 0;
        int horizontalDistance = 0;
        int verticalDistance = 0;
    };
    static Fit fit(int scrollWidth, int scrollHeight, int distance = InitialDistance);
    static Layout layoutFaces(int count, const Fit &fit, int viewWidth);

    const Fit &currentFit() const { return m_fit; }

protected:
    int pageWidth() const override;
    void faceText(const QString &text) override;

private:
    WBFaceAutoAdaptViewDelegate *m_delegate = nullptr;
    QWidget *m_allView = nullptr;
    Fit m_fit;
};
