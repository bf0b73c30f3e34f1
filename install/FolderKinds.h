#pragma once

#include "PluginFolders.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rq {

// What a plug-in folder holds, which decides what of it a removal may take (EntryRules):
// - Own: a folder of the maker's own; every entry in it is the maker's.
// - Components: a folder every maker shares; an entry goes only when the maker rule says it is
//   the maker's.
enum class FolderKind { Own, Components };

// The kinds by the names the removal engine's command line gives them ("own", "components").
const char* folderKindName(FolderKind kind);
std::optional<FolderKind> folderKindNamed(std::string_view name);

// One folder the removal engine works in.
struct EngineFolder {
    FolderKind kind = FolderKind::Own;
    std::string path;
};

// The folders the installed engine works in, fixed when it was built; nothing a caller passes
// changes them.
std::vector<EngineFolder> fixedEngineFolders();
// The same folders for a folder table of other places (the demo's sandbox, the tests' trees).
std::vector<EngineFolder> engineFoldersOf(const PluginFolders& folders);

}  // namespace rq
