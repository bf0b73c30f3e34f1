/*
 * Carries one command from its arguments to an exit status. commandLineMain parses the arguments
 * and picks a handler; the handler reads the catalog or the held removals and says what it finds
 * through a Speaker, which parts lines for people, messages and the JSON document. A handler that
 * changes something first matches every name it was given, then asks unless told not to, and only
 * then takes a RemovalHold and starts the work, with a TerminalWatch reporting each path as it
 * settles. The work itself comes in as functions in CommandLineServices, so systemCommandLine
 * alone decides whether the script runs directly, as root, or through pkexec.
 */
#include "CommandLine.h"

#include "CommandLineWords.h"
#include "CommandOptions.h"
#include "Confirmation.h"
#include "JsonReport.h"
#include "OutputStream.h"
#include "ProductListing.h"
#include "RemovalHold.h"
#include "TerminalProgress.h"
#include "TextAgent.h"
#include "install/Catalog.h"
#include "install/FolderTrust.h"
#include "install/ProcessAuthorization.h"
#include "install/RemovalSummary.h"
#include "install/RemovalWatch.h"
#include "install/ResourceFolder.h"
#include "install/StagingFolders.h"
#include "model/PlannedRemoval.h"
#include "model/UserTrash.h"
#include "ui/RemovalText.h"
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <set>
#include <unistd.h>

namespace rq {
namespace {

// QString::toStdString gives UTF-8 whatever the locale, so the program's output is UTF-8 too.
std::string bytes(const QString& text) { return text.toStdString(); }

// One number serves twice: as the process's exit status and as the status written in the JSON
// document.
int code(ExitStatus s) { return static_cast<int>(s); }

// The program's two outputs and how it speaks on them: JSON alone on standard output with --json,
// messages always on standard error.
class Speaker {
public:
    // Each handler makes its own Speaker, once it knows whether --json was given.
    explicit Speaker(bool json) : json_(json) {}

    OutputStream out{STDOUT_FILENO, true};
    OutputStream err{STDERR_FILENO};
    // Not owned. It is set only while remove() runs a removal, and must be null again before the
    // bar it points to is gone.
    TerminalProgress* progress = nullptr;

