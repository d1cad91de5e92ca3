#include "sheet/templates/text_area.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Halvings enough to bring a page's length to far below a rounding of the lengths.
constexpr int SEARCH_STEPS = 100;
// How far a cut's end may lie inside its label and still be taken as on the edge.
constexpr double EDGE_TOLERANCE = 0.5;
// Parts of a label this close in area (square points) are taken as equal.
constexpr double AREA_TOLERANCE = 0.01;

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

// A printable area given larger than its label (the label printers' older templates) prints
// on the label alone.
Rect withinBox(const Rect& rect, double width, double height) {
    double left = std::clamp(rect.x, 0.0, width);
    double top = std::clamp(rect.y, 0.0, height);
    double right = std::clamp(rect.x + rect.width, left, width);
    double bottom = std::clamp(rect.y + rect.height, top, height);
    return Rect{left, top, right - left, bottom - top};
}

struct Point {
    double x;
    double y;
};

using Polygon = std::vector<Point>;

// Which side of the line a point is on: positive to its left, negative to its right.
double sideOf(const CutLine& line, const Point& point) {
    return (line.x2 - line.x1) * (point.y - line.y1) - (line.y2 - line.y1) * (point.x - line.x1);
}

// The part of a convex polygon on one side of the line (sign +1 or -1).
Polygon partOn(const Polygon& polygon, const CutLine& line, double sign) {
    Polygon part;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point& from = polygon[i];
        const Point& to = polygon[(i + 1) % polygon.size()];
        double fromSide = sign * sideOf(line, from);
        double toSide = sign * sideOf(line, to);
        if (fromSide >= 0) {
            part.push_back(from);
        }
        if ((fromSide > 0 && toSide < 0) || (fromSide < 0 && toSide > 0)) {
            double along = fromSide / (fromSide - toSide);
            part.push_back(
                Point{from.x + along * (to.x - from.x), from.y + along * (to.y - from.y)});
        }
    }
    return part;
}

double areaOf(const Polygon& polygon) {
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point& from = polygon[i];
        const Point& to = polygon[(i + 1) % polygon.size()];
        twice += from.x * to.y - to.x * from.y;
    }
    return std::fabs(twice) / 2;
}

Point centreOf(const Polygon& polygon) {
    Point sum{0, 0};
    for (const Point& point : polygon) {
        sum.x += point.x;
        sum.y += point.y;
    }
    auto count = static_cast<double>(std::max<std::size_t>(polygon.size(), 1));
    return Point{sum.x / count, sum.y / count};
}

// Whether part `one` is to be taken before `other`: larger, or as large and further up, then
// further left.
bool comesFirst(const Polygon& one, const Polygon& other) {
    double difference = areaOf(one) - areaOf(other);
    if (std::fabs(difference) > AREA_TOLERANCE) {
        return difference > 0;
    }
    Point oneCentre = centreOf(one);
    Point otherCentre = centreOf(other);
    if (std::fabs(oneCentre.y - otherCentre.y) > EDGE_TOLERANCE) {
        return oneCentre.y < otherCentre.y;
    }
    return oneCentre.x < otherCentre.x;
}

// The largest of the parts that the cuts leave.
Polygon largestPart(double width, double height, const std::vector<CutLine>& cuts) {
    std::vector<Polygon> parts{{{0, 0}, {width, 0}, {width, height}, {0, height}}};
    for (const CutLine& line : cuts) {
        std::vector<Polygon> split;
        for (const Polygon& part : parts) {
            for (double sign : {1.0, -1.0}) {
                Polygon side = partOn(part, line, sign);
                if (side.size() >= 3 && areaOf(side) > AREA_TOLERANCE) {
                    split.push_back(side);
                }
            }
        }
        parts = split;
    }
    return *std::min_element(parts.begin(), parts.end(), comesFirst);
}

// From where to where a convex polygon spans at height y.
struct Span {
    double left;
    double right;
};

