#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace rq {

enum class PlistFormat { Xml, Binary };

// Writes entry/Contents/Info.plist holding the given text values (CFBundleName, CFBundleVersion, …),
// making the folders it needs. For sample plug-ins (the demo) and fixtures (tests, benchmarks).
bool writeBundle(const std::filesystem::path& entry, const std::map<std::string, std::string>& texts,
                 PlistFormat format = PlistFormat::Xml);

// The same, with CFBundleName and CFBundleVersion.
bool writeBundle(const std::filesystem::path& entry, const std::string& name, const std::string& version,
                 PlistFormat format = PlistFormat::Xml);

}  // namespace rq
