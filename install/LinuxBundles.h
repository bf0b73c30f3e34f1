#pragma once

#include "PluginFormat.h"

#include <optional>
#include <string>
#include <string_view>

namespace rq {

// One of the maker's plug-ins as its own files name it.
struct MakersBundle {
    std::string name;  // its product's name (exact bytes)
    std::optional<std::string> version;
};

// Whether the entry of the folder open as folderFd, a folder of format's plug-ins, is one of the
// maker's, and if so which product it is. In the maker's own folder every entry with the format's
// suffix is. Directly in a folder that every maker shares, a VST3 bundle is when its module names the
// maker as its vendor, an LV2 bundle when its data names the maker as its maintainer or as its
// project's name; CLAP and VST2 plug-ins name their maker only inside their code, which nothing here
// loads, so there only the maker's own folder holds theirs. Links are never followed.
std::optional<MakersBundle> makersBundle(int folderFd, const std::string& entry, PluginFormat format, bool makersOwn);

// Whether text names the maker: the maker's name, in any ASCII letter case, with any spaces around it.
bool namesMaker(std::string_view text);

}  // namespace rq
