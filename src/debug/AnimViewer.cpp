/*
 * Shows the animations of one sprite template per page, in a grid of cells with a title, the
 * playing sprite and its user data, whose colour changes once it has fired. The constructor hooks
 * into the host's key, resize and frame handlers; keys and resizes lead to ShowPage, which picks
 * the page and has Layout rebuild the node tree. While a sprite plays, its handler marks fired
 * events in a state shared with the viewer, and Refresh turns the marks into label text on the
 * next frame. WriteSheets drives the same pages without keys and takes a screenshot of each.
 */
#include "debug/AnimViewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/AppHost.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "engine/spriteanim/SpriteAnimDocument.h"
#include "engine/spriteanim/SpriteAnimInstance.h"
#include "engine/spriteanim/SpriteAnimPlayer.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/text/FontChain.h"
#include "engine/text/TextLabel.h"
#include "engine/text/TextLayout.h"
#include "spriteanim/SpriteAnimData.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

using engine::Color;
using engine::Node;
using engine::TextLabel;

// Takes 0xRRGGBB: the casts keep the low eight bits of each shift, so 0x123456 gives 0x12, 0x34
// and 0x56 and anything above the red byte is dropped.
Color Rgb(std::uint32_t _rgb) {
    return Color::FromBytes(static_cast<std::uint8_t>(_rgb >> 16),
                            static_cast<std::uint8_t>(_rgb >> 8), static_cast<std::uint8_t>(_rgb));
}

std::string Hex(std::uint32_t _rgb) {
    // Exactly the '#', six digits and the terminator. The mask below keeps a value with higher
    // bits set from printing more digits and being cut off.
    char text[8];
    std::snprintf(text, sizeof(text), "#%06x", static_cast<unsigned>(_rgb & 0xffffffu));
    return text;
}

// Tags in names would be read as markup.
std::string Plain(const std::string& _text) {
    std::string out;
    for (const char c : _text) {
        out += c == '<' ? '(' : c == '>' ? ')' : c;
    }
    return out;
}

// A box that starts inside out, so the first point added sets both ends of each axis and an
// untouched box reports itself empty.
struct Bounds {
    float minX = std::numeric_limits<float>::max();
    float minY = std::numeric_limits<float>::max();
    // lowest() and not min(), which for float is the smallest positive value and would hold the
    // maximum above zero for motion left of or below the origin.
    float maxX = std::numeric_limits<float>::lowest();
    float maxY = std::numeric_limits<float>::lowest();
    bool Empty() const { return minX > maxX; }
    void Add(float _x, float _y) {
        minX = std::min(minX, _x);
        minY = std::min(minY, _y);
        maxX = std::max(maxX, _x);
        maxY = std::max(maxY, _y);
    }
};

// Everything an animation draws over one pass, in the instance's space (y up), so the cell can
// fit the whole motion and not just its first pose.
Bounds AnimationBounds(const std::shared_ptr<const engine::SpriteAnimDocument>& _document,
                       int _animation) {
    Bounds bounds;
    // A separate instance, so measuring does not disturb the one on screen.
    engine::SpriteAnimInstance instance(_document);
    const engine::SpriteAnimAnimation& animation =
        _document->Animations()[static_cast<std::size_t>(_animation)];
    instance.Play(_animation, 1);
    const auto& cells = _document->Cells();
    const auto& parts = _document->Parts();
    for (int frame = 0; frame < animation.frameCount; ++frame) {
        // The first frame is measured right after Play, and later ones after a step of one frame's
        // time. Ten frames therefore take nine updates, which does not run past the end of the
        // pass.
        if (frame > 0) {
            instance.Update(1.0 / animation.fps);
        }
        const auto& states = instance.PartStates();
        for (std::size_t i = 0; i < states.size(); ++i) {
            const engine::SpriteAnimPartState& state = states[i];
            // Parts that show nothing must not widen the box, or the picture would shrink for no
            // visible reason. The light part is left out too. states[i] and parts[i] are the same
            // part.
            if (!state.drawn || state.alpha <= 0.0f || state.local.cell < 0 ||
                parts[i].name == engine::SceneRenderer::kLightPart) {
                continue;
            }
            const engine::SpriteAnimCell& cell = cells[static_cast<std::size_t>(state.local.cell)];
            const float w = static_cast<float>(cell.w);
            const float h = static_cast<float>(cell.h);
            // The pivot is a fraction of the cell counted from its top left corner. A 40 by 20
            // cell with pivot 0.5, 0.5 spans -20 to 20 across and 10 down to -10.
            const float left = -cell.pivotX * w;
            const float top = cell.pivotY * h;
            const engine::SpriteAnimMatrix& m = state.world;
            // All four corners are transformed, since under rotation two opposite ones would not
            // give the extent.
            for (const auto& [x, y] : {std::pair{left, top}, std::pair{left + w, top},
                                       std::pair{left, top - h}, std::pair{left + w, top - h}}) {
                bounds.Add(m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty);
            }
        }
    }
    return bounds;
}

}  // namespace

