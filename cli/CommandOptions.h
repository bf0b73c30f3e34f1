#pragma once

#include <QString>
#include <string>
#include <vector>

namespace rq {

// The exit status of the command line, as the manual page lists them.
enum class ExitStatus : int {
    Done = 0,        // everything asked for is gone (or listed, or shown)
    Remains = 1,     // some bundles remain, and are named
    Usage = 2,       // the command line was not understood, or cannot be carried out as given
    NotStarted = 3,  // the removal could not start: no rights, the authentication refused, no engine
    NoMatch = 4,     // a name or identifier matched nothing
};

// What the command line asks for.
struct Command {
    enum class Action { Help, Version, List, Remove, RemoveAll, Held, Restore, DeleteHeld };
    Action action = Action::Help;
    std::vector<std::string> names;  // exact bytes, as given
    std::string heldId;              // for Restore and DeleteHeld
    bool dryRun = false;
    bool yes = false;
    bool json = false;
    bool namesOnly = false;  // --list --names: the names alone, one a line
};

// The outcome of reading the arguments: a command, or why there is none.
struct ParsedCommand {
    Command command;
    QString error;  // empty: the command stands
    QString helpText;
    QString versionText;
};

// Reads argv (argv[0] is the program) with GNU long options, "--" ending the options. The names
// keep the bytes they were given in, whatever the locale.
ParsedCommand parseCommand(int argc, char** argv);

// Whether these arguments ask for the command line rather than the window: any argument at all.
bool wantsCommandLine(int argc, char** argv);

}  // namespace rq
