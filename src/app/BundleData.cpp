/*
 * Moves the contents of the bundle package into the renderer, the scene drawer, the template
 * library and the global icon lists, and takes back all but the templates on Unload. LoadNow works
 * in a fixed order: pictures first, then the atlases that refer to them by name, then the board
 * tables and templates, and the icon lists last, once nothing can fail any more. It notes the
 * names of textures and atlases as it goes, so Unload can also clear up after a load that stopped
 * halfway. Load wraps LoadNow as a task, and LoadSprites handles the separate sprite package
 * without touching a BundleData object.
 */
#include "app/BundleData.h"

#include <cmath>

#include "app/PackageTextures.h"
#include "board/GameCommonFunc.h"
#include "data/TableError.h"
#include "engine/base/Log.h"
#include "engine/files/Csv.h"
#include "engine/files/JsonValue.h"
#include "engine/files/Package.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/spriteanim/SpriteAtlas.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/NextFrame.h"
#include "map/MapTileSprite.h"
#include "spriteanim/SpriteAnimData.h"

namespace kw {

namespace {

// A whole number member of _object, or an error naming _where.
bool Whole(const engine::JsonValue& _object, const char* _key, const std::string& _where,
           int* _value, std::string* _error) {
    // JSON numbers may carry a fraction, so the value is compared with its floor: 2.0 passes as 2,
    // while 2.5 fails because its floor is 2. *_value is written only on success.
    const engine::JsonValue* member = _object.Find(_key);
    if (member == nullptr || !member->IsNumber() ||
        member->Number() != std::floor(member->Number())) {
        *_error = _where + ": \"" + _key + "\" must be a whole number, found " +
                  (member == nullptr ? std::string("nothing") : member->Describe());
        return false;
    }
    *_value = static_cast<int>(member->Number());
    return true;
}

bool Text(const engine::JsonValue& _object, const char* _key, const std::string& _where,
          std::string* _value, std::string* _error) {
    // An empty string is refused like a missing member, since these texts serve as texture and
    // cell names.
    const engine::JsonValue* member = _object.Find(_key);
    if (member == nullptr || !member->IsString() || member->String().empty()) {
        *_error = _where + ": \"" + _key + "\" must be a name, found " +
                  (member == nullptr ? std::string("nothing") : member->Describe());
        return false;
    }
    *_value = member->String();
    return true;
}

}  // namespace

BundleData::BundleData() = default;

// Unload reaches into the renderer and drawer of the last load, so both must outlive this object
// unless Unload was called before.
BundleData::~BundleData() {
    Unload();
}

// Builds the atlas and the list in locals and writes the three outputs only after the last icon
// has passed, so a failed parse leaves the caller's objects as they were.
std::string BundleData::ParseIconList(std::string_view _json, const std::string& _label,
                                      IconData* _list, std::string* _atlasName,
                                      engine::SpriteAtlas* _atlas) {
    const engine::JsonParseResult parsed = engine::JsonValue::Parse(_json, _label);
    if (!parsed.ok) {
        return parsed.error;
    }
    const engine::JsonValue& root = *parsed.value;
    std::string error;
    std::string texture;
    if (!root.IsObject()) {
        return _label + ": expected an object, found " + root.Describe();
    }
    if (!Text(root, "texture", _label, &texture, &error)) {
        return error;
    }
    const engine::JsonValue* icons = root.Find("icons");
    if (icons == nullptr || !icons->IsArray()) {
        return _label + ": \"icons\" must be an array";
    }
    engine::SpriteAtlas atlas(texture);
    std::vector<IconData::Data> datas;
    for (std::size_t i = 0; i < icons->Items().size(); ++i) {
        const engine::JsonValue& icon = icons->Items()[i];
        const std::string where = _label + ": icons[" + std::to_string(i) + "]";
        if (!icon.IsObject()) {
            return where + ": expected an object, found " + icon.Describe();
        }
        int index = 0;
        engine::Renderer::PixelRect rect{};
        std::string single;
        // The chain stops at the first member that fails, so error describes that one and is not
        // overwritten by a later one.
        if (!Whole(icon, "index", where, &index, &error) ||
            !Whole(icon, "x", where, &rect.x, &error) ||
            !Whole(icon, "y", where, &rect.y, &error) ||
            !Whole(icon, "w", where, &rect.w, &error) ||
            !Whole(icon, "h", where, &rect.h, &error) ||
            !Text(icon, "single", where, &single, &error)) {
            return error;
        }
        // Table rows address icons by position, so the list may have no gaps.
        if (index != static_cast<int>(i)) {
            return where + ": expected index " + std::to_string(i) + ", found " +
                   std::to_string(index);
        }
        if (rect.w <= 0 || rect.h <= 0 || rect.x < 0 || rect.y < 0) {
            return where + ": the cell must lie inside the picture with a size above 0";
        }
        // The cell name links the two results: the atlas maps it to its rectangle, and the list
        // entry at position i refers to it. An icon with x 2, y 2, w 128, h 128 and single
        // "ItemIconData_000" becomes the cell of that name covering 128 by 128 pixels from (2, 2).
        atlas.SetCell(single, rect);
        datas.emplace_back(SpriteRef::Cell(texture, single), single);
    }
    *_list = IconData(std::move(datas));
    *_atlasName = texture;
    *_atlas = std::move(atlas);
    return {};
}

std::string BundleData::LoadNow(std::shared_ptr<engine::Package> _package,
                                engine::Renderer& _renderer, engine::SceneRenderer& _drawer,
                                engine::TemplateLibrary& _templates) {
    // Must come before the members below are overwritten: it takes the previous load's atlases and
    // textures out of the renderer and drawer they went into. A null package therefore still
    // empties the bundle.
    Unload();
    if (!_package) {
        return std::string(kPackageName) + ": no package";
    }
    m_package = std::move(_package);
    // Set before anything is registered, so Unload can undo a load that fails at a later step.
    m_renderer = &_renderer;
    m_drawer = &_drawer;
    // Picture names are noted ahead of the registration, so Unload knows them even if that stops
    // partway.
    for (const std::string& path : m_package->EntryPaths()) {
        if (engine::Package::EntryType(path) == engine::PackageEntryType::IMAGE) {
            m_textures.push_back(engine::Package::EntryName(path));
        }
    }
    const std::string label = m_package->Label();
    // Tells two cases apart: an entry the package lacks comes back empty with _error untouched,
    // while a failed read also sets _error. Callers must look at both.
    auto read = [&](const std::string& _name, engine::PackageEntryType _type,
                    std::string* _error) -> std::optional<engine::PackageEntry> {
        engine::PackageReadResult result = m_package->ReadNow(_name, _type);
        if (!result.error.empty()) {
            *_error = label + ": " + _name + ": " + result.error;
        }
        return result.entry;
    };
    std::string error;
    // Logs the message and hands it back, so an exit can report and return in one statement.
    auto fail = [&](const std::string& _message) {
        engine::Log::Error(_message);
        return _message;
    };

    const PackageTextures::Result textures = PackageTextures::Register(_renderer, *m_package);
    if (!textures.error.empty()) {
        return textures.error;  // already logged
    }

    // One index serves kIconEntries, m_icons and, further down, IconLists::Kind, and accessors
    // such as EnemyIcon use fixed positions in m_icons. Reordering one of them means reordering
    // them all.
    for (std::size_t kind = 0; kind < kIconEntries.size(); ++kind) {
        const std::string name = kIconEntries[kind];
        const auto entry = read(name, engine::PackageEntryType::JSON, &error);
        if (!error.empty()) {
            return fail(error);
        }
        if (!entry) {
            continue;
        }
        std::string atlasName;
        engine::SpriteAtlas atlas;
        error = ParseIconList(entry->Bytes(), label + ": " + entry->Path(), &m_icons[kind],
                              &atlasName, &atlas);
        if (!error.empty()) {
            return fail(error);
        }
        // Relies on the pictures having been registered above. Without this check an atlas could
        // be set that names a texture the renderer does not have.
        if (!_renderer.HasTexture(atlasName)) {
            return fail(label + ": " + entry->Path() + ": the atlas picture \"" + atlasName +
                        "\" is not in the package");
        }
        _drawer.SetAtlas(atlasName, std::move(atlas));
        m_atlases.push_back(atlasName);
    }

    // The read in the condition may set error, which the else branch tests. A package without the
    // entry takes neither branch and leaves m_mapTile null.
    if (const auto entry = read(kTileEntry, engine::PackageEntryType::JSON, &error)) {
        MapTileSprite::ParseResult tiles =
            MapTileSprite::Parse(entry->Bytes(), label + ": " + entry->Path());
        if (!tiles.ok) {
            return fail(tiles.error);
        }
        for (auto& [name, atlas] : tiles.atlases) {
            // An atlas is registered under its key in tiles.atlases, but the check needs the
            // picture it cuts from, so the texture name is read before the atlas is moved away.
            if (!_renderer.HasTexture(atlas.TextureName())) {
                return fail(label + ": " + entry->Path() + ": the tile picture \"" +
                            atlas.TextureName() + "\" is not in the package");
            }
            _drawer.SetAtlas(name, std::move(atlas));
            m_atlases.push_back(name);
        }
        m_mapTile = std::move(tiles.value);
    } else if (!error.empty()) {
        return fail(error);
    }

    const auto grid = read(kPriorityGridEntry, engine::PackageEntryType::TABLE, &error);
    if (!error.empty()) {
        return fail(error);
    }
    // Unlike the icon, tile and background entries, a missing grid ends the load.
    if (!grid) {
        return fail(label + ": board/PriorityGrid.csv: missing");
    }
    const engine::CsvResult sheet = engine::Csv::Parse(grid->Bytes(), grid->Path());
    if (!sheet.ok) {
        return fail(label + ": " + sheet.error);
    }
    // The grid loader reports bad cells by throwing TableError; it is caught here so that callers
    // get an error text as for the other entries.
    try {
        m_priorityGrid = GameCommonFunc::LoadPriorityGrid(sheet.sheet);
    } catch (const TableError& _error) {
        return fail(label + ": " + _error.what());
    }

    if (const auto entry = read(kMapBgEntry, engine::PackageEntryType::JSON, &error)) {
        MapBgData::ParseResult backgrounds =
            MapBgData::Parse(entry->Bytes(), label + ": " + entry->Path());
        if (!backgrounds.ok) {
            return fail(backgrounds.error);
        }
        m_mapBg = std::move(backgrounds.value);
    } else if (!error.empty()) {
        return fail(error);
    }

    // The templates must be in the library before the backgrounds are checked against it, so that
    // a background naming an absent template fails now and not when a board is built.
    error = AddTemplates(*m_package, _templates, &m_templateNames);
    if (!error.empty()) {
        return fail(error);
    }
    for (const std::string& name : m_mapBg.TemplateNames()) {
        if (!_templates.Has(name)) {
            return fail(label + ": board/MapBgData.json: no template \"" + name + "\"");
        }
    }

    // IconLists receives the addresses of this object's own lists, so they must stay in place
    // until Unload. Doing it last means a failed load does not install a half-filled set.
    for (std::size_t kind = 0; kind < m_icons.size(); ++kind) {
        IconLists::Set(static_cast<IconLists::Kind>(kind), &m_icons[kind]);
    }
    m_installed = true;
    return {};
}

std::string BundleData::AddTemplates(const engine::Package& _package,
                                     engine::TemplateLibrary& _templates,
                                     std::vector<std::string>* _names) {
    const std::string label = _package.Label();
    for (const std::string& path : _package.EntryPaths()) {
        // rfind with position 0 tests for a prefix. The added slash makes it match the whole
        // folder name: "ui/Shop.json" passes, "uix/Shop.json" and "board/ui/Shop.json" do not.
        if (engine::Package::EntryType(path) != engine::PackageEntryType::JSON ||
            path.rfind(std::string(kTemplateFolder) + "/", 0) != 0) {
            continue;
        }
        const std::string name = engine::Package::EntryName(path);
        engine::PackageReadResult result = _package.ReadNow(name, engine::PackageEntryType::JSON);
        if (!result.error.empty()) {
            return label + ": " + name + ": " + result.error;
        }
        // The read goes by name and type, not by path, so it may return an entry from another
        // folder. If "icon/Shop.json" comes back for "ui/Shop.json", the paths differ and the load
        // stops instead of adding the wrong text as a template.
        if (!result.entry || result.entry->Path() != path) {
            return label + ": " + path + ": another JSON entry is also named \"" + name + "\"";
        }
        // Read when first built: start-up builds a few of the package's templates, a screen
        // the ones it shows.
        _templates.AddDeferred(name, std::string(result.entry->Bytes()), label + ": " + path);
        if (_names != nullptr) {
            _names->push_back(name);
        }
    }
    return {};
}

// The package and the callbacks are taken by value, so the coroutine keeps them across the wait;
// the reference parameters are not kept alive by it. The callbacks receive no error text.
engine::Task<> BundleData::Load(std::shared_ptr<engine::Package> _package,
                                engine::Renderer& _renderer, engine::SceneRenderer& _drawer,
                                engine::TemplateLibrary& _templates, std::function<void()> _success,
                                std::function<void()> _failed) {
    co_await engine::NextFrame{};
    const std::string error = LoadNow(std::move(_package), _renderer, _drawer, _templates);
    if (error.empty()) {
        engine::Invoke(_success);
    } else {
        engine::Invoke(_failed);
    }
}

GameCore::BackdropLookup BundleData::BackdropLookup(engine::TemplateLibrary& _templates) const {
    // The lookup captures this and searches m_mapBg on each call rather than a copy, so it follows
    // later loads and unloads of the same bundle.
    return [this, &_templates](int32_t _bgDataId) -> std::optional<GameCore::Backdrop> {
        const MapBgData::Data* data = m_mapBg.Find(_bgDataId);
        if (data == nullptr) {
            return std::nullopt;
        }
        return GameCore::Backdrop{&_templates, data->CenterPiece(), data->Center2Piece()};
    };
}

// Can be called again, or without a load before it: the flag and the two pointers then skip the
// steps that reach outside this object. Templates already added stay in their library; only the
// names noted here are dropped.
void BundleData::Unload() {
    if (m_installed) {
        for (std::size_t kind = 0; kind < m_icons.size(); ++kind) {
            const auto list = static_cast<IconLists::Kind>(kind);
            // Another bundle may have installed its lists since. Only a list that is still this
            // object's own is taken out, so the newer one stays in use.
            if (&IconLists::Get(list) == &m_icons[kind]) {
                IconLists::Set(list, nullptr);
            }
        }
        m_installed = false;
    }
    // Atlases refer to textures by name, so they go first and none is left naming a released
    // picture.
    if (m_drawer != nullptr) {
        for (const std::string& atlas : m_atlases) {
            m_drawer->RemoveAtlas(atlas);
        }
    }
    if (m_renderer != nullptr) {
        for (const std::string& texture : m_textures) {
            m_renderer->ReleaseTexture(texture);
        }
    }
    // Cleared so that the destructor, running after an explicit Unload, does not touch a renderer
    // or drawer that may be gone by then.
    m_renderer = nullptr;
    m_drawer = nullptr;
    m_atlases.clear();
    m_textures.clear();
    m_icons = {};
    m_mapTile.reset();
    m_mapBg = MapBgData();
    m_priorityGrid.clear();
    m_templateNames.clear();
    m_package.reset();
}

std::string BundleData::LoadSprites(std::shared_ptr<engine::Package> _package,
                                    engine::Renderer& _renderer, SpriteAnimData& _data) {
    if (!_package) {
        return std::string(kSpritePackageName) + ": no package";
    }
    // The pictures go in before the animation data, so a picture error returns with _data still
    // unchanged.
    const PackageTextures::Result textures = PackageTextures::Register(_renderer, *_package);
    if (!textures.error.empty()) {
        return textures.error;
    }
    // Copied now because the next line moves the package away, and the label is still needed for
    // the error.
    const std::string label = _package->Label();
    std::string error = _data.LoadNow(std::move(_package));
    // Adds the label only where the message does not already start with it, so with the label
    // "ssdata" a message "ssdata: bad entry" is not given the prefix twice.
    if (!error.empty() && error.rfind(label, 0) != 0) {
        error = label + ": " + error;
    }
    return error;
}

}  // namespace kw
