/*
 * Gathers the folders where Linux hosts look for plug-ins into one list without duplicates.
 * PluginEnvironment::current() takes the home folder and the folder variables from the process,
 * while linuxLocations() uses only the environment it is handed. It adds the fixed folders first,
 * then those below the home folder, then those from the variables, and the first entry for a
 * folder wins.
 */
#include "PluginLocations.h"

#include "PluginFolderPaths.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <pwd.h>
#include <set>
#include <unistd.h>

namespace rq {
namespace {

// The folder as one text without "." parts or a trailing slash, so that each folder is listed once.
std::filesystem::path tidy(const std::filesystem::path& folder)
{
    std::filesystem::path p = folder.lexically_normal();
    // A normalized path keeps its trailing slash as an empty file name, so "/a/b/" is cut to
    // "/a/b". "/" has no relative part and stays.
    if (p.has_relative_path() && !p.has_filename())
        p = p.parent_path();
    return p;
}

bool below(const std::filesystem::path& folder, const std::filesystem::path& home)
{
    if (home.empty())
        return false;
    // Compared part by part, not as text: "/home/u2/x" is not below "/home/u", while "/home/u"
    // itself counts as below.
    const auto [h, f] = std::mismatch(home.begin(), home.end(), folder.begin(), folder.end());
    return h == home.end();
}

std::vector<std::string> partsOf(const std::string& list)
{
    // "a::b" gives "a", "" and "b"; linuxLocations() drops the empty part because it is not
    // absolute.
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (;;) {
        const std::size_t colon = list.find(':', at);
        parts.push_back(list.substr(at, colon == std::string::npos ? std::string::npos : colon - at));
        if (colon == std::string::npos)
            return parts;
        at = colon + 1;
    }
}

}  // namespace

PluginEnvironment PluginEnvironment::current()
{
    PluginEnvironment env;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        env.home = home;
    } else {
        passwd entry{};
        passwd* pw = nullptr;
        std::array<char, 16384> text{};
        // getpwuid_r returns 0 with pw null when the user has no entry, so both are checked.
        // pw_dir points into text and must be copied before text goes out of scope.
        if (::getpwuid_r(::getuid(), &entry, text.data(), text.size(), &pw) == 0 && pw && pw->pw_dir &&
            pw->pw_dir[0] == '/')
            env.home = pw->pw_dir;
    }
    for (const generated::FormatFolder& v : generated::kFolderVariables)
        if (const char* value = std::getenv(v.folder))
            env.variables[v.folder] = value;
    return env;
}

std::vector<PluginLocation> linuxLocations(const std::filesystem::path& root, const PluginEnvironment& environment)
{
    std::vector<PluginLocation> locations;
    std::set<std::filesystem::path> seen;
    const auto add = [&](PluginLocation location) {
        location.folder = tidy(location.folder);
        // A variable that repeats a fixed folder therefore cannot replace the entry whose fixed
        // flag is true.
        if (seen.insert(location.folder).second)
            locations.push_back(std::move(location));
    };
    // The result is dereferenced unchecked, so each format name in the generated tables must be
    // one that formatNamed() knows.
    for (const generated::FormatFolder& f : generated::kSystemFolders)
        add({*formatNamed(f.format), root / std::filesystem::path(f.folder).relative_path(), Scope::System, true});
    const std::filesystem::path home = environment.home.empty() ? environment.home : tidy(environment.home);
    if (!home.empty())
        for (const generated::FormatFolder& f : generated::kUserFolders)
            add({*formatNamed(f.format), home / f.folder, Scope::User, false});
    for (const generated::FormatFolder& v : generated::kFolderVariables) {
        const auto value = environment.variables.find(v.folder);
        if (value == environment.variables.end())
            continue;
        for (std::string part : partsOf(value->second)) {
            // Without a home folder "~/x" stays relative and is skipped below.
            if (part.starts_with("~/") && !home.empty())
                part = (home / part.substr(2)).string();
            const std::filesystem::path folder(part);
            if (!folder.is_absolute())
                continue;
            const std::filesystem::path tidied = tidy(folder);
            add({*formatNamed(v.format), tidied, below(tidied, home) ? Scope::User : Scope::System, false});
        }
    }
    return locations;
}

const char* makerFolderName() { return generated::kMaker; }

}  // namespace rq
