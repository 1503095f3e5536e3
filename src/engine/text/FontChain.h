#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace engine {

// The fonts text is set in, tried in order for every character: Latin (regular or bold), then
// CJK, then colour emoji. Nothing is opened until text asks for it: each face opens from its file
// at the first character that reaches it (the emoji font, the largest, often never), and per pixel
// size after that, so a run that sets no text never touches a font. Works without a renderer, so
// text can be laid out (and line breaks tested) with no window.
class FontChain {
public:
    enum class Face { LATIN, LATIN_BOLD, CJK, EMOJI, NONE };
    static constexpr int kFaceCount = 4;

    // Where the font files are; an empty or missing path leaves that face out of the chain.
    struct Paths {
        std::string latin;
        std::string latinBold;
        std::string cjk;
        std::string emoji;

        // The Debian font packages' files (fonts-dejavu-core, fonts-droid-fallback,
        // fonts-noto-color-emoji).
        static Paths System();
    };

    struct Metrics {
        float ascent = 0.0f;    // above the baseline, positive
        float descent = 0.0f;   // below the baseline, positive
        float lineSkip = 0.0f;  // baseline to baseline
    };

    // One glyph as white coverage (or colour, for emoji) in RGBA rows. Its top-left sits at
    // (pen x + offsetX, baseline - ascent) in the glyph's native pixels; multiply by scale.
    struct Bitmap {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
        float offsetX = 0.0f;
        float ascent = 0.0f;
        float scale = 1.0f;
    };

    // The emoji font is a bitmap font: it opens only at its one strike and is scaled.
    static constexpr int kEmojiNativeSize = 109;

    explicit FontChain(Paths _paths = Paths::System());
    ~FontChain();
    FontChain(const FontChain&) = delete;
    FontChain& operator=(const FontChain&) = delete;

    const Paths& GetPaths() const { return m_paths; }
    // Whether the face's file opens (tried on the first question about that face).
    bool HasFace(Face _face);
    // Whether the face has been opened so far (tests of the lazy opening).
    bool IsFaceOpened(Face _face) const;

    // The first face of the chain that has the character; NONE when no font has it. A character
    // shown as an emoji by default (or asked to be one by a variation selector) tries the emoji
    // font first: the Latin font's plain outline of a smiley is not what the writer meant.
    Face FaceFor(char32_t _codepoint, bool _bold, bool _emojiPresentation = false);
    // Advance of the character in that face at a pixel size, in pixels.
    float Advance(Face _face, char32_t _codepoint, int _pixelSize, bool _bold);
    Metrics FaceMetrics(Face _face, int _pixelSize, bool _bold);
    // The face whose metrics lines are measured with (Latin when there, else CJK); NONE when
    // no font opened at all.
    Face PrimaryFace();
    // Nothing for a face that is not there or a character it does not have.
    std::optional<Bitmap> Rasterize(Face _face, char32_t _codepoint, int _pixelSize, bool _bold);

private:
    struct Font;
    Font* Open(Face _face, int _pixelSize, bool _bold);
    static int NativeSize(Face _face, int _pixelSize);
    static float Scale(Face _face, int _pixelSize);

    enum class Probe : std::uint8_t { UNTRIED, PRESENT, MISSING };
    bool StartTtf();
    const std::string& PathOf(Face _face) const;

    Paths m_paths;
    Probe m_probe[kFaceCount] = {};
    std::map<std::tuple<int, int, bool>, std::unique_ptr<Font>> m_fonts;
    std::unordered_map<char32_t, Face> m_faceOf[4];
    std::map<std::tuple<int, int, bool, char32_t>, float> m_advances;
    bool m_ttfStarted = false;
    bool m_ttfFailed = false;
};

}  // namespace engine
