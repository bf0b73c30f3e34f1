#pragma once

// A fixture tree with the three plug-in folders, something outside them, and a removal script made
// for it; and the script's report read as the program reads it. For test programs (uses GoogleTest).

#include "PluginFolderPaths.h"
#include "RunProgram.h"
#include "TempTree.h"
#include "app/demo/ScriptTemplate.h"
#include "install/FolderKinds.h"
#include "install/RemovalReport.h"
#include "install/ResourceFolder.h"

#include <gtest/gtest.h>

namespace rq::test {

struct ScriptTree {
    TempTree tree;
    PluginFolders f = tree.makeFolders();
    std::filesystem::path script = tree / "removeProduct.sh";

    ScriptTree()
    {
        std::string error;
        if (!writeRemovalScript(resourceFolder() / "removeProduct.sh.in", f, removalEnginePath(), script, error))
            ADD_FAILURE() << error;
        writeBundle(tree / "outside/Keep.vst", "Keep", "1.0");
        writeBundle(f.components / "Other Maker.component", "Other Maker", "1.0");
    }

    ProgramResult run(const std::vector<std::string>& paths, const std::vector<std::string>* env = nullptr,
                      const std::string& cwd = {})
    {
        std::vector<std::string> argv{"/bin/sh", script.string()};
        argv.insert(argv.end(), paths.begin(), paths.end());
        return runProgram(argv, env, cwd);
    }

    // The engine run directly, with options the script never passes on.
    std::vector<std::string> engineCommand(const std::vector<std::string>& options) const
    {
        std::vector<std::string> argv{removalEnginePath().string()};
        for (const EngineFolder& folder : engineFoldersOf(f))
            argv.insert(argv.end(), {"--folder", folderKindName(folder.kind), folder.path});
        argv.insert(argv.end(), options.begin(), options.end());
        return argv;
    }
    ProgramResult runEngine(const std::vector<std::string>& options, const std::vector<std::string>& paths) const
    {
        std::vector<std::string> argv = engineCommand(options);
        argv.push_back("--");
        argv.insert(argv.end(), paths.begin(), paths.end());
        return runProgram(argv);
    }
};

// count bundles named prefix0.vst, prefix1.vst, … in folder, each with an Info.plist and two more
// files; their paths.
inline std::vector<std::string> makeBundles(const std::filesystem::path& folder, const std::string& prefix, int count)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const auto bundle = folder / (prefix + std::to_string(i) + ".vst");
        writeBundle(bundle, prefix + std::to_string(i), "1.0");
        for (const char* file : {"binary", "resource"})
            writeFile(bundle / "Contents" / file, file);
        paths.push_back(bundle.string());
    }
    return paths;
}

// count empty bundle folders named prefix0.vst, prefix1.vst, … in folder; their paths.
inline std::vector<std::string> emptyBundles(const std::filesystem::path& folder, const std::string& prefix, int count)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const auto p = folder / (prefix + std::to_string(i) + ".vst");
        std::filesystem::create_directories(p);
        paths.push_back(p.string());
    }
    return paths;
}

inline RemovalOutcome reportOf(const ProgramResult& r, const std::vector<std::string>& paths)
{
    ScriptOutputReader reader(paths);
    const std::string start = std::string(generated::kScriptStartedLine) + "\n";
    EXPECT_EQ(r.out.substr(0, start.size()), start);
    if (r.out.size() > start.size())
        reader.feed(r.out.data() + start.size(), r.out.size() - start.size());
    EXPECT_TRUE(reader.finished()) << r.out.substr(0, 2000);
    return reader.outcome();
}

// A path's outcome as the engine reported it, for a failure's message.
inline std::string said(const PathOutcome& p) { return reportLine("outcome", p.path, p.cause, p.where); }

inline PathOutcome::Kind kindOf(const ProgramResult& r, const std::string& path)
{
    return reportOf(r, {path}).paths.front().kind;
}

}  // namespace rq::test
