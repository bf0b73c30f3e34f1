#pragma once

#include "install/PluginFolders.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <vector>

namespace rq::bench {

// What a fixture's Info.plist holds: CFBundleName and CFBundleVersion alone, or the twenty-odd keys
// a plug-in's build writes, which makes each list some ten times larger.
enum class ListKeys { NameAndVersion, AsBuilt };

// count bundles named prefix0000… in folder; every third one with a binary Info.plist.
std::vector<std::string> writeBundles(const std::filesystem::path& folder, const std::string& prefix, int count,
                                      ListKeys keys = ListKeys::NameAndVersion);

// count of the maker's products spread over the Linux folders below root (the home folder at
// root/home): VST3 for the user and for everyone, in the maker's folder and directly in the shared one,
// CLAP, LV2 and VST2, in turn. Answers the files a scan of them reads, in no order.
std::vector<std::filesystem::path> writeLinuxBundles(const std::filesystem::path& root, const std::string& prefix,
                                                     int count);

// Reads every file's bytes once: the floor the reading of Info.plist files is measured against.
std::size_t readAllBytes(const std::vector<std::filesystem::path>& files);

// The benchmark of that floor: each run reads every file's bytes once.
void readBytesBaseline(benchmark::State& state, const std::vector<std::filesystem::path>& files);

// The Info.plist files of a folder's entries, in listing order.
std::vector<std::filesystem::path> plistFiles(const std::filesystem::path& folder);

}  // namespace rq::bench
