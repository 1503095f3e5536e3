// A whole frame of the board, and of the whole game screen (board, display and a message box
// open over them, started from the title as a player does), headless on the software renderer
// (540x960 and 1080x1920), next to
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

#include "app/Application.h"
#include "app/GeneralRoot.h"
#include "app/SceneRoot.h"
#include "board/BoardDialog.h"
#include "board/GameCore.h"
#include "data/Settings.h"
#include "engine/render/RenderRecording.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/tasks/FrameLoop.h"
#include "game/Game.h"
#include "game/GameUi.h"
#include "save/UserData.h"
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

// Times the host's frames against the bare replay of one recorded frame, alternating.
void CompareWithBare(benchmark::State& _state, kw::AppHost& _host) {
    engine::Renderer& renderer = _host.GetRenderer();
    renderer.StartRecording();
    _host.RunFrame();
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
        _host.RunFrame();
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

// The game started from its title on a run of the first dungeon floor carrying two items, the
// display shown and a message box open over the board. Null (with _error) when it cannot start.
struct GameScreen {
    kwtest::TempDir storage;
    std::unique_ptr<kw::AppHost> host;
    std::unique_ptr<kw::Application> app;
    kw::Game* screen = nullptr;
};

std::unique_ptr<GameScreen> StartGameScreen(const std::filesystem::path& _dataDir, int _width,
                                            int _height, bool _draw, std::string& _error) {
    namespace fs = std::filesystem;
    const kwtest::FixtureContent& content = kwbench::ShippedContent();
    auto made = std::make_unique<GameScreen>();
    // The storage as the game fetches it: the shipped packages under the bucket's folder.
    const fs::path bucket = made->storage.Path() / kw::GeneralRoot::RELEASE_ANDROID;
    fs::create_directories(bucket);
    for (const auto& entry : fs::directory_iterator(content.Shipped())) {
        fs::copy_file(entry.path(), bucket / entry.path().filename());
    }
    kw::SaveData save;
    kw::SaveData::Parameter& p = save.Param();
    p.m_mapId = 2;
    p.m_mapStartId = 1;
    p.m_randomSeed = 7;
    p.m_life = 30;
    p.m_lifeMax = 30;
    p.m_userItems = {kw::SaveData::Parameter::Item(1, 10, 0, -1, 0),
                     kw::SaveData::Parameter::Item(2, 11, 0, -1, 1)};
    p.AddMemory(kw::SaveData::Parameter::Memory::Type::SCENARIO, 10003);
    fs::create_directories(_dataDir);
    kw::UserData file(_dataDir);
    _error = file.SaveNow(save);
    if (!_error.empty()) {
        return nullptr;
    }
    kw::AppHost::Options options;
    options.headless = true;
    options.draw = _draw;
    options.width = _width;
    options.height = _height;
    options.shippedDir = content.Shipped();
    options.dataDir = _dataDir;
    made->host = kw::AppHost::Create(options, &_error);
    if (!made->host) {
        return nullptr;
    }
    const kw::Settings settings = kw::Settings::Load(
        made->host->ShippedDir(), [](const char*) -> const char* { return nullptr; },
        {{"storage", "file://" + made->storage.Path().string()}}, &_error);
    if (!_error.empty()) {
        return nullptr;
    }
    made->app = kw::Application::Create(*made->host, settings, &_error);
    if (!made->app || !made->app->RunUntilTitle(20000)) {
        _error = "the title did not come";
        return nullptr;
    }
    kw::SceneRoot& scenes = *made->app->Scenes();
    scenes.ChangeScene("Game");
    kw::Game* screen = nullptr;
    for (int frame = 0; frame < 6000; ++frame) {
        made->host->RunFrame();
        screen = dynamic_cast<kw::Game*>(scenes.GetScene(0));
        if (screen != nullptr && !screen->IsStarting() && !scenes.IsChanging() &&
            screen->Ui()->TakesTouches()) {
            break;
        }
        screen = nullptr;
    }
    if (screen == nullptr) {
        _error = "the game screen did not settle";
        return nullptr;
    }
    screen->OpenDialog(kw::BoardDialog::kCommonDialog,
                       [](engine::Component* _dialog) {
                           if (auto* box = dynamic_cast<kw::BoardDialog::Common*>(_dialog)) {
                               box->SetupNotification(kw::Game::kAutoStopTitleId, 1701);
                           }
                       },
                       {});
    // Two seconds: the box open, the banner gone, every picture decoded.
    for (int i = 0; i < 120; ++i) {
        made->host->RunFrame();
    }
    made->screen = screen;
    return made;
}

void BM_GameScreenFrameAgainstBareSdl(benchmark::State& _state) {
    kwtest::TempDir data;
    std::string error;
    auto game = StartGameScreen(data.Path(), static_cast<int>(_state.range(0)),
                                static_cast<int>(_state.range(1)), true, error);
    if (!game) {
        _state.SkipWithError(error.c_str());
        return;
    }
    CompareWithBare(_state, *game->host);
}
BENCHMARK(BM_GameScreenFrameAgainstBareSdl)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same frame without pixels: the engine's update, tasks and the display's work only.
void BM_GameScreenFrameWithoutPixels(benchmark::State& _state) {
    kwtest::TempDir data;
    std::string error;
    auto game = StartGameScreen(data.Path(), static_cast<int>(_state.range(0)),
                                static_cast<int>(_state.range(1)), false, error);
    if (!game) {
        _state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : _state) {
        game->host->RunFrame();
    }
}
BENCHMARK(BM_GameScreenFrameWithoutPixels)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond);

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
    CompareWithBare(_state, *host);
}
BENCHMARK(BM_BoardFrameAgainstBareSdl)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