// What the viewer and a sprite's user data handler share about one cell: the handler sets seen and
// dirty, Refresh reads them and clears dirty.
struct AnimViewer::CellState {
    // The animation's user data in frame order, and which of it has fired.
    std::vector<std::pair<int, std::string>> events;
    // Same length and index as events.
    std::vector<bool> seen;
    // Starts true so that the first Refresh fills the label, which Layout creates empty.
    bool dirty = true;
    engine::NodeRef sprite;
    engine::NodeRef eventsLabel;
};

AnimViewer::AnimViewer(AppHost& _host, const SpriteAnimData& _data, const std::string& _only)
    : m_host(_host) {
    for (const auto& [name, path] : _data.SSTemplates()) {
        if (_only.empty() || name == _only) {
            // A template that does not load gets no page, so page numbers count the loaded ones.
            if (auto document = _data.Find(name)) {  // one that fails to parse is logged
                m_templates.emplace_back(name, std::move(document));
            }
        }
    }
    // These handlers capture this, which is why the destructor has to take them back.
    m_host.SetKeyHandler([this](const engine::InputEvent& _event) { HandleKey(_event); });
    // Sizes and positions are computed from the renderer's size, so a resize rebuilds the page and
    // its animations start over.
    m_host.SetResizeHandler([this](int, int) { ShowPage(std::max(m_page, 0)); });
    m_host.SetFrameHandler([this] { Refresh(); });
    ShowPage(0);
}

AnimViewer::~AnimViewer() {
    m_host.SetKeyHandler(nullptr);
    m_host.SetResizeHandler(nullptr);
    m_host.SetFrameHandler(nullptr);
    // The root may already be gone, for instance with its scene; the reference then yields null.
    if (Node* root = m_root.Get()) {
        root->Destroy();
    }
}

const std::string& AnimViewer::TemplateName() const {
    // The result is a reference, so the case without a page needs a string that outlives the call.
    static const std::string kNone;
    return m_page >= 0 && m_page < PageCount() ? m_templates[static_cast<std::size_t>(m_page)].first
                                               : kNone;
}

std::string AnimViewer::EventLabel(const std::string& _text) {
    if (_text == SpriteAnimObject::kActionUserData) {
        return _text;
    }
    const SpriteAnimObject::JsonUserDataResult parsed =
        SpriteAnimObject::JsonUserData::Parse(_text);
    // Text that is not a command list is shown as it stands. Otherwise a command A with parameters
    // 1 and 2 followed by a bare B reads "A(1,2)+B".
    if (!parsed.ok || parsed.data.m_commandList.empty()) {
        return _text;
    }
    std::string label;
    for (const auto& command : parsed.data.m_commandList) {
        if (!label.empty()) {
            label += "+";
        }
        label += command.m_type;
        if (!command.m_param.empty()) {
            label += "(";
            for (std::size_t i = 0; i < command.m_param.size(); ++i) {
                label += (i > 0 ? "," : "") + command.m_param[i];
            }
            label += ")";
        }
    }
    return label;
}

std::vector<std::string> AnimViewer::EventTexts(int _cell) const {
    std::vector<std::string> texts;
    // A cell number outside the page gives an empty list, not an error.
    if (_cell < 0 || static_cast<std::size_t>(_cell) >= m_states.size()) {
        return texts;
    }
    for (const auto& [frame, text] : m_states[static_cast<std::size_t>(_cell)]->events) {
        texts.push_back(EventLabel(text) + "@" + std::to_string(frame));
    }
    return texts;
}

