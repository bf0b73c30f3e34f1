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
// - Vst3, Lv2: a Linux folder of that format that every maker shares; an entry goes only when its own
//   files name the maker (a VST3 module's vendor, an LV2 bundle's maintainer or project).
enum class FolderKind { Own, Components, Vst3, Lv2 };

// The kinds by the names the removal engine's command line gives them ("own", "components", "vst3",
// "lv2").
const char* folderKindName(FolderKind kind);
std::optional<FolderKind> folderKindNamed(std::string_view name);

// One folder the removal engine works in.
struct EngineFolder {
    FolderKind kind = FolderKind::Own;
    std::string path;
};

// The folders the installed engine works in, fixed when it was built: the three /Library folders,
// the Linux folders for everyone, and the maker's folder in each; nothing a caller passes changes them.
std::vector<EngineFolder> fixedEngineFolders();
// The same folders for a folder table of other places (the demo's sandbox, the tests' trees): the
// /Library folders, and of the Linux folders those that stand for the fixed ones for everyone.
std::vector<EngineFolder> engineFoldersOf(const PluginFolders& folders);
// The engine's folders for a Linux plug-in folder: the folder itself when the maker's plug-ins may lie
// directly in it (VST3, LV2), and the maker's folder inside it.
std::vector<EngineFolder> engineFoldersOf(const PluginLocation& location);

}  // namespace rq