Span spanAt(const Polygon& polygon, double y) {
    Span span{INFINITY, -INFINITY};
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point& from = polygon[i];
        const Point& to = polygon[(i + 1) % polygon.size()];
        if ((from.y - y) * (to.y - y) > 0) {
            continue;
        }
        double x =
            from.y == to.y ? from.x : from.x + (y - from.y) / (to.y - from.y) * (to.x - from.x);
        double otherX = from.y == to.y ? to.x : x;
        span.left = std::min({span.left, x, otherX});
        span.right = std::max({span.right, x, otherX});
    }
    return span;
}

// In a convex polygon, the rectangle from `top` to `bottom` is as wide as the narrower of its
// two edges' spans allow.
Rect rectBetween(const Polygon& polygon, double top, double bottom) {
    Span upper = spanAt(polygon, top);
    Span lower = spanAt(polygon, bottom);
    double left = std::max(upper.left, lower.left);
    double right = std::min(upper.right, lower.right);
    return Rect{left, top, std::max(0.0, right - left), bottom - top};
}

double areaOf(const Rect& rect) {
    return rect.width * rect.height;
}

Rect largestInPolygon(const Polygon& polygon) {
    auto [low, high] =
        std::minmax_element(polygon.begin(), polygon.end(),
                            [](const Point& one, const Point& other) { return one.y < other.y; });
    double first = low->y;
    double last = high->y;
    auto bestBottom = [&](double top) {
        return argMax([&](double bottom) { return areaOf(rectBetween(polygon, top, bottom)); }, top,
                      last);
    };
    double top =
        argMax([&](double top) { return areaOf(rectBetween(polygon, top, bestBottom(top))); },
               first, last);
    return rectBetween(polygon, top, bestBottom(top));
}

// On its edge or past it: a cut may be drawn beyond the label.
bool outsideInterior(double x, double y, double width, double height) {
    return x <= EDGE_TOLERANCE || x >= width - EDGE_TOLERANCE || y <= EDGE_TOLERANCE ||
           y >= height - EDGE_TOLERANCE;
}

