// kindlewood-content: builds the shipped content packages and their version record, checks the
// content's references, lists package entries and uploads the packages to a storage.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <string>

#include "content/ContentBuilder.h"
#include "content/ContentCoverage.h"
#include "content/ContentError.h"
#include "content/ContentLint.h"
#include "content/ContentRelease.h"
#include "content/PackageList.h"
#include "data/Settings.h"
#include "engine/files/Folders.h"
#include "main/SettingsFlags.h"

// Exit codes: 0 for success, 1 for problems found or an exception, 2 for settings that can't be
// loaded. Arguments that don't parse end with the parser's own code.
int main(int argc, char** argv) {
    CLI::App app{"Kindlewood content tool: build and check the game's content packages"};
    // Exactly one subcommand must be given, so exactly one branch of the chain below runs.
    app.require_subcommand(1);

    // The parser keeps references to these variables and fills them during the parse, so they must
    // outlive it and hold nothing useful before it.
    std::string source;
    std::string out;
    CLI::App* build =
        app.add_subcommand("build", "Make the shipped packages from a content folder");
    build->add_option("--source", source, "Content folder (holds master/)")->required();
    build->add_option("--out", out, "Shipped folder to write the packages into")->required();
    std::string only = "master,bundle,art,sound";
    build
        ->add_option("--only", only,
                     "Packages to make: a comma-separated list of master, bundle, art, sound")
        ->capture_default_str();
    std::string storageOut;
    build->add_option("--storage-out", storageOut,
                      "Local storage folder laid out like the bucket (default: storage beside "
                      "--out; \"\" for none)");

    std::string lintSource;
    CLI::App* lint =
        app.add_subcommand("lint", "Check every table and every reference between them");
    lint->add_option("--source", lintSource, "Content folder (holds master/)")->required();

    std::string coverageSource;
    CLI::App* coverage = app.add_subcommand(
        "coverage", "List where the content uses each mechanic; fail on any it never uses");
    coverage->add_option("--source", coverageSource, "Content folder (holds master/)")->required();

    std::string package;
    CLI::App* list = app.add_subcommand("list", "Print the entry paths of a package in order");
    list->add_option("package", package, "Package file")->required();

    std::string from;
    CLI::App* publish =
        app.add_subcommand("publish", "Upload the five packages of a shipped folder to a storage");
    publish->add_option("--from", from, "Shipped folder (default: the build's data folder)");
    // The storage settings, as the game reads them: flags over the environment over
    // settings.json in the shipped folder.
    kw::Settings::Flags settingFlags;
    kwmain::AddSettingFlags(*publish, &settingFlags);

    // This macro returns from main itself on a parse error and also after printing help, so
    // nothing below runs in those cases.
    CLI11_PARSE(app, argc, argv);
    // The text alone can't tell an absent option from an explicit empty one. Absent means the
    // default folder derived from --out; given as "" it stays an empty path, which stands for no
    // storage folder.
    const bool storageOutGiven = build->count("--storage-out") > 0;

    try {
        if (build->parsed()) {
            const std::filesystem::path storage =
                storageOutGiven ? std::filesystem::path(storageOut)
                                : kw::ContentRelease::DefaultStorageFolder(out);
            // Runs before the build so that an exception here goes straight to the catch below and
            // Build never starts.
            kw::ContentBuilder::Check(source);
            const kw::ContentBuilder::Summary summary = kw::ContentBuilder::Build(
                source, out, kw::ContentBuilder::ParseParts(only), storage);
            auto entries = [](size_t _count) {
                return std::to_string(_count) + (_count == 1 ? " entry" : " entries");
            };
            std::string made;
            // Joins the parts with commas, leaving out the comma before the first. With 3 master
            // entries, 1 bundle entry and sound, the line reads "build: masterdata (3 entries),
            // bundledata (1 entry), sounddata in" and then the output folder.
            auto add = [&made](const std::string& _text) {
                made += (made.empty() ? "" : ", ") + _text;
            };
            // A count of zero leaves its package out of the summary; if no part is added, the line
            // says "nothing".
            if (summary.masterEntries > 0) {
                add("masterdata (" + entries(summary.masterEntries) + ")");
            }
            if (summary.bundleEntries > 0) {
                add("bundledata (" + entries(summary.bundleEntries) + ")");
            }
            if (summary.spriteEntries > 0) {
                add("ssdata (" + entries(summary.spriteEntries) + ")");
            }
            if (summary.sound) {
                add("sounddata");
            }
            if (summary.versionData) {
                add("versiondata");
            }
            std::cout << "build: " << (made.empty() ? "nothing" : made);
            std::cout << " in " << out;
            if (summary.storage) {
                std::cout << "; storage folder " << storage.string();
            }
            std::cout << "\n";
        } else if (lint->parsed()) {
            const kw::ContentLint::Report report = kw::ContentLint::Run(lintSource);
            for (const auto& problem : report.problems) {
                std::cout << problem << "\n";
            }
            // The problems have already been printed one per line, so this adds just the total and
            // the table counts. The exit code of 1 lets a calling script stop on it.
            if (!report.Ok()) {
                std::cout << "lint: " << report.problems.size() << " problem"
                          << (report.problems.size() == 1 ? "" : "s") << " (" << report.counts
                          << ")\n";
                return 1;
            }
            std::cout << "lint: ok (" << report.counts << ")\n";
        } else if (coverage->parsed()) {
            const kw::ContentCoverage::Report report = kw::ContentCoverage::Run(coverageSource);
            for (const auto& mechanic : report.mechanics) {
                std::cout << kw::ContentCoverage::Line(mechanic) << "\n";
            }
            for (const auto& gap : report.gaps) {
                std::cout << gap << "\n";
            }
            // Gaps alone decide the result: the usage lines above are printed in both cases, and
            // one gap is enough for exit code 1.
            if (!report.Ok()) {
                std::cout << "coverage: " << report.gaps.size() << " unused mechanic"
                          << (report.gaps.size() == 1 ? "" : "s") << "\n";
                return 1;
            }
            std::cout << "coverage: ok (" << report.mechanics.size() << " mechanics)\n";
        } else if (publish->parsed()) {
            // Without --from the folder is found relative to the program, not the current
            // directory: an executable folder game/bin gives game/bin/../data, which is normalised
            // to game/data.
            const std::filesystem::path folder =
                from.empty() ? (engine::Folders::Executable() / ".." / "data").lexically_normal()
                             : std::filesystem::path(from);
            std::string error;
            const kw::Settings settings =
                kw::Settings::Load(folder, &kw::Settings::ProcessEnvironment, settingFlags, &error);
            // Load reports bad settings through the error text, so it must be tested before
            // Publish uses them. Code 2 sets this case apart from a failed upload that throws,
            // which ends with 1.
            if (!error.empty()) {
                std::cerr << "kindlewood-content: " << error << "\n";
                return 2;
            }
            kw::ContentRelease::Publish(folder, settings, std::cout);
        } else if (list->parsed()) {
            // One path per line with nothing else on standard output, so the list can be piped
            // into another tool.
            for (const auto& path : kw::PackageList(package)) {
                std::cout << path << "\n";
            }
        }
    } catch (const std::exception& error) {
        // Failures go to standard error, apart from the results. Output printed before the
        // exception stays, so partial output together with code 1 is possible.
        std::cerr << "kindlewood-content: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