    bool json() const { return json_; }
    // A line for people on standard output (none with --json); the progress bar is drawn again after it
    // unless the caller draws it itself.
    void line(const QString& text, bool redraw = true)
    {
        // Callers need not test for --json themselves: a line for people is dropped here, so it
        // can never mix with the document on standard output.
        if (json_)
            return;
        // The bar shares the terminal with these lines, so it is wiped first; otherwise the text
        // would land on the row where the bar stands.
        if (progress)
            progress->clear();
        out.write(bytes(text) + "\n");
        if (progress && redraw)
            progress->redraw();
    }
    // A message on standard error, whatever the output, after what was written before it.
    void message(const QString& text)
    {
        // The two streams are written separately, so without this flush a message could overtake
        // lines still waiting for standard output.
        out.flush();
        if (progress)
            progress->clear();
        err.write("remove-quorvane: " + bytes(text) + "\n");
        if (progress)
            progress->redraw();
    }
    // Does nothing without --json, so handlers call it on every way out. The status given here has
    // to be the one the handler then returns, or the document and the exit status would disagree.
    void document(const char* command, ExitStatus status, const QJsonObject& object)
    {
        if (json_)
            out.write(json::document(command, code(status), object).toStdString());
    }

private:
    bool json_;
};

QString alertText(const Alert& a)
{
    // Joins the two texts on one line: "A" and "B" give "A: B", and "A" alone stays "A", with no
    // colon left hanging.
    return a.informativeText.isEmpty() ? a.messageText : a.messageText + QStringLiteral(": ") + a.informativeText;
}

// The window's notice of an interrupted removal's leftovers, with the command line's way to finish them
// in place of the window's button.
Alert interruptedNotice(std::size_t waiting)
{
    // Only the informative text is replaced; the headline stays the window's own.
    Alert a = interruptedRemovalNotice(waiting);
    a.informativeText =
        CommandLineWords::tr("Plug-in bundles it was removing that still wait in a hidden folder: %1. The next "
                             "removal finishes them; --remove-all finishes them even when nothing is listed.")
            .arg(waiting);
    return a;
}

// What the window says when it starts, said on standard error: a folder it does not list, entries a
// limit left out, bundles an interrupted removal left.
QJsonArray sayNotices(Speaker& say, const Catalog& catalog, const PluginFolders& folders)
{
    // Each notice goes two ways: at once as a message, and into this array under a fixed kind, for
    // the caller to put in its document.
    QJsonArray notices;
    const auto notice = [&](const char* kind, const Alert& a) {
        say.message(alertText(a));
        notices.append(json::error(kind, alertText(a)));
    };
    const QString vst = shownText(folders.vst.string());
    // The folder is checked again because the notice is built from the result of the check, not
    // from what the catalog recorded.
    if (!catalog.vstRefused.empty())
        notice("unsafe-folder", unsafeFolderNotice(folders.vst, checkFolderTrust(folders.vst, folders.owner)));
    if (!catalog.refused.empty())
        notice("unsafe-folder", unsafeLinuxFoldersNotice(catalog.refused));
    if (catalog.leftOut > 0)
        notice("left-out", leftOutNotice(vst, catalog.leftOut));
    // The count is also the condition: zero leftovers, no notice.
    if (const std::size_t waiting = bundlesLeftByInterruptedRemovals(folders))
        notice("interrupted-removal", interruptedNotice(waiting));
    return notices;
}

// Shared by list and remove, so that both name an empty catalog in the same words.
QString noProducts() { return CommandLineWords::tr("No Installed Products Found"); }

// Notices come first in every form of the listing. The status is Done even when nothing is
// installed or a folder was refused: the notices tell that, not the exit status.
int list(const Command& c, const CommandLineServices& s)
{
    Speaker say(c.json);
    const Catalog catalog = readCatalog(s.folders);
    const QJsonArray notices = sayNotices(say, catalog, s.folders);
    // Leaves before any plan is made, and writes neither a count nor an empty-catalog line, so
    // standard output holds product names and nothing else.
    if (c.namesOnly) {
        for (const CatalogProduct& p : catalog.products)
            say.out.write(bytes(shownText(p.name)) + "\n");
        return code(ExitStatus::Done);
    }
    // What the catalog has just read is not read again for the listing; a removal plans afresh.
    const RemovalPlan plan = planListed(catalog.products, s.folders);
    const std::vector<ProductEntry> entries = productEntries(catalog.products, plan, s.folders, true);
    if (c.json) {
        QJsonObject o;
        o.insert(QStringLiteral("products"), json::products(entries));
        o.insert(QStringLiteral("refusedFolders"), json::refusedFolders(catalog, s.folders));
        o.insert(QStringLiteral("leftOut"), static_cast<qint64>(catalog.leftOut));
        o.insert(QStringLiteral("notices"), notices);
        say.document("list", ExitStatus::Done, o);
        return code(ExitStatus::Done);
    }
    for (const ProductEntry& e : entries)
        for (const QString& line : listedLines(e))
            say.line(line);
    say.line(entries.empty() ? noProducts() : CommandLineWords::tr("%1 Installed Products Found").arg(entries.size()));
    return code(ExitStatus::Done);
}

std::string dateText(std::int64_t time)
{
    // The result is in local time. The JSON carries the raw seconds instead, so a program reading
    // it depends on neither the time zone nor this format.
    return QDateTime::fromSecsSinceEpoch(time).toString(Qt::ISODate).toStdString();
}

// Builds the lines and the JSON in one walk over removals, products and bundles. Neither half
// tests c.json: with it, Speaker drops the lines; without it, Speaker drops the document.
int held(const Command& c, const CommandLineServices& s)
{
    Speaker say(c.json);
    const std::vector<HeldRemovalInfo> removals = readHeldCatalog(s.folders, s.held.userHeld);
    QJsonArray all;
    for (const HeldRemovalInfo& r : removals) {
        say.line(CommandLineWords::tr("%1, removed %2, %3:")
                     .arg(shownText(r.id), QString::fromStdString(dateText(r.time)), sizeText(r.size)));
        QJsonObject o;
        json::putText(o, QStringLiteral("id"), r.id);
        o.insert(QStringLiteral("time"), static_cast<qint64>(r.time));
        // The test is whether a size is known, not whether it is above zero: a known size of 0 is
        // written, and an unknown one leaves the key out.
        if (r.size)
            o.insert(QStringLiteral("size"), static_cast<qint64>(*r.size));
        QJsonArray products;
        for (const HeldProductInfo& p : r.products) {
            say.line(QStringLiteral("  %1 (%2)").arg(shownText(p.name), sizeText(p.size)));
            QJsonObject product;
            json::putText(product, QStringLiteral("name"), p.name);
            if (p.size)
                product.insert(QStringLiteral("size"), static_cast<qint64>(*p.size));
            QJsonArray bundles;
            for (const HeldBundleInfo& b : p.bundles) {
                say.line(QStringLiteral("    %1").arg(shownText(b.path)));
                QJsonObject bundle;
                json::putText(bundle, QStringLiteral("path"), b.path);
                json::putText(bundle, QStringLiteral("heldAt"), b.heldAt);
                bundle.insert(QStringLiteral("scope"),
                              b.scope == Scope::User ? QStringLiteral("user") : QStringLiteral("system"));
                if (b.size)
                    bundle.insert(QStringLiteral("size"), static_cast<qint64>(*b.size));
                bundles.append(bundle);
            }
            product.insert(QStringLiteral("bundles"), bundles);
            products.append(product);
        }
        o.insert(QStringLiteral("products"), products);
        // These paths go into the JSON only; the lines for people do not mention them.
        QJsonArray gone;
        for (const std::string& path : r.gone) {
            QJsonObject g;
            json::putText(g, QStringLiteral("path"), path);
            gone.append(g);
        }
        o.insert(QStringLiteral("gone"), gone);
        all.append(o);
    }
    // Holding nothing is no failure: the JSON gets an empty "held" array and the status stays
    // Done.
    if (removals.empty())
        say.line(CommandLineWords::tr("No removal is held."));
    QJsonObject o;
    o.insert(QStringLiteral("held"), all);
    say.document("held", ExitStatus::Done, o);
    return code(ExitStatus::Done);
}

// Makes its own Speaker, so settleHeld calls it before making one. The document carries the name
// of the command that was asked for, restore or delete-held, with the unknown id beside the error.
int notHeld(const Command& c)
{
    Speaker say(c.json);
    const QString message =
        CommandLineWords::tr("No removal is held as \"%1\"; nothing was changed.").arg(shownText(c.heldId));
    say.message(message);
    QJsonObject o;
    o.insert(QStringLiteral("error"), json::error("not-held", message));
    json::putText(o, QStringLiteral("id"), c.heldId);
    say.document(c.action == Command::Action::Restore ? "restore" : "delete-held", ExitStatus::NoMatch, o);
    return code(ExitStatus::NoMatch);
}

// How the command line follows a removal: what is settled goes out before each wait for more, the
// progress bar (when there is one) counts it by its product, and a signal while a removal runs is
// answered once: the removal goes on to its end.
class TerminalWatch final : public RemovalWatch {
public:
    using ProductOf = std::function<const std::string*(const std::string& path)>;
    // The progress bar may be null and productOf empty, as settleHeld passes them. The Speaker is
    // held by reference and must outlive the watch.
    TerminalWatch(Speaker& say, TerminalProgress* progress, ProductOf productOf)
        : say_(say), progress_(progress), productOf_(std::move(productOf))
    {
    }

