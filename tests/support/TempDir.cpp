/*
 * Creates a folder under a name of its own and deletes it with its contents when the object goes.
 */
#include "support/TempDir.h"

#include <atomic>
#include <fstream>
#include <random>

namespace kwtest {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device device;
    // The random number keeps processes running at once apart, and the atomic counter the folders
    // made within one process.
    const auto name =
        "kindlewood-test-" + std::to_string(device()) + "-" + std::to_string(counter.fetch_add(1));
    m_path = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The overload taking an error code reports a failed removal without throwing, which would end
    // the program from a destructor.
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TempDir::Write(const std::string& _relative,
                                     const std::string& _content) const {
    const auto path = m_path / _relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << _content;
    return path;
}

}  // namespace kwtest
