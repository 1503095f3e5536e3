/*
 * Reads the CSV sheets of a content folder, refuses anything the package could not hold, and hands
 * them out as parsed tables or as package entries. MasterData::ReadOrder drives both ends: Read
 * takes from it which tables and folders to expect, and MasterEntries walks it again to order the
 * output. A sheet is kept in two forms, the parsed csv that BuildMaster feeds to the store and the
 * normalised text that goes into the package. Read returns an object only after its checks have
 * passed, so the later lookups can count on each plain table and folder being present.
 */
#include "content/ContentSource.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "content/ContentError.h"
#include "data/MasterData.h"
#include "engine/files/Package.h"

namespace kw {

namespace fs = std::filesystem;

namespace {

// Used both as the folder on disk and as the first part of the zip paths, so changing it moves the
// entries inside the package too.
const char* const kMasterFolder = "master";

// Binary mode keeps the bytes as they are on disk, so line ends reach the CSV code unchanged on
// every platform.
std::string ReadFile(const fs::path& _path) {
    std::ifstream in(_path, std::ios::binary);
    if (!in) {
        throw ContentError(_path.string() + ": cannot be read");
    }
    std::ostringstream bytes;
    // For an empty file this inserts nothing and sets the stream's fail bit, but str() still gives
    // an empty string, so an empty file is not a read error here.
    bytes << in.rdbuf();
    return bytes.str();
}

// The sheet as the package stores it: LF line ends, no byte-order mark, cells quoted only where
// they must be. Header and comment rows stay, and every record keeps the line it had in the
// source file, so a table error found in the package names the same line as the file.
std::string Normalise(std::string_view _text, const std::string& _file) {
    std::vector<engine::CsvRow> records;
    std::string error;
    if (!engine::Csv::SplitRecords(_text, records, error)) {
        throw ContentError(_file + " " + error);
    }
    std::string out;
    // The line on which the next output will start, counted from 1 like record.line.
    int line = 1;
    for (const auto& record : records) {
        for (; line < record.line; ++line) {
            out.push_back('\n');
        }
        std::string formatted;
        // A '#' makes a comment only when the cell was not quoted in the source; a quoted "#..."
        // cell is data and takes the FormatRow path. Relies on each record having at least one
        // cell.
        const bool comment =
            !record.firstCellQuoted && !record.cells[0].empty() && record.cells[0][0] == '#';
        if (comment) {
            // Written as it stood: quoting the first cell would turn the comment into data.
            // An unquoted cell holds no comma, quote or line break, so it needs no quotes.
            formatted = record.cells[0];
            // The later cells may have been quoted, so FormatRow decides about them. The size test
            // keeps a one-cell comment from gaining a trailing comma.
            if (record.cells.size() > 1) {
                formatted += "," + engine::Csv::FormatRow(std::vector<std::string>(
                                       record.cells.begin() + 1, record.cells.end()));
            }
        } else {
            formatted = engine::Csv::FormatRow(record.cells);
        }
        out += formatted;
        out.push_back('\n');
        line += 1 + static_cast<int>(std::count(formatted.begin(), formatted.end(), '\n'));
    }
    return out;
}

// Both forms come from the same bytes: the parser sees the source text, the package gets the
// normalised one. Since Normalise keeps the line numbers, an error in either points to the same
// place.
ContentSource::Sheet ReadSheet(const fs::path& _path, const std::string& _entryPath) {
    ContentSource::Sheet sheet;
    sheet.name = engine::Package::EntryName(_entryPath);
    sheet.entryPath = _entryPath;
    sheet.file = _path.string();
    const std::string text = ReadFile(_path);
    engine::CsvResult parsed = engine::Csv::Parse(text, sheet.file);
    if (!parsed.ok) {
        throw ContentError(parsed.error);
    }
    sheet.csv = std::move(parsed.sheet);
    sheet.text = Normalise(text, sheet.file);
    return sheet;
}

// Asks the package's own type rule instead of comparing extensions, so a file accepted here is one
// the package will treat as a table.
bool IsSheetFile(const fs::path& _path) {
    return engine::Package::EntryType(_path.filename().string()) == engine::PackageEntryType::TABLE;
}

// The sorted file names of a folder; a missing folder is an empty one.
std::vector<fs::path> FolderFiles(const fs::path& _folder) {
    std::vector<fs::path> files;
    std::error_code error;
    if (!fs::is_directory(_folder, error)) {
        return files;
    }
    for (const auto& item : fs::directory_iterator(_folder)) {
        files.push_back(item.path());
    }
    // directory_iterator gives no fixed order. Sorting makes the name lists and the package
    // entries come out alike on each build.
    std::sort(files.begin(), files.end());
    return files;
}

// Builds the name list in the same loop that reads the sheets, so both have the same order. A
// missing or empty folder gives no sheets and a list with just its header row.
ContentSource::Folder ReadFolder(const fs::path& _master, const std::string& _folder) {
    ContentSource::Folder folder;
    folder.folder = _folder;
    folder.listName = _folder + "Names";
    std::string list = "Name\n";
    for (const auto& path : FolderFiles(_master / _folder)) {
        if (!fs::is_regular_file(path) || !IsSheetFile(path)) {
            throw ContentError(path.string() + ": not a CSV sheet (" + _folder +
                               " holds only .csv files)");
        }
        ContentSource::Sheet sheet = ReadSheet(
            path, std::string(kMasterFolder) + "/" + _folder + "/" + path.filename().string());
        // The name must be taken before the sheet is moved away below. Sheets A and B give the
        // list "Name\nA\nB\n"; FormatRow quotes a name that needs it.
        list += engine::Csv::FormatRow({sheet.name}) + "\n";
        folder.sheets.push_back(std::move(sheet));
    }
    folder.nameList.name = folder.listName;
    folder.nameList.entryPath = std::string(kMasterFolder) + "/" + folder.listName + ".csv";
    folder.nameList.file = (_master / _folder).string() + " (generated name list)";
    folder.nameList.text = list;
    // The generated list is parsed like a file, so BuildMaster can serve it to the store through
    // Find as it does any other sheet.
    engine::CsvResult parsed = engine::Csv::Parse(list, folder.nameList.file);
    folder.nameList.csv = std::move(parsed.sheet);
    return folder;
}

}  // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const std::vector<std::string>& ContentSource::TableNames() {
    // The store's own read order, less the name lists (their folders are read separately).
    static const std::vector<std::string> names = [] {
        std::vector<std::string> tables;
        for (const MasterData::ReadStep& step : MasterData::ReadOrder()) {
            if (step.folder.empty()) {
                tables.emplace_back(step.entry);
            }
        }
        return tables;
    }();
    return names;
}

