// The command line as a terminal, a pipe and a script see it: a reader that goes away, Ctrl-C and
// other signals mid-way, no display server, the question and the progress bar on a terminal, and
// the shell's completion.

#include "CliFixture.h"
#include "app/demo/BundleWriter.h"
#include "support/CaseNames.h"
#include "support/RunProgram.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

// The index goes into both the file name and the product name, so each bundle is a product of its
// own. The count of products a removal reports therefore equals the count of bundles made here.
void manyBundles(const Cli& cli, int count)
{
    for (int i = 0; i < count; ++i)
        writeBundle(cli.folders().vst / ("Many" + std::to_string(i) + ".vst"), "Many " + std::to_string(i), "1.0");
}

TEST(CommandLine, AReaderThatGoesAwayStopsTheReportNotTheRemoval)
{
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "with --json" : "as text");
        TempTree tree;
        Cli cli(tree);
        manyBundles(cli, 300);
        std::vector<std::string> args{"--remove-all", "--yes"};
        if (json)
            args.push_back("--json");
        CliRun how;
        how.stdoutClosed = true;
        // The run has nobody reading its standard output, so what happened can be judged only by
        // the exit status, standard error and the folder itself.
        const CliResult r = cli.run(args, how);
        EXPECT_EQ(r.status, 0) << r.err;
        // is_empty throws when its path does not exist, so this also needs the VST folder itself
        // to outlast the removal of everything in it.
        EXPECT_TRUE(std::filesystem::is_empty(cli.folders().vst)) << "every bundle went";
        EXPECT_NE(r.err.find("Standard output was closed; the removal went on to its end."), std::string::npos)
            << r.err;
    }
}

struct SignalCase {
    const char* title;
    int signal;
};

const SignalCase kSignalCases[] = {
    {"Ctrl-C", SIGINT},
    {"A hang-up of the terminal", SIGHUP},
    {"A polite kill", SIGTERM},
    {"Ctrl-backslash", SIGQUIT},
};

class SignalMidway : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalMidway, LetsTheRemovalRunToItsEndAndBeReportedInFull)
{
    TempTree tree;
    Cli cli(tree);
    // The removal must still be under way when the first "Removed " is seen and the signal is
    // sent. A small number could be gone before that, and the check on seenWhenSent would fail.
    constexpr int kBundles = 3000;
    manyBundles(cli, kBundles);
    bool sent = false;
    std::size_t seenWhenSent = 0;
    CliRun how;
    // The callback gets the child's id and its output, and acts once: at the first "Removed " it
    // sends the signal and sets sent, after which it returns at once. A negative number makes kill
    // address a process group, so the child has to lead one whose id is pid.
    how.watch = [&](pid_t pid, const std::string& out) {
        if (sent || out.find("Removed ") == std::string::npos)
            return;
        // To the whole process group, as a terminal sends it.
        ::kill(-pid, GetParam().signal);
        sent = true;
        // The count starts at the first match and moves on by one character, so it takes in every
        // "Removed " seen by then. Had all 3000 been reported already it would reach 3000 at
        // least, and the signal would have tested nothing.
        for (std::size_t at = out.find("Removed "); at != std::string::npos; at = out.find("Removed ", at + 1))
            ++seenWhenSent;
    };
    const CliResult r = cli.run({"--remove-all", "--yes"}, how);
    // Without a signal sent the checks below would describe an ordinary removal, so the test stops
    // here.
    ASSERT_TRUE(sent);
    EXPECT_LT(seenWhenSent, static_cast<std::size_t>(kBundles)) << "the signal came before the end";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(cli.folders().vst));
    std::size_t reported = 0;
    // The slash limits the count to lines that give an absolute path, which leaves out the closing
    // "Removed 3000 products." The newline means a path on the very first line of output is not
    // counted, so some other line has to come before the paths.
    for (std::size_t at = r.out.find("\nRemoved /"); at != std::string::npos; at = r.out.find("\nRemoved /", at + 1))
        ++reported;
    EXPECT_EQ(reported, static_cast<std::size_t>(kBundles)) << "every path is reported";
    EXPECT_NE(r.out.find("Removed 3000 products."), std::string::npos);
    EXPECT_NE(r.err.find("The removal goes on to its end; it cannot be stopped."), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(CommandLine, SignalMidway, ::testing::ValuesIn(kSignalCases), ByTitle());

// The environment of a machine with no display server: no display variables, no platform chosen.
std::vector<std::string> withoutDisplay()
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        // rfind with position 0 can match only at the start, so it tests for a prefix. The equals
        // sign is part of each prefix, so a variable whose name merely begins alike, such as
        // DISPLAYS=1, is kept.
        if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("WAYLAND_DISPLAY=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(v);
    }
    return env;
}

