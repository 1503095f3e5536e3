#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/tasks/Task.h"

namespace engine {
class Package;
class SpriteAnimDocument;
}  // namespace engine

namespace kw {

// The sprite-animation templates of the "ssdata" package, by name. Every entry whose folder (the
// next-to-last path segment) is kTemplateFolder is one template, named by its file name up to the
// first '.': "anim/player_01.json" is the template "player_01".
//
// Loading only lists the templates; each is read from the package and parsed the first time it is
// asked for. A board shows a handful of the package's templates and the simulator's runs only
// their timing, so reading all of them up front made start-up pay for every effect and boss
// nobody had met yet. The content build parses every template it writes, so a shipped package
// holds no template that fails here; one that does (a damaged download) is logged by name when
// first asked for and stays absent, as a template that is not there at all.
class SpriteAnimData {
public:
    // Template name -> its entry path in the package.
    using Templates = std::map<std::string, std::string, std::less<>>;

    static constexpr std::string_view kTemplateFolder = "anim";

    SpriteAnimData();
    ~SpriteAnimData();
    SpriteAnimData(const SpriteAnimData&) = delete;
    SpriteAnimData& operator=(const SpriteAnimData&) = delete;

    const Templates& SSTemplates() const { return m_ssTemplates; }
    // The template of that name, read and parsed on the first call; null when there is none, or
    // when it cannot be read or does not parse (logged once, and kept as TemplateError).
    std::shared_ptr<const engine::SpriteAnimDocument> Find(std::string_view _name) const;
    // Why the named template could not be read; empty when it was read or was not asked for.
    std::string TemplateError(std::string_view _name) const;
    // Reads every template not read yet: the first error, or empty. For tools and tests that
    // show or check every template.
    std::string ReadAll() const;
    // The package the templates are read from, until Unload.
    const std::shared_ptr<engine::Package>& Package() const { return m_package; }

    // Keeps _package, starts an empty dictionary and lists the templates in package order, then
    // calls _success. A second template of one name, or one that cannot be read by its name,
    // logs the message, calls _failed and ends. Either callback may be empty. Finishes in the
    // frame it starts in; the task form is the one the start-up sequence awaits.
    engine::Task<> Load(std::shared_ptr<engine::Package> _package, std::function<void()> _success,
                        std::function<void()> _failed);
    // The same listing done at once (the content tool, tests): the error, or empty on success.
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
    struct Read {
        std::shared_ptr<const engine::SpriteAnimDocument> document;
        std::string error;
    };

    std::string List(std::shared_ptr<engine::Package> _package);
    const Read& ReadTemplate(const std::string& _name, const std::string& _path) const;

    Templates m_ssTemplates;
    // What each template asked for so far gave: filled by the const look-ups.
    mutable std::map<std::string, Read, std::less<>> m_read;
    std::shared_ptr<engine::Package> m_package;
    std::string m_lastError;
};

}  // namespace kw
