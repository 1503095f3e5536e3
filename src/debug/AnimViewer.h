#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {
class SpriteAnimDocument;
}

namespace kw {

class AppHost;
class SpriteAnimData;

// The animation test screen: one page per sprite-animation template, every numbered animation
// of it looping in a grid cell labelled with the template name, the number and the animation's
// name, above the user-data texts of the animation (the ones seen so far bright, the rest dim).
// The page's header names the template, its atlas and its parts.
//
// In a window the arrow keys page through the templates, Space restarts the page's animations
// and Esc quits; headless, WriteSheets draws every page into PNG files.
class AnimViewer {
public:
    // One cell of the current page, in screen pixels (origin top-left).
    struct Cell {
        int animation = 0;
        engine::Renderer::Rect rect;     // the cell's panel
        engine::Renderer::Rect picture;  // where the animation is fitted
        float scale = 1.0f;              // of the animation in its picture box
    };

    // The panel colour of the cells (the screen between them stays the clear colour).
    static constexpr std::uint32_t kPanelColor = 0x262b3d;
    static constexpr std::uint32_t kSeenColor = 0xffd866;
    static constexpr std::uint32_t kUnseenColor = 0x6c7086;

    // Shows the templates of _data (all of them, or the one named _only) on _host's scene, and
    // takes the host's key, resize and frame handlers while it lives. _data must outlive it.
    AnimViewer(AppHost& _host, const SpriteAnimData& _data, const std::string& _only = "");
    ~AnimViewer();
    AnimViewer(const AnimViewer&) = delete;
    AnimViewer& operator=(const AnimViewer&) = delete;

    // Pages are templates, in name order; none when _only named no template.
    int PageCount() const { return static_cast<int>(m_templates.size()); }
    int Page() const { return m_page; }
    const std::string& TemplateName() const;
    void ShowPage(int _page);
    // Every animation of the page from its first frame, with no user data seen.
    void Restart();
    const std::vector<Cell>& Cells() const { return m_cells; }
    // The user-data list of a cell as shown ("Action@12", "break@20"), and how many of them
    // have been seen.
    std::vector<std::string> EventTexts(int _cell) const;
    int SeenCount(int _cell) const;

    // Frames a headless page runs before it is drawn: to the middle of its longest animation.
    std::int64_t MiddleFrames() const;
    // Draws every page after _frames frames (MiddleFrames when below 0) into _out, or, with
    // several pages, into <stem>-1<ext>, <stem>-2<ext> ... Returns the files written; empty,
    // with *_error set, when a picture could not be written.
    std::vector<std::filesystem::path> WriteSheets(const std::filesystem::path& _out,
                                                   std::int64_t _frames, std::string* _error);

    // The text shown for one user-data text: "Action", or the command names with their
    // parameters ("camera(shake,4)"); other texts as they are.
    static std::string EventLabel(const std::string& _text);

private:
    struct CellState;

    void HandleKey(const engine::InputEvent& _event);
    void Refresh();
    void Layout();

    AppHost& m_host;
    std::vector<std::pair<std::string, std::shared_ptr<const engine::SpriteAnimDocument>>>
        m_templates;
    int m_page = -1;
    engine::NodeRef m_root;
    std::vector<Cell> m_cells;
    std::vector<std::shared_ptr<CellState>> m_states;
};

}  // namespace kw
