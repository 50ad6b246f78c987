// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/date_mask.h"

#include <array>

namespace {

struct DateFields {
    int64_t year;
    int month, day, hour, minute, second;
};

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Proleptic Gregorian calendar; 1970-01-01 is day 0. Counts from 0000-03-01 so that the leap
// day ends each 400-year era and each year.
DateFields SplitSeconds(int64_t seconds) {
    const int64_t days = FloorDiv(seconds, 86400);
    // From the remainder, not seconds - days * 86400, which overflows for the earliest seconds.
    const int64_t inDay = seconds % 86400 < 0 ? seconds % 86400 + 86400 : seconds % 86400;
    const int64_t shifted = days + 719468;
    const int64_t era = FloorDiv(shifted, 146097);
    const int64_t dayOfEra = shifted - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    DateFields f{};
    f.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    f.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    f.year = yearOfEra + era * 400 + (f.month <= 2);
    f.hour = static_cast<int>(inDay / 3600);
    f.minute = static_cast<int>(inDay / 60 % 60);
    f.second = static_cast<int>(inDay % 60);
    return f;
}

// At least `width` digits, zero-padded; a minus sign in front of negative values.
void AppendNumber(std::string& out, int64_t value, std::size_t width) {
    if (value < 0) out += '-';
    std::string digits;
    // Work on the negative side so that the smallest value does not overflow.
    for (int64_t v = value < 0 ? value : -value; v != 0; v /= 10)
        digits.insert(digits.begin(), static_cast<char>('0' - v % 10));
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out += digits;
}

}  // namespace

std::string FormatDate(std::string_view mask, int64_t seconds) {
    const DateFields f = SplitSeconds(seconds);
    struct Token {
        std::string_view text;
        int64_t value;
        std::size_t width;
    };
    const std::array<Token, 6> tokens{{
        {"%yyyy", f.year, 4},
        {"%hh", f.hour, 2},
        {"%ii", f.minute, 2},
        {"%ss", f.second, 2},
        {"%dd", f.day, 2},
        {"%mm", f.month, 2},
    }};
    std::string out;
    out.reserve(mask.size() + 8);
    std::size_t i = 0;
    while (i < mask.size()) {
        bool replaced = false;
        if (mask[i] == '%') {
            for (const Token& t : tokens) {
                if (mask.substr(i, t.text.size()) == t.text) {
                    AppendNumber(out, t.value, t.width);
                    i += t.text.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += mask[i++];
    }
    return out;
}
