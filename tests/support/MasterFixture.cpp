/*
 * Builds a master-data store from CSV texts held in memory and can lend it to the global services
 * while a test runs. The other constructors delegate to the one taking a map, which hands
 * MasterData::Build a lookup over that map. InstallAsRoot and the destructor save and restore the
 * global pointer.
 */
#include "support/MasterFixture.h"

#include <gtest/gtest.h>

#include "data/GameServices.h"
#include "data/TableError.h"
#include "engine/files/Csv.h"

namespace kwtest {

MasterFixture::MasterFixture() : MasterFixture(std::map<std::string, std::string>{}) {}

MasterFixture::MasterFixture(
    std::initializer_list<std::pair<const std::string, std::string>> _entries)
    : MasterFixture(std::map<std::string, std::string>(_entries)) {}

MasterFixture::MasterFixture(const std::map<std::string, std::string>& _entries) {
    auto source = [&_entries](const std::string& _name) -> std::optional<engine::CsvSheet> {
        const auto it = _entries.find(_name);
        if (it == _entries.end()) {
            return std::nullopt;
        }
        engine::CsvResult result = engine::Csv::Parse(it->second, _name);
        if (!result.ok) {
            throw kw::TableError(result.error);
        }
        return std::move(result.sheet);
    };
    std::string error;
    m_master = kw::MasterData::Build(source, error);
    if (!m_master) {
        // The test is marked failed but goes on, so Master() still needs an object to return.
        ADD_FAILURE() << "master fixture: " << error;
        m_master = std::make_unique<kw::MasterData>();
    }
}

MasterFixture::~MasterFixture() {
    // Fixtures installed one over another must go in reverse order, or a pointer to a destroyed
    // store is put back.
    if (m_installed) {
        kw::GameServices::SetMaster(m_previous);
    }
}

void MasterFixture::InstallAsRoot() {
    // A second call must not record this fixture's own store as the previous one.
    if (!m_installed) {
        m_previous = kw::GameServices::HasMaster() ? &kw::GameServices::Master() : nullptr;
        kw::GameServices::SetMaster(m_master.get());
        m_installed = true;
    }
}

std::string MasterFixture::NameList(const std::vector<std::string>& _names) {
    std::string text = "Name\n";
    for (const auto& name : _names) {
        text += engine::Csv::FormatRow({name}) + "\n";
    }
    return text;
}

}  // namespace kwtest
