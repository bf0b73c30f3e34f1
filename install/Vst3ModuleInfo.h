#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rq {

// What a VST3 bundle's Contents/Resources/moduleinfo.json says of its module.
struct Vst3ModuleInfo {
    std::optional<std::string> name;     // top-level "Name"
    std::optional<std::string> version;  // top-level "Version"
    std::optional<std::string> vendor;   // "Factory Info" / "Vendor"
};

// Real files are a few KiB, even for a module of many classes.
inline constexpr std::size_t kMaxModuleInfoBytes = 1024 * 1024;
// Real files nest four levels (the classes' lists of sub-categories); deeper ones are refused.
inline constexpr std::size_t kMaxModuleInfoNesting = 64;

// None when the text is not a JSON object (comments and trailing commas are allowed, as these files
// carry them), is not valid UTF-8 (a leading byte-order mark is allowed), nests deeper than
// kMaxModuleInfoNesting, names a key twice in one object, or is larger than kMaxModuleInfoBytes.
// Fields that are missing or not strings are none.
std::optional<Vst3ModuleInfo> parseVst3ModuleInfo(std::string_view json);

// Reads <entry>/Contents/Resources/moduleinfo.json below the open folder dirfd, every step opened
// without following a link (a bundle that is itself a link, or any link on the way, gives none), only
// a regular file, at most kMaxModuleInfoBytes; none when missing or unreadable.
std::optional<Vst3ModuleInfo> readVst3ModuleInfo(int dirfd, const std::string& entry);

}  // namespace rq