// Looks for unknown files before missing tables, so a misspelt table file is reported under the
// name it has on disk and not as a missing table.
ContentSource ContentSource::Read(const fs::path& _source) {
    const fs::path master = _source / kMasterFolder;
    std::error_code error;
    // Needed because FolderFiles treats a missing folder as empty, which would otherwise show up
    // as the first table missing.
    if (!fs::is_directory(master, error)) {
        throw ContentError(master.string() + ": no such folder (the content's master tables)");
    }
    ContentSource source;
    const auto& names = TableNames();
    std::vector<std::string> folders;
    for (const MasterData::ReadStep& step : MasterData::ReadOrder()) {
        if (!step.folder.empty()) {
            folders.emplace_back(step.folder);
        }
    }
    for (const auto& path : FolderFiles(master)) {
        const std::string file = path.filename().string();
        if (fs::is_directory(path)) {
            if (std::find(folders.begin(), folders.end(), file) == folders.end()) {
                std::string expected;
                for (size_t i = 0; i < folders.size(); ++i) {
                    // Joins the names for the message: three folders A, B and C give "A, B or C".
                    expected += (i == 0                    ? ""
                                 : i + 1 == folders.size() ? " or "
                                                           : ", ") +
                                folders[i];
                }
                throw ContentError(path.string() + ": unknown folder (expected " + expected + ")");
            }
            continue;
        }
        const std::string name = engine::Package::EntryName(file);
        // Type and name must both fit, so a file with a table's name but another type is refused.
        if (!IsSheetFile(path) || std::find(names.begin(), names.end(), name) == names.end()) {
            std::string expected;
            for (const auto& known : names) {
                expected += (expected.empty() ? "" : ", ") + known;
            }
            throw ContentError(path.string() + ": not a master table (expected one of " + expected +
                               ", as .csv)");
        }
    }
    for (const auto& name : names) {
        const fs::path path = master / (name + ".csv");
        if (!fs::is_regular_file(path, error)) {
            throw ContentError(path.string() + ": missing (the game reads the table " + name + ")");
        }
        source.m_tables.push_back(
            ReadSheet(path, std::string(kMasterFolder) + "/" + name + ".csv"));
    }
    // Each folder of the read order gets an entry, even when it is not on disk; FolderOf and
    // MasterEntries depend on that.
    for (const std::string& folder : folders) {
        source.m_folders.push_back(ReadFolder(master, folder));
    }

    // The package finds an entry by its name and type alone, so two sheets of one name would
    // hide each other: the game would read the first one for both.
    std::map<std::string, std::string> owners;
    auto claim = [&](const Sheet& _sheet) {
        // emplace leaves an existing owner in place, so on a clash the iterator gives the first
        // sheet and the message can name both files.
        const auto [it, added] = owners.emplace(_sheet.name, _sheet.file);
        if (!added) {
            throw ContentError(_sheet.file + ": entry name \"" + _sheet.name +
                               "\" is already used by " + it->second +
                               " (entry names must be unique in the package)");
        }
    };
    // Tables claim first, then name lists, then folder sheets, so a folder sheet that takes a
    // table's name is the one reported.
    for (const auto& sheet : source.m_tables) {
        claim(sheet);
    }
    for (const Folder& folder : source.m_folders) {
        claim(folder.nameList);
    }
    for (const Folder& folder : source.m_folders) {
        for (const auto& sheet : folder.sheets) {
            claim(sheet);
        }
    }
    return source;
}

