#include "spriteanim/SpriteAnimData.h"

#include <utility>
#include <vector>

#include "engine/Invoke.h"
#include "engine/Log.h"
#include "engine/Package.h"
#include "engine/SpriteAnimDocument.h"

namespace kw {

namespace {

const SpriteAnimData* g_installed = nullptr;

}  // namespace

SpriteAnimData::SpriteAnimData() = default;
SpriteAnimData::~SpriteAnimData() = default;

std::shared_ptr<const engine::SpriteAnimDocument> SpriteAnimData::Find(
    const std::string& _name) const {
    auto found = m_ssTemplates.find(_name);
    return found == m_ssTemplates.end() ? nullptr : found->second;
}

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

std::string SpriteAnimData::Add(const std::string& _path, const std::string& _name,
                                std::string_view _bytes) {
    if (_name.empty()) {
        return "SpriteAnimData: " + _path + " has no template name";
    }
    if (m_ssTemplates.count(_name) != 0) {
        return "SpriteAnimData: " + _path + ": a second template named \"" + _name + "\"";
    }
    engine::SpriteAnimParseResult parsed = engine::SpriteAnimDocument::Parse(_bytes, _path);
    if (!parsed.document) {
        return parsed.error;
    }
    m_ssTemplates.emplace(_name, std::move(parsed.document));
    return {};
}

std::string SpriteAnimData::Take(const std::string& _path, const std::string& _name,
                                 const engine::PackageReadResult& _result) {
    if (!_result.error.empty()) {
        return "SpriteAnimData: reading " + _path + " failed: " + _result.error;
    }
    // Entries are addressed by name and type; one of the same name earlier in the package would
    // stand in for this one.
    if (!_result.entry || _result.entry->Path() != _path) {
        return "SpriteAnimData: " + _path + " cannot be read by its name (another entry has it)";
    }
    return Add(_path, _name, _result.entry->Bytes());
}

engine::Task<> SpriteAnimData::Load(std::shared_ptr<engine::Package> _package,
                                    std::function<void()> _success, std::function<void()> _failed) {
    m_package = std::move(_package);
    m_ssTemplates.clear();
    m_lastError.clear();
    if (!m_package) {
        Fail("SpriteAnimData: no package to read", _failed);
        co_return;
    }
    const std::vector<std::string> paths = m_package->EntryPaths();
    for (const std::string& path : paths) {
        const std::string name = TemplateName(path);
        if (name.empty()) {
            continue;
        }
        if (!m_package) {
            Fail("SpriteAnimData: unloaded while reading " + path, _failed);
            co_return;
        }
        engine::PackageReadResult result = co_await m_package->Read(
            engine::Package::EntryName(path), engine::Package::EntryType(path));
        const std::string error = Take(path, name, result);
        if (!error.empty()) {
            Fail(error, _failed);
            co_return;
        }
    }
    engine::Invoke(_success);
}

std::string SpriteAnimData::LoadNow(std::shared_ptr<engine::Package> _package) {
    m_package = std::move(_package);
    m_ssTemplates.clear();
    m_lastError.clear();
    if (!m_package) {
        m_lastError = "SpriteAnimData: no package to read";
        return m_lastError;
    }
    for (const std::string& path : m_package->EntryPaths()) {
        const std::string name = TemplateName(path);
        if (name.empty()) {
            continue;
        }
        m_lastError = Take(
            path, name,
            m_package->ReadNow(engine::Package::EntryName(path), engine::Package::EntryType(path)));
        if (!m_lastError.empty()) {
            return m_lastError;
        }
    }
    return {};
}

void SpriteAnimData::Fail(const std::string& _error, const std::function<void()>& _failed) {
    m_lastError = _error;
    engine::Log::Error(_error);
    engine::Invoke(_failed);
}

void SpriteAnimData::Unload() {
    if (!m_package) {
        return;
    }
    std::shared_ptr<engine::Package> package = std::move(m_package);
    m_package.reset();
    m_ssTemplates.clear();
    package->Release();
}

const SpriteAnimData* SpriteAnimData::Installed() {
    return g_installed;
}

void SpriteAnimData::Install(const SpriteAnimData* _data) {
    g_installed = _data;
}

}  // namespace kw
