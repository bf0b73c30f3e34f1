#pragma once

#include "CliProcess.h"
#include "support/TempTree.h"

#include <QJsonObject>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rq::test {

// The command line on a temporary tree: the folders below it laid out as the machine's, a removal
// script made for them, and the program that runs on them (cli_driver).
class Cli {
public:
    explicit Cli(const TempTree& tree);

    const PluginFolders& folders() const { return folders_; }
    std::filesystem::path root() const { return root_; }
    std::filesystem::path at(const std::string& relative) const { return root_ / relative; }
    // Everyone's removal through a script that is not there: a removal that cannot start.
    void loseScript() { script_ = root_ / "no-such-script.sh"; }

    // The command line as a process is run, with args after the program's name.
    std::vector<std::string> argv(const std::vector<std::string>& args) const;
    CliResult run(const std::vector<std::string>& args, CliRun how = {}) const;

    // A VST bundle of product name, as the maker's installer leaves one.
    std::filesystem::path vstBundle(const std::string& file, const std::string& name) const;

private:
    std::filesystem::path root_;
    PluginFolders folders_;
    std::filesystem::path script_;
};

// Whether text is exactly one JSON document that the shipped schema admits; why not, when not.
::testing::AssertionResult admittedBySchema(const std::string& text);

// The JSON document text holds (an empty object when it is none).
QJsonObject jsonOf(const std::string& text);

}  // namespace rq::test