const ContentSource::Sheet* ContentSource::Table(std::string_view _name) const {
    for (const auto& sheet : m_tables) {
        if (sheet.name == _name) {
            return &sheet;
        }
    }
    return nullptr;
}

// Names are unique after Read, so the search order does not change the result. The pointer refers
// to a sheet inside this object.
const ContentSource::Sheet* ContentSource::Find(std::string_view _name) const {
    if (const Sheet* table = Table(_name)) {
        return table;
    }
    for (const Folder& folder : m_folders) {
        if (folder.nameList.name == _name) {
            return &folder.nameList;
        }
        for (const auto& sheet : folder.sheets) {
            if (sheet.name == _name) {
                return &sheet;
            }
        }
    }
    return nullptr;
}

const ContentSource::Folder& ContentSource::FolderOf(std::string_view _folder) const {
    for (const Folder& folder : m_folders) {
        if (folder.folder == _folder) {
            return folder;
        }
    }
    throw ContentError("master/" + std::string(_folder) + ": the store reads no such folder");
}

// The store asks for sheets by entry name and receives copies, so building it leaves this object
// unchanged. An unknown name is answered with nullopt, which leaves the decision to MasterData.
std::unique_ptr<MasterData> ContentSource::BuildMaster() const {
    std::string error;
    auto master = MasterData::Build(
        [this](const std::string& _name) -> std::optional<engine::CsvSheet> {
            const Sheet* sheet = Find(_name);
            if (sheet == nullptr) {
                return std::nullopt;
            }
            return sheet->csv;
        },
        error);
    if (!master) {
        throw ContentError(error);
    }
    return master;
}

std::vector<std::pair<std::string, std::string>> ContentSource::MasterEntries() const {
    // Entries in the store's read order: each name list is followed by its folder's sheets.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const MasterData::ReadStep& step : MasterData::ReadOrder()) {
        if (step.folder.empty()) {
            // Not null: Read has stored a sheet for each step without a folder, or has thrown.
            const Sheet* sheet = Table(step.entry);
            entries.emplace_back(sheet->entryPath, sheet->text);
            continue;
        }
        const Folder& folder = FolderOf(step.folder);
        entries.emplace_back(folder.nameList.entryPath, folder.nameList.text);
        for (const auto& sheet : folder.sheets) {
            entries.emplace_back(sheet.entryPath, sheet.text);
        }
    }
    return entries;
}

}  // namespace kw
