#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/MasterData.h"

namespace kwtest {

// A master-data store built from CSV texts written in a test. A board takes it
// through its context; a test of the screens above the board (or of the save
// model's forms for them) installs it as the root's master data with
// InstallAsRoot, until the fixture goes (the one installed before comes back). Keys are entry names
// as the store reads them
// ("ItemData", "MapWalkDataNames", "Base01_Walk"); entries not given stay
// empty. A text that does not parse or a table that refuses its rows fails the
// current test, and the store is then left empty.
//
//   MasterFixture fixture({{"ItemData", "Id,Type,...\n1,ITEM,...\n"}});
//   fixture.Master().ItemData()->Find(1);
class MasterFixture {
public:
    MasterFixture();
    explicit MasterFixture(const std::map<std::string, std::string>& _entries);
    MasterFixture(std::initializer_list<std::pair<const std::string, std::string>> _entries);
    ~MasterFixture();
    MasterFixture(const MasterFixture&) = delete;
    MasterFixture& operator=(const MasterFixture&) = delete;

    kw::MasterData& Master() { return *m_master; }
    void InstallAsRoot();
    const kw::MasterData& Master() const { return *m_master; }

    // CSV text of a name list ("MapWalkDataNames" and the like) holding _names in
    // order.
    static std::string NameList(const std::vector<std::string>& _names);

private:
    std::unique_ptr<kw::MasterData> m_master;
    kw::MasterData* m_previous = nullptr;
    bool m_installed = false;
};

}  // namespace kwtest
