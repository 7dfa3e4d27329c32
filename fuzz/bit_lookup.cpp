// IdentifyBit on any text: it never throws, completes exactly the whole
// integers with ".0", rejects with one of its three messages and nothing
// else, and an accepted text names a bit 0 to 7 whose plain byte.bit text
// gets the same answer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/bit_lookup.h"
#include "fuzz/fuzz_check.h"
#include "s7/integers.h"

namespace s7 = tavrino::s7;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tavrino;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const BitLookupResult result = IdentifyBit(text);

    const bool whole = s7::ParseInteger(text).has_value();
    FUZZ_CHECK(result.normalisedText == (whole ? text + ".0" : text));
    const bool errorText = result.resultText == kFormError || result.resultText == kNumberError ||
                           result.resultText == kBitRangeError;
    FUZZ_CHECK(result.rejected == errorText);
    FUZZ_CHECK(!(whole && result.rejected));

    const std::string_view normalised = result.normalisedText;
    const auto point = normalised.find('.');
    const bool formless = point == std::string_view::npos || point == 0 || point + 1 == normalised.size();
    FUZZ_CHECK(formless == (result.resultText == kFormError));
    if (result.rejected) {
        return 0;
    }

    FUZZ_CHECK(result.bit >= 0 && result.bit <= 7);
    FUZZ_CHECK(s7::ParseInteger(normalised.substr(0, point)) == result.byte);
    FUZZ_CHECK(s7::ParseInteger(normalised.substr(point + 1)) == result.bit);
    FUZZ_CHECK(result.resultText == BitMeaning(result.byte, result.bit));

    const BitLookupResult plain = IdentifyBit(std::to_string(result.byte) + "." + std::to_string(result.bit));
    FUZZ_CHECK(!plain.rejected && plain.byte == result.byte && plain.bit == result.bit &&
               plain.resultText == result.resultText);
    return 0;
}