    // Flushing before the wait lets a reader on a pipe see each settled path now, not when the
    // next one arrives. The callback speaks only when there is a progress bar: its words are about
    // a removal, and a restore runs through this class too, without a bar.
    bool wait(int fd) const override
    {
        say_.out.flush();
        return RemovalHold::waitFor(fd, [this] {
            if (progress_)
                sayItGoesOn();
        });
    }
    // Draws the bar for the first time, so nothing of it shows before the removal has really
    // begun.
    void began() const override
    {
        if (progress_)
            progress_->redraw();
    }
    void settled(const PathOutcome& p) const override
    {
        // With a bar, the line leaves it wiped, because settled() below draws it with the new
        // count; redrawing here would flash the old count first.
        say_.line(settledLine(p), !progress_);
        if (progress_) {
            // A path that belongs to no planned product is still counted, under an empty name.
            const std::string* product = productOf_ ? productOf_(p.path) : nullptr;
            progress_->settled(product ? shownText(*product) : QString());
        }
    }
    // Called from the wait and once more by remove() after the work; the flag makes the second
    // call silent.
    void sayItGoesOn() const
    {
        if (!toldItGoesOn_)
            say_.message(CommandLineWords::tr("The removal goes on to its end; it cannot be stopped."));
        toldItGoesOn_ = true;
    }

private:
    Speaker& say_;
    TerminalProgress* progress_;
    ProductOf productOf_;
    // Mutable because the methods of RemovalWatch are const, yet the watch has to remember that it
    // has spoken.
    mutable bool toldItGoesOn_ = false;
};

// Restores, or deletes for good, what a held removal holds: of the products named, or all of it.
int settleHeld(const Command& c, const CommandLineServices& s)
{
    // One handler serves both directions; this flag picks the command name, the service called,
    // whether to ask, and which outcomes count as success.
    const bool restoring = c.action == Command::Action::Restore;
    const char* command = restoring ? "restore" : "delete-held";
    const std::vector<HeldRemovalInfo> removals = readHeldCatalog(s.folders, s.held.userHeld, !restoring);
    const auto found =
        std::find_if(removals.begin(), removals.end(), [&](const HeldRemovalInfo& r) { return r.id == c.heldId; });
    if (found == removals.end())
        return notHeld(c);
    Speaker say(c.json);
    // With no names given this stays empty, and the empty list is what asks for everything the
    // removal holds.
    std::vector<std::string> paths;
    QJsonArray unmatched;
    for (const std::string& name : c.names) {
        // The whole name must match, case included.
        const auto product = std::find_if(
            found->products.begin(), found->products.end(), [&](const HeldProductInfo& p) { return p.name == name; });
        if (product == found->products.end()) {
            say.message(CommandLineWords::tr("The removal %1 holds no product named \"%2\".")
                            .arg(shownText(c.heldId), shownText(name)));
            QJsonObject n;
            json::putText(n, QStringLiteral("name"), name);
            unmatched.append(n);
            // The search goes on after a miss, so one run reports all the wrong names.
            continue;
        }
        for (const HeldBundleInfo& b : product->bundles)
            paths.push_back(b.path);
    }
    // All or nothing: with three names of which one is unknown, the other two are not touched
    // either.
    if (!unmatched.isEmpty()) {
        const QString message = CommandLineWords::tr("Nothing was changed.");
        say.message(message);
        QJsonObject e = json::error("no-match", message);
        e.insert(QStringLiteral("names"), unmatched);
        QJsonObject o;
        o.insert(QStringLiteral("error"), e);
        say.document(command, ExitStatus::NoMatch, o);
        return code(ExitStatus::NoMatch);
    }
    QJsonObject o;
    json::putText(o, QStringLiteral("id"), c.heldId);
    // Deleting for good cannot be taken back: it is asked, as a removal is.
    if (!restoring && !c.yes) {
        // Gives the reason to people and to the document, and turns the status into the return
        // value. It captures o by reference, so the id put there before stays beside the error.
        const auto refuse = [&](ExitStatus status, const QString& message) {
            say.message(message);
            o.insert(QStringLiteral("error"), json::error("not-confirmed", message));
            say.document(command, status, o);
            return code(status);
        };
        // The question is put on standard error, so that is the stream tested. Being unable to ask
        // counts as a usage error, while answering no gives NotStarted.
        if (!canAsk(say.err))
            return refuse(ExitStatus::Usage,
                          CommandLineWords::tr("Nothing was deleted: without a terminal to ask on, this needs --yes."));
        say.out.flush();
        if (!confirmed(
                say.err,
                CommandLineWords::tr("Delete what the removal %1 holds for good (%2)? It cannot be undone. [y/N] ")
                    .arg(shownText(c.heldId), sizeText(found->size))))
            return refuse(ExitStatus::NotStarted, CommandLineWords::tr("Nothing was deleted."));
    }
    // Taken before the work starts and kept until the function returns, so it covers the report as
    // well.
    const RemovalHold hold;
    const TerminalWatch watch(say, nullptr, {});
    const RemovalOutcome outcome =
        restoring ? restoreHeld(*found, paths, s.held, watch) : deleteHeld(*found, paths, s.held, watch);
    o.insert(QStringLiteral("start"), json::start(outcome.start));
    // NothingToDo did not start either, but it is no failure: it goes on to the report, where an
    // empty list of paths ends as Done.
    if (!outcome.started() && outcome.start.kind != RemovalStart::Kind::NothingToDo) {
        // A start that failed without a stated problem is taken to mean that the password was not
        // given.
        const QString why =
            outcome.start.problem.empty()
                ? CommandLineWords::tr("Nothing was changed: the administrator's password was not given.")
                : QString::fromStdString(outcome.start.problem);
        say.message(why);
        o.insert(QStringLiteral("error"), json::error("not-started", why));
        say.document(command, ExitStatus::NotStarted, o);
        return code(ExitStatus::NotStarted);
    }
    bool left = false;
    QJsonArray settled;
    for (const PathOutcome& p : outcome.paths) {
        // A restore succeeds only if every path is Restored. A deletion also accepts Absent, since
        // a bundle that is already gone needs no deleting. One path with any other outcome makes
        // the status Remains.
        left = left || (restoring ? p.kind != PathOutcome::Kind::Restored
                                  : p.kind != PathOutcome::Kind::Removed && p.kind != PathOutcome::Kind::Absent);
        if (c.json)
            settled.append(json::path(p, nullptr));
    }
    o.insert(QStringLiteral("paths"), settled);
    const ExitStatus status = left ? ExitStatus::Remains : ExitStatus::Done;
    say.document(command, status, o);
    return code(status);
}

// The catalog's products the command names, each once, in the order named; the names that match none.
std::vector<CatalogProduct> chosenProducts(const Command& c, std::vector<CatalogProduct> all,
                                           std::vector<std::string>& unmatched)
{
    // The names are not looked at here: everything is taken, in the catalog's order.
    if (c.action == Command::Action::RemoveAll)
        return all;
    // Maps names to positions in the catalog. emplace keeps the first, so if two products carry
    // one name, the earlier is the one chosen.
    std::map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < all.size(); ++i)
        byName.emplace(all[i].name, i);
    std::vector<CatalogProduct> chosen;
    // Names already handled. A chosen product is moved out of the catalog, so a second visit would
    // pick up an emptied one: A, B, A gives A, B. An unknown name given twice is likewise reported
    // once.
    std::set<std::string> seen;
    for (const std::string& name : c.names) {
        if (!seen.insert(name).second)
            continue;
        const auto it = byName.find(name);
        if (it == byName.end())
            unmatched.push_back(name);
        else
            chosen.push_back(std::move(all[it->second]));
    }
    return chosen;
}

// Counts only paths kept because they were refused; a path kept for another reason does not change
// the status of a dry run.
bool anyKeptForSafety(const RemovalPlan& plan)
{
    for (const ProductPlan& p : plan.products)
        for (const KeptPath& k : p.kept)
            if (k.refused)
                return true;
    return false;
}

// The first part of the remove document. The outcome, or the error, is added later to the same
// object, so its keys must not clash with these.
QJsonObject planObject(const std::vector<ProductEntry>& entries, const RemovalPlan& plan, bool dryRun)
{
    QJsonObject o;
    o.insert(QStringLiteral("dryRun"), dryRun);
    o.insert(QStringLiteral("products"), json::products(entries));
    o.insert(QStringLiteral("bundleCount"), static_cast<qint64>(plan.bundleCount()));
    return o;
}

// One unknown size makes the whole sum unknown, rather than too small: 5 and 7 give 12, but 5,
// unknown and 7 give none. No entries give 0.
std::optional<std::uint64_t> totalSize(const std::vector<ProductEntry>& entries)
{
    std::uint64_t total = 0;
    for (const ProductEntry& e : entries) {
        if (!e.size)
            return std::nullopt;
        total += *e.size;
    }
    return total;
}

// Why a removal that did not start did not, in words.
QString notStartedText(const RemovalOutcome& outcome, const RemovalPlan& plan)
{
    // The report is used only when the outcome names a problem with the start; otherwise the cause
    // is given as the missing password.
    if (const std::optional<Alert> report = removalReport(plan, outcome); report && outcome.startProblem())
        return alertText(*report);
    return CommandLineWords::tr("The plug-ins were not removed: the administrator's password was not given.");
}

// What became of the removal, once it is over: every path not reported as it settled, what an
// interrupted removal left, and what remains, as the window's report says it; the exit status.
int reportOutcome(Speaker& say, const Command& c, const RemovalPlan& plan, const std::vector<ProductEntry>& entries,
                  const RemovalOutcome& outcome, const std::function<const std::string*(const std::string&)>& nameOf,
                  QJsonObject& o)
{
    o.insert(QStringLiteral("start"), json::start(outcome.start));
    // NothingToDo passes on to the full report below; any other removal that did not start ends
    // here.
    if (!outcome.started() && outcome.start.kind != RemovalStart::Kind::NothingToDo) {
        const QString why = notStartedText(outcome, plan);
        say.message(why);
        o.insert(QStringLiteral("error"), json::error("not-started", why));
        say.document("remove", ExitStatus::NotStarted, o);
        return code(ExitStatus::NotStarted);
    }
    QJsonArray paths, earlier, remains;
    for (const PathOutcome& p : outcome.paths) {
        // The other kinds were already printed by TerminalWatch as they settled, so printing them
        // here would show them twice. The JSON takes every path.
        if (p.kind == PathOutcome::Kind::Unreported)
            say.line(settledLine(p));
        if (c.json)
            paths.append(json::path(p, nameOf(p.path)));
    }
    for (const PathOutcome& p : outcome.earlier) {
        say.line(earlierLine(p));
        if (c.json)
            earlier.append(json::path(p, nullptr, true));
    }
    // entryExists is handed in so that what remains can be judged by what is on the disk, not only
    // by what the removal reported.
    const std::vector<Remaining> left = whatRemains(plan, outcome, entryExists);
    // Whether something this run was meant to remove is still there. A leftover of an earlier
    // removal is listed under "remains", but it alone keeps the status at Done unless this run set
    // out to finish it.
    bool asked = false;
    for (const Remaining& r : left) {
        if (c.json)
            remains.append(json::remaining(r));
        asked = asked || !r.earlier || plan.finishesInterrupted;
    }
    // Three endings, in this order: a report of what was not removed, the end of an interrupted
    // removal, and the plain count. The count is of products, not bundles, and is reached only
    // when there is no report.
    if (const std::optional<Alert> report = removalReport(plan, outcome)) {
        say.line(report->messageText + QLatin1Char(':'));
        for (const QString& line : report->detailedText.split(QLatin1Char('\n')))
            say.line(line);
    } else if (plan.finishesInterrupted) {
        say.line(alertText(interruptedRemovalFinished(outcome)));
    } else {
        say.line(entries.size() == 1 ? CommandLineWords::tr("Removed 1 product.")
                                     : CommandLineWords::tr("Removed %1 products.").arg(entries.size()));
    }
    o.insert(QStringLiteral("paths"), paths);
    o.insert(QStringLiteral("earlier"), earlier);
    o.insert(QStringLiteral("remains"), remains);
    // A removal with nothing to do counts as finished, although no run ever reported its end.
    o.insert(QStringLiteral("finished"), outcome.finished || outcome.start.kind == RemovalStart::Kind::NothingToDo);
    const ExitStatus status = asked ? ExitStatus::Remains : ExitStatus::Done;
    say.document("remove", status, o);
    // A reader that has gone away shows only when a write fails, so everything is pushed out
    // before asking whether the output is closed.
    say.out.flush();
    if (say.out.closed())
        say.message(CommandLineWords::tr("Standard output was closed; the removal went on to its end."));
    return code(status);
}

// Goes through stages that can each end the command before anything is changed: matching the
// names, planning, the dry run, the question. Past the question there is no way back, and what
// follows only follows the removal and reports it.
int remove(const Command& c, const CommandLineServices& s)
{
    Speaker say(c.json);
    Catalog catalog = readCatalog(s.folders);
    QJsonArray notices = sayNotices(say, catalog, s.folders);
    std::vector<std::string> unmatched;
    // The products are moved out of the catalog here, so sayNotices has to come before and
    // catalog.products must not be used after.
    const std::vector<CatalogProduct> chosen = chosenProducts(c, std::move(catalog.products), unmatched);
    // With nothing listed, --remove-all finishes what an interrupted removal left, as the window's notice does.
    const bool finishOnly =
        c.action == Command::Action::RemoveAll && chosen.empty() && bundlesLeftByInterruptedRemovals(s.folders) > 0;
    // One unknown name stops the whole command, even when others matched. An empty choice is let
    // through only to finish an interrupted removal.
    if (!finishOnly && (!unmatched.empty() || chosen.empty())) {
        QJsonArray names;
        for (const std::string& name : unmatched) {
            say.message(CommandLineWords::tr("No installed product is named \"%1\".").arg(shownText(name)));
            QJsonObject n;
            json::putText(n, QStringLiteral("name"), name);
            names.append(n);
        }
        // The first text is for --remove-all, or no names, on an empty catalog; the second follows
        // the messages about the names that matched nothing.
        const QString message = chosen.empty() && unmatched.empty()
                                    ? noProducts() + QStringLiteral(": ") + CommandLineWords::tr("nothing was removed.")
                                    : CommandLineWords::tr("Nothing was removed.");
        say.message(message);
        QJsonObject e = json::error("no-match", message);
        e.insert(QStringLiteral("names"), names);
        QJsonObject o;
        o.insert(QStringLiteral("error"), e);
        o.insert(QStringLiteral("notices"), notices);
        say.document("remove", ExitStatus::NoMatch, o);
        return code(ExitStatus::NoMatch);
    }

    RemovalPlan plan = planProducts(chosen, s.folders);
    // Must be set before removePlanned, which is given the plan, and before reportOutcome, which
    // reads it to choose its closing words and the status.
    plan.finishesInterrupted = finishOnly;
    const std::vector<ProductEntry> entries = productEntries(chosen, plan, s.folders, true);
    // The document is made only for --json: for thousands of products it is no small part of the work.
    QJsonObject o;
    // Without --json the object starts empty; the keys inserted later cost little and are dropped
    // by Speaker.
    if (c.json) {
        o = planObject(entries, plan, c.dryRun);
        o.insert(QStringLiteral("notices"), notices);
    }
    // When only finishing, no product was chosen, so there is no plan to describe.
    if (!finishOnly) {
        for (const QString& line : describePlan(plan).split(QLatin1Char('\n')))
            say.line(line);
        // Singular and plural are separate texts, so one bundle of one product reads "1 bundle of
        // 1 product". If any product's size is unknown, the total is shown as unknown too.
        const std::size_t bundles = plan.bundleCount();
        say.line(
            CommandLineWords::tr("%1 of %2, %3 on disk.")
                .arg(bundles == 1 ? CommandLineWords::tr("1 bundle") : CommandLineWords::tr("%1 bundles").arg(bundles),
                     entries.size() == 1 ? CommandLineWords::tr("1 product")
                                         : CommandLineWords::tr("%1 products").arg(entries.size()),
                     sizeText(totalSize(entries))));
    }

    // Comes before the question, so a dry run needs neither --yes nor a terminal. It already ends
    // as Remains if a path would be kept because it was refused.
    if (c.dryRun) {
        const ExitStatus status = anyKeptForSafety(plan) ? ExitStatus::Remains : ExitStatus::Done;
        say.line(CommandLineWords::tr("Dry run: nothing was changed."));
        say.document("remove", status, o);
        return code(status);
    }
    // An empty plan is not asked about, since there would be nothing to agree to; it still goes
    // through removePlanned and the report.
    if ((!plan.empty() || finishOnly) && !c.yes) {
        // The object already holds the plan when --json is given, so a refused removal still shows
        // what it would have done.
        const auto refuse = [&](ExitStatus status, const QString& message) {
            say.message(message);
            o.insert(QStringLiteral("error"), json::error("not-confirmed", message));
            say.document("remove", status, o);
            return code(status);
        };
        if (!canAsk(say.err))
            return refuse(
                ExitStatus::Usage,
                CommandLineWords::tr("Nothing was removed: without a terminal to ask on, a removal needs --yes."));
        // Products with no bundle to remove are left out of the number in the question: of three
        // chosen, one of them without bundles, it asks about 2.
        const auto going =
            std::count_if(entries.begin(), entries.end(), [](const ProductEntry& e) { return !e.bundles.empty(); });
        const QString question =
            finishOnly
                ? CommandLineWords::tr("Finish the interrupted removal, deleting the bundles it left? [y/N] ")
                : CommandLineWords::tr("This action will remove %1 Quorvane plug-ins from your computer.").arg(going) +
                      QLatin1Char(' ') + CommandLineWords::tr("Remove them? [y/N] ");
        // The plan must be on the screen before the user is asked to agree to it.
        say.out.flush();
        if (!confirmed(say.err, question))
            return refuse(ExitStatus::NotStarted, CommandLineWords::tr("Nothing was removed."));
    }

    // From here on the removal runs to its end, and the program stays to report it.
    const RemovalHold hold;
    // The values point at the names inside plan.products, so the plan must stay unchanged for as
    // long as nameOf is used, which is until reportOutcome returns. A path listed twice keeps its
    // first product.
    std::map<std::string, const std::string*> productOf;
    for (const ProductPlan& p : plan.products)
        for (const std::string& path : p.allPaths())
            productOf.emplace(path, &p.name);
    const auto nameOf = [&](const std::string& path) -> const std::string* {
        const auto it = productOf.find(path);
        return it == productOf.end() ? nullptr : it->second;
    };
    // The bar's total is the plan's number of bundles, and it draws on standard error, so it never
    // gets into what is piped from standard output.
    TerminalProgress progress(say.err, plan.bundleCount());
    // From here each line or message wipes the bar before it is written.
    say.progress = &progress;
    const TerminalWatch watch(say, &progress, nameOf);
    const RemovalOutcome outcome = removePlanned(plan, s.folders, s.remove, s.removeOwn, watch);
    for (const std::string& line : notRemovedLogLines(plan, outcome))
        logToSystemLog(line);
    // The bar is wiped and detached before the report; otherwise the next message would draw it
    // again under the final lines.
    progress.clear();
    say.progress = nullptr;
    // Answers a signal that no wait has answered, for instance one that came after the last wait.
    // If the user was already told, nothing more is said.
    if (RemovalHold::signalled())
        watch.sayItGoesOn();

    return reportOutcome(say, c, plan, entries, outcome, nameOf, o);
}

// Follows --json as far as the arguments could be read, so a script that asked for JSON gets its
// error as a document too.
int usageError(const ParsedCommand& parsed)
{
    Speaker say(parsed.command.json);
    say.message(parsed.error);
    // Written straight to the stream, because message() would put the program's name in front of
    // this second line as well.
    say.err.write(bytes(CommandLineWords::tr("Try 'remove-quorvane --help' for more.")) + "\n");
    QJsonObject o;
    o.insert(QStringLiteral("error"), json::error("usage", parsed.error));
    say.document("usage", ExitStatus::Usage, o);
    return code(ExitStatus::Usage);
}

}  // namespace