TEST(CommandLine, NeedsNoDisplayServer)
{
    TempTree tree;
    Cli cli(tree);
    cli.vstBundle("Echo.vst", "Echo Chamber");
    CliRun how;
    how.env = withoutDisplay();
    const CliResult list = cli.run({"--list"}, how);
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("Echo Chamber  1.0"), std::string::npos);
    EXPECT_EQ(list.err, "") << "no word of a platform or display";
    const CliResult removed = cli.run({"--remove", "Echo Chamber", "--yes", "--json"}, how);
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_TRUE(admittedBySchema(removed.out));
    // The program itself: arguments choose the command line before anything of the window is made.
    for (const char* arg : {"--version", "--held"}) {
        CliRun program;
        program.env = withoutDisplay();
        // This argv replaces the one cli.run builds, so the run does not go through the temporary
        // tree's Cli. That is why only options that report, and remove nothing, are used here.
        program.argv = {RQ_PROGRAM, arg};
        const CliResult r = runCli(program);
        EXPECT_EQ(r.status, 0) << arg << r.err;
        EXPECT_EQ(r.err, "") << arg;
    }
}

struct AnswerCase {
    const char* title;
    // The bytes typed at the terminal. "\x04" is Ctrl-D, which a terminal in its usual line mode
    // turns into the end of input when the line is still empty, so no answer arrives at all.
    const char* answer;
    int status;
    bool removed;
};

const AnswerCase kAnswerCases[] = {
    {"Yes removes", "y\n", 0, true},
    {"A spelled out yes removes", "Yes\n", 0, true},
    {"No keeps everything", "n\n", 3, false},
    {"Just Return keeps everything", "\n", 3, false},
    {"The end of input keeps everything", "\x04", 3, false},
};

