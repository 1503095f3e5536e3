/*
 * Keeps one borrowed list pointer per kind, null until Set, and lets Get fall back to a shared
 * empty list so callers need no null check.
 */
#include "data/IconLists.h"

#include <array>

namespace kw {

namespace {

std::array<const IconData*, IconLists::kKindCount> g_lists{};

}  // namespace

const IconData& IconLists::Get(Kind _kind) {
    static const IconData kEmpty;
    const IconData* list = g_lists[static_cast<std::size_t>(_kind)];
    return list != nullptr ? *list : kEmpty;
}

void IconLists::Set(Kind _kind, const IconData* _list) {
    g_lists[static_cast<std::size_t>(_kind)] = _list;
}

}  // namespace kw
