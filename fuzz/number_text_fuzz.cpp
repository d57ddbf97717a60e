// Feeds arbitrary text to the number reader with both decimal separators and
// checks that every number read is written as text that reads back to a
// number written the same way.

#include "fuzz_check.h"
#include "params/number_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char separator : {'.', ','}) {
        const varnok::NumberText numbers(separator);
        double value = 12345;
        if (!numbers.TextToNumber(text, value)) {
            varnok::FuzzCheck(value == 12345, "a refused text leaves the value");
            continue;
        }
        varnok::FuzzCheck(std::isfinite(value), "only finite numbers are read");
        const std::string written = numbers.NumberToText(value);
        varnok::FuzzCheck(written.find(',') == std::string::npos, "file text has no comma");
        double again = 0;
        varnok::FuzzCheck(numbers.TextToNumber(written, again), "written text reads back");
        varnok::FuzzCheck(numbers.NumberToText(again) == written, "written text reads back to the same text");
        double shown = 0;
        varnok::FuzzCheck(numbers.TextToNumber(numbers.LocaleText(value), shown), "shown text reads back");
        varnok::FuzzCheck(numbers.NumberToText(value, 30).size() >= 30, "padding reaches the width");
    }
    return 0;
}
