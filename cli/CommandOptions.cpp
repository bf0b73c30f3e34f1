/*
 * Reads argv into a Command, or into an error text that says why there is none. QCommandLineParser
 * settles which options are set and what their values are, while positionalBytes walks argv a
 * second time to take the names as raw bytes. parseCommand then goes in stages: help and version,
 * exactly one action, its ID, its names, and last the flags that must fit the action. The first
 * stage that fails sets the error and returns, leaving the command partly filled, so error has to
 * be looked at before command.
 */
#include "CommandOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <array>
#include <cstring>

namespace rq {
namespace {

// Gives the functions here a tr() in the context rq::CommandLine, the same one CommandLineWords
// uses, so the translations of both are found in one place.
struct Words {
    Q_DECLARE_TR_FUNCTIONS(rq::CommandLine)
};

// The options that take a value, so that the arguments' own bytes can be told from the values'.
constexpr std::array<const char*, 2> kValueOptions{"--restore", "--delete-held"};

// Matches the whole argument, so "--restore=7" is not a match: it carries its value itself, and
// the argument after it must not be skipped. An option declared with a value in parseCommand has
// to be in kValueOptions too, or its separate value would be counted as a name.
bool takesValue(const char* arg)
{
    for (const char* option : kValueOptions)
        if (std::strcmp(arg, option) == 0)
            return true;
    return false;
}

// The arguments that are no option, as bytes, in order: those QCommandLineParser reads as
// positional, but without the trip through the locale's text, which replaces bytes that are not
// UTF-8.
std::vector<std::string> positionalBytes(int argc, char** argv)
{
    std::vector<std::string> names;
    bool optionsOver = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // A lone "-" counts as a name, as it does for the parser. So does an empty argument: its
        // first byte is the terminating null, not '-', and the second byte is then not read.
        if (optionsOver || arg[0] != '-' || arg[1] == '\0') {
            names.emplace_back(arg);
        } else if (std::strcmp(arg, "--") == 0) {
            // The first "--" is dropped and ends the options. Whatever follows is a name, even
            // "--list" or another "--".
            optionsOver = true;
        } else if (takesValue(arg)) {
            // Steps over the option's value: in "--restore 7 Foo" the 7 is skipped and Foo is the
            // one name. If the value is missing at the end, i moves past argc and the loop stops.
            ++i;
        }
    }
    return names;
}

QString commandName(int argc, char** argv)
{
    // A program can be started with an empty argv, so argv[0] is checked before it is read.
    if (argc < 1 || !argv[0])
        return QStringLiteral("remove-quorvane");
    // Keeps what follows the last slash: "/usr/bin/tool" gives "tool", and a name without a slash
    // stays whole.
    const char* slash = std::strrchr(argv[0], '/');
    return QString::fromLocal8Bit(slash ? slash + 1 : argv[0]);
}

}  // namespace

bool wantsCommandLine(int argc, char**) { return argc > 1; }

