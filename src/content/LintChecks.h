#pragma once

namespace kw {

class LintContext;

// The content lint's checks, one function per family of tables. Each reports what the game
// would miss at run time in the rows of its tables; the rules every table shares (headers,
// repeated keys, id references of the layouts) run before them (LintContext::CheckLayouts).

// Maps, their layouts, walk grids and option sheets.
void LintMaps(LintContext& _lint);
// Enemies and their behaviours, gimmicks, player forms, minors and statuses.
void LintCharacters(LintContext& _lint);
// Action effects, the drop tables, items and item levels.
void LintItems(LintContext& _lint);
// Scenario rows and scripts, texts and the named settings.
void LintScenarios(LintContext& _lint);

}  // namespace kw
