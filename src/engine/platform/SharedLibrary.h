#pragma once

#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// A shared library opened while the game runs instead of by the loader at process start.
//
// The sound mixer, the HTTP client and the image library drag in a hundred libraries of their
// own (codecs, TLS, directory services), and resolving them was most of what a start of the
// game cost before any of its code ran. None of them is wanted for the first frame, a headless
// run never wants the mixer, and most runs never download: they are opened when first used.
class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the first of _fileNames the system's loader finds (the file name it was linked as
    // first, other names it goes by after). False with _error naming every file tried and why
    // the last one failed.
    bool Open(const std::vector<std::string>& _fileNames, std::string& _error);
    bool IsOpen() const { return m_handle != nullptr; }
    // The file name that opened.
    const std::string& FileName() const { return m_fileName; }

    // The address of a function the library exports; null with _error "<file>: no function
    // <name>" when it has none of that name.
    void* Function(const char* _name, std::string& _error) const;

    // Leaves the library loaded for the rest of the process: destroying this no longer closes it.
    void KeepOpen() { m_keep = true; }

private:
    void* m_handle = nullptr;
    bool m_keep = false;
    std::string m_fileName;
};

// Fills a table of typed function pointers from an opened library, one name after another. The
// first name the library lacks is the error; the slots after it stay null.
class SymbolBinder {
public:
    explicit SymbolBinder(const SharedLibrary& _library) : m_library(_library) {}

    template <typename F>
    void operator()(F*& _slot, const char* _name) {
        static_assert(std::is_function_v<F>, "a slot of the table is a function pointer");
        _slot = nullptr;
        if (m_error.empty()) {
            _slot = reinterpret_cast<F*>(m_library.Function(_name, m_error));
        }
    }

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }

private:
    const SharedLibrary& m_library;
    std::string m_error;
};

// A library's table of functions, loaded by the first Get from whichever thread asks first and
// kept for the life of the process. Once its table is bound the library is never closed, not
// even by this object's destructor at exit: what it made (sounds, transfers, its own threads and
// exit handlers) may be in use until the very end, and closing it would also leave what its
// libraries allocated for themselves unreachable, which the leak checker reports.
// Table is a struct of function pointers; _bind names each of them to the binder.
template <typename Table>
class LoadedLibrary {
public:
    using Bind = void (*)(SymbolBinder& _binder, Table& _table);

    LoadedLibrary(std::vector<std::string> _fileNames, Bind _bind)
        : m_fileNames(std::move(_fileNames)), m_bind(_bind) {}

    // The table, or null with _error: the same answer on every call, as loading is tried once.
    const Table* Get(std::string& _error) {
        std::call_once(m_once, [this] { Load(); });
        if (!m_loaded) {
            _error = m_error;
            return nullptr;
        }
        return &m_table;
    }

private:
    void Load() {
        if (!m_library.Open(m_fileNames, m_error)) {
            return;
        }
        SymbolBinder binder(m_library);
        m_bind(binder, m_table);
        if (!binder.Ok()) {
            m_error = binder.Error();
            m_table = Table{};
            return;
        }
        m_library.KeepOpen();
        m_loaded = true;
    }

    const std::vector<std::string> m_fileNames;
    const Bind m_bind;
    std::once_flag m_once;
    SharedLibrary m_library;
    Table m_table{};
    bool m_loaded = false;
    std::string m_error;
};

}  // namespace engine
