/*
 * Fills the {index,alignment:format} placeholders of a text with arguments. FormatList walks the
 * text and passes the inside of each placeholder to Expand, which splits it up and lets
 * FormatValue write the argument. Numbers first become a Decimal, so rounding, padding and
 * grouping work on decimal digits and not on binary values. Errors travel back as a reason string:
 * the faulty placeholder stays in the result as written, and one log entry per call names the
 * first error.
 */
#include "engine/text/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {

namespace {

// A non-negative number as decimal digits: 0.d1d2d3... x 10^point. No leading or trailing
// zeros; no digits means zero.
struct Decimal {
    // 1250 is "125" with point 4, 12.5 is "125" with point 2 and 0.05 is "5" with point -1.
    std::string digits;
    int point = 0;
};

// Cutting zeros off the end leaves the value alone because point counts from the front. Zero gets
// one form, no digits and point 0, whose empty digits Signed and PlainReal test for.
void Trim(Decimal& _number) {
    while (!_number.digits.empty() && _number.digits.back() == '0') {
        _number.digits.pop_back();
    }
    if (_number.digits.empty()) {
        _number.point = 0;
    }
}

Decimal FromInteger(std::uint64_t _magnitude) {
    Decimal number;
    if (_magnitude != 0) {
        number.digits = std::to_string(_magnitude);
        number.point = static_cast<int>(number.digits.size());
        Trim(number);
    }
    return number;
}

// The shortest digits that read back as the same value: what a designer wrote in a table is
// what gets rounded, not the binary value's long tail.
Decimal FromReal(double _magnitude, bool _isFloat) {
    Decimal number;
    if (_magnitude == 0.0) {
        return number;
    }
    char buffer[64];
    // A float is written as a float: widened to double, 0.1f would come out as
    // 0.10000000149011612.
    const auto written =
        _isFloat ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(_magnitude),
                                 std::chars_format::scientific)
                 : std::to_chars(buffer, buffer + sizeof buffer, _magnitude,
                                 std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
    // 1234.5 is written as 1.2345e+03: the digits 12345 are collected without the dot, the
    // exponent 3 is read, and point becomes 4 because Decimal has no digit before its dot.
    const std::size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            number.digits += c;
        }
    }
    int exponent = 0;
    const char* from = text.data() + e + 1;
    // from_chars reads a minus sign but refuses a plus.
    if (*from == '+') {
        ++from;
    }
    std::from_chars(from, text.data() + text.size(), exponent);
    number.point = exponent + 1;
    Trim(number);
    return number;
}

// Rounds half away from zero to _decimals digits after the point.
void RoundTo(Decimal& _number, int _decimals) {
    // How many digits survive. 12.345 to 2 decimals keeps 2 + 2 = 4; the next digit, 5, rounds
    // 1234 up to 1235, read as 12.35.
    const int keep = _number.point + _decimals;
    if (keep >= static_cast<int>(_number.digits.size())) {
        return;
    }
    // Even the first digit lies beyond the one that decides: 0.004 to 1 decimal has keep -1 and
    // becomes zero. With keep 0 it still decides, so 0.05 becomes 0.1.
    if (keep < 0) {
        _number = Decimal{};
        return;
    }
    const bool up = _number.digits[static_cast<std::size_t>(keep)] >= '5';
    _number.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        // A carry runs through nines, which turn into zeros that need no storing. 9.99 to 1
        // decimal loses both kept nines and becomes "1" with point 2, which is 10.
        while (!_number.digits.empty() && _number.digits.back() == '9') {
            _number.digits.pop_back();
        }
        if (_number.digits.empty()) {
            _number.digits.assign(1, '1');
            ++_number.point;
        } else {
            ++_number.digits.back();
        }
    }
    Trim(_number);
}