int commandLineMain(int argc, char** argv, const std::function<CommandLineServices()>& services)
{
    // A reader that goes away is told by the write that fails, never by a signal that ends the program.
    std::signal(SIGPIPE, SIG_IGN);  // NOLINT(cert-err33-c): fails only for a signal that does not exist
    QCoreApplication app(argc, argv);
    // Has to come before parseCommand, which already makes the help and error texts.
    installTranslations(app);
    QCoreApplication::setApplicationName(QStringLiteral("remove-quorvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RQ_VERSION));
    const ParsedCommand parsed = parseCommand(argc, argv);
    if (!parsed.error.isEmpty())
        return usageError(parsed);
    const Command& c = parsed.command;
    // Used for help and version only; the handlers write through their own Speaker.
    OutputStream out(STDOUT_FILENO);
    // services() is called only in the branches that need it, so help, version and usage errors
    // work without looking for folders or setting up authorization.
    switch (c.action) {
    case Command::Action::Help:
        out.write(bytes(parsed.helpText));
        return code(ExitStatus::Done);
    case Command::Action::Version:
        out.write(bytes(parsed.versionText) + "\n");
        return code(ExitStatus::Done);
    case Command::Action::Held:
        return held(c, services());
    case Command::Action::Restore:
    case Command::Action::DeleteHeld:
        return settleHeld(c, services());
    case Command::Action::List:
        return list(c, services());
    case Command::Action::Remove:
    case Command::Action::RemoveAll:
        return remove(c, services());
    }
    // Reached only if the action is none of the values above.
    return code(ExitStatus::Usage);
}

CommandLineServices systemCommandLine()
{
    CommandLineServices s;
    s.folders = PluginFolders::fixed();
    // The effective user decides, since that is whose rights the script would run with.
    if (::geteuid() == 0) {
        // Root needs no one's permission: the same script runs, without pkexec.
        const auto root = std::make_shared<UnprivilegedAuthorization>();
        s.remove = privilegedRemover(root, removalScriptPath().string(), logToSystemLog);
        s.held.script = heldRunner(root, removalScriptPath().string(), logToSystemLog);
    } else {
        const auto pkexec = std::make_shared<PkexecAuthorization>();
        // The remover is moved into the lambda, which wraps each call in a TextAgent.
        s.remove = [remove = privilegedRemover(pkexec, removalScriptPath().string(), logToSystemLog)](
                       const std::vector<std::string>& paths, const RemovalWatch& watch) {
            // Lives exactly as long as the call. It needs its name: an unnamed temporary would be
            // gone before the remover runs.
            const TextAgent agent;
            return remove(paths, watch);
        };
        // The same wrapping for held removals, whose script also takes options.
        s.held.script = [run = heldRunner(pkexec, removalScriptPath().string(), logToSystemLog)](
                            const std::vector<std::string>& options,
                            const std::vector<std::string>& paths,
                            const RemovalWatch& watch) {
            const TextAgent agent;
            return run(options, paths, watch);
        };
    }
    // Must be set before trashRemover below, so that what a removal puts aside for the user lands
    // in the folder where held, restore and delete-held look for it.
    s.held.userHeld = userHeldFolder();
    s.held.engine = removalEnginePath().string();
    s.held.owner = ::geteuid();
    s.removeOwn = trashRemover(s.held.userHeld);
    return s;
}

}  // namespace rq