int AnimViewer::SeenCount(int _cell) const {
    if (_cell < 0 || static_cast<std::size_t>(_cell) >= m_states.size()) {
        return 0;
    }
    // Counts since the page was laid out or last restarted; Restart clears the marks.
    const auto& seen = m_states[static_cast<std::size_t>(_cell)]->seen;
    return static_cast<int>(std::count(seen.begin(), seen.end(), true));
}

std::int64_t AnimViewer::MiddleFrames() const {
    if (m_page < 0 || m_page >= PageCount()) {
        return 1;
    }
    // Half of the longest animation on the page, in host frames: 2 seconds at 60 frames a second
    // give 60. Shorter animations are further along by then. The result is at least 1, even for a
    // template without animations.
    double longest = 0.0;
    for (const auto& animation :
         m_templates[static_cast<std::size_t>(m_page)].second->Animations()) {
        longest = std::max(longest, animation.Duration());
    }
    const double frames = std::ceil(0.5 * longest * m_host.Loop().TargetFrameRate());
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(frames));
}

void AnimViewer::ShowPage(int _page) {
    if (PageCount() > 0) {
        // The remainder of a negative number is negative in C++, so a page count is added before
        // the second remainder. With 5 pages, -1 becomes 4 and 5 becomes 0.
        m_page = ((_page % PageCount()) + PageCount()) % PageCount();
    } else {
        // Marks that there is nothing to show; Layout then puts up a message instead of a grid.
        m_page = -1;
    }
    Layout();
}

void AnimViewer::Restart() {
    // Replays the sprites in place, without building the nodes again. m_states and m_cells share
    // their index.
    for (std::size_t i = 0; i < m_states.size(); ++i) {
        CellState& state = *m_states[i];
        std::fill(state.seen.begin(), state.seen.end(), false);
        state.dirty = true;
        if (Node* sprite = state.sprite.Get()) {
            if (auto* player = sprite->GetComponent<engine::SpriteAnimPlayer>()) {
                player->Instance().Play(m_cells[i].animation, 0);
            }
        }
    }
    // Shows the events as unseen at once instead of waiting for the frame handler.
    Refresh();
}

void AnimViewer::HandleKey(const engine::InputEvent& _event) {
    if (_event.type != engine::InputEvent::Type::COMMAND_DOWN) {
        return;
    }
    switch (_event.command) {
        case engine::KeyCommand::MOVE_RIGHT:
        case engine::KeyCommand::MOVE_DOWN:
            ShowPage(m_page + 1);
            break;
        case engine::KeyCommand::MOVE_LEFT:
        case engine::KeyCommand::MOVE_UP:
            ShowPage(m_page - 1);
            break;
        // The header written in Layout tells the user which keys do this; keep the two in step.
        case engine::KeyCommand::ATTACK:
            Restart();
            break;
        case engine::KeyCommand::BACK:
            m_host.Quit();
            break;
        default:
            break;
    }
}

void AnimViewer::Refresh() {
    for (const auto& state : m_states) {
        // Labels whose events have not changed keep their text, so a quiet frame sets none.
        if (!state->dirty) {
            continue;
        }
        // Cleared before the label is looked up, so a cell whose label has gone is not tried again
        // each frame.
        state->dirty = false;
        Node* node = state->eventsLabel.Get();
        TextLabel* label = node != nullptr ? node->GetComponent<TextLabel>() : nullptr;
        if (label == nullptr) {
            continue;
        }
        std::string text;
        for (std::size_t i = 0; i < state->events.size(); ++i) {
            const auto& [frame, event] = state->events[i];
            // The separator and the "@" with the frame must match allEvents in Layout, which
            // measures the room for this text.
            text += (i > 0 ? "  " : "") + std::string("<color=") +
                    Hex(state->seen[i] ? kSeenColor : kUnseenColor) + ">" +
                    Plain(EventLabel(event)) + "@" + std::to_string(frame) + "</color>";
        }
        if (text.empty()) {
            text = "<color=" + Hex(kUnseenColor) + ">no user data</color>";
        }
        label->SetText(text);
    }
}

