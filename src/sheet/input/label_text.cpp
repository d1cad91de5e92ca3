#include "sheet/input/label_text.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <strings.h>

#include <glib.h>

#include "sheet/base/sheet_error.hpp"
#include "sheet/input/text_conversion.hpp"
#include "sheet/input/utf8_check.hpp"

namespace {

constexpr int LINES_PER_LABEL = 6;
constexpr int FIRST_TEXT_LINE = 1;
constexpr int LAST_TEXT_LINE = 3;
// Far more than any label can show, in the file and as UTF-8: what is past it is refused
// before it costs memory or time.
constexpr std::size_t LONGEST_LINE = 64 * 1024;
constexpr std::size_t LONGEST_LABEL = 64 * 1024;
constexpr std::size_t MOST_LABEL_LINES = 200;
// The lines of a label's bits in leftOut. Only a six-line group leaves out lines inside it.
constexpr long MOST_NOTED_LEFT_OUT = 64;

enum class LineEnd { crlf, lf, cr, none };

[[noreturn]] void failOnLongLine(LabelReader& reader);

// One line into the reader's line buffer, and how it ended; nothing when no byte is left.
std::optional<LineEnd> readRawLine(LabelReader& reader) {
    int c = getc_unlocked(reader.input);
    if (c == EOF) {
        return std::nullopt;
    }
    reader.line.clear();
    LineEnd end = LineEnd::none;
    for (; c != EOF; c = getc_unlocked(reader.input)) {
        if (c == '\n') {
            end = LineEnd::lf;
            break;
        }
        if (c == '\r') {
            int next = getc_unlocked(reader.input);
            if (next != '\n' && next != EOF) {
                ungetc(next, reader.input);
            }
            end = next == '\n' ? LineEnd::crlf : LineEnd::cr;
            break;
        }
        if (reader.line.size() == LONGEST_LINE) {
            failOnLongLine(reader);
        }
        reader.line += static_cast<char>(c);
    }
    ++reader.linesRead;
    return end;
}

bool atEnd(LabelReader& reader) {
    int c = getc_unlocked(reader.input);
    if (c == EOF) {
        return true;
    }
    ungetc(c, reader.input);
    return false;
}

[[noreturn]] void failAtLine(const LabelReader& reader, const std::string& what) {
    throw SheetError{BAD_INPUT, reader.fileName,
                     "line " + std::to_string(reader.linesRead) + " (label " +
                         std::to_string(reader.labelsRead + 1) + "): " + what};
}

[[noreturn]] void failOnLongLine(LabelReader& reader) {
    ++reader.linesRead; // the line is not read to its end
    failAtLine(reader, "the line is longer than any label can show (more than " +
                           std::to_string(LONGEST_LINE) + " bytes)");
}

std::string hexByte(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// Control characters would print as nothing or as boxes of the font's own choosing; the
// replacement character shows plainly that the label holds something that is not text.
std::string withControlsReplaced(const std::string& text) {
    std::string shown;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x20 || byte == 0x7F ? std::string("\xEF\xBF\xBD") : std::string(1, c);
    }
    return shown;
}

std::string withoutTrailingBlanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

bool isPrintableAscii(const std::string& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= ' ' && c < 0x7F; });
}

