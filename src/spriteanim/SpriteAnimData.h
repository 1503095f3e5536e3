#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Task.h"

namespace engine {
class Package;
class SpriteAnimDocument;
struct PackageReadResult;
}  // namespace engine

namespace kw {

// The sprite-animation templates of the "ssdata" package, by name. Every entry whose folder (the
// next-to-last path segment) is kTemplateFolder is one template, named by its file name up to the
// first '.': "anim/player_01.json" is the template "player_01".
class SpriteAnimData {
public:
    using Templates = std::map<std::string, std::shared_ptr<const engine::SpriteAnimDocument>>;

    static constexpr std::string_view kTemplateFolder = "anim";

    SpriteAnimData();
    ~SpriteAnimData();
    SpriteAnimData(const SpriteAnimData&) = delete;
    SpriteAnimData& operator=(const SpriteAnimData&) = delete;

    const Templates& SSTemplates() const { return m_ssTemplates; }
    // The template of that name, or null.
    std::shared_ptr<const engine::SpriteAnimDocument> Find(const std::string& _name) const;
    // The package the templates were read from, until Unload.
    const std::shared_ptr<engine::Package>& Package() const { return m_package; }

    // Keeps _package, starts an empty dictionary and reads the templates in package order, one
    // read at a time, each awaited; then calls _success. A read that fails, a template that does
    // not parse or a second template of one name logs the message, calls _failed and ends.
    // Either callback may be empty. The task uses this object until it ends.
    engine::Task<> Load(std::shared_ptr<engine::Package> _package, std::function<void()> _success,
                        std::function<void()> _failed);
    // The same reads done at once (the content tool, tests): the error, or empty on success.
    std::string LoadNow(std::shared_ptr<engine::Package> _package);

    // Releases the held package and forgets the templates. Instances already made keep their
    // template alive. Does nothing when no package is held.
    void Unload();

    // Message of the last failed load; empty after one that succeeded.
    const std::string& LastError() const { return m_lastError; }

    // Name of the template an entry path stands for, or empty when the path is not in the
    // template folder.
    static std::string TemplateName(std::string_view _path);

    // The templates the game's sprite objects are made from: installed by the root services
    // at start-up (and by tests); null until then.
    static const SpriteAnimData* Installed();
    static void Install(const SpriteAnimData* _data);

private:
    std::string Take(const std::string& _path, const std::string& _name,
                     const engine::PackageReadResult& _result);
    std::string Add(const std::string& _path, const std::string& _name, std::string_view _bytes);
    void Fail(const std::string& _error, const std::function<void()>& _failed);

    Templates m_ssTemplates;
    std::shared_ptr<engine::Package> m_package;
    std::string m_lastError;
};

}  // namespace kw
