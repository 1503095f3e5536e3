#include "content/ContentBuilder.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "content/ArtPackages.h"
#include "content/ContentError.h"
#include "content/ContentLint.h"
#include "content/ContentRelease.h"
#include "content/ContentSource.h"
#include "content/SoundPackage.h"
#include "data/AppVersion.h"
#include "data/MapBgData.h"
#include "data/WidgetNames.h"
#include "engine/files/Csv.h"
#include "engine/files/ZipWriter.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/spriteanim/SpriteAnimDocument.h"
#include "spriteanim/SpriteAnimData.h"

namespace kw {

namespace fs = std::filesystem;

namespace {

void WritePackage(const engine::ZipWriter& _zip, const fs::path& _path) {
    std::string error;
    if (!_zip.WriteFile(_path, error)) {
        throw ContentError(_path.string() + ": cannot write the package (" + error + ")");
    }
}

std::string ReadFile(const fs::path& _path) {
    std::ifstream in(_path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) {
        throw ContentError(_path.string() + ": cannot be read");
    }
    return bytes.str();
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ContentBuilder::UiTemplates(
    const fs::path& _source) {
    const fs::path folder = _source / "ui";
    std::vector<fs::path> files;
    std::error_code error;
    if (fs::is_directory(folder, error)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".json") {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    // Each template is checked against every widget type the game registers, so a template
    // naming a type the game does not know, or a template that is not there, stops the build
    // (the widgets' own fields are the game's to check when it loads the bundle). A template may
    // build on another ("template": "X"), so the ones that wait for another are tried again
    // until no pass adds one.
    engine::TemplateLibrary library;
    WidgetNames::RegisterPlaceholders(library);
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<std::pair<fs::path, std::string>> pending;
    for (const auto& file : files) {
        pending.emplace_back(file, ReadFile(file));
    }
    std::vector<std::string> errors;
    bool added = true;
    while (!pending.empty() && added) {
        added = false;
        std::vector<std::pair<fs::path, std::string>> waiting;
        errors.clear();
        for (auto& [file, text] : pending) {
            std::string templateError;
            if (library.Add(file.stem().string(), text, &templateError, file.string())) {
                entries.emplace_back("ui/" + file.filename().string(), std::move(text));
                added = true;
            } else {
                errors.push_back(templateError);
                waiting.emplace_back(file, std::move(text));
            }
        }
        pending = std::move(waiting);
    }
    if (!pending.empty()) {
        // Name the template that is wrong in itself, not the ones that only wait for it.
        const auto own = std::find_if(errors.begin(), errors.end(), [](const std::string& _e) {
            return _e.find("/template: no template") == std::string::npos;
        });
        throw ContentError(own != errors.end() ? *own : errors.front());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string ContentBuilder::MasterPackage(const ContentSource& _source) {
    engine::ZipWriter zip;
    for (auto& [path, bytes] : _source.MasterEntries()) {
        zip.Add(path, bytes);
    }
    std::string bytes;
    std::string error;
    if (!zip.Write(bytes, error)) {
        throw ContentError("masterdata: cannot build the package (" + error + ")");
    }
    return bytes;
}

unsigned ContentBuilder::ParseParts(const std::string& _list) {
    static const std::pair<const char*, Part> kNames[] = {
        {"master", MASTER}, {"bundle", BUNDLE}, {"art", ART}, {"sound", SOUND}};
    unsigned parts = 0;
    std::stringstream stream(_list);
    std::string name;
    while (std::getline(stream, name, ',')) {
        bool known = false;
        for (const auto& [text, part] : kNames) {
            if (name == text) {
                parts |= part;
                known = true;
            }
        }
        if (!known) {
            throw ContentError("unknown package part \"" + name +
                               "\" (expected master, bundle, art or sound)");
        }
    }
    return parts;
}

void ContentBuilder::Check(const fs::path& _source) {
    const ContentLint::Report lint = ContentLint::Run(_source);
    if (lint.Ok()) {
        return;
    }
    std::string problems;
    for (const std::string& problem : lint.problems) {
        problems += problem + "\n";
    }
    throw ContentError(problems + std::to_string(lint.problems.size()) +
                       (lint.problems.size() == 1 ? " problem" : " problems") +
                       " (as lint finds them): no package was written");
}

ContentBuilder::Summary ContentBuilder::Build(const fs::path& _source, const fs::path& _out,
                                              unsigned _parts, const fs::path& _storage) {
    Summary summary = BuildPackages(_source, _out, _parts);
    summary.versionData = ContentRelease::WriteVersionData(_source, _out, AppVersion());
    if (summary.versionData && !_storage.empty()) {
        ContentRelease::WriteStorageFolder(_out, _storage);
        summary.storage = true;
    }
    return summary;
}

ContentBuilder::Summary ContentBuilder::BuildPackages(const fs::path& _source, const fs::path& _out,
                                                      unsigned _parts) {
    const ContentSource source = ContentSource::Read(_source);
    std::error_code error;
    fs::create_directories(_out, error);
    if (error) {
        throw ContentError(_out.string() + ": cannot create the folder (" + error.message() + ")");
    }
    Summary summary;

    if ((_parts & MASTER) != 0) {
        engine::ZipWriter master;
        for (auto& [path, bytes] : source.MasterEntries()) {
            master.Add(path, bytes);
        }
        WritePackage(master, _out / "masterdata");
        summary.masterEntries = master.Count();
    }
    if ((_parts & SOUND) != 0) {
        std::string soundError;
        if (!BuildSoundPackage(_out / "sounddata", &soundError)) {
            throw ContentError((_out / "sounddata").string() + ": " + soundError);
        }
        summary.sound = true;
    }
    // Art is drawn once: its sprite templates make ssdata, its icon lists and tile sets join
    // the bundle.
    ArtPackages::Entries art;
    if ((_parts & ART) != 0) {
        art = ArtPackages::Build(_source);
        engine::ZipWriter sprites;
        for (auto& [path, bytes] : art.ssdata) {
            // The game reads a template only when a board first needs it: a broken one must
            // fail here, not in the middle of a run.
            if (!SpriteAnimData::TemplateName(path).empty()) {
                const engine::SpriteAnimParseResult parsed =
                    engine::SpriteAnimDocument::Parse(bytes, path);
                if (!parsed.document) {
                    throw ContentError((_out / "ssdata").string() + ": " + parsed.error);
                }
            }
            sprites.Add(path, std::move(bytes));
        }
        WritePackage(sprites, _out / "ssdata");
        summary.spriteEntries = sprites.Count();
    }
    if ((_parts & (BUNDLE | ART)) == 0) {
        return summary;
    }

    engine::ZipWriter zip;
    const fs::path grid = _source / "board" / "PriorityGrid.csv";
    if ((_parts & BUNDLE) != 0 && fs::is_regular_file(grid, error)) {
        std::ifstream in(grid, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in) {
            throw ContentError(grid.string() + ": cannot be read");
        }
        const engine::CsvResult parsed = engine::Csv::Parse(bytes.str(), grid.string());
        if (!parsed.ok) {
            throw ContentError(parsed.error);
        }
        zip.Add("board/PriorityGrid.csv", bytes.str());
    }
    if ((_parts & BUNDLE) != 0) {
        std::vector<std::string> templates;
        for (auto& [path, bytes] : UiTemplates(_source)) {
            templates.push_back(fs::path(path).stem().string());
            zip.Add(path, std::move(bytes));
        }
        // The map backgrounds name templates of the bundle; one that is missing would leave a
        // map without its backdrop, so it stops the build.
        const fs::path backgrounds = _source / "board" / "MapBgData.json";
        if (fs::is_regular_file(backgrounds, error)) {
            std::string text = ReadFile(backgrounds);
            const MapBgData::ParseResult parsed = MapBgData::Parse(text, backgrounds.string());
            if (!parsed.ok) {
                throw ContentError(parsed.error);
            }
            for (const std::string& name : parsed.value.TemplateNames()) {
                if (std::find(templates.begin(), templates.end(), name) == templates.end()) {
                    throw ContentError(backgrounds.string() + ": no template \"" + name + "\" in " +
                                       (_source / "ui").string());
                }
            }
            zip.Add("board/MapBgData.json", std::move(text));
        }
    }
    for (auto& [path, bytes] : art.bundle) {
        zip.Add(path, std::move(bytes));
    }
    // Without bundle content no package is made, and a stale one from an earlier build is
    // removed so that the shipped folder always matches the content.
    const fs::path bundle = _out / "bundledata";
    if (zip.Count() > 0) {
        WritePackage(zip, bundle);
        summary.bundleEntries = zip.Count();
    } else {
        fs::remove(bundle, error);
    }
    return summary;
}

}  // namespace kw
