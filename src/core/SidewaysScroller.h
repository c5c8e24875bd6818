#pragma once

// A view that moves its content sideways under a finger (a carousel, a strip of pages) without
// being a ui::ScrollView. The navigation's swipe-back leaves a sideways drag that begins on such a
// view, or on anything inside it, to the view whenever the view can move that way; scroll views
// are asked the same through their offsets.
class SidewaysScroller {
public:
    virtual ~SidewaysScroller() = default;
    // Whether a finger moving `dx` points sideways (positive: to the right) would move the content
    // as it is now.
    virtual bool scrollsSideways(int dx) const = 0;
};