class OnATerminal : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(OnATerminal, TheQuestionIsAskedOnceAndTheAnswerHolds)
{
    TempTree tree;
    Cli cli(tree);
    const auto echo = cli.vstBundle("Echo.vst", "Echo Chamber");
    const auto tape = cli.vstBundle("Tape.vst", "Tape Drift");
    CliRun how;
    how.terminal = true;
    how.prompt = "[y/N] ";
    how.answer = GetParam().answer;
    const CliResult r = cli.run({"--remove-all"}, how);
    EXPECT_EQ(r.status, GetParam().status) << r.terminal;
    EXPECT_NE(r.terminal.find("This action will remove 2 Quorvane plug-ins from your computer. Remove them? [y/N] "),
              std::string::npos)
        << r.terminal;
    // The first and the last occurrence are the same place only if there is one. Both would also
    // be equal if there were none, which the check before this one rules out.
    EXPECT_EQ(r.terminal.find("[y/N]"), r.terminal.rfind("[y/N]")) << "asked once";
    EXPECT_EQ(std::filesystem::exists(echo), !GetParam().removed);
    EXPECT_EQ(std::filesystem::exists(tape), !GetParam().removed);
    if (GetParam().removed) {
        EXPECT_NE(r.terminal.find("[####################] Removed 2 of 2 bundles"), std::string::npos)
            << "a progress bar, with the count: " << r.terminal;
    } else {
        EXPECT_NE(r.terminal.find("Nothing was removed."), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLine, OnATerminal, ::testing::ValuesIn(kAnswerCases), ByTitle());

TEST(CommandLine, DrawsNoProgressBarWhereStandardErrorIsNoTerminal)
{
    TempTree tree;
    Cli cli(tree);
    manyBundles(cli, 20);
    const CliResult r = cli.run({"--remove-all", "--yes"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "") << "nothing but messages on standard error";
    // A bar redrawn in place returns to the start of its line with a carriage return, so one in
    // the output would betray a bar drawn into a pipe.
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
}

// What bash offers after words, with the completion that ships, for a command named remove-quorvane.
std::vector<std::string> completions(const Cli& cli, const TempTree& scratch, const std::vector<std::string>& words)
{
    const std::filesystem::path command = scratch / "remove-quorvane";
    {
        // The wrapper runs the test's own command line with the caller's words added through "$@",
        // so names that the completion asks for come from the temporary tree. The single quotes
        // hold only while no argument contains one. The block closes the file before it is run,
        // because Linux refuses to execute a file that is open for writing.
        std::ofstream out(command);
        out << "#!/bin/sh\nexec";
        for (const std::string& a : cli.argv({}))
            out << " '" << a << "'";
        out << " \"$@\"\n";
    }
    std::filesystem::permissions(command, std::filesystem::perms::owner_all);
    std::string script = "source '" RQ_BASH_COMPLETION "'; COMP_WORDS=('" + command.string() + "'";
    for (const std::string& w : words)
        script += " '" + w + "'";
    // The command takes index 0 of COMP_WORDS, so the number of words is also the index of the
    // last one, the word being completed. For {"--remove", "Ta"} the array has three entries and
    // COMP_CWORD is 2, which is "Ta".
    script += "); COMP_CWORD=" + std::to_string(words.size()) + "; _remove_quorvane '" + command.string() +
              "'; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const ProgramResult r = runProgram({"/bin/bash", "-c", script});
    std::vector<std::string> offered;
    std::size_t at = 0;
    // With an empty COMPREPLY, printf still prints one newline. Skipping empty lines turns that
    // into an empty list, which is what a test expecting no offers compares with.
    for (std::size_t nl; (nl = r.out.find('\n', at)) != std::string::npos; at = nl + 1)
        if (nl > at)
            offered.push_back(r.out.substr(at, nl - at));
    return offered;
}

TEST(CommandLine, BashCompletesTheOptionsAndTheInstalledProductsNames)
{
    TempTree tree, scratch;
    Cli cli(tree);
    cli.vstBundle("Echo.vst", "Echo Chamber");
    // The product's name holds a command substitution. If the completion ever let the shell expand
    // it, touch would create the file "ran" in scratch, and the test looks for that file at the
    // end.
    cli.vstBundle("Eq.vst", "EQ $(touch " + (scratch / "ran").string() + ")");
    cli.vstBundle("Tape.vst", "Tape Drift");
    using Offered = std::vector<std::string>;
    EXPECT_EQ(completions(cli, scratch, {"--remove-a"}), Offered{"--remove-all"});
    EXPECT_EQ(completions(cli, scratch, {"--li"}), Offered{"--list"});
    EXPECT_EQ(completions(cli, scratch, {"--remove", "Ta"}), Offered{"Tape\\ Drift"});
    // Offers come back escaped, ready to stand on a command line as one word. "EQ" precedes "Echo"
    // because capital Q sorts before small c by byte value. The parentheses keep the comma between
    // the two offers from splitting the macro's arguments.
    EXPECT_EQ(completions(cli, scratch, {"--remove", "Tape Drift", "E"}),
              (Offered{"EQ\\ \\$\\(touch\\ " + (scratch / "ran").string() + "\\)", "Echo\\ Chamber"}));
    EXPECT_FALSE(std::filesystem::exists(scratch / "ran")) << "a name is never run";
    EXPECT_EQ(completions(cli, scratch, {"--list", "T"}), Offered{}) << "names only where names go";
}

}  // namespace
