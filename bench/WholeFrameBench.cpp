// A whole frame of the board, headless on the software renderer (540x960 and 1080x1920), next to
// a bare SDL loop drawing the same frame: one board frame's SDL calls are recorded (what the
// scene renderer emitted: every quad, fill, clip and target switch, with the pixels of what they
// draw from) and replayed with plain SDL calls on a software renderer of the same size and
// format. The two alternate within each iteration, so a busy machine slows both alike;
// "ratio" is the game's frame over the replay's, "bare_ms" the replay alone, which is all the
// raster work and none of ours (update, tasks, visiting, sorting, culling).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderRecording.h"
#include "engine/render/Renderer.h"
#include "support/ShippedContent.h"
#include "support/TempDir.h"

namespace {

using engine::RenderRecording;

// The recorded frame on a software renderer of its own: textures made, calls ready to replay.
class BareReplay {
public:
    explicit BareReplay(const RenderRecording& _frame) : m_frame(_frame) {
        m_surface =
            SDL_CreateRGBSurfaceWithFormat(0, _frame.width, _frame.height, 32, _frame.format);
        m_renderer = m_surface != nullptr ? SDL_CreateSoftwareRenderer(m_surface) : nullptr;
        if (m_renderer == nullptr) {
            return;
        }
        for (const RenderRecording::Picture& picture : _frame.pictures) {
            SDL_Texture* texture = SDL_CreateTexture(
                m_renderer, _frame.format, SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
            SDL_UpdateTexture(texture, nullptr, picture.pixels.data(), picture.width * 4);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            m_pictures.push_back(texture);
        }
        for (const RenderRecording::Target& target : _frame.targets) {
            SDL_Texture* texture = SDL_CreateTexture(
                m_renderer, target.format, SDL_TEXTUREACCESS_TARGET, target.width, target.height);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            m_targets.push_back(texture);
        }
        m_readBack.resize(static_cast<std::size_t>(_frame.width) * _frame.height * 4);
    }

    ~BareReplay() {
        for (SDL_Texture* texture : m_pictures) {
            SDL_DestroyTexture(texture);
        }
        for (SDL_Texture* texture : m_targets) {
            SDL_DestroyTexture(texture);
        }
        if (m_renderer != nullptr) {
            SDL_DestroyRenderer(m_renderer);
        }
        if (m_surface != nullptr) {
            SDL_FreeSurface(m_surface);
        }
    }
    BareReplay(const BareReplay&) = delete;
    BareReplay& operator=(const BareReplay&) = delete;

    bool Ok() const { return m_renderer != nullptr; }

    // Channels of the replay's output that differ from _rgba (the game's frame, RGBA bytes) by
    // more than one step.
    std::size_t Differences(const std::vector<std::uint8_t>& _rgba) const {
        std::vector<std::uint8_t> mine(_rgba.size());
        SDL_SetRenderTarget(m_renderer, nullptr);
        SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, mine.data(),
                             m_frame.width * 4);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < mine.size(); ++i) {
            differ += std::abs(static_cast<int>(mine[i]) - static_cast<int>(_rgba[i])) > 1;
        }
        return differ;
    }

