#pragma once

#include <vector>

namespace tq {

// The analyser chart's bottom axis: it scales itself to the plotted frequencies, the user
// zooms it to a dragged range and scrolls it, "Zoom out full" puts the data range back.
// Linear or logarithmic; the logarithmic axis starts at the first plotted frequency (the
// lowest bin shown is above 0).
class TFrequencyAxis {
public:
    // The plotted frequencies; an axis that was not zoomed follows them.
    void SetDataRange(double first, double last);
    void SetLogarithmic(bool logarithmic) { logarithmic_ = logarithmic; }
    bool Logarithmic() const { return logarithmic_; }

    // Shows [from, to] (either order); a range of no width is ignored.
    void Zoom(double from, double to);
    void ZoomOutFull();
    bool Zoomed() const { return zoomed_; }
    // Shifts the visible range by delta in axis values (on a logarithmic axis, by the
    // same ratio at both ends).
    void Scroll(double delta);

    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    bool Contains(double value) const { return value >= minimum_ && value <= maximum_; }

    // Between values and the columns of a plot width pixels wide starting at left.
    double ToPixel(double value, double left, double width) const;
    double ToValue(double pixel, double left, double width) const;
    // Labelled values inside the visible range: steps of 1, 2 or 5 times a power of ten,
    // at most about maxTicks of them; decades and their 2 and 5 multiples when logarithmic.
    std::vector<double> Ticks(int maxTicks) const;

private:
    double Position(double value) const;
    double FromPosition(double position) const;

    double dataFirst_ = 0;
    double dataLast_ = 1;
    double minimum_ = 0;
    double maximum_ = 1;
    bool logarithmic_ = false;
    bool zoomed_ = false;
};

// Steps of 1, 2 or 5 times a power of ten from minimum to maximum, about count of them.
std::vector<double> LinearTicks(double minimum, double maximum, int count);

} // namespace tq