void AnimViewer::Layout() {
    if (Node* old = m_root.Get()) {
        // Hidden at once: a page changed late in a frame must not be drawn under the new one.
        old->SetActive(false);
        old->Destroy();
    }
    // Emptied together, as their indexes must agree. An old handler may still hold its CellState,
    // which then lives on apart from the viewer.
    m_cells.clear();
    m_states.clear();

    engine::Scene& scene = m_host.GetScene();
    const float width = static_cast<float>(m_host.GetRenderer().Width());
    const float height = static_cast<float>(m_host.GetRenderer().Height());
    Node& root = scene.CreateNode("AnimViewer");
    root.AddComponent<engine::Canvas>();
    m_root = engine::NodeRef(&root);

    // Screen pixels (top-left origin) into the canvas's space (centre origin, y up).
    auto place = [&](Node& _node, float _x, float _y, float _w, float _h) {
        // On an 800 by 600 screen the pixel (0, 0) becomes (-400, 300). The pivot set below makes
        // this the node's top left corner, so _y grows downwards for callers.
        _node.SetLocalPosition(_x - 0.5f * width, 0.5f * height - _y);
        _node.SetSize(_w, _h);
        _node.SetPivot({0.0f, 1.0f});
    };
    auto label = [&](const std::string& _name, float _x, float _y, float _w, float _h,
                     float _fontSize, const std::string& _text) -> Node& {
        Node& node = *root.CreateChild(_name);
        place(node, _x, _y, _w, _h);
        TextLabel& text = node.AddComponent<TextLabel>();
        text.SetAlignment(TextLabel::Alignment::UPPER_LEFT);
        text.SetFontSize(_fontSize);
        text.SetWrapWidth(_w);
        text.SetText(_text);
        return node;
    };

    // Sizes follow the screen width with a lower limit: at 1080 pixels the padding is 8 and the
    // header font 28.
    const float pad = std::max(4.0f, std::round(width / 135.0f));
    const float headerFont = std::max(14.0f, std::round(width / 38.0f));
    if (m_page < 0) {
        label("Empty", pad, pad, width - 2.0f * pad, 0.0f, headerFont,
              "No sprite animations to show.");
        if (engine::Window* window = m_host.GetWindow()) {
            window->SetTitle("Kindlewood animations");
        }
        // Leaves m_cells and m_states empty, so the per-cell methods find nothing to work on.
        return;
    }
    const auto& [name, document] = m_templates[static_cast<std::size_t>(m_page)];
    const int count = static_cast<int>(document->Animations().size());

    std::string header = "<b>" + Plain(name) + "</b>   " + std::to_string(m_page + 1) + "/" +
                         std::to_string(PageCount()) + "   " + std::to_string(count) +
                         (count == 1 ? " animation" : " animations") + "   atlas " +
                         Plain(document->Atlas());
    std::string parts;
    for (const auto& part : document->Parts()) {
        parts += (parts.empty() ? "" : ", ") + Plain(part.name);
    }
    header += "\n<size=" + std::to_string(static_cast<int>(headerFont * 0.75f)) +
              "><color=#b4bcd8>" + "parts: " + parts + "</color></size>";
    // Without a window no keys arrive, so a sheet drawn that way carries no key help.
    if (m_host.GetWindow() != nullptr) {
        header +=
            "\n<size=" + std::to_string(static_cast<int>(headerFont * 0.7f)) +
            "><color=#8088a0>Left/Right: template   Space: restart   Esc: quit</color></size>";
        m_host.GetWindow()->SetTitle("Kindlewood animations: " + name + " (" +
                                     std::to_string(m_page + 1) + "/" +
                                     std::to_string(PageCount()) + ")");
    }
    // Measured with the font size and width the header label gets below, so the grid starts under
    // the wrapped text.
    engine::TextLayout::Settings measure;
    measure.fontSize = headerFont;
    measure.width = width - 2.0f * pad;
    const float headerHeight =
        engine::TextLayout::Layout(m_host.Fonts(), header, measure).height + 2.0f * pad;
    label("Header", pad, pad, width - 2.0f * pad, headerHeight - 2.0f * pad, headerFont, header);

    // The grid whose pictures come out largest.
    const float gap = std::max(2.0f, std::round(pad * 0.5f));
    const float areaWidth = width - 2.0f * pad;
    const float areaHeight = height - headerHeight - pad;
    int columns = 1;
    float best = std::numeric_limits<float>::lowest();
    // Tries one column up to one per animation. The half pixel asked for below keeps the smaller
    // column count on a near tie.
    for (int c = 1; c <= std::max(1, count); ++c) {
        // Rounds up: 7 animations in 3 columns need 3 rows.
        const int r = (count + c - 1) / c;
        const float cw = (areaWidth - static_cast<float>(c - 1) * gap) / static_cast<float>(c);
        const float ch = (areaHeight - static_cast<float>(r - 1) * gap) / static_cast<float>(r);
        const float font = std::clamp(std::round(cw / 13.0f), 10.0f, 22.0f);
        // The side of the square left in the cell once about five font sizes of height are set
        // aside for texts. This is an estimate; the real text heights are measured per cell later.
        const float picture = std::min(cw, ch - 5.0f * font);
        if (picture > best + 0.5f) {
            best = picture;
            columns = c;
        }
    }
    // At least one row, so the height below is not divided by zero for a template without
    // animations.
    const int rows = std::max(1, (count + columns - 1) / columns);
    const float cellWidth =
        (areaWidth - static_cast<float>(columns - 1) * gap) / static_cast<float>(columns);
    const float cellHeight =
        (areaHeight - static_cast<float>(rows - 1) * gap) / static_cast<float>(rows);
    // The same formula as in the search above, so the cell gets the font its column count was
    // judged with.
    const float font = std::clamp(std::round(cellWidth / 13.0f), 10.0f, 22.0f);
    const float inner = std::max(2.0f, std::round(font * 0.3f));
    const float lineHeight = std::round(font * 1.2f);
    const float textWidth = cellWidth - 2.0f * inner;

    auto measureCell = [&](const std::string& _text, float _fontSize) {
        engine::TextLayout::Settings settings;
        settings.fontSize = _fontSize;
        settings.width = textWidth;
        // An empty text still counts as one line, which leaves room for the "no user data" note
        // Refresh writes.
        return std::max(lineHeight,
                        engine::TextLayout::Layout(m_host.Fonts(), _text, settings).height);
    };
    for (int n = 0; n < count; ++n) {
        const engine::SpriteAnimAnimation& animation =
            document->Animations()[static_cast<std::size_t>(n)];
        // With 3 columns, animation 5 lands in column 2 of row 1, both counted from 0.
        const float x = pad + static_cast<float>(n % columns) * (cellWidth + gap);
        const float y = headerHeight + static_cast<float>(n / columns) * (cellHeight + gap);
        const std::string suffix = "_" + std::to_string(n);
        const std::string title = "<b>" + Plain(name) + " #" + std::to_string(n) +
                                  "</b>\n<color=#a8b0c8>" + Plain(animation.name) + "  " +
                                  std::to_string(animation.frameCount) + "f</color>";
        // Measured here without colour tags, which take no room; the coloured version comes from
        // Refresh.
        std::string allEvents;
        for (const auto& data : animation.userData) {
            allEvents += (allEvents.empty() ? "" : "  ") + Plain(EventLabel(data.text)) + "@" +
                         std::to_string(data.frame);
        }
        const float eventFont = std::round(font * 0.9f);
        // Long names wrap on narrow screens: the picture takes what the texts leave.
        const float titleHeight = measureCell(title, font);
        const float eventsHeight = measureCell(allEvents, eventFont);

        Cell cell;
        cell.animation = n;
        cell.rect = {x, y, cellWidth, cellHeight};
        // The height stays at 1 or more even if the texts fill the cell, which keeps the scale
        // below positive.
        cell.picture = {x + inner, y + inner + titleHeight, textWidth,
                        std::max(1.0f, cellHeight - 2.0f * inner - titleHeight - eventsHeight)};

        // Drawn in tree order: the panel, the sprite, then the texts over it.
        Node& panel = *root.CreateChild("Cell" + suffix);
        place(panel, x, y, cellWidth, cellHeight);
        engine::Image& image = panel.AddComponent<engine::Image>();
        image.SetColor(Rgb(kPanelColor));
        image.SetRaycastTarget(false);

        // Fit the whole pass into the picture box, enlarging small sprites a little.
        Bounds bounds = AnimationBounds(document, n);
        // An animation that draws nothing gets a 2 by 2 box around its origin.
        if (bounds.Empty()) {
            bounds.Add(-1.0f, -1.0f);
            bounds.Add(1.0f, 1.0f);
        }
        // A box flat in one direction would otherwise divide by zero in the scale.
        const float boundsWidth = std::max(1.0f, bounds.maxX - bounds.minX);
        const float boundsHeight = std::max(1.0f, bounds.maxY - bounds.minY);
        // One factor for both axes, at most 2. In a 300 by 200 picture, a motion of 100 by 50 gets
        // 2 and one of 600 by 100 gets 0.5.
        cell.scale = std::min({2.0f, cell.picture.w / boundsWidth, cell.picture.h / boundsHeight});
        const float centreX = cell.picture.x + 0.5f * cell.picture.w;
        const float centreY = cell.picture.y + 0.5f * cell.picture.h;

        Node& sprite = *root.CreateChild("Sprite" + suffix);
        // Puts the middle of the motion, not the sprite's origin, at the picture's centre. A
        // motion from -10 to 50 at scale 2 has its middle at 20, so the node moves 40 to the left.
        sprite.SetLocalPosition(
            centreX - 0.5f * width - 0.5f * (bounds.minX + bounds.maxX) * cell.scale,
            0.5f * height - centreY - 0.5f * (bounds.minY + bounds.maxY) * cell.scale);
        sprite.SetLocalScale(cell.scale);
        auto& player = sprite.AddComponent<engine::SpriteAnimPlayer>(document);

        label("Title" + suffix, x + inner, y + inner, textWidth, titleHeight, font, title);
        Node& events = label("Events" + suffix, x + inner, y + cellHeight - inner - eventsHeight,
                             textWidth, eventsHeight, eventFont, "");

        auto state = std::make_shared<CellState>();
        for (const auto& data : animation.userData) {
            state->events.emplace_back(data.frame, data.text);
        }
        state->seen.assign(state->events.size(), false);
        state->sprite = engine::NodeRef(&sprite);
        state->eventsLabel = engine::NodeRef(&events);
        // The handler holds the state, not the viewer: the sprite may run a frame after the
        // viewer has gone.
        player.Instance().SetUserDataHandler(
            [state](engine::SpriteAnimInstance&, const engine::SpriteAnimUserDataEvent& _event) {
                for (std::size_t i = 0; i < state->events.size(); ++i) {
                    // Skipping marked entries lets two events with the same frame and text be
                    // marked one by one, as each call marks a single entry. Once the entries are
                    // marked, later calls change nothing and the label is left alone.
                    if (!state->seen[i] && state->events[i].first == _event.frame &&
                        state->events[i].second == _event.text) {
                        state->seen[i] = true;
                        state->dirty = true;
                        return;
                    }
                }
            });
        // Playback starts after the handler is set, so events of the first frame are not missed.
        player.Instance().Play(n, 0);
        m_cells.push_back(cell);
        m_states.push_back(std::move(state));
    }
    Refresh();
}

