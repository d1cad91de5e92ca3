#include "sheet/templates/text_area.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Halvings enough to bring a page's length to far below a rounding of the lengths.
constexpr int SEARCH_STEPS = 100;

// Where f is largest between lo and hi, for an f that rises, then falls: the areas below are
// all of this kind, as their shapes are convex.
template <typename Function> double argMax(Function f, double lo, double hi) {
    for (int step = 0; step < SEARCH_STEPS; ++step) {
        double one = lo + (hi - lo) / 3;
        double other = hi - (hi - lo) / 3;
        if (f(one) < f(other)) {
            lo = one;
        } else {
            hi = other;
        }
    }
    return (lo + hi) / 2;
}

Rect shrunk(const Rect& rect, double margin) {
    return Rect{rect.x + margin, rect.y + margin, std::max(0.0, rect.width - 2 * margin),
                std::max(0.0, rect.height - 2 * margin)};
}

struct Point {
    double x;
    double y;
};

} // namespace

// The ellipse shrunk by the margin is bounded by the points a margin inside its edge along
// the edge's normal; the rectangle's corner is the one of them that gives the most area.
Rect largestInEllipse(double width, double height, double margin) {
    double a = width / 2;
    double b = height / 2;
    auto corner = [&](double angle) {
        double normalX = b * std::cos(angle);
        double normalY = a * std::sin(angle);
        double length = std::hypot(normalX, normalY);
        return Point{std::max(0.0, a * std::cos(angle) - margin * normalX / length),
                     std::max(0.0, b * std::sin(angle) - margin * normalY / length)};
    };
    Point best = corner(argMax(
        [&](double angle) {
            Point point = corner(angle);
            return point.x * point.y;
        },
        0, M_PI / 2));
    return Rect{a - best.x, b - best.y, 2 * best.x, 2 * best.y};
}

Rect largestAboveHole(double width, double height, double radius, double holeRadius,
                      double margin) {
    double outer = std::max(0.0, radius - margin);
    double hole = holeRadius + margin;
    double highest = std::min(outer, height / 2 - margin);
    double halfClip = std::max(0.0, width / 2 - margin);
    auto halfWidthAt = [&](double up) {
        return std::min(std::sqrt(std::max(0.0, outer * outer - up * up)), halfClip);
    };
    double centreX = width / 2;
    double centreY = height / 2;
    if (highest <= hole) {
        return Rect{centreX, centreY - hole, 0, 0};
    }
    double top = argMax([&](double up) { return halfWidthAt(up) * (up - hole); }, hole, highest);
    double halfWidth = halfWidthAt(top);
    return Rect{centreX - halfWidth, centreY - top, 2 * halfWidth, top - hole};
}

Rect textAreaOf(const LabelOutline& outline, double margin) {
    switch (outline.shape) {
    case LabelShape::round:
    case LabelShape::ellipse:
        return largestInEllipse(outline.width, outline.height, margin);
    case LabelShape::disc:
        return largestAboveHole(outline.width, outline.height, outline.radius, outline.holeRadius,
                                margin);
    default:
        return shrunk(Rect{0, 0, outline.width, outline.height}, margin);
    }
}