// Digits that Trim removed come back as zeros: "12" with point 4 gives 1200. A value below 1 gives
// an empty text unless _minDigits asks for zeros; 7 with a minimum of 3 gives 007.
std::string IntegerDigits(const Decimal& _number, int _minDigits) {
    std::string digits;
    if (_number.point > 0) {
        const auto count = static_cast<std::size_t>(_number.point);
        digits = _number.digits.substr(0, std::min(count, _number.digits.size()));
        digits.append(count - digits.size(), '0');
    }
    if (static_cast<int>(digits.size()) < _minDigits) {
        digits.insert(0, static_cast<std::size_t>(_minDigits) - digits.size(), '0');
    }
    return digits;
}

std::string FractionDigits(const Decimal& _number, int _count) {
    std::string digits;
    for (int position = 0; position < _count; ++position) {
        // Positions outside the stored digits are zeros on either side: 0.05 has point -1, so its
        // first place is index -1, a 0, and its second is the 5.
        const int index = _number.point + position;
        digits += index >= 0 && index < static_cast<int>(_number.digits.size())
                      ? _number.digits[static_cast<std::size_t>(index)]
                      : '0';
    }
    return digits;
}

std::string Grouped(const std::string& _digits) {
    std::string grouped;
    for (std::size_t i = 0; i < _digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: 1234567 has 6 left before
        // the 2 and 3 before the 5. The test of i keeps 123 from starting with one.
        if (i > 0 && (_digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += _digits[i];
    }
    return grouped;
}

// The sign depends on the rounded number, so -0.001 shown with 2 decimals is 0.00 without a minus.
std::string Signed(bool _negative, const Decimal& _rounded, std::string _text) {
    if (_negative && !_rounded.digits.empty()) {
        _text.insert(0, 1, '-');
    }
    return _text;
}

std::string Fixed(Decimal _number, bool _negative, int _decimals, bool _grouped) {
    RoundTo(_number, _decimals);
    std::string text = IntegerDigits(_number, 1);
    if (_grouped) {
        text = Grouped(text);
    }
    if (_decimals > 0) {
        text += '.';
        text += FractionDigits(_number, _decimals);
    }
    return Signed(_negative, _number, std::move(text));
}

// Plain real numbers read like the game's tools write them: fixed notation for everyday
// magnitudes, "1.5E+20" style beyond.
std::string PlainReal(const Decimal& _number, bool _negative) {
    if (_number.digits.empty()) {
        return "0";
    }
    const int exponent = _number.point - 1;
    std::string text;
    // Fixed notation from 0.0001 up to just below 1E+15; 0.00001 is written 1E-05.
    if (exponent > -5 && exponent < 15) {
        text = IntegerDigits(_number, 1);
        const int decimals = static_cast<int>(_number.digits.size()) - _number.point;
        if (decimals > 0) {
            text += '.';
            text += FractionDigits(_number, decimals);
        }
    } else {
        text = _number.digits.substr(0, 1);
        if (_number.digits.size() > 1) {
            text += '.';
            text += _number.digits.substr(1);
        }
        const int shown = std::abs(exponent);
        text += exponent < 0 ? "E-" : "E+";
        if (shown < 10) {
            text += '0';
        }
        text += std::to_string(shown);
    }
    return Signed(_negative, _number, std::move(text));
}

// A digit pattern such as "#,0", "000" or "#,##0.0#".
bool Custom(const Decimal& _number, bool _negative, std::string_view _pattern, std::string& _out) {
    const std::size_t dot = _pattern.find('.');
    const std::string_view whole = _pattern.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view() : _pattern.substr(dot + 1);
    // Commas are taken only before the dot and not right in front of it, a second dot lands in
    // fraction and is refused, and at least one digit place is required.
    if (whole.find_first_not_of("0#,") != std::string_view::npos ||
        fraction.find_first_not_of("0#") != std::string_view::npos ||
        (!whole.empty() && whole.back() == ',') ||
        _pattern.find_first_of("0#") == std::string_view::npos) {
        return false;
    }
    // Only a 0 forces a digit: "#,##0" needs one, while "0,000" needs four and shows 7 as 0,007.
    const int minWhole = static_cast<int>(std::count(whole.begin(), whole.end(), '0'));
    const int maxFraction = static_cast<int>(fraction.size());
    const std::size_t lastZero = fraction.rfind('0');
    // Places up to the last 0 are always shown, a # before it included: "0.0#" shows one or two
    // decimals, so 1.5 stays 1.5 and 1.25 stays 1.25.
    const int minFraction = lastZero == std::string_view::npos ? 0 : static_cast<int>(lastZero) + 1;

    Decimal rounded = _number;
    RoundTo(rounded, maxFraction);
    std::string text = IntegerDigits(rounded, minWhole);
    if (whole.find(',') != std::string_view::npos) {
        text = Grouped(text);
    }
    std::string decimals = FractionDigits(rounded, maxFraction);
    while (static_cast<int>(decimals.size()) > minFraction && decimals.back() == '0') {
        decimals.pop_back();
    }
    if (!decimals.empty()) {
        text += '.';
        text += decimals;
    }
    _out = Signed(_negative, rounded, std::move(text));
    return true;
}

// Three characters at most keep the count below 1000, and the whole text must be read, so "2x" is
// refused.
bool ParseCount(std::string_view _text, int& _value) {
    if (_text.empty() || _text.size() > 3) {
        return false;
    }
    const auto parsed = std::from_chars(_text.data(), _text.data() + _text.size(), _value);
    return parsed.ec == std::errc() && parsed.ptr == _text.data() + _text.size();
}

// One argument through its format string; false with a reason when they do not fit.
bool FormatValue(const FormatArg& _arg, std::string_view _formatText, std::string& _out,
                 std::string& _reason) {
    using Kind = FormatArg::Kind;
    if (_arg.GetKind() == Kind::TEXT) {
        _out = _arg.Text();  // texts take no format
        return true;
    }
    const bool integer = _arg.GetKind() == Kind::INTEGER;
    const double real = _arg.Real();
    // Infinity and NaN have no digits for FromReal to split, so they leave here; apart from the D
    // refusal their format is ignored.
    if (!integer && !std::isfinite(real)) {
        if (!_formatText.empty() && (_formatText[0] == 'D' || _formatText[0] == 'd')) {
            _reason = "format " + std::string(_formatText) + " does not take a real number";
            return false;
        }
        _out = std::isnan(real) ? "NaN" : real < 0 ? "-Infinity" : "Infinity";
        return true;
    }
    const bool negative = integer ? _arg.IsNegative() : std::signbit(real);
    const Decimal number = integer ? FromInteger(_arg.Magnitude())
                                   : FromReal(std::fabs(real), _arg.GetKind() == Kind::FLOAT);
    if (_formatText.empty()) {
        _out = integer ? Signed(negative, number, IntegerDigits(number, 1))
                       : PlainReal(number, negative);
        return true;
    }
    const char letter = _formatText[0];
    const std::string_view countText = _formatText.substr(1);
    int count = 0;
    const bool hasCount = !countText.empty();
    if ((letter == 'D' || letter == 'd' || letter == 'F' || letter == 'f' || letter == 'N' ||
         letter == 'n') &&
        hasCount && !ParseCount(countText, count)) {
        _reason = "unknown format " + std::string(_formatText);
        return false;
    }
    switch (letter) {
        case 'D':
        case 'd':
            if (!integer) {
                _reason = "format " + std::string(_formatText) + " does not take a real number";
                return false;
            }
            _out = Signed(negative, number, IntegerDigits(number, std::max(count, 1)));
            return true;
        case 'F':
        case 'f':
            // hasCount tells F, which means 2 decimals, from F0, which means none.
            _out = Fixed(number, negative, hasCount ? count : 2, false);
            return true;
        case 'N':
        case 'n':
            _out = Fixed(number, negative, hasCount ? count : 2, true);
            return true;
        default:
            break;
    }
    if (Custom(number, negative, _formatText, _out)) {
        return true;
    }
    _reason = "unknown format " + std::string(_formatText);
    return false;
}

std::size_t SkipSpaces(std::string_view _text, std::size_t _at) {
    while (_at < _text.size() && _text[_at] == ' ') {
        ++_at;
    }
    return _at;
}

// The inside of one placeholder: index[,alignment][:format].
bool Expand(std::string_view _body, std::span<const FormatArg> _args, std::string& _out,
            std::string& _reason) {
    std::size_t at = 0;
    std::size_t index = 0;
    // An unsigned index: from_chars refuses a minus sign and leading blanks.
    const auto parsedIndex = std::from_chars(_body.data(), _body.data() + _body.size(), index);
    if (parsedIndex.ec != std::errc() || parsedIndex.ptr == _body.data()) {
        _reason = "bad placeholder {" + std::string(_body) + "}";
        return false;
    }
    at = SkipSpaces(_body, static_cast<std::size_t>(parsedIndex.ptr - _body.data()));
    int width = 0;
    if (at < _body.size() && _body[at] == ',') {
        at = SkipSpaces(_body, at + 1);
        const char* first = _body.data() + at;
        const auto parsedWidth = std::from_chars(first, _body.data() + _body.size(), width);
        if (parsedWidth.ec != std::errc() || parsedWidth.ptr == first || std::abs(width) > 1000) {
            _reason = "bad placeholder {" + std::string(_body) + "}";
            return false;
        }
        at = SkipSpaces(_body, static_cast<std::size_t>(parsedWidth.ptr - _body.data()));
    }
    std::string_view formatText;
    if (at < _body.size()) {
        if (_body[at] != ':') {
            _reason = "bad placeholder {" + std::string(_body) + "}";
            return false;
        }
        formatText = _body.substr(at + 1);
    }
    if (index >= _args.size()) {
        _reason = "no argument " + std::to_string(index) + " (" + std::to_string(_args.size()) +
                  " given)";
        return false;
    }
    if (!FormatValue(_args[index], formatText, _out, _reason)) {
        return false;
    }
    const std::size_t pad = static_cast<std::size_t>(std::abs(width));
    // Padding only adds: 42 in width 5 gets three blanks in front, in width -5 three behind, and
    // longer text is left whole.
    if (_out.size() < pad) {
        if (width > 0) {
            _out.insert(0, pad - _out.size(), ' ');
        } else {
            _out.append(pad - _out.size(), ' ');
        }
    }
    return true;
}

}  // namespace

std::string FormatList(std::string_view _format, std::span<const FormatArg> _args) {
    std::string result;
    result.reserve(_format.size() + 16);
    std::string firstError;
    auto fail = [&firstError](std::string _reason) {
        if (firstError.empty()) {
            firstError = std::move(_reason);
        }
    };
    std::size_t at = 0;
    while (at < _format.size()) {
        const char c = _format[at];
        // A doubled brace stands for one brace. This is true of any repeated character, so the
        // step at the end asks for a brace again; otherwise "ll" would lose a letter.
        const bool doubled = at + 1 < _format.size() && _format[at + 1] == c;
        if (c == '{' && !doubled) {
            // The next closing brace ends the placeholder, so a format cannot contain one.
            const std::size_t close = _format.find('}', at + 1);
            if (close == std::string_view::npos) {
                fail("unclosed brace at column " + std::to_string(at + 1));
                // With no end to the placeholder, the rest is copied as it stands and the walk
                // stops.
                result.append(_format.substr(at));
                break;
            }
            std::string text;
            std::string reason;
            if (Expand(_format.substr(at + 1, close - at - 1), _args, text, reason)) {
                result += text;
            } else {
                fail(std::move(reason));
                result.append(_format.substr(at, close - at + 1));
            }
            at = close + 1;
            continue;
        }
        if (c == '}' && !doubled) {
            // Reported, but still copied into the result below.
            fail("lone closing brace at column " + std::to_string(at + 1));
        }
        result += c;
        at += (c == '{' || c == '}') && doubled ? 2 : 1;
    }
    if (!firstError.empty()) {
        Log::Error("Format error: " + firstError + " in \"" + std::string(_format) + "\"");
    }
    return result;
}

}  // namespace engine
