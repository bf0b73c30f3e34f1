#pragma once

#include <filesystem>
#include <string>

namespace rq {

// Sample plug-ins laid out as the Linux formats lay them out, for the demo and for fixtures: files
// only, none of them loadable code.

// entry/Contents/x86_64-linux/<stem>.so and entry/Contents/Resources/moduleinfo.json naming the module,
// its version and its vendor (with a comment and a trailing comma, as real ones carry).
bool writeVst3Bundle(const std::filesystem::path& entry, const std::string& name, const std::string& version,
                     const std::string& vendor);

// entry/manifest.ttl naming one plug-in and its data file, and entry/<stem>.ttl with its name, its
// version (minor.micro) and its maintainer.
bool writeLv2Bundle(const std::filesystem::path& entry, const std::string& name, int minorVersion, int microVersion,
                    const std::string& maintainer);

// A single-file plug-in (a CLAP or VST2 shared object) at file.
bool writePluginFile(const std::filesystem::path& file);

}  // namespace rq
