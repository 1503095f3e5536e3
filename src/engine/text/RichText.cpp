/*
 * Scans the text once, gathering plain characters in a pending buffer and turning recognised tags
 * into style changes. Parser keeps a stack of colours, a stack of sizes and a depth count for
 * bold, and the current style is read from their tops. The buffer has to be flushed before a style
 * changes, so that its text keeps the style it was written under. PlainText joins the spans of the
 * same parse, so both agree on what is a tag.
 */
#include "engine/text/RichText.h"

#include <charconv>

namespace engine {

namespace {

using Span = RichText::Span;

// Strips one matching pair of quotes; a lone quote or a mixed pair stays in the value.
std::string_view Unquote(std::string_view _value) {
    if (_value.size() >= 2 && (_value.front() == '"' || _value.front() == '\'') &&
        _value.back() == _value.front()) {
        return _value.substr(1, _value.size() - 2);
    }
    return _value;
}

// The whole value must be a number above zero: 24 passes, while 24px, 0 and -3 do not. Written as
// !(size > 0), the test rejects NaN as well.
std::optional<float> ParseSize(std::string_view _value) {
    float size = 0.0f;
    const char* end = _value.data() + _value.size();
    auto [ptr, error] = std::from_chars(_value.data(), end, size);
    if (error != std::errc() || ptr != end || !(size > 0.0f)) {
        return std::nullopt;
    }
    return size;
}

struct Parser {
    std::vector<Span> spans;
    std::vector<Color> colors;
    std::vector<float> sizes;
    int bold = 0;
    std::string pending;

    RichText::Style Current() const {
        RichText::Style style;
        if (!colors.empty()) {
            style.color = colors.back();
        }
        style.bold = bold > 0;
        if (!sizes.empty()) {
            style.size = sizes.back();
        }
        return style;
    }

    // Ends the run gathered so far. "a<b></b>c" gives one span "ac", because the second run has
    // the same style as the first.
    void Flush() {
        if (pending.empty()) {
            return;
        }
        RichText::Style style = Current();
        if (!spans.empty() && spans.back().style == style) {
            spans.back().text += pending;
        } else {
            spans.push_back(Span{pending, style});
        }
        pending.clear();
    }

    // Applies a tag; false when it is not one of ours (and so stays text).
    bool Apply(std::string_view _tag) {
        if (_tag == "b") {
            Flush();
            ++bold;
            return true;
        }
        if (_tag == "/b") {
            if (bold == 0) {
                return false;
            }
            Flush();
            --bold;
            return true;
        }
        if (_tag == "/color") {
            if (colors.empty()) {
                return false;
            }
            Flush();
            colors.pop_back();
            return true;
        }
        if (_tag == "/size") {
            if (sizes.empty()) {
                return false;
            }
            Flush();
            sizes.pop_back();
            return true;
        }
        if (_tag.starts_with("color=")) {
            // The value is checked before Flush, so a rejected tag changes neither the spans nor
            // the style.
            auto color = ParseHtmlColor(Unquote(_tag.substr(6)));
            if (!color) {
                return false;
            }
            Flush();
            colors.push_back(*color);
            return true;
        }
        if (_tag.starts_with("size=")) {
            auto size = ParseSize(Unquote(_tag.substr(5)));
            if (!size) {
                return false;
            }
            Flush();
            sizes.push_back(*size);
            return true;
        }
        return false;
    }
};

}  // namespace

std::vector<RichText::Span> RichText::Parse(std::string_view _text) {
    Parser parser;
    std::size_t i = 0;
    while (i < _text.size()) {
        if (_text[i] == '<') {
            const std::size_t close = _text.find('>', i + 1);
            // A '<' inside the tag means this one was not a tag ("a < b <b>c</b>").
            const std::size_t nextOpen = _text.find('<', i + 1);
            if (close != std::string_view::npos &&
                (nextOpen == std::string_view::npos || nextOpen > close) &&
                parser.Apply(_text.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        // A '<' that opened no tag lands here as a plain character, and the scan goes on right
        // behind it, so a real tag further on is still found.
        parser.pending += _text[i];
        ++i;
    }
    parser.Flush();
    return parser.spans;
}

std::string RichText::PlainText(std::string_view _text) {
    std::string plain;
    for (const Span& span : Parse(_text)) {
        plain += span.text;
    }
    return plain;
}

}  // namespace engine
