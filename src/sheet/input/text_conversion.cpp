#include "sheet/input/text_conversion.hpp"

#include <cerrno>

#include "sheet/input/utf8_check.hpp"

namespace {

constexpr std::size_t FAILED = static_cast<std::size_t>(-1);
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

char* inputOf(std::string_view bytes, std::size_t at) {
    return const_cast<char*>(bytes.data() + at); // iconv takes the input as char**
}

// The column of the input byte whose character came out at `offset` of the UTF-8: the line
// converted again a character at a time, which only a line with a fault pays for.
std::size_t inputColumnOf(iconv_t decoder, std::string_view bytes, std::size_t offset) {
    iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    std::size_t produced = 0;
    std::size_t start = 0; // the first byte not yet converted
    std::size_t length = 1;
    while (start + length <= bytes.size()) {
        char* in = inputOf(bytes, start);
        std::size_t inLeft = length;
        char buffer[256];
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t result = iconv(decoder, &in, &inLeft, &out, &outLeft);
        produced += sizeof buffer - outLeft;
        if (produced > offset || (result == FAILED && errno != EINVAL)) {
            break;
        }
        std::size_t consumed = length - inLeft;
        start += consumed;
        length = consumed > 0 ? 1 : length + 1;
    }
    return start + 1;
}

// Runs iconv over all of the input, then once more to let out what the decoder still holds
// (an encoding such as TSCII gives several characters for one byte, some of them late),
// which also returns it to its first state. The output grows whenever it runs out of room:
// running out is not a fault of the text.
Conversion converted(iconv_t decoder, std::string_view bytes, std::size_t longest) {
    Conversion conversion;
    std::string& text = conversion.text;
    text.resize(bytes.size() * 4 + 4);
    char* in = inputOf(bytes, 0);
    std::size_t inLeft = bytes.size();
    std::size_t used = 0;
    bool flushing = false;
    while (true) {
        char* out = text.data() + used;
        std::size_t outLeft = text.size() - used;
        std::size_t result = flushing ? iconv(decoder, nullptr, nullptr, &out, &outLeft)
                                      : iconv(decoder, &in, &inLeft, &out, &outLeft);
        int error = errno;
        used = text.size() - outLeft;
        if (used > longest) {
            conversion.tooLong = true;
            break;
        }
        if (result == FAILED && error != E2BIG) {
            conversion.fault = ConversionFault{bytes.size() - inLeft + 1, ""};
            break;
        }
        if (result == FAILED) {
            text.resize(text.size() * 2);
        } else if (!flushing) {
            flushing = true;
        } else {
            break;
        }
    }
    text.resize(used);
    return conversion;
}

} // namespace

Conversion convertedToUtf8(iconv_t decoder, std::string_view bytes, std::size_t longest) {
    Conversion conversion = converted(decoder, bytes, longest);
    if (!conversion.fault && !conversion.tooLong) {
        if (std::optional<Utf8Fault> fault = utf8Fault(conversion.text)) {
            conversion.fault =
                ConversionFault{inputColumnOf(decoder, bytes, fault->offset), fault->what};
        }
    }
    if (conversion.fault || conversion.tooLong) {
        iconv(decoder, nullptr, nullptr, nullptr, nullptr); // back to its first state
    }
    return conversion;
}

bool startsWithByteOrderMark(std::string_view text) {
    return text.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK;
}