std::vector<std::filesystem::path> AnimViewer::WriteSheets(const std::filesystem::path& _out,
                                                           std::int64_t _frames,
                                                           std::string* _error) {
    std::vector<std::filesystem::path> written;
    if (_out.has_parent_path()) {
        std::error_code ignored;  // a folder that cannot be made shows up as the write error below
        std::filesystem::create_directories(_out.parent_path(), ignored);
    }
    const int pages = PageCount();
    // Runs once even without templates, so the sheet with the "nothing to show" message is still
    // written.
    for (int page = 0; page < std::max(1, pages); ++page) {
        ShowPage(page);
        std::filesystem::path path = _out;
        // With several pages, sheet.png becomes sheet-1.png, sheet-2.png and so on; a single page
        // keeps the given name.
        if (pages > 1) {
            path = _out.parent_path() / (_out.stem().string() + "-" + std::to_string(page + 1) +
                                         _out.extension().string());
        }
        // A negative count picks the middle of each page's own longest animation; 0 is raised to
        // 1, as a screenshot needs a frame to run.
        const std::int64_t frames =
            std::max<std::int64_t>(1, _frames < 0 ? MiddleFrames() : _frames);
        for (std::int64_t frame = 1; frame <= frames; ++frame) {
            // Requested just before the last frame runs, so that this frame is the one captured.
            if (frame == frames) {
                m_host.RequestScreenshot(path);
            }
            m_host.RunFrame();
        }
        // The host's list ends with this path if the picture was written; anything else counts as
        // a failure.
        if (m_host.Screenshots().empty() || m_host.Screenshots().back() != path) {
            if (_error != nullptr) {
                *_error = "cannot write " + path.string();
            }
            // Gives up at the first failure and reports no paths, though sheets of earlier pages
            // stay on disk.
            return {};
        }
        written.push_back(path);
    }
    return written;
}

}  // namespace kw
