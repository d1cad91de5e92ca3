/*
 * Turns the command line into an Options value and supplies the texts and default file name that
 * go with it. Parsing has two steps: getopt_long walks the words while each option is stored, then
 * whatever depends on several options together is settled, so that their order on the command line
 * does not matter there. A bad value throws a SheetError at once, so a caller never gets half-read
 * options. The default name is worked out from the finished options, after the format is known.
 */
#include "sheet/options.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <getopt.h>
#include <strings.h>
#include <utility>

#include "sheet/base/lengths.hpp"
#include "sheet/base/sheet_error.hpp"

namespace {

enum LongOnly {
    // Codes start above the range of a character, so none can be mistaken for a short option's
    // letter. The naming of refused options relies on this too.
    TEMPLATES = 256,
    LIST_TEMPLATES,
    LENIENT,
    START,
    OFFSET,
    OUTLINE,
    COPIES,
    MAX_FONT_SIZE,
    KEEP_EMPTY_LINES,
    STRICT,
    SAME_SIZE,
    FONT,
    MARGIN,
    TEST_PAGE,
    SCALE,
    FORMAT,
    TURN,
    UPPERCASE,
    MIN_FONT_SIZE,
    CLIP,
    NO_WRAP,
    PRINTER,
    PRINT,
    PRINT_OPTIONS,
};

// The leading colon makes getopt return ':' for a missing value and '?' for other refusals. A
// letter followed by a colon takes a value, so -o, -t and -e do while -h and -V do not.
const char SHORT_OPTIONS[] = ":o:t:e:hV";

// With a null flag, getopt_long returns the last field as the code. Long options that have a short
// form share its letter, so both end in the same case of readOption. The row of zeros ends the
// table and must stay last.
const option LONG_OPTIONS[] = {
    {"output", required_argument, nullptr, 'o'},
    {"format", required_argument, nullptr, FORMAT},
    {"template", required_argument, nullptr, 't'},
    {"templates", required_argument, nullptr, TEMPLATES},
    {"list-templates", no_argument, nullptr, LIST_TEMPLATES},
    {"encoding", required_argument, nullptr, 'e'},
    {"lenient", no_argument, nullptr, LENIENT},
    {"start", required_argument, nullptr, START},
    {"offset", required_argument, nullptr, OFFSET},
    {"outline", no_argument, nullptr, OUTLINE},
    {"copies", required_argument, nullptr, COPIES},
    {"max-font-size", required_argument, nullptr, MAX_FONT_SIZE},
    {"keep-empty-lines", no_argument, nullptr, KEEP_EMPTY_LINES},
    {"strict", no_argument, nullptr, STRICT},
    {"same-size", no_argument, nullptr, SAME_SIZE},
    {"font", required_argument, nullptr, FONT},
    {"margin", required_argument, nullptr, MARGIN},
    {"test-page", no_argument, nullptr, TEST_PAGE},
    {"scale", required_argument, nullptr, SCALE},
    {"turn", required_argument, nullptr, TURN},
    {"uppercase", no_argument, nullptr, UPPERCASE},
    {"min-font-size", required_argument, nullptr, MIN_FONT_SIZE},
    {"clip", no_argument, nullptr, CLIP},
    {"no-wrap", no_argument, nullptr, NO_WRAP},
    {"printer", required_argument, nullptr, PRINTER},
    {"print", no_argument, nullptr, PRINT},
    {"print-options", no_argument, nullptr, PRINT_OPTIONS},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// Every caller relies on this not returning: the functions that look up a name have no return
// after their last refusal.
[[noreturn]] void refuse(const std::string& option, const std::string& what) {
    throw SheetError{BAD_INPUT, option, what + " (see tagsmith-sheet --help)"};
}

long wholeNumber(const std::string& option, const char* text, long smallest, long largest) {
    char* end = nullptr;
    // strtol tells of overflow only through errno and does not clear it, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    long number = std::strtol(text, &end, 10);
    // An end at the start means no digits, as with an empty value; an end before the terminator
    // means something follows them. For "3.5" the reading stops at the point, so it is refused
    // rather than taken as 3.
    if (end == text || *end != '\0' || errno != 0 || number < smallest || number > largest) {
        refuse(option, std::string("'") + text + "' is not a whole number from " +
                           std::to_string(smallest) + " to " + std::to_string(largest));
    }
    return number;
}

// One half of --offset, in points. A number without a unit is refused here, unlike a font size,
// where it counts as points.
double offsetPart(const std::string& text) {
    std::optional<double> points = parseLength(text, BareNumber::refused);
    if (!points) {
        refuse("--offset", "'" + text + "' is not a length with a unit (mm, in, pt)");
    }
    // The limit holds in both directions, so the sign is dropped for the test only: -2mm is about
    // -5.67 points and is returned as such.
    if (std::fabs(*points) > LARGEST_OFFSET) {
        refuse("--offset", "'" + text + "' is more than an inch");
    }
    return *points;
}

// The two halves of an option's X,Y, refused with an example of its own.
std::pair<std::string, std::string> pairOf(const char* option, const std::string& text,
                                           const char* example) {
    // Only the first comma splits, so "1,2,3" gives "1" and "2,3". A further comma is left to the
    // reader of the second half; for a scale, the number stops there and the value is refused.
    std::size_t comma = text.find(',');
    if (comma == std::string::npos) {
        refuse(option, "'" + text + "' is not X,Y (for instance " + example + ")");
    }
    return {text.substr(0, comma), text.substr(comma + 1)};
}

void readOffset(Options& options, const std::string& text) {
    auto [x, y] = pairOf("--offset", text, "1.5mm,-2mm");
    options.offsetX = offsetPart(x);
    options.offsetY = offsetPart(y);
}

// A factor as the help and the messages show it.
std::string factorInMessages(double factor) {
    char text[32];
    // %g leaves out trailing zeros, so a factor of 1.5 shows as 1.5 where std::to_string would
    // give 1.500000.
    std::snprintf(text, sizeof text, "%g", factor);
    return text;
}

double scalePart(const std::string& text) {
    double number = 0;
    // from_chars takes a point as the decimal sign whatever the locale, and skips neither leading
    // spaces nor a plus sign. It also reports where it stopped, so that trailing characters can be
    // refused.
    auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || rest != text.data() + text.size() || number < SMALLEST_SCALE ||
        number > LARGEST_SCALE) {
        refuse("--scale", "'" + text + "' is not a factor from " +
                              factorInMessages(SMALLEST_SCALE) + " to " +
                              factorInMessages(LARGEST_SCALE));
    }
    return number;
}

void readScale(Options& options, const std::string& text) {
    auto [x, y] = pairOf("--scale", text, "1.004,0.997");
    options.scaleX = scalePart(x);
    options.scaleY = scalePart(y);
}

// Zero is accepted and lets the text reach the label's edge; a negative margin is refused, though
// a negative offset is not.
double margin(const std::string& text) {
    std::optional<double> points = parseLength(text, BareNumber::refused);
    if (!points || *points < 0 || *points > LARGEST_MARGIN) {
        refuse("--margin", "'" + text + "' is not a length from 0 to 1in with a unit (mm, in, pt)");
    }
    return *points;
}

// Serves both the largest and the least size, so the option's name is passed in for the message. A
// bare number counts as points: 12 and 12pt mean the same.
double fontSize(const char* option, const char* text) {
    std::optional<double> points = parseLength(text, BareNumber::points);
    if (!points || *points < SMALLEST_FONT_SIZE || *points > LARGEST_FONT_SIZE) {
        refuse(option, std::string("'") + text + "' is not a size from " +
                           sizeInMessages(SMALLEST_FONT_SIZE) + " to " +
                           sizeInMessages(LARGEST_FONT_SIZE) + " pt");
    }
    return *points;
}

// The post's least size unless asked otherwise, never above the largest.
void settleLeastSize(Options& options) {
    // Needs the final largest size, so it runs after all options are read: --max-font-size may
    // come after --min-font-size.
    if (!options.minFontSize) {
        // A largest size below the post's least lowers the default instead of being refused. If
        // the post's least were 10, --max-font-size 8 would make both sizes 8.
        options.leastFontSize = std::min(POSTAL_LEAST_SIZE, options.maxFontSize);
        return;
    }
    // Only a least size the user gave can contradict the largest; equal sizes are accepted and
    // leave a single size to set at.
    if (*options.minFontSize > options.maxFontSize) {
        refuse("--min-font-size",
               sizeInMessages(*options.minFontSize) + " pt is above the largest size, " +
                   sizeInMessages(options.maxFontSize) + " pt (--max-font-size)");
    }
    options.leastFontSize = *options.minFontSize;
}

PageFormat formatNamed(const char* text) {
    if (strcasecmp(text, "pdf") == 0) {
        return PageFormat::pdf;
    }
    if (strcasecmp(text, "ps") == 0) {
        return PageFormat::postscript;
    }
    refuse("--format", std::string("'") + text + "' is not pdf or ps");
}

Turn turnNamed(const char* text) {
    if (strcasecmp(text, "auto") == 0) {
        return Turn::automatic;
    }
    if (strcasecmp(text, "never") == 0) {
        return Turn::never;
    }
    if (strcasecmp(text, "always") == 0) {
        return Turn::always;
    }
    refuse("--turn", std::string("'") + text + "' is not auto, never or always");
}

// The length is compared first, because otherwise the start of the tail would lie before the text.
// Case does not matter, so "SHEET.PS" ends in ".ps".
bool endsWithIgnoringCase(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           strcasecmp(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

// Without --format the name's ending decides: PostScript for .ps, PDF for any other, but
// for the endings of formats a user could expect from it and would not get.
PageFormat formatOfName(const std::string& name) {
    if (endsWithIgnoringCase(name, ".ps")) {
        return PageFormat::postscript;
    }
    for (const char* other : {".eps", ".svg", ".png"}) {
        if (endsWithIgnoringCase(name, other)) {
            // Cut from the name itself, so the message shows the ending in the user's own
            // capitals.
            std::string ending = name.substr(name.size() - std::strlen(other));
            throw SheetError{BAD_INPUT, name,
                             "ends in " + ending +
                                 ", a format not written; choose PDF or PostScript with "
                                 "--format pdf or --format ps"};
        }
    }
    // Also the answer for an empty name, when no output was given, and for "-", standard output.
    return PageFormat::pdf;
}

// An option can be given an empty value, as in --output=, which getopt accepts. It is refused here
// because an empty field elsewhere stands for an option not given.
std::string nonEmpty(const std::string& option, const char* text) {
    if (*text == '\0') {
        refuse(option, "needs a value that is not empty");
    }
    return text;
}

// Stores one option as getopt reports it; a later use of the same option replaces the earlier
// value. The value has meaning only for options whose table row requires an argument, so only
// their cases may read it.
void readOption(Options& options, int code, const char* value) {
    switch (code) {
    case 'o':
        options.output = nonEmpty("--output", value);
        break;
    case FORMAT:
        // Kept apart from the final format, so that parseOptions can tell a format asked for from
        // one still to be taken from the file name.
        options.chosenFormat = formatNamed(value);
        break;
    case TURN:
        options.turn = turnNamed(value);
        break;
    case 't':
        options.templateName = nonEmpty("--template", value);
        break;
    case TEMPLATES:
        options.templatesFolder = nonEmpty("--templates", value);
        break;
    case LIST_TEMPLATES:
        options.listTemplates = true;
        break;
    case 'e':
        options.encoding = nonEmpty("--encoding", value);
        break;
    case LENIENT:
        options.lenient = true;
        break;
    case START:
        // A general limit only; whether the chosen sheet has that many labels is checked once its
        // template is loaded.
        options.start = wholeNumber("--start", value, 1, LAST_START);
        break;
    case OFFSET:
        readOffset(options, value);
        break;
    case OUTLINE:
        options.outline = true;
        break;
    case COPIES:
        options.copies = wholeNumber("--copies", value, 1, MOST_COPIES);
        break;
    case MAX_FONT_SIZE:
        options.maxFontSize = fontSize("--max-font-size", value);
        break;
    case MIN_FONT_SIZE:
        // Stored apart from the least size in use, which settleLeastSize fills in once the largest
        // size is certain.
        options.minFontSize = fontSize("--min-font-size", value);
        break;
    case CLIP:
        options.clip = true;
        break;
    case NO_WRAP:
        options.wrap = false;
        break;
    case KEEP_EMPTY_LINES:
        options.keepEmptyLines = true;
        break;
    case UPPERCASE:
        options.uppercase = true;
        break;
    case STRICT:
        // Has no field of its own: it takes back an earlier --clip, so --clip --strict ends strict
        // and --strict --clip ends clipped.
        options.clip = false;
        break;
    case SAME_SIZE:
        options.sameSize = true;
        break;
    case FONT:
        options.font = nonEmpty("--font", value);
        break;
    case MARGIN:
        options.margin = margin(value);
        break;
    case TEST_PAGE:
        options.testPage = true;
        break;
    case SCALE:
        readScale(options, value);
        break;
    case PRINTER:
        options.printer = nonEmpty("--printer", value);
        // Naming a queue is enough to ask for printing. --print leaves the queue's name alone, so
        // the two options may be given together in either order.
        options.printing = true;
        break;
    case PRINT:
        options.printing = true;
        break;
    case PRINT_OPTIONS:
        options.printOptions = true;
        break;
    case 'h':
        options.help = true;
        break;
    case 'V':
        options.version = true;
        break;
    }
}

// Judges the words left over once the options are read, by the mode they chose. Help and version
// come first and accept any words, so that asking for them is not refused over an operand.
void readOperands(Options& options, int count, char** operands) {
    if (options.help || options.version) {
        return;
    }
    if (count > 1) {
        // Names the second word, the first one too many. This precedes the modes below, so a
        // listing also takes at most one word.
        refuse(operands[1], "one label file only");
    }
    if (options.listTemplates) {
        // --list-templates takes no argument in the table, so the text to look for arrives as an
        // operand; without one it is empty.
        options.listText = count == 1 ? operands[0] : "";
        return;
    }
    if (options.testPage) {
        if (count == 1) {
            refuse(operands[0], "--test-page takes no label file");
        }
        return;
    }
    if (options.printOptions) {
        if (count == 1) {
            refuse(operands[0], "--print-options takes no label file");
        }
        return;
    }
    if (count == 0) {
        refuse("LABEL-FILE", "no label file given");
    }
    options.labelFile = nonEmpty("LABEL-FILE", operands[0]);
}

// A printed document goes to the queue, not to standard output; the options alone are
// no document.
void checkPrinting(const Options& options) {
    // Only standard output is refused with printing; a named file may go with it, and the document
    // is then both written and printed.
    if (options.printing && options.output == "-") {
        refuse("--output", "'-' cannot go with --printer or --print");
    }
    if (options.printOptions && !options.output.empty()) {
        refuse("--output", "--print-options writes no document");
    }
}

bool isShortOption(int code) {
    // Zero is ruled out because strchr would find the string's terminator, and the colon because
    // it marks arguments in that string and is no option.
    return code > 0 && code < 256 && code != ':' && std::strchr(SHORT_OPTIONS, code) != nullptr;
}

// The option getopt refused, as the user wrote it. A short one may sit inside a group
// ("-xo"), where the word getopt has passed is not its own, so it is named by its letter.
// A long one is always a word of its own, the last one passed.
std::string optionAsTyped(int code, char** argv) {
    // getopt has moved past a long option's word when it refuses it, so that word is the one
    // before optind. Within an unfinished group such as "-xo" it is still an earlier word.
    std::string word = argv[optind - 1];
    bool isLong = word.rfind("--", 0) == 0;
    // A long option is at fault in four cases: an unknown name leaves optopt at 0; a code from 256
    // up has no letter; a known letter with '?' comes from a long form given a value it does not
    // take, as in --help=x; and a missing value after a word with two dashes, as in --output,
    // reports the letter 'o'.
    bool aboutLong = optopt == 0 || optopt >= 256 || (code == '?' && isShortOption(optopt)) ||
                     (code == ':' && isLong);
    if (aboutLong) {
        return word;
    }
    return std::string("-") + static_cast<char>(optopt);
}

} // namespace

// The steps after the loop keep to an order: the operands are read first, and the printing check
// comes before the format is chosen from the output name.
Options parseOptions(int argc, char** argv) {
    Options options;
    opterr = 0; // messages of our own form
    // getopt keeps its place in a global, so it is set back to the first word after the program's
    // name.
    optind = 1;
    int code = 0;
    while ((code = getopt_long(argc, argv, SHORT_OPTIONS, LONG_OPTIONS, nullptr)) != -1) {
        std::string given = code == '?' || code == ':' ? optionAsTyped(code, argv) : "";
        if (code == '?') {
            refuse(given, "unknown option");
        }
        if (code == ':') {
            refuse(given, "needs a value");
        }
        readOption(options, code, optarg);
    }
    // optind now stands at the first operand, as GNU getopt_long moves operands behind the
    // options. For "tagsmith-sheet labels.txt -o a.pdf", argc is 4 and optind 3, which leaves one
    // operand.
    readOperands(options, argc - optind, argv + optind);
    settleLeastSize(options);
    checkPrinting(options);
    // A format asked for wins over the name, so --format pdf with a name ending in .ps gives PDF,
    // and an ending such as .svg is then not refused.
    if (options.chosenFormat) {
        options.format = *options.chosenFormat;
    } else if (!options.help && !options.version && !options.listTemplates) {
        // Help, version and listing write no document, so the output name's ending is not judged
        // for them.
        options.format = formatOfName(options.output);
    }
    return options;
}

// Limits and defaults are put in from the constants that the parsing uses, so the help follows
// when one changes. The lines are broken by hand, so a longer value may need a new break.
std::string helpText() {
    // Shown in quotes because a name made of brand and part has to be quoted in a shell when it
    // contains a space.
    std::string quotedTemplate = std::string("\"") + DEFAULT_TEMPLATE + "\"";
    std::string sizes = sizeInMessages(SMALLEST_FONT_SIZE) + " to " +
                        sizeInMessages(LARGEST_FONT_SIZE) + ", default " +
                        sizeInMessages(DEFAULT_MAX_FONT_SIZE);
    return std::string() +
           "Usage: tagsmith-sheet [OPTION]... LABEL-FILE\n"
           "       tagsmith-sheet --test-page [OPTION]...\n"
           "       tagsmith-sheet --list-templates [TEXT]\n"
           "       tagsmith-sheet --print-options [OPTION]...\n"
           "Sets the labels of a tagsmith label file on sheets of labels, as PDF or PostScript.\n"
           "\n"
           "  -o, --output FILE      write FILE (\"-\": standard output); default: LABEL-FILE\n"
           "                         with the format's extension\n"
           "      --format pdf|ps    the format, whatever FILE's name (default: PostScript\n"
           "                         when FILE ends in .ps, else PDF)\n"
           "  -t, --template NAME    the label sheet, brand and part (default " +
           quotedTemplate +
           ")\n"
           "      --templates DIR    read the templates from DIR (default\n"
           "                         " TAGSMITH_TEMPLATES_DIR ")\n"
           "      --list-templates   list the sheets whose names, sizes, labels per sheet,\n"
           "                         paper or descriptions contain TEXT\n"
           "  -e, --encoding CODE    the code page of the label file (default " +
           DEFAULT_ENCODING +
           "; also\n"
           "                         ISO-8859-1, UTF-8)\n"
           "      --lenient          any line ends; labels split at empty lines (a file\n"
           "                         in tagsmith's layout is read as it is)\n"
           "      --keep-empty-lines keep empty lines inside a label (default: dropped)\n"
           "      --uppercase        set the labels in capitals\n"
           "      --start N          first label at position N of the first sheet (across,\n"
           "                         then down)\n"
           "      --offset X,Y       shift everything by X right and Y down (mm, in, pt)\n"
           "      --outline          draw each label's outline\n"
           "      --copies K         each label K times (1 to " +
           std::to_string(MOST_COPIES) +
           ")\n"
           "      --max-font-size PT the largest text size (" +
           sizes +
           ")\n"
           "      --min-font-size PT the least size a label is set at (" +
           sizeInMessages(SMALLEST_FONT_SIZE) +
           " up to the\n"
           "                         largest; default " +
           sizeInMessages(POSTAL_LEAST_SIZE) +
           ", the post's least for an address)\n"
           "      --same-size        every label at the size of the one that needs the\n"
           "                         smallest\n"
           "      --no-wrap          never break a long line at a space onto the next\n"
           "      --turn auto|never|always\n"
           "                         text along a tall label, read from bottom to top\n"
           "                         (default auto: where it is set larger)\n"
           "      --strict           end with status 1, writing nothing, when a label does\n"
           "                         not fit in full even at the least size (the default)\n"
           "      --clip             set such labels at the least size, cut to their text\n"
           "                         area (the later of --clip and --strict counts)\n"
           "      --font FAMILY      the font (default \"" +
           DEFAULT_FONT +
           "\"); in a list\n"
           "                         FAMILY,FAMILY... the later ones draw, in order,\n"
           "                         what the first lacks\n"
           "      --margin LENGTH    the text's margin inside each label (default: the\n"
           "                         template's, else 1/16 in)\n"
           "      --scale X,Y        stretch everything by X across and Y down (" +
           factorInMessages(SMALLEST_SCALE) +
           " to\n"
           "                         " +
           factorInMessages(LARGEST_SCALE) +
           "), for a printer whose scale drifts\n"
           "      --test-page        write label outlines, position numbers, 100 mm\n"
           "                         rulers and the sheet's name instead of labels\n"
           "      --printer QUEUE    print on the CUPS queue QUEUE at the page's size,\n"
           "                         unscaled (no file unless -o FILE)\n"
           "      --print            print on the default destination, as --printer\n"
           "      --print-options    show the lp options that print the page so, and end\n"
           "  -h, --help             show this help and end\n"
           "  -V, --version          show the version and end\n"
           "\n"
           "Print the document at actual size (100 %), never \"fit to page\".\n"
           "Exit status: 0 done, 1 bad input or options, 2 the output could not be written\n"
           "or printed.\n";
}

std::string versionText() {
    // The version macro has to be a string literal, since it is joined to its neighbours at
    // compile time.
    return "tagsmith-sheet " TAGSMITH_VERSION "\n";
}

// Used when no output is named. It reads the final format, so it may be called only with options
// that parseOptions has finished.
std::string defaultOutputName(const Options& options) {
    if (options.printing) {
        // An empty name stands for no file: without --output, a printed document goes to the queue
        // alone.
        return "";
    }
    std::string extension = options.format == PageFormat::postscript ? ".ps" : ".pdf";
    if (options.testPage) {
        // Has to come before the label file's name is used, because a test page has none.
        return "test-page" + extension;
    }
    // Only the last extension is replaced and the folder is kept: "june/names.txt" becomes
    // "june/names.pdf", beside the label file. A name without an extension gets one added.
    return std::filesystem::path(options.labelFile).replace_extension(extension).string();
}
