/*
 * Prepares command line runs on a temporary tree and checks JSON text. Constructing a Cli writes a
 * removal script for the tree's folders and throws when that fails; run() then puts the driver,
 * the root and the script before the caller's arguments and passes them to runCli. A Cli keeps
 * paths into the tree, not the tree itself.
 */
#include "CliFixture.h"

#include "app/demo/BundleWriter.h"
#include "app/demo/ScriptTemplate.h"
#include "install/ResourceFolder.h"
#include "support/RunProgram.h"

#include <QJsonDocument>
#include <fstream>
#include <stdexcept>

namespace rq::test {

Cli::Cli(const TempTree& tree) : root_(tree.root()), folders_(tree.makeFolders()), script_(root_ / "removeProduct.sh")
{
    std::string error;
    // It holds what it removes, as the installed script does.
    if (!writeRemovalScript(
            resourceFolder() / "removeProduct.sh.in", folders_, removalEnginePath(), script_, error, true))
        throw std::runtime_error(error);
}

std::vector<std::string> Cli::argv(const std::vector<std::string>& args) const
{
    std::vector<std::string> all{RQ_CLI_DRIVER, root_.string(), script_.string()};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

CliResult Cli::run(const std::vector<std::string>& args, CliRun how) const
{
    // Replaces an argv the caller may have set; the other settings in how stay as given.
    how.argv = argv(args);
    return runCli(how);
}

std::filesystem::path Cli::vstBundle(const std::string& file, const std::string& name) const
{
    std::filesystem::path entry = folders_.vst / file;
    writeBundle(entry, name, "1.0");
    writeFile(entry / "Contents/binary", "data");
    return entry;
}

::testing::AssertionResult admittedBySchema(const std::string& text)
{
    TempTree scratch;
    const std::filesystem::path file = scratch / "document.json";
    writeFile(file, text);
    const ProgramResult r =
        runProgram({"/usr/bin/python3", RQ_JSON_VALIDATOR, RQ_JSON_SCHEMA}, nullptr, {}, file.string());
    if (r.exitCode == 0)
        return ::testing::AssertionSuccess();
    // The validator's reason comes first, then at most 4000 bytes of the text, to keep the message
    // readable.
    return ::testing::AssertionFailure() << r.err << "in:\n" << text.substr(0, 4000);
}

QJsonObject jsonOf(const std::string& text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

}  // namespace rq::test
