#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "app/AppHost.h"
#include "app/Application.h"
#include "app/FrameKit.h"
#include "app/GeneralRoot.h"
#include "app/SceneRoot.h"
#include "board/GameCore.h"
#include "game/Game.h"
#include "game/GameUi.h"
#include "save/UserData.h"

namespace kw {
namespace {

namespace fs = std::filesystem;

Game* Screen(kwtest::FrameGame& _game) {
    return dynamic_cast<Game*>(_game.Scenes().GetScene(0));
}

TEST(GameScreenProbe, Start) {
    kwtest::FrameGame::Options options;
    options.draw = true;
    kwtest::FrameGame game(options);
    ASSERT_TRUE(game.RunUntilTitle());
    game.Press(engine::KeyCommand::ATTACK);
    for (int i = 0; i < 1200; ++i) {
        game.Frame();
        if (i % 10 == 0 && game.Top() == "ScenarioDialog") {
            game.Press(engine::KeyCommand::ATTACK);
        }
        if (i % 60 == 0) {
            Game* screen = Screen(game);
            std::cout << i << " top=" << game.Top() << " changing=" << game.Scenes().IsChanging()
                      << " blocker=" << game.Root().IsForeMostRayCast();
            if (screen != nullptr) {
                std::cout << " starting=" << screen->IsStarting()
                          << " touches=" << screen->Ui()->TakesTouches()
                          << " map=" << screen->Ui()->MapNameText()
                          << " life=" << screen->Ui()->LifeText();
            }
            std::cout << "\n";
        }
    }
    game.Host().RequestScreenshot("/tmp/game_base.png");
    game.Frame();
}

}  // namespace
}  // namespace kw