// Whether the encoding writes the printable ASCII characters as ASCII does, as the code
// pages of user files do: then a line of them needs no conversion.
bool encodingKeepsAscii(iconv_t decoder) {
    std::string ascii;
    for (char c = ' '; c < 0x7F; ++c) {
        ascii += c;
    }
    std::string text(ascii.size() * 4, '\0');
    char* in = ascii.data();
    std::size_t inLeft = ascii.size();
    char* out = text.data();
    std::size_t outLeft = text.size();
    bool converted = iconv(decoder, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
    iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    text.resize(text.size() - outLeft);
    return converted && text == ascii;
}

[[noreturn]] void failOnByte(const LabelReader& reader, const std::string& bytes,
                             const ConversionFault& fault) {
    std::string what = fault.what.empty() ? "" : " (" + fault.what + ")";
    failAtLine(reader, "byte " + hexByte(static_cast<unsigned char>(bytes[fault.column - 1])) +
                           " at column " + std::to_string(fault.column) + " is not text in " +
                           reader.reading.encoding + what);
}

// A UTF-8 file may start with a byte-order mark, which is no part of the text. Any other
// mark, or a UTF-8 one in a file read in another encoding, would print as text.
std::string withoutByteOrderMark(const LabelReader& reader, const std::string& bytes,
                                 std::string text) {
    bool markInFile = startsWithByteOrderMark(bytes);
    bool markInText = startsWithByteOrderMark(text);
    if (markInFile && markInText) {
        return text.substr(3);
    }
    if (markInFile) {
        failAtLine(reader, "the file starts with a UTF-8 byte-order mark, but is read as " +
                               reader.reading.encoding + " (see --encoding)");
    }
    if (markInText) {
        failAtLine(reader, "the file starts with a byte-order mark, which is not label text");
    }
    return text;
}

// A line with bytes beyond ASCII tells UTF-8 from CP437: one that is not UTF-8 settles it.
void watchForUtf8(LabelReader& reader, const std::string& bytes) {
    if (!reader.readAsCp437 || reader.utf8Look == Utf8Look::notUtf8 ||
        std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return;
    }
    reader.utf8Look = utf8Fault(bytes) ? Utf8Look::notUtf8 : Utf8Look::utf8;
}

bool isCp437(const std::string& encoding) {
    return strcasecmp(encoding.c_str(), "CP437") == 0 ||
           strcasecmp(encoding.c_str(), "IBM437") == 0;
}

// ASCII's letters in capitals, in place: most label text is ASCII alone.
void inAsciiCapitals(std::string& text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
}

// Capitals by Unicode's own rules, the same in every locale: the program never takes the
// environment's (setlocale), so GLib's Turkish and Lithuanian rules never apply. ß is SS.
std::string inCapitals(const std::string& text) {
    gchar* capitals = g_utf8_strup(text.c_str(), static_cast<gssize>(text.size()));
    std::string result(capitals);
    g_free(capitals);
    return result;
}

std::string decoded(LabelReader& reader, const std::string& bytes) {
    if (reader.keepsAscii && isPrintableAscii(bytes)) {
        std::string text = withoutTrailingBlanks(bytes);
        if (reader.reading.uppercase) {
            inAsciiCapitals(text);
        }
        return text;
    }
    watchForUtf8(reader, bytes);
    Conversion conversion = convertedToUtf8(reader.decoder, bytes, LONGEST_LINE);
    if (conversion.fault) {
        failOnByte(reader, bytes, *conversion.fault);
    }
    if (conversion.tooLong) {
        failAtLine(reader, "the line is longer than any label can show (more than " +
                               std::to_string(LONGEST_LINE) + " bytes as UTF-8)");
    }
    if (reader.linesRead == 1) {
        conversion.text = withoutByteOrderMark(reader, bytes, std::move(conversion.text));
    }
    std::string text = withoutTrailingBlanks(withControlsReplaced(conversion.text));
    if (reader.reading.uppercase) {
        return inCapitals(text);
    }
    return text;
}

// A run of lines has no end in itself; it ends where no label could show it.
void requireShowable(const LabelReader& reader, const Label& label) {
    std::size_t size = 0;
    for (const std::string& line : label.lines) { // checked at each line, so never many
        size += line.size();
    }
    if (size > LONGEST_LABEL || label.lines.size() > MOST_LABEL_LINES) {
        failAtLine(reader, "the label is longer than any label can show (more than " +
                               std::to_string(MOST_LABEL_LINES) + " lines or " +
                               std::to_string(LONGEST_LABEL) + " bytes)");
    }
}

// A file not in tagsmith's layout may still be a label file of another program.
[[noreturn]] void failOffLayout(const LabelReader& reader, const std::string& what) {
    failAtLine(reader, what + " (--lenient reads files in other layouts)");
}

// The line of a six-line group, checked against the layout tagsmith writes.
std::string strictLine(LabelReader& reader, int place) {
    std::optional<LineEnd> end = readRawLine(reader);
    if (!end) {
        failOffLayout(reader, "the file ends inside this label: it is cut short");
    }
    switch (*end) {
    case LineEnd::none:
        failOffLayout(reader, "the last line has no line end: the file is cut short");
    case LineEnd::lf:
        failOffLayout(reader, "the line ends in LF alone, not CR LF");
    case LineEnd::cr:
        failOffLayout(reader, "the line ends in CR alone, not CR LF");
    case LineEnd::crlf:
        break;
    }
    std::string text = decoded(reader, reader.line);
    bool isTextLine = place >= FIRST_TEXT_LINE && place <= LAST_TEXT_LINE;
    if (!isTextLine && !text.empty()) {
        failOffLayout(reader, "this line of the label should be empty: a field of the label "
                              "file holds a line end");
    }
    return text;
}

std::optional<Label> nextStrictLabel(LabelReader& reader) {
    if (atEnd(reader)) {
        return std::nullopt;
    }
    Label label{reader.labelsRead + 1, reader.linesRead + 1 + FIRST_TEXT_LINE, {}, 0};
    for (int place = 0; place < LINES_PER_LABEL; ++place) {
        std::string text = strictLine(reader, place);
        if (place >= FIRST_TEXT_LINE && place <= LAST_TEXT_LINE) {
            label.lines.push_back(text);
        }
    }
    return label;
}

// Lenient: a label is a run of lines with text, whatever ends them.
std::optional<Label> nextLenientLabel(LabelReader& reader) {
    Label label{reader.labelsRead + 1, 0, {}, 0};
    while (readRawLine(reader)) {
        std::string text = decoded(reader, reader.line);
        if (!text.empty()) {
            if (label.lines.empty()) {
                label.firstLine = reader.linesRead;
            }
            label.lines.push_back(text);
            requireShowable(reader, label);
        } else if (!label.lines.empty()) {
            break;
        }
    }
    if (label.lines.empty()) {
        return std::nullopt;
    }
    return label;
}

// Empty lines around the text would take room from it and move it off the centre; inside
// it, they are an empty field (a missing street), unless the user wants them kept. The lines
// left out are noted, so that the others keep their lines of the file.
void makeBlock(Label& label, bool keepEmptyLines) {
    std::vector<std::string>& lines = label.lines;
    auto isEmpty = [](const std::string& line) { return line.empty(); };
    auto first = std::find_if_not(lines.begin(), lines.end(), isEmpty) - lines.begin();
    auto end = lines.rend() - std::find_if_not(lines.rbegin(), lines.rend(), isEmpty);
    std::size_t kept = 0;
    for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(lines.size()); ++i) {
        if (i >= first && i < end && (keepEmptyLines || !lines[i].empty())) {
            if (static_cast<std::ptrdiff_t>(kept) != i) {
                lines[kept] = std::move(lines[i]);
            }
            ++kept;
        } else if (i < MOST_NOTED_LEFT_OUT) {
            label.leftOut |= 1UL << i;
        }
    }
    lines.resize(kept);
}

} // namespace

