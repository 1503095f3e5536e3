#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/files/Csv.h"

namespace kw {

class MasterData;

// The master-data sheets of a content folder (<source>/master), read, parsed and put in the
// order in which the game's store reads them from the package. Reading checks only what the
// package itself needs: every table has its sheet, every sheet parses as CSV, no file is
// unknown and no two entries share a name. What the cells mean is the tables' business.
class ContentSource {
public:
    struct Sheet {
        std::string name;       // entry name: the file name without extension ("MapData")
        std::string entryPath;  // zip path in the package ("master/MapData.csv")
        std::string file;       // the source file as messages show it
        engine::CsvSheet csv;   // parsed; its name is `file`, so table errors name the file
        std::string text;       // the normalised text stored in the package
    };

    // A folder of named sheets (walk grids, option sheets, scenario scripts) and the name list
    // the build generates for it.
    struct Folder {
        std::string folder;         // "MapWalkData"
        std::string listName;       // "MapWalkDataNames"
        std::vector<Sheet> sheets;  // sorted by name
        Sheet nameList;             // generated: one row per sheet name
    };

    // Throws ContentError naming the file (and line, for CSV that does not parse).
    static ContentSource Read(const std::filesystem::path& _source);

    // The plain tables in the store's read order (MapData first, CommonSettingData last).
    const std::vector<Sheet>& Tables() const { return m_tables; }
    const Folder& Walks() const { return FolderOf("MapWalkData"); }
    const Folder& Options() const { return FolderOf("MapOptionData"); }
    const Folder& Scenarios() const { return FolderOf("ScenarioData"); }
    // The folder of sheets of that name ("MapWalkData"); throws ContentError for a folder the
    // store does not read.
    const Folder& FolderOf(std::string_view _folder) const;
    // The sheet of a plain table by entry name, or nullptr.
    const Sheet* Table(std::string_view _name) const;

    // Any sheet of the package by entry name (tables, name lists, folder sheets), or nullptr.
    const Sheet* Find(std::string_view _name) const;

    // The game's own tables built from these sheets through the store's reads. Throws
    // ContentError with the table's message (file, row, column) when a sheet is refused.
    std::unique_ptr<MasterData> BuildMaster() const;

    // Every entry of the master-data package, in the store's read order: (zip path, bytes).
    std::vector<std::pair<std::string, std::string>> MasterEntries() const;

    // The plain tables the store reads, in its order; the folders' name lists come between.
    static const std::vector<std::string>& TableNames();

private:
    std::vector<Sheet> m_tables;
    std::vector<Folder> m_folders;  // in the store's read order
};

}  // namespace kw