    void Draw() {
        for (const RenderRecording::Call& call : m_frame.calls) {
            const Uint8* c = call.colour;
            switch (call.op) {
                case RenderRecording::Op::CLEAR:
                    SDL_SetRenderDrawColor(m_renderer, c[0], c[1], c[2], c[3]);
                    SDL_RenderClear(m_renderer);
                    break;
                case RenderRecording::Op::COPY:
                case RenderRecording::Op::COPY_EX: {
                    SDL_Texture* texture =
                        call.picture >= 0 ? m_pictures[call.picture] : m_targets[call.target];
                    SDL_SetTextureColorMod(texture, c[0], c[1], c[2]);
                    SDL_SetTextureAlphaMod(texture, c[3]);
                    SDL_SetTextureBlendMode(texture, static_cast<SDL_BlendMode>(call.blend));
                    const SDL_Rect source{call.source[0], call.source[1], call.source[2],
                                          call.source[3]};
                    const SDL_FRect to{call.rect[0], call.rect[1], call.rect[2], call.rect[3]};
                    if (call.op == RenderRecording::Op::COPY) {
                        SDL_RenderCopyF(m_renderer, texture, call.hasSource ? &source : nullptr,
                                        &to);
                    } else {
                        const SDL_FPoint centre{call.centre[0], call.centre[1]};
                        SDL_RenderCopyExF(m_renderer, texture, call.hasSource ? &source : nullptr,
                                          &to, call.angle, &centre,
                                          static_cast<SDL_RendererFlip>(call.flip));
                    }
                    break;
                }
                case RenderRecording::Op::FILL: {
                    SDL_SetRenderDrawBlendMode(m_renderer, static_cast<SDL_BlendMode>(call.blend));
                    SDL_SetRenderDrawColor(m_renderer, c[0], c[1], c[2], c[3]);
                    const SDL_FRect rect{call.rect[0], call.rect[1], call.rect[2], call.rect[3]};
                    SDL_RenderFillRectF(m_renderer, &rect);
                    break;
                }
                case RenderRecording::Op::CLIP: {
                    const SDL_Rect clip{
                        static_cast<int>(call.rect[0]), static_cast<int>(call.rect[1]),
                        static_cast<int>(call.rect[2]), static_cast<int>(call.rect[3])};
                    SDL_RenderSetClipRect(m_renderer, call.hasRect ? &clip : nullptr);
                    break;
                }
                case RenderRecording::Op::TARGET:
                    SDL_SetRenderTarget(m_renderer,
                                        call.target >= 0 ? m_targets[call.target] : nullptr);
                    SDL_RenderSetClipRect(m_renderer, nullptr);
                    break;
                case RenderRecording::Op::READ_BACK:
                    SDL_RenderReadPixels(m_renderer, nullptr, m_frame.format, m_readBack.data(),
                                         m_frame.width * 4);
                    break;
                case RenderRecording::Op::PRESENT:
                    SDL_RenderPresent(m_renderer);
                    break;
            }
        }
    }

private:
    const RenderRecording& m_frame;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::vector<SDL_Texture*> m_pictures;
    std::vector<SDL_Texture*> m_targets;
    std::vector<std::uint8_t> m_readBack;
};

double Milliseconds(std::chrono::steady_clock::duration _d) {
    return std::chrono::duration<double, std::milli>(_d).count();
}

void BM_BoardFrameAgainstBareSdl(benchmark::State& _state) {
    kwtest::TempDir data;
    std::string error;
    kwbench::Board board = kwbench::StartBoard(data.Path(), static_cast<int>(_state.range(0)),
                                               static_cast<int>(_state.range(1)), error);
    if (!board.sandbox) {
        _state.SkipWithError(error.c_str());
        return;
    }
    kw::AppHost* host = board.host.get();
    // Two seconds in: the map's start shown, pictures decoded, tiles kept at their on-screen
    // size, the board at rest with every character on it.
    for (int i = 0; i < 120; ++i) {
        host->RunFrame();
    }
    engine::Renderer& renderer = host->GetRenderer();
    renderer.StartRecording();
    host->RunFrame();
    const RenderRecording frame = renderer.StopRecording();
    const engine::Renderer::PixelBuffer drawn = renderer.ReadPixels();
    BareReplay bare(frame);
    if (!bare.Ok()) {
        _state.SkipWithError(SDL_GetError());
        return;
    }
    // The replay must draw the very same picture, or the comparison means nothing.
    bare.Draw();
    _state.counters["differing"] = static_cast<double>(bare.Differences(drawn.rgba));

    std::chrono::steady_clock::duration game{};
    std::chrono::steady_clock::duration replay{};
    for (auto _ : _state) {
        const auto start = std::chrono::steady_clock::now();
        host->RunFrame();
        const auto middle = std::chrono::steady_clock::now();
        bare.Draw();
        const auto end = std::chrono::steady_clock::now();
        game += middle - start;
        replay += end - middle;
        _state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    const double n = static_cast<double>(_state.iterations());
    _state.counters["game_ms"] = Milliseconds(game) / n;
    _state.counters["bare_ms"] = Milliseconds(replay) / n;
    _state.counters["ratio"] = Milliseconds(game) / Milliseconds(replay);
    std::size_t copies = 0;
    for (const RenderRecording::Call& call : frame.calls) {
        copies += call.op == RenderRecording::Op::COPY || call.op == RenderRecording::Op::COPY_EX;
    }
    _state.counters["quads"] = static_cast<double>(copies);
    _state.counters["calls"] = static_cast<double>(frame.calls.size());
}
BENCHMARK(BM_BoardFrameAgainstBareSdl)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
