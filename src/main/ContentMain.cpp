// kindlewood-content: builds the shipped content packages, checks the content's references and
// lists package entries.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <string>

#include "content/ContentBuilder.h"
#include "content/ContentError.h"
#include "content/ContentLint.h"
#include "content/PackageList.h"

int main(int argc, char** argv) {
    CLI::App app{"Kindlewood content tool: build and check the game's content packages"};
    app.require_subcommand(1);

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

    std::string lintSource;
    CLI::App* lint =
        app.add_subcommand("lint", "Check every table and every reference between them");
    lint->add_option("--source", lintSource, "Content folder (holds master/)")->required();

    std::string package;
    CLI::App* list = app.add_subcommand("list", "Print the entry paths of a package in order");
    list->add_option("package", package, "Package file")->required();

    CLI11_PARSE(app, argc, argv);

    try {
        if (build->parsed()) {
            const kw::ContentBuilder::Summary summary =
                kw::ContentBuilder::Build(source, out, kw::ContentBuilder::ParseParts(only));
            auto entries = [](size_t _count) {
                return std::to_string(_count) + (_count == 1 ? " entry" : " entries");
            };
            std::string made;
            auto add = [&made](const std::string& _text) {
                made += (made.empty() ? "" : ", ") + _text;
            };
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
            std::cout << "build: " << (made.empty() ? "nothing" : made);
            std::cout << " in " << out << "\n";
        } else if (lint->parsed()) {
            const kw::ContentLint::Report report = kw::ContentLint::Run(lintSource);
            for (const auto& problem : report.problems) {
                std::cout << problem << "\n";
            }
            if (!report.Ok()) {
                std::cout << "lint: " << report.problems.size() << " problem"
                          << (report.problems.size() == 1 ? "" : "s") << " (" << report.counts
                          << ")\n";
                return 1;
            }
            std::cout << "lint: ok (" << report.counts << ")\n";
        } else if (list->parsed()) {
            for (const auto& path : kw::PackageList(package)) {
                std::cout << path << "\n";
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "kindlewood-content: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
