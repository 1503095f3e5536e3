/*
 * Keeps a name-to-path list of a package's sprite templates and turns a listed entry into a parsed
 * document on first request. List fills m_ssTemplates from the package's paths without reading an
 * entry; Load and LoadNow wrap it, one with callbacks and the other with a returned message. Find
 * and ReadAll go through ReadTemplate, which stores each outcome in m_read, so a listing has to
 * come before a look-up can succeed. A new listing or Unload empties both maps.
 */
#include "spriteanim/SpriteAnimData.h"

#include <set>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/Package.h"
#include "engine/spriteanim/SpriteAnimDocument.h"
#include "engine/tasks/Invoke.h"

namespace kw {

namespace {

// A plain pointer without ownership: whoever calls Install keeps the object alive until another
// pointer, or null, is installed.
const SpriteAnimData* g_installed = nullptr;

}  // namespace

SpriteAnimData::SpriteAnimData() = default;
SpriteAnimData::~SpriteAnimData() = default;

std::shared_ptr<const engine::SpriteAnimDocument> SpriteAnimData::Find(
    std::string_view _name) const {
    auto found = m_ssTemplates.find(_name);
    return found == m_ssTemplates.end() ? nullptr
                                        : ReadTemplate(found->first, found->second).document;
}

std::string SpriteAnimData::TemplateError(std::string_view _name) const {
    auto found = m_read.find(_name);
    return found == m_read.end() ? std::string() : found->second.error;
}

// Goes on after a failure, so the templates behind a bad one are read too; the message returned is
// the first in name order, because the map is sorted by name.
std::string SpriteAnimData::ReadAll() const {
    std::string first;
    for (const auto& [name, path] : m_ssTemplates) {
        const Read& read = ReadTemplate(name, path);
        if (first.empty()) {
            first = read.error;
        }
    }
    return first;
}

const SpriteAnimData::Read& SpriteAnimData::ReadTemplate(const std::string& _name,
                                                         const std::string& _path) const {
    // Failures are stored as well as documents, so a bad template is read and logged once until
    // the maps are cleared.
    auto known = m_read.find(_name);
    if (known != m_read.end()) {
        return known->second;
    }
    Read read;
    engine::PackageReadResult result = m_package
                                           ? m_package->ReadNow(engine::Package::EntryName(_path),
                                                                engine::Package::EntryType(_path))
                                           : engine::PackageReadResult{"no package", std::nullopt};
    if (!result.error.empty()) {
        read.error = "SpriteAnimData: reading " + _path + " failed: " + result.error;
    } else if (!result.entry) {
        read.error = "SpriteAnimData: " + _path + " is gone from its package";
    } else {
        engine::SpriteAnimParseResult parsed =
            engine::SpriteAnimDocument::Parse(result.entry->Bytes(), _path);
        read.document = std::move(parsed.document);
        read.error = std::move(parsed.error);
    }
    if (!read.error.empty()) {
        engine::Log::Error(read.error);
    }
    // Map nodes stay put when others are added, so the returned reference holds until m_read is
    // cleared.
    return m_read.emplace(_name, std::move(read)).first->second;
}

// Takes the folder between the last two slashes: "pack/anim/a.b.json" gives folder "anim" and name
// "a". A path without a slash gives an empty name, and so does "anim/.json", where nothing stands
// before the dot.
std::string SpriteAnimData::TemplateName(std::string_view _path) {
    const size_t last = _path.rfind('/');
    if (last == std::string_view::npos) {
        return {};
    }
    const std::string_view folderPath = _path.substr(0, last);
    const size_t previous = folderPath.rfind('/');
    const std::string_view folder =
        previous == std::string_view::npos ? folderPath : folderPath.substr(previous + 1);
    if (folder != kTemplateFolder) {
        return {};
    }
    const std::string_view file = _path.substr(last + 1);
    return std::string(file.substr(0, file.find('.')));
}

std::string SpriteAnimData::List(std::shared_ptr<engine::Package> _package) {
    m_package = std::move(_package);
    m_ssTemplates.clear();
    m_read.clear();
    m_lastError.clear();
    if (!m_package) {
        return "SpriteAnimData: no package to read";
    }
    // Entries are read by name and type, so one of the same name and type earlier in the
    // package would stand in for a template.
    std::set<std::pair<std::string, engine::PackageEntryType>> taken;
    for (const std::string& path : m_package->EntryPaths()) {
        // Noted before the folder test, so an entry outside the template folder claims its name
        // and type too.
        const bool first =
            taken.emplace(engine::Package::EntryName(path), engine::Package::EntryType(path))
                .second;
        const std::string name = TemplateName(path);
        if (name.empty()) {
            continue;
        }
        if (!first) {
            return "SpriteAnimData: " + path + " cannot be read by its name (another entry has it)";
        }
        if (!m_ssTemplates.emplace(name, path).second) {
            return "SpriteAnimData: " + path + ": a second template named \"" + name + "\"";
        }
    }
    return {};
}

engine::Task<> SpriteAnimData::Load(std::shared_ptr<engine::Package> _package,
                                    std::function<void()> _success, std::function<void()> _failed) {
    // m_lastError is set before either callback runs, so the callback can ask LastError for the
    // reason.
    m_lastError = List(std::move(_package));
    if (!m_lastError.empty()) {
        engine::Log::Error(m_lastError);
        engine::Invoke(_failed);
        co_return;
    }
    engine::Invoke(_success);
}

std::string SpriteAnimData::LoadNow(std::shared_ptr<engine::Package> _package) {
    m_lastError = List(std::move(_package));
    return m_lastError;
}

void SpriteAnimData::Unload() {
    if (!m_package) {
        return;
    }
    // The members are emptied before Release, so this object no longer refers to the package when
    // it runs.
    std::shared_ptr<engine::Package> package = std::move(m_package);
    m_package.reset();
    m_ssTemplates.clear();
    m_read.clear();
    package->Release();
}

const SpriteAnimData* SpriteAnimData::Installed() {
    return g_installed;
}

void SpriteAnimData::Install(const SpriteAnimData* _data) {
    g_installed = _data;
}

}  // namespace kw
