/*
 * Loads a board's content from the host's shipped folder in one blocking call, running the host's
 * frame loop itself while the master data and sound tasks work. LoadFrom takes master data,
 * bundle, sprites and sound in that order and stops at the first error, except that a sound
 * failure is only logged. Load turns the error text into a null result.
 */
#include "app/BoardContent.h"

#include <filesystem>
#include <system_error>

#include "app/AppBoardSound.h"
#include "app/AppHost.h"
#include "app/AppWidgets.h"
#include "app/SoundSystem.h"
#include "board/BoardSound.h"
#include "engine/base/Log.h"
#include "engine/files/Package.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/TaskOwner.h"

namespace kw {

namespace {

// Bounds each wait on a loading task, so one that does not call back ends in an error or a warning
// instead of a hang.
constexpr std::int64_t kMaxLoadFrames = 100000;

std::shared_ptr<engine::Package> Open(const std::filesystem::path& _file, std::string* _error) {
    engine::PackageOpenResult opened = engine::Package::OpenFile(_file.string());
    if (!opened.package) {
        *_error = opened.error;
    }
    return opened.package;
}

}  // namespace

BoardContent::BoardContent() = default;

// Defined here because the header only forward-declares the sound classes, and unique_ptr needs
// them complete to delete them. Members go in reverse order, so m_boardSound goes before the
// m_sound it was built on.
BoardContent::~BoardContent() = default;

BoardSound& BoardContent::Sound() {
    if (m_boardSound) {
        return *m_boardSound;
    }
    // Made on the first call without loaded sound and then kept, so the returned reference stays
    // valid as long as this object.
    if (!m_silence) {
        m_silence = std::make_unique<NoBoardSound>();
    }
    return *m_silence;
}

std::shared_ptr<BoardContent> BoardContent::Load(AppHost& _host, std::string* _error) {
    auto content = std::make_shared<BoardContent>();
    const std::string error = content->LoadFrom(_host);
    if (!error.empty()) {
        if (_error != nullptr) {
            *_error = error;
        }
        return nullptr;
    }
    return content;
}

std::string BoardContent::LoadFrom(AppHost& _host) {
    const std::filesystem::path& dir = _host.ShippedDir();
    std::string error;

    auto masterPackage = Open(dir / "masterdata", &error);
    if (!masterPackage) {
        return error;
    }
    // Both flags still false after the wait means the frame limit ran out, which gets its own
    // message below.
    bool succeeded = false;
    bool failed = false;
    {
        engine::TaskOwner owner;
        _host.Loop().Start(owner, m_master.Load(
                                      masterPackage, [&succeeded] { succeeded = true; },
                                      [&failed] { failed = true; }));
        _host.Loop().RunUntil([&] { return succeeded || failed; }, kMaxLoadFrames);
    }
    if (!succeeded) {
        return (dir / "masterdata").string() + ": " +
               (failed ? m_master.LastError() : "the master data did not finish loading");
    }

    auto bundlePackage = Open(dir / BundleData::kPackageName, &error);
    if (!bundlePackage) {
        return error;
    }
    // The widget types go in before the bundle adds the templates that name them.
    AppWidgets::Register(m_templates);
    error = m_bundle.LoadNow(bundlePackage, _host.GetRenderer(), _host.Drawer(), m_templates);
    if (!error.empty()) {
        return error;
    }

    auto spritePackage = Open(dir / BundleData::kSpritePackageName, &error);
    if (!spritePackage) {
        return error;
    }
    error = BundleData::LoadSprites(spritePackage, _host.GetRenderer(), m_sprites);
    if (!error.empty()) {
        return error;
    }

    // Sound is a nicety here: without its package the board is silent.
    if (auto soundPackage = Open(dir / "sounddata", &error)) {
        std::error_code ignored;  // an unwritable folder shows up as the sound's own error
        std::filesystem::create_directories(_host.DataDir(), ignored);
        m_sound = std::make_unique<SoundSystem>(_host.Audio(), _host.DataDir());
        bool loaded = false;
        bool refused = false;
        {
            engine::TaskOwner owner;
            _host.Loop().Start(owner, m_sound->Load(
                                          soundPackage, [&loaded] { loaded = true; },
                                          [&refused] { refused = true; }));
            _host.Loop().RunUntil([&] { return loaded || refused; }, kMaxLoadFrames);
        }
        // A refused load leaves m_boardSound null, and Sound then falls back to silence.
        if (loaded) {
            m_boardSound = std::make_unique<AppBoardSound>(*m_sound);
        } else {
            engine::Log::Warn("board content: no sound (sounddata did not load)");
        }
    } else {
        engine::Log::Warn("board content: no sound: " + error);
    }
    return {};
}

}  // namespace kw