Rect fromEdges(double left, double top, double right, double bottom) {
    return Rect{left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
}

Rect mirrored(const Rect& rect, bool acrossX, bool acrossY) {
    return Rect{acrossX ? -(rect.x + rect.width) : rect.x,
                acrossY ? -(rect.y + rect.height) : rect.y, rect.width, rect.height};
}

// From the area's top-left corner to a point on the circle's upper left quarter.
Rect pastCircleFromTopLeft(const Rect& area, const MarkedCircle& circle) {
    auto rectTo = [&](double angle) {
        return fromEdges(
            area.x, area.y,
            std::min(circle.x - circle.radius * std::cos(angle), area.x + area.width),
            std::min(circle.y - circle.radius * std::sin(angle), area.y + area.height));
    };
    // Clipped by the area's edges the area need not rise and fall once: sampled, then refined.
    constexpr int SAMPLES = 64;
    constexpr double STEP = M_PI / 2 / SAMPLES;
    int best = 0;
    for (int i = 1; i <= SAMPLES; ++i) {
        if (areaOf(rectTo(i * STEP)) > areaOf(rectTo(best * STEP))) {
            best = i;
        }
    }
    return rectTo(argMax([&](double angle) { return areaOf(rectTo(angle)); },
                         std::max(0.0, (best - 1) * STEP), std::min(M_PI / 2, (best + 1) * STEP)));
}

// The same from another corner: the area and circle mirrored so that it is the top-left one.
Rect pastCircleFrom(const Rect& area, const MarkedCircle& circle, bool right, bool bottom) {
    MarkedCircle turned{right ? -circle.x : circle.x, bottom ? -circle.y : circle.y, circle.radius};
    return mirrored(pastCircleFromTopLeft(mirrored(area, right, bottom), turned), right, bottom);
}

bool clearOf(const Rect& area, const MarkedCircle& circle) {
    double nearestX = std::clamp(circle.x, area.x, area.x + area.width);
    double nearestY = std::clamp(circle.y, area.y, area.y + area.height);
    return std::hypot(circle.x - nearestX, circle.y - nearestY) >= circle.radius;
}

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

// The rectangle's corner lies on the shrunk corner's arc, where it gives the most area.
Rect largestInRoundedRect(double width, double height, double radius, double margin) {
    double halfWidth = std::max(0.0, width / 2 - margin);
    double halfHeight = std::max(0.0, height / 2 - margin);
    double corner = std::min({std::max(0.0, radius - margin), halfWidth, halfHeight});
    auto cornerAt = [&](double angle) {
        return Point{halfWidth - corner + corner * std::cos(angle),
                     halfHeight - corner + corner * std::sin(angle)};
    };
    Point best = cornerAt(argMax(
        [&](double angle) {
            Point point = cornerAt(angle);
            return point.x * point.y;
        },
        0, M_PI / 2));
    return Rect{width / 2 - best.x, height / 2 - best.y, 2 * best.x, 2 * best.y};
}

// The corner of the label less the margin lies farther from the corner's centre than the
// radius.
bool cornersCutTheMargin(double radius, double margin) {
    return radius > 0 && std::sqrt(2.0) * std::max(0.0, radius - margin) > radius;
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

Rect largestBesideCuts(double width, double height, const std::vector<CutLine>& cuts,
                       double margin) {
    return shrunk(largestInPolygon(largestPart(width, height, cuts)), margin);
}

bool cutsAcross(const CutLine& line, double width, double height) {
    return outsideInterior(line.x1, line.y1, width, height) &&
           outsideInterior(line.x2, line.y2, width, height) &&
           std::hypot(line.x2 - line.x1, line.y2 - line.y1) > EDGE_TOLERANCE;
}

Rect clearOfCircle(const Rect& area, const MarkedCircle& circle) {
    if (clearOf(area, circle)) {
        return area;
    }
    double right = area.x + area.width;
    double bottom = area.y + area.height;
    // In the order a tie is settled: further up, then further left.
    const Rect candidates[] = {
        fromEdges(area.x, area.y, right, std::min(bottom, circle.y - circle.radius)),
        pastCircleFrom(area, circle, false, false),
        pastCircleFrom(area, circle, true, false),
        fromEdges(area.x, area.y, std::min(right, circle.x - circle.radius), bottom),
        fromEdges(std::max(area.x, circle.x + circle.radius), area.y, right, bottom),
        pastCircleFrom(area, circle, false, true),
        pastCircleFrom(area, circle, true, true),
        fromEdges(area.x, std::max(area.y, circle.y + circle.radius), right, bottom),
    };
    const Rect* best = &candidates[0];
    for (const Rect& candidate : candidates) {
        if (areaOf(candidate) > areaOf(*best) + AREA_TOLERANCE) {
            best = &candidate;
        }
    }
    return *best;
}

namespace {

Rect rectangleAreaOf(const LabelOutline& outline, double margin) {
    if (outline.cuts.empty() && cornersCutTheMargin(outline.cornerRadius, margin)) {
        return largestInRoundedRect(outline.width, outline.height, outline.cornerRadius, margin);
    }
    return largestBesideCuts(outline.width, outline.height, outline.cuts, margin);
}

} // namespace

// A hole keeps text a margin away, as the label's edge does.
Rect textAreaOf(const LabelOutline& outline, double margin) {
    if (outline.printableArea) {
        return shrunk(withinBox(*outline.printableArea, outline.width, outline.height), margin);
    }
    switch (outline.shape) {
    case LabelShape::round:
    case LabelShape::ellipse:
        return largestInEllipse(outline.width, outline.height, margin);
    case LabelShape::disc:
        return largestAboveHole(outline.width, outline.height, outline.radius, outline.holeRadius,
                                margin);
    default: {
        Rect area = rectangleAreaOf(outline, margin);
        for (const MarkedCircle& hole : outline.holes) {
            area = clearOfCircle(area, MarkedCircle{hole.x, hole.y, hole.radius + margin});
        }
        return area;
    }
    }
}
