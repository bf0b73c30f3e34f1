#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rq {

struct Lv2PluginInfo {
    std::string uri;
    std::optional<std::string> name;                 // doap:name (one without a language tag first)
    std::optional<long> minorVersion, microVersion;  // lv2:minorVersion, lv2:microVersion
    std::vector<std::string> maintainerNames;        // foaf:name of each doap:maintainer (blank node or named node)
    std::vector<std::string> projectNames;  // doap:name of its lv2:project (and that project's maintainers' foaf:name
                                            // go to maintainerNames)
};

struct Lv2BundleInfo {
    std::vector<Lv2PluginInfo> plugins;  // every subject typed lv2:Plugin, in URI order
};

// A bundle's Turtle is a few files of some KiB; a bundle of many plug-ins has a few hundred KiB.
inline constexpr std::size_t kMaxLv2FileBytes = 2 * 1024 * 1024;  // a larger file is not read
inline constexpr std::size_t kMaxLv2BundleBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxLv2Files = 256;
inline constexpr std::size_t kMaxLv2Statements = 500 * 1000;
// The library recurses once per level of nested blank nodes and collections: a statement deeper
// than this is where its file stops.
inline constexpr std::size_t kMaxLv2Nesting = 128;

// Parses manifest.ttl and the files it names with rdfs:seeAlso (for any subject) that lie directly or
// deeper inside the bundle (relative IRIs resolving below the bundle's base; no "." or ".." steps, no
// query or fragment, no absolute URI or path, no links), each read through descriptors below
// dirfd/entry, each at most kMaxLv2FileBytes, at most kMaxLv2Files files, kMaxLv2BundleBytes and
// kMaxLv2Statements in all; none when there is no readable manifest.ttl (or the bundle is a link). A
// file that fails to parse contributes what was read before the error. A plug-in named by a relative
// IRI gets the bundle's own file: URI. Literal values are kept as the library gives them: text, which
// may hold control characters.
std::optional<Lv2BundleInfo> readLv2Bundle(int dirfd, const std::string& entry);

// The same over files given in memory (relative name -> bytes), for tests and the fuzzer. The
// bundle's base is file:///bundle.lv2/.
std::optional<Lv2BundleInfo> parseLv2Bundle(const std::map<std::string, std::string>& files);

}  // namespace rq
