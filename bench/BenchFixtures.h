#pragma once

#include "install/PluginFolders.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <vector>

namespace rq::bench {

// count bundles named prefix0000… in folder; every third one with a binary Info.plist.
std::vector<std::string> writeBundles(const std::filesystem::path& folder, const std::string& prefix, int count);

// Reads every file's bytes once: the floor the reading of Info.plist files is measured against.
std::size_t readAllBytes(const std::vector<std::filesystem::path>& files);

// The benchmark of that floor: each run reads every file's bytes once.
void readBytesBaseline(benchmark::State& state, const std::vector<std::filesystem::path>& files);

// The Info.plist files of a folder's entries, in listing order.
std::vector<std::filesystem::path> plistFiles(const std::filesystem::path& folder);

}  // namespace rq::bench
