#include "sheet/typesetting/wrapping.hpp"

#include <algorithm>
#include <cctype>

namespace {

// Halvings of the range between the least and the largest size. The size found is then made
// exact by measuring the broken lines as they are drawn.
constexpr int SIZE_STEPS = 24;

// A word of a line, between spaces, with its width per point of size.
struct Word {
    std::size_t start;
    std::size_t end;
    double width;
};

// A line's widths per point of size: the whole line, each word, and one space.
struct LineWidths {
    double whole = 0;
    double space = 0;
    std::vector<Word> words;
};

struct Wrapping {
    std::vector<std::string> lines;
    long broken = 0;
};

double widthOf(TextFitter& fitter, const std::string& text) {
    return measureLabel(fitter, {text}).width / fitter.largestSize;
}

LineWidths widthsOf(TextFitter& fitter, const std::string& line, double space) {
    LineWidths widths{widthOf(fitter, line), space, {}};
    std::size_t at = 0;
    while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
        std::size_t end = std::min(line.find(' ', at), line.size());
        widths.words.push_back(Word{at, end, widthOf(fitter, line.substr(at, end - at))});
        at = end;
    }
    return widths;
}

// The line broken greedily into pieces of at most `across` (in points per point of size),
// added to `lines`; false when a word alone is wider.
bool breakLine(const std::string& line, const LineWidths& widths, double across,
               std::vector<std::string>& lines) {
    const std::vector<Word>& words = widths.words;
    std::size_t first = 0;
    while (first < words.size()) {
        double width = words[first].width;
        if (width > across) {
            return false;
        }
        std::size_t last = first;
        while (last + 1 < words.size()) {
            const Word& next = words[last + 1];
            double longer = width +
                            static_cast<double>(next.start - words[last].end) * widths.space +
                            next.width;
            if (longer > across) {
                break;
            }
            width = longer;
            ++last;
        }
        lines.push_back(line.substr(words[first].start, words[last].end - words[first].start));
        first = last + 1;
    }
    return true;
}

// The lines at `size` in `area`, those too long broken, the line `keep` never; nothing when
// they do not fit so.
std::optional<Wrapping> wrapAt(const std::vector<std::string>& lines,
                               const std::vector<LineWidths>& widths, const Rect& area, double size,
                               double lineHeight, long keep) {
    double across = area.width / size;
    Wrapping wrapping;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (widths[i].whole <= across) {
            wrapping.lines.push_back(lines[i]);
            continue;
        }
        if (static_cast<long>(i) == keep ||
            !breakLine(lines[i], widths[i], across, wrapping.lines)) {
            return std::nullopt;
        }
        ++wrapping.broken;
    }
    if (static_cast<double>(wrapping.lines.size()) * lineHeight * size > area.height) {
        return std::nullopt;
    }
    return wrapping;
}

// The line with the postal code: the last that holds a digit, or -1.
long postalCodeLine(const std::vector<std::string>& lines) {
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (std::any_of(lines[i].begin(), lines[i].end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

struct WrapInput {
    const std::vector<std::string>& lines;
    std::vector<LineWidths> widths;
    double largest;
};

// The largest size in one orientation at which the lines fit broken, found by halving the
// range, then measured exactly.
std::optional<WrappedSetting> wrappedIn(TextFitter& fitter, const WrapInput& input,
                                        const Rect& area, bool turned, long keep) {
    double lineHeight = fitter.font.lineHeight;
    auto wrapped = [&](double size) {
        return wrapAt(input.lines, input.widths, area, size, lineHeight, keep);
    };
    double low = fitter.leastSize;
    double high = input.largest;
    if (!wrapped(low)) {
        return std::nullopt;
    }
    if (wrapped(high)) {
        low = high;
    }
    for (int step = 0; step < SIZE_STEPS && low < high; ++step) {
        double middle = (low + high) / 2;
        (wrapped(middle) ? low : high) = middle;
    }
    Wrapping wrapping = *wrapped(low);
    MeasuredLabel text = measureLabel(fitter, wrapping.lines);
    TextFit fit = fitText(text, area, fitter.leastSize);
    if (fit.clipped) {
        return std::nullopt;
    }
    fit.fontSize = std::min(fit.fontSize, input.largest);
    fit.turned = turned;
    return WrappedSetting{std::move(text), fit, wrapping.broken};
}

bool betterThan(const WrappedSetting& one, const WrappedSetting& other, bool roll) {
    if (one.fit.fontSize != other.fit.fontSize) {
        return one.fit.fontSize > other.fit.fontSize;
    }
    if (one.brokenLines != other.brokenLines) {
        return one.brokenLines < other.brokenLines;
    }
    return one.fit.turned == roll;
}

void keepBetter(std::optional<WrappedSetting>& best, std::optional<WrappedSetting> candidate,
                bool roll) {
    if (candidate && (!best || betterThan(*candidate, *best, roll))) {
        best = std::move(candidate);
    }
}

// The best wrapped setting of the orientations the turning allows, keeping line `keep` whole.
std::optional<WrappedSetting> bestWrapped(TextFitter& fitter, const WrapInput& input,
                                          const Rect& area, const TurnChoice& choice, long keep) {
    std::optional<WrappedSetting> best;
    if (choice.turn != Turn::always) {
        keepBetter(best, wrappedIn(fitter, input, area, false, keep), choice.roll);
    }
    if (triesTurned(area, choice.turn)) {
        keepBetter(best, wrappedIn(fitter, input, turnedArea(area), true, keep), choice.roll);
    }
    return best;
}

} // namespace

std::optional<WrappedSetting> wrappedSetting(TextFitter& fitter,
                                             const std::vector<std::string>& lines,
                                             const Rect& area, const TurnChoice& choice,
                                             double largest) {
    WrapInput input{lines, {}, largest};
    double space = widthOf(fitter, " ");
    for (const std::string& line : lines) {
        input.widths.push_back(widthsOf(fitter, line, space));
    }
    long postal = postalCodeLine(lines);
    if (postal >= 0) {
        if (auto kept = bestWrapped(fitter, input, area, choice, postal)) {
            return kept;
        }
    }
    return bestWrapped(fitter, input, area, choice, -1);
}
