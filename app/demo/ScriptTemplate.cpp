/*
 * Turns a script template into an executable removal script for a given set of folders.
 * writeRemovalScript reads the whole template, checks each path that will be inserted, builds the
 * option strings, fills the placeholders and only then opens the output. A bad path or a template
 * without one of the placeholders therefore leaves an existing output file as it was.
 */
#include "ScriptTemplate.h"

#include "install/FolderKinds.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace rq {
namespace {

bool replaceAll(std::string& text, const std::string& placeholder, const std::string& value)
{
    bool found = false;
    // The search resumes behind the inserted value, so a value that contains the placeholder is
    // not expanded again and the loop ends.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
        found = true;
    }
    return found;
}

}  // namespace

bool writeRemovalScript(const std::filesystem::path& templateFile, const PluginFolders& folders,
                        const std::filesystem::path& engine, const std::filesystem::path& out, std::string& error,
                        bool hold)
{
    std::ifstream in(templateFile, std::ios::binary);
    if (!in) {
        error = "cannot read " + templateFile.string();
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string script = buffer.str();

    const std::vector<EngineFolder> list = engineFoldersOf(folders);
    std::vector<std::string> paths{engine.string()};
    for (const EngineFolder& f : list)
        paths.push_back(f.path);
    // The package database and the holding folder are optional. They join the list only when set,
    // because the check below rejects an empty path.
    if (!folders.packageDatabase.empty())
        paths.push_back(folders.packageDatabase.string());
    if (!folders.holding.empty())
        paths.push_back(folders.holding.string());
    for (const std::string& text : paths) {
        // They stand inside single quotes in the script.
        if (text.empty() || text.front() != '/' || text.find_first_of("'\n") != std::string::npos) {
            error = "unusable path: " + text;
            return false;
        }
    }
    std::string options;
    // Two folders give --folder KIND '/a' --folder KIND '/b', with a space between the entries and
    // none in front.
    for (const EngineFolder& f : list)
        options += std::string(options.empty() ? "" : " ") + "--folder " + folderKindName(f.kind) + " '" + f.path + "'";
    // Its own package database, so that what a package installed there stays as it would on a machine.
    if (!folders.packageDatabase.empty())
        options += " --package-database '" + folders.packageDatabase.string() + "'";
    const std::string holding =
        folders.holding.empty() ? std::string() : "--holding '" + folders.holding.string() + "'";
    // The closing @ keeps @RQ_ENGINE@ from matching inside the longer names. The folder options
    // bring their own quotes, while the engine's path is inserted bare. --hold needs a holding
    // folder, so hold has no effect without one.
    const std::pair<const char*, std::string> values[] = {
        {"@RQ_ENGINE@", engine.string()},
        {"@RQ_ENGINE_FOLDERS@", options},
        {"@RQ_ENGINE_HOLDING@", holding},
        {"@RQ_ENGINE_HOLD@", hold && !folders.holding.empty() ? std::string("--hold") : std::string()},
    };
    for (const auto& [placeholder, value] : values) {
        // A placeholder must occur in the template even when its value is empty; then it is simply
        // removed.
        if (!replaceAll(script, placeholder, value)) {
            error = std::string("the template lacks ") + placeholder;
            return false;
        }
    }
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << script;
    file.close();
    if (!file) {
        error = "cannot write " + out.string();
        return false;
    }
    // The stream does not create the file executable, so the mode is set to 0755: everyone may
    // read and run it, and only the owner may change it.
    std::filesystem::permissions(out,
                                 std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                     std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                     std::filesystem::perms::others_exec);
    return true;
}

}  // namespace rq
