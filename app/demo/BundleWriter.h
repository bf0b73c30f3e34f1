#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace rq {

enum class PlistFormat { Xml, Binary };

// Writes a property list (a libplist node, borrowed) to file in the given format.
bool writePlistFile(const std::filesystem::path& file, void* root, PlistFormat format);

// Writes entry/Contents/Info.plist holding the given text values (CFBundleName, CFBundleVersion, …),
// making the folders it needs. For sample plug-ins (the demo) and fixtures (tests, benchmarks).
bool writeBundle(const std::filesystem::path& entry, const std::map<std::string, std::string>& texts,
                 PlistFormat format = PlistFormat::Xml);

// The same, with CFBundleName and CFBundleVersion.
bool writeBundle(const std::filesystem::path& entry, const std::string& name, const std::string& version,
                 PlistFormat format = PlistFormat::Xml);

}  // namespace rq
