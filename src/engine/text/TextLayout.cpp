/*
 * Turns a text into positioned glyphs and lines in four passes. The first parses markup, decodes
 * UTF-8 and gives each character it keeps a face, an advance and metrics as an Item; the second
 * splits the items into ranges at newlines and wrap points; the third places each range from x = 0
 * and stacks the lines; the last shifts everything into the box. Ranges index items, while
 * Line::first and count index the result's glyphs, which lack the newlines and the spaces dropped
 * at wraps.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/text/RichText.h"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 character at _i and moves past it; a broken sequence gives U+FFFD for one
// byte, so a damaged text still shows everything around the damage.
char32_t NextCodepoint(std::string_view _text, std::size_t& _i) {
    const auto byte = [&](std::size_t _at) { return static_cast<unsigned char>(_text[_at]); };
    const unsigned char lead = byte(_i);
    int length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++_i;
        return lead;
    }
    // The lead byte's high bits give the length and its low bits begin the code point: E2 82 AC
    // starts with 2, then takes 02 and 2C to make U+20AC.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        ++_i;
        return kReplacement;
    }
    if (_i + length > _text.size()) {
        ++_i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(_i + k);
        // One byte is skipped, not the whole sequence, because the byte that broke it may start a
        // character: C3 41 gives U+FFFD and then A.
        if ((next & 0xC0) != 0x80) {
            ++_i;
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    _i += length;
    return cp;
}

void AppendUtf8(std::string& _out, char32_t _cp) {
    if (_cp < 0x80) {
        _out += static_cast<char>(_cp);
    } else if (_cp < 0x800) {
        _out += static_cast<char>(0xC0 | (_cp >> 6));
        _out += static_cast<char>(0x80 | (_cp & 0x3F));
    } else if (_cp < 0x10000) {
        _out += static_cast<char>(0xE0 | (_cp >> 12));
        _out += static_cast<char>(0x80 | ((_cp >> 6) & 0x3F));
        _out += static_cast<char>(0x80 | (_cp & 0x3F));
    } else {
        _out += static_cast<char>(0xF0 | (_cp >> 18));
        _out += static_cast<char>(0x80 | ((_cp >> 12) & 0x3F));
        _out += static_cast<char>(0x80 | ((_cp >> 6) & 0x3F));
        _out += static_cast<char>(0x80 | (_cp & 0x3F));
    }
}

// Joiners and selectors shape the character before them; on their own they draw nothing.
bool IsInvisible(char32_t _cp) {
    return _cp == 0x200B || _cp == 0x200C || _cp == 0x200D || _cp == '\r' ||
           (_cp >= 0xFE00 && _cp <= 0xFE0F) || (_cp >= 0xE0020 && _cp <= 0xE007F);
}

// Characters an emoji font draws unless told otherwise; U+FE0F asks for the emoji picture of
// any other character.
bool IsEmojiByDefault(char32_t _cp) {
    return (_cp >= 0x1F300 && _cp <= 0x1FAFF) || (_cp >= 0x1F004 && _cp <= 0x1F0CF) ||
           (_cp >= 0x1F18E && _cp <= 0x1F251);
}

bool IsSpace(char32_t _cp) {
    return _cp == ' ' || _cp == '\t' || _cp == 0x3000;
}

// Scripts written without spaces: a line may break before or after any of their characters.
bool IsCloselySet(char32_t _cp) {
    return (_cp >= 0x2E80 && _cp <= 0x9FFF) ||    // CJK radicals, kana, ideographs
           (_cp >= 0xAC00 && _cp <= 0xD7AF) ||    // Hangul
           (_cp >= 0xF900 && _cp <= 0xFAFF) ||    // compatibility ideographs
           (_cp >= 0xFF00 && _cp <= 0xFFEF) ||    // full-width forms
           (_cp >= 0x2600 && _cp <= 0x27BF) ||    // symbols and dingbats
           (_cp >= 0x1F000 && _cp <= 0x1FAFF) ||  // emoji
           (_cp >= 0x20000 && _cp <= 0x3FFFF);    // rare ideographs
}

// Line-start rules of Japanese typesetting, in their short form: closing marks and small kana
// never begin a line, opening marks never end one.
bool NeverStartsLine(char32_t _cp) {
    static constexpr std::u32string_view kMarks =
        U"、。，．,.!?！？：；:;)]}"
        U"）」』】〕〉》〙〗ー…‥・ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ";
    return kMarks.find(_cp) != std::u32string_view::npos;
}

bool NeverEndsLine(char32_t _cp) {
    static constexpr std::u32string_view kMarks = U"([{（「『【〔〈《〘〖";
    return kMarks.find(_cp) != std::u32string_view::npos;
}

// A character on its way through layout. The metrics travel with it because a line's height is
// known only once its range is fixed; a newline keeps them too, for measuring an empty line.
struct Item {
    TextLayout::Glyph glyph;
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineSkip = 0.0f;
    bool newline = false;
};

// The bans come before the permissions, so a mark outranks a closely set script: 日本 may break in
// the middle, 日。 may not. Two Latin letters never part here, and a space allows a break after it
// unless a closing mark or another space follows.
bool CanBreakBetween(const Item& _before, const Item& _after) {
    const char32_t a = _before.glyph.codepoint;
    const char32_t b = _after.glyph.codepoint;
    if (IsSpace(b)) {
        return false;  // spaces hang at the end of the line they follow
    }
    if (NeverStartsLine(b) || NeverEndsLine(a)) {
        return false;
    }
    return IsSpace(a) || IsCloselySet(a) || IsCloselySet(b);
}

}  // namespace

// Rebuilt from the placed glyphs, so joiners, selectors and spaces dropped at a wrap are absent. A
// character without a face still comes back as itself, a broken byte as U+FFFD. A line out of
// range gives an empty text.
std::string TextLayout::Result::LineText(std::size_t _line) const {
    std::string text;
    if (_line >= lines.size()) {
        return text;
    }
    const Line& line = lines[_line];
    for (std::size_t i = line.first; i < line.first + line.count; ++i) {
        AppendUtf8(text, glyphs[i].codepoint);
    }
    return text;
}

TextLayout::Result TextLayout::Layout(FontChain& _fonts, std::string_view _text,
                                      const Settings& _settings) {
    std::vector<RichText::Span> spans;
    if (_settings.richText) {
        spans = RichText::Parse(_text);
    } else {
        spans.push_back(RichText::Span{std::string(_text), {}});
    }

    const FontChain::Face primary = _fonts.PrimaryFace();
    std::vector<Item> items;
    int missingCount = 0;
    for (const RichText::Span& span : spans) {
        const int pixelSize = std::max(
            1, static_cast<int>(std::lround(span.style.size.value_or(_settings.fontSize))));
        const bool bold = _settings.bold || span.style.bold;
        Color color = span.style.color.value_or(_settings.color);
        // A markup colour replaces the text's colour but is still multiplied by its alpha, so
        // fading the text fades its coloured words too.
        if (span.style.color) {
            color.a *= _settings.color.a;
        }
        const FontChain::Metrics lineMetrics = _fonts.FaceMetrics(primary, pixelSize, bold);
        std::size_t i = 0;
        while (i < span.text.size()) {
            const char32_t cp = NextCodepoint(span.text, i);
            // Looks one character ahead on a copy of the index, since a selector behind the
            // character decides between emoji and text picture. The selector itself is skipped as
            // invisible on its own turn.
            std::size_t peek = i;
            const char32_t next = i < span.text.size() ? NextCodepoint(span.text, peek) : 0;
            if (IsInvisible(cp)) {
                continue;
            }
            Item item;
            item.glyph.codepoint = cp;
            item.glyph.pixelSize = pixelSize;
            item.glyph.bold = bold;
            item.glyph.color = color;
            item.glyph.markupColor = span.style.color.has_value();
            item.ascent = lineMetrics.ascent;
            item.descent = lineMetrics.descent;
            item.lineSkip = lineMetrics.lineSkip;
            if (cp == '\n') {
                item.newline = true;
                items.push_back(item);
                continue;
            }
            const char32_t shown = cp == '\t' ? U' ' : cp;
            const bool emoji = next == 0xFE0F || (next != 0xFE0E && IsEmojiByDefault(shown));
            FontChain::Face face = _fonts.FaceFor(shown, bold, emoji);
            char32_t measured = shown;
            // The glyph keeps its code point but is measured as U+FFFD. If that has no face
            // either, the advance is half the pixel size, 18 at size 36.
            if (face == FontChain::Face::NONE) {
                item.glyph.missing = true;
                ++missingCount;
                measured = kReplacement;
                face = _fonts.FaceFor(kReplacement, bold);
            }
            item.glyph.face = face;
            item.glyph.advance = face != FontChain::Face::NONE
                                     ? _fonts.Advance(face, measured, pixelSize, bold)
                                     : 0.5f * static_cast<float>(pixelSize);
            // Another face can only enlarge the item's box, so a line with an emoji may grow but
            // never gets lower than the primary face.
            if (face != FontChain::Face::NONE && face != primary) {
                const FontChain::Metrics own = _fonts.FaceMetrics(face, pixelSize, bold);
                item.ascent = std::max(item.ascent, own.ascent);
                item.descent = std::max(item.descent, own.descent);
                item.lineSkip = std::max(item.lineSkip, own.ascent + own.descent);
            }
            items.push_back(item);
        }
    }

    // Greedy breaking: fill a line until the next character would cross the box, then break at
    // the last place a break is allowed, or before that character when a word is longer than
    // the whole line.
    struct Range {
        std::size_t first;
        std::size_t end;
    };
    std::vector<Range> ranges;
    const bool wraps = _settings.wrap && _settings.width > 0.0f;
    // The extra 0.01 absorbs float rounding in the summed advances, so a text exactly as wide as
    // its box does not wrap.
    const float limit = _settings.width + 0.01f;
    // start is the open line's first item, lastBreak the latest item a new line may begin with,
    // and pen the width used so far. lastBreak equal to start means no break is allowed yet.
    std::size_t start = 0;
    std::size_t lastBreak = 0;
    float pen = 0.0f;
    auto skipSpaces = [&](std::size_t _from) {
        while (_from < items.size() && !items[_from].newline &&
               IsSpace(items[_from].glyph.codepoint)) {
            ++_from;
        }
        return _from;
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].newline) {
            ranges.push_back(Range{start, i});
            start = i + 1;
            lastBreak = start;
            pen = 0.0f;
            continue;
        }
        if (i > start && CanBreakBetween(items[i - 1], items[i])) {
            lastBreak = i;
        }
        // A space never starts a wrap: it may hang past the edge, and the next visible character
        // causes the break. Requiring i > start leaves each line at least one item, which also
        // ends the loop.
        const float advance = items[i].glyph.advance;
        // A remainder still too long for the line breaks again, so no line ever overflows
        // except by a single character wider than the box.
        while (wraps && i > start && pen + advance > limit && !IsSpace(items[i].glyph.codepoint)) {
            // With advances of 10 and a width of 50, "abc defg" overflows at e: pen is 50 and
            // lastBreak is 4, so the line takes items 0 to 2, the space is dropped and the next
            // line starts at d with pen 10.
            const std::size_t breakAt = lastBreak > start ? lastBreak : i;
            // The spaces a line breaks at belong to neither line.
            std::size_t end = breakAt;
            while (end > start && IsSpace(items[end - 1].glyph.codepoint)) {
                --end;
            }
            ranges.push_back(Range{start, end});
            start = skipSpaces(breakAt);
            lastBreak = start;
            pen = 0.0f;
            // The items carried over are measured again and searched for breaks, because pen and
            // lastBreak described the line just closed.
            for (std::size_t k = start; k < i; ++k) {
                pen += items[k].glyph.advance;
                if (k > start && CanBreakBetween(items[k - 1], items[k])) {
                    lastBreak = k;
                }
            }
            if (i > start && CanBreakBetween(items[i - 1], items[i])) {
                lastBreak = i;
            }
        }
        pen += advance;
    }
    // Added unconditionally, so an empty text still has one line, and a text ending in a newline
    // has an empty line after it.
    ranges.push_back(Range{start, items.size()});

    Result result;
    result.missingCount = missingCount;
    const FontChain::Metrics base = _fonts.FaceMetrics(
        primary, std::max(1, static_cast<int>(std::lround(_settings.fontSize))), _settings.bold);
    float top = 0.0f;
    for (const Range& range : ranges) {
        Line line;
        line.top = top;
        line.first = result.glyphs.size();
        float ascent = 0.0f;
        float descent = 0.0f;
        float skip = 0.0f;
        float x = 0.0f;
        float inkWidth = 0.0f;
        for (std::size_t k = range.first; k < range.end; ++k) {
            const Item& item = items[k];
            ascent = std::max(ascent, item.ascent);
            descent = std::max(descent, item.descent);
            skip = std::max(skip, item.lineSkip);
            Glyph glyph = item.glyph;
            glyph.x = x;
            glyph.line = static_cast<int>(result.lines.size());
            x += glyph.advance;
            // Trailing spaces move x but not inkWidth, so alignment goes by the visible text.
            if (!IsSpace(glyph.codepoint)) {
                inkWidth = x;
            }
            result.glyphs.push_back(glyph);
        }
        if (range.first == range.end) {
            // An empty line (two breaks in a row) is as tall as the text's own size.
            const Item* marker = range.end < items.size() ? &items[range.end] : nullptr;
            // marker is the item at the range's end, such as the newline that closed it, and
            // carries its span's size. An empty last line has none and takes the base metrics.
            ascent = marker != nullptr ? marker->ascent : base.ascent;
            descent = marker != nullptr ? marker->descent : base.descent;
            skip = marker != nullptr ? marker->lineSkip : base.lineSkip;
        }
        line.count = result.glyphs.size() - line.first;
        line.width = inkWidth;
        // Spacing scales the height but not the ascent, so the extra room falls below the text: a
        // height of 40 at 1.5 becomes 60 with the baseline in the same place.
        line.height = std::max(skip, ascent + descent) * _settings.lineSpacing;
        line.baseline = top + ascent;
        top += line.height;
        result.width = std::max(result.width, line.width);
        result.lines.push_back(line);
    }
    result.height = top;

    // Alignment inside the box (or inside the text's own bounds when the box has no size).
    const float boxWidth = _settings.width > 0.0f ? _settings.width : result.width;
    const float boxHeight = _settings.height > 0.0f ? _settings.height : result.height;
    float shiftY = 0.0f;
    if (_settings.vertical == VerticalAlign::MIDDLE) {
        // Negative when the text is taller than the box: 120 in a box of 100 moves up by 10 and
        // overhangs both edges equally.
        shiftY = (boxHeight - result.height) * 0.5f;
    } else if (_settings.vertical == VerticalAlign::BOTTOM) {
        shiftY = boxHeight - result.height;
    }
    for (Line& line : result.lines) {
        float shiftX = 0.0f;
        if (_settings.horizontal == HorizontalAlign::CENTER) {
            shiftX = (boxWidth - line.width) * 0.5f;
        } else if (_settings.horizontal == HorizontalAlign::RIGHT) {
            shiftX = boxWidth - line.width;
        }
        // Each line has its own horizontal shift, while the vertical one is shared. Glyphs get
        // their baseline here, once that shift is known.
        line.x = shiftX;
        line.top += shiftY;
        line.baseline += shiftY;
        for (std::size_t k = line.first; k < line.first + line.count; ++k) {
            result.glyphs[k].x += shiftX;
            result.glyphs[k].baseline = line.baseline;
        }
    }
    return result;
}

}  // namespace engine