LabelReader::LabelReader(std::FILE* input, const std::string& fileName, const LabelReading& reading)
    : input(input), fileName(fileName), reading(reading),
      decoder(iconv_open("UTF-8", reading.encoding.c_str())) {
    if (decoder == reinterpret_cast<iconv_t>(-1) && errno == EINVAL) {
        throw SheetError{BAD_INPUT, "--encoding", "unknown encoding '" + reading.encoding + "'"};
    }
    if (decoder == reinterpret_cast<iconv_t>(-1)) {
        throw SheetError{BAD_INPUT, "--encoding",
                         "'" + reading.encoding + "' cannot be used: " + std::strerror(errno)};
    }
    keepsAscii = encodingKeepsAscii(decoder);
    readAsCp437 = isCp437(reading.encoding);
}

LabelReader::~LabelReader() {
    iconv_close(decoder);
}

std::optional<Label> nextLabel(LabelReader& reader) {
    std::optional<Label> label =
        reader.reading.lenient ? nextLenientLabel(reader) : nextStrictLabel(reader);
    if (label) {
        ++reader.labelsRead;
        makeBlock(*label, reader.reading.keepEmptyLines);
    }
    // A read error looks like the end of the file to the reader; it must not pass as one.
    if (std::ferror(reader.input)) {
        throw SheetError{BAD_INPUT, reader.fileName, "cannot be read"};
    }
    return label;
}

bool looksLikeUtf8(const LabelReader& reader) {
    return reader.utf8Look == Utf8Look::utf8;
}

long fileLineOf(const Label& label, std::size_t index) {
    long line = label.firstLine;
    for (std::size_t kept = 0;; ++line) {
        bool noted = line - label.firstLine < MOST_NOTED_LEFT_OUT;
        if (!noted || (label.leftOut & 1UL << (line - label.firstLine)) == 0) {
            if (kept == index) {
                return line;
            }
            ++kept;
        }
    }
}
