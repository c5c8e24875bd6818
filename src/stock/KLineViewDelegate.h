#pragma once

struct KLine;

// Messages of the K-line chart to its holder; every one optional (the defaults do nothing). The
// chart does not own its delegate and forgets it when the delegate's object is gone.
class KLineViewDelegate {
public:
    virtual ~KLineViewDelegate() = default;

    // The bar in focus (none when there is no bar to show) and the lower indicator shown.
    virtual void kLineShowData(const KLine * /*bar*/, int /*volumeType*/) {}
    // A touch on the chart began (true) or ended (false); whether the crosshair shows.
    virtual void kLineTouch(bool /*touching*/, bool /*isShowLine*/) {}
    // The K-line arena's chart: the close and the previous close of the first bar it shows, at
    // every redraw it asks for.
    virtual void klineArenaShowRealprice(float /*realprice*/, float /*yesterday*/) {}
};