ParsedCommand parseCommand(int argc, char** argv)
{
    ParsedCommand parsed;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        Words::tr("Lists and removes the Quorvane audio plug-ins installed on this computer. Without any "
                  "argument, it opens its window instead."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption list(QStringLiteral("list"), Words::tr("List every installed product."));
    const QCommandLineOption remove(QStringLiteral("remove"), Words::tr("Remove the products named."));
    const QCommandLineOption removeAll(QStringLiteral("remove-all"), Words::tr("Remove every installed product."));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"),
                                    Words::tr("Show what the removal would take, and change nothing."));
    const QCommandLineOption yes(QStringList{QStringLiteral("y"), QStringLiteral("yes")},
                                 Words::tr("Remove without asking first."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  Words::tr("Write JSON to standard output, and messages to standard error."));
    const QCommandLineOption names(QStringLiteral("names"),
                                   Words::tr("With --list: the products' names alone, one a line."));
    const QCommandLineOption held(QStringLiteral("held"), Words::tr("List what earlier removals hold."));
    const QCommandLineOption restore(QStringLiteral("restore"),
                                     Words::tr("Put back what the removal ID holds (or only the products named)."),
                                     QStringLiteral("ID"));
    const QCommandLineOption deleteHeld(
        QStringLiteral("delete-held"), Words::tr("Delete for good what the removal ID holds."), QStringLiteral("ID"));
    for (const QCommandLineOption* o :
         {&list, &remove, &removeAll, &dryRun, &yes, &json, &names, &held, &restore, &deleteHeld})
        parser.addOption(*o);
    parser.addPositionalArgument(
        QStringLiteral("NAME"), Words::tr("A product's name, exactly as listed."), QStringLiteral("[NAME...]"));

    // The program's name goes in as well, because parse() takes the first element for it and
    // starts reading at the second.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString name = commandName(argc, argv);
    // Taken after the options are declared, since the help lists them, and before parsing, so that
    // a result with an error carries both texts too.
    parsed.helpText = parser.helpText();
    parsed.versionText = name + QLatin1Char(' ') + QCoreApplication::applicationVersion();
    Command& c = parsed.command;
    // parse() reports a failure by its return value, where process() would print the message and
    // end the program, leaving no chance to answer in JSON or with the command line's own exit
    // status.
    if (!parser.parse(arguments)) {
        // The flags are copied from the parser only after a successful parse, so this path
        // searches argv itself. It stops at "--", behind which "--json" would be a name.
        parsed.error = parser.errorText();
        // A script that asked for JSON reads its usage error as JSON too.
        for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
            c.json = c.json || std::strcmp(argv[i], "--json") == 0;
        return parsed;
    }
    c.json = parser.isSet(json);
    c.dryRun = parser.isSet(dryRun);
    c.yes = parser.isSet(yes);
    c.namesOnly = parser.isSet(names);
    // Help comes before version, and both before the checks below, so "--help --list --remove"
    // shows the help instead of complaining about two actions.
    if (parser.isSet(help)) {
        c.action = Command::Action::Help;
        return parsed;
    }
    if (parser.isSet(version)) {
        c.action = Command::Action::Version;
        return parsed;
    }

    struct Choice {
        const QCommandLineOption* option;
        Command::Action action;
    };
    // The order here is the order in which the message about several actions names them.
    const Choice choices[] = {{&list, Command::Action::List},
                              {&remove, Command::Action::Remove},
                              {&removeAll, Command::Action::RemoveAll},
                              {&held, Command::Action::Held},
                              {&restore, Command::Action::Restore},
                              {&deleteHeld, Command::Action::DeleteHeld}};
    QStringList chosen;
    for (const Choice& choice : choices) {
        if (parser.isSet(*choice.option)) {
            chosen << QStringLiteral("--") + choice.option->names().constFirst();
            // With several actions set the last one in the table stays here, which does no harm
            // because the count of chosen is checked before the action is used.
            c.action = choice.action;
        }
    }
    if (chosen.isEmpty()) {
        parsed.error = Words::tr("Say what to do: --list, --remove NAME..., --remove-all or --held.");
        return parsed;
    }
    if (chosen.size() > 1) {
        parsed.error = Words::tr("Give one of %1, not several.").arg(chosen.join(QStringLiteral(", ")));
        return parsed;
    }
    const QString action = chosen.constFirst();
    if (c.action == Command::Action::Restore || c.action == Command::Action::DeleteHeld) {
        // values() returns one entry for each time the option was given, so "--restore 3 --restore
        // 4" yields two and is turned down instead of one being dropped silently.
        const QStringList values = parser.values(c.action == Command::Action::Restore ? restore : deleteHeld);
        if (values.size() > 1) {
            parsed.error = Words::tr("%1 takes one ID.").arg(action);
            return parsed;
        }
        // The list cannot be empty here: the action was chosen because its option is set, and
        // parsing fails for an option whose value is missing. Unlike the names, the ID passes
        // through QString and comes out as UTF-8.
        c.heldId = values.constFirst().toStdString();
    }

    const QStringList positional = parser.positionalArguments();
    std::vector<std::string> bytes = positionalBytes(argc, argv);
    // Only the counts are compared, not the texts, since those may rightly differ where bytes are
    // not valid in the locale.
    if (bytes.size() != static_cast<std::size_t>(positional.size())) {
        // Not the arguments as read here; the parser's reading holds.
        bytes.clear();
        for (const QString& p : positional)
            bytes.push_back(p.toStdString());
    }
    // Names are required for --remove and optional for --restore, which without them means
    // everything the ID holds. The other actions refuse them, so "--remove-all Foo" is an error
    // and does not remove everything.
    const bool takesNames = c.action == Command::Action::Remove || c.action == Command::Action::Restore;
    if (!takesNames && !bytes.empty()) {
        parsed.error = Words::tr("%1 takes no names; to remove some products, give --remove NAME...").arg(action);
        return parsed;
    }
    if (c.action == Command::Action::Remove && bytes.empty()) {
        parsed.error = Words::tr("--remove needs the name of at least one product (see --list).");
        return parsed;
    }
    // Moved only now, because the checks above still read bytes.
    c.names = std::move(bytes);

    const bool removes = c.action == Command::Action::Remove || c.action == Command::Action::RemoveAll;
    // changes includes the two removals, so --yes is accepted with four actions but --dry-run with
    // two: "--restore 7 --yes" passes, "--restore 7 --dry-run" does not.
    const bool changes = removes || c.action == Command::Action::Restore || c.action == Command::Action::DeleteHeld;
    if (c.dryRun && !removes) {
        parsed.error = Words::tr("--dry-run goes with --remove or --remove-all.");
        return parsed;
    }
    if (c.yes && !changes) {
        parsed.error = Words::tr("--yes goes with --remove, --remove-all, --restore or --delete-held.");
        return parsed;
    }
    if (c.namesOnly && c.action != Command::Action::List) {
        parsed.error = Words::tr("--names goes with --list.");
        return parsed;
    }
    // The earlier check has already tied --names to --list. --json alone has no such tie and goes
    // with every action.
    if (c.namesOnly && c.json) {
        parsed.error = Words::tr("--names and --json do not go together.");
        return parsed;
    }
    return parsed;
}

}  // namespace rq
