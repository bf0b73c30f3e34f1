/*
 * Turns the outcome of a removal, held as plans, outcomes and causes, into the words people read:
 * alerts, plan listings and log lines. Causes are worded by two constant tables, one keyed by
 * reason and one by errno, in a full form for the details and a plain form for summaries. A
 * removal's result goes through whatRemains, then reportsOf groups what is left under each
 * product, and removalReport or removalDone builds the alert from those groups. Between calls
 * nothing is remembered, so each function works from its arguments and, for user names, the
 * system's user database.
 */
#include "RemovalText.h"

#include "install/ErrorNames.h"
#include "install/FolderTrust.h"
#include "install/RemovalSummary.h"
#include "toolkit/DataSize.h"
#include "toolkit/VisibleText.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <string_view>
#include <vector>

namespace rq {
namespace {

// The context of every text of this file in the translations.
class RemovalText {
    // Gives the class a static tr() whose context is rq::RemovalText. The QT_TRANSLATE_NOOP
    // entries in the tables below name the same context; if the two differed, the table texts
    // would be looked up where no translation is filed and would come out untranslated.
    Q_DECLARE_TR_FUNCTIONS(rq::RemovalText)
};

// A text a table holds, marked for translation where it stands.
QString translated(const char* text) { return RemovalText::tr(text); }

// Decodes the bytes as UTF-8 and changes nothing else, so newlines stay newlines. Text that goes
// on a line of its own needs shown() instead.
QString text(const std::string& bytes) { return QString::fromStdString(bytes); }

// A name, path or reason as the rows show it: a newline or a bidirectional control in it is written
// out, so it can neither start a line of its own nor turn the line around.
QString shown(const std::string& bytes) { return withVisibleControls(text(bytes)); }

// Bounds two things separately: the product blocks removalReport writes into the summary, and the
// names namesOf lists before it only counts the rest.
constexpr int kProductsInSummary = 6;

// The base of the warnings here: one OK button and the caution icon. A caller that needs a choice
// overwrites the buttons afterwards, as interruptedRemovalNotice does.
Alert notice(const QString& message, const QString& informative)
{
    Alert a;
    a.messageText = message;
    a.informativeText = informative;
    a.buttons = {RemovalText::tr("OK")};
    a.cautionIcon = true;
    return a;
}

// The words for each reason the removal engine reports: the full account the details give (its %1
// is what the reason names), and the few plain words a summary gives.
// The system's error, when there is one, follows the words unless they say it already.
struct ReasonWords {
    // The key of the row, compared by content with the reason a Cause carries.
    const char* reason = nullptr;
    // May hold one %1, which reasonText fills with the cause's detail; without it the detail is
    // not shown.
    const char* words = nullptr;
    // Takes no %1: plainText translates it and returns it as it is, so a placeholder here would
    // reach the reader.
    const char* plain = nullptr;
    // When true, causeText leaves the system's error off. Rows that don't set it get the error
    // appended as "reason: error".
    bool saysTheError = false;
};

// Searched from the top by reasonOf, and the first match wins. A new row needs both texts, since
// reasonText and plainText use them without a check for null. QT_TRANSLATE_NOOP only marks a
// string for the translation tools; the lookup happens when translated() is called, so the table
// can stay constexpr.
constexpr ReasonWords kReasonWords[] = {
    {reason::kNotAbsolute,
     QT_TRANSLATE_NOOP("rq::RemovalText", "not an absolute path"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "it is not a plug-in of the maker's folders")},
    {reason::kNotInFolder,
     QT_TRANSLATE_NOOP("rq::RemovalText", "not an entry directly inside a plug-in folder"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "it is not a plug-in of the maker's folders")},
    {reason::kNotBundleName,
     QT_TRANSLATE_NOOP("rq::RemovalText", "not a bundle name"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "it is not a plug-in of the maker's folders")},
    {reason::kUnsafeFolder,
     QT_TRANSLATE_NOOP("rq::RemovalText", "the plug-in folder is not safe to work in: %1"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "its folder is not safe to work in")},
    {reason::kBusy,
     QT_TRANSLATE_NOOP("rq::RemovalText", "another removal is still running"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "another removal was still running; try again once it is over")},
    {reason::kLock,
     QT_TRANSLATE_NOOP("rq::RemovalText", "the removal's lock %1 cannot be taken"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "the removal could not begin")},
    {reason::kMounted,
     QT_TRANSLATE_NOOP("rq::RemovalText", "another file system is mounted at or inside it"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "another disk is attached inside it")},
    {reason::kMountTable,
     QT_TRANSLATE_NOOP("rq::RemovalText", "the table of mounted file systems cannot be read"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "the removal could not check the disks")},
    {reason::kOtherMaker,
     QT_TRANSLATE_NOOP("rq::RemovalText", "another maker's component: %1"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "it belongs to another maker")},
    {reason::kOtherMakerCode,
     QT_TRANSLATE_NOOP("rq::RemovalText", "another maker's component: manufacturer code '%1'"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "it belongs to another maker")},
    {reason::kNoProduct,
     QT_TRANSLATE_NOOP("rq::RemovalText", "none of the maker's own plug-ins carries its name"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "it belongs to another maker")},
    {reason::kNotMakers,
     QT_TRANSLATE_NOOP("rq::RemovalText", "it is not one of the maker's plug-ins: its own files do not name the maker"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "it belongs to another maker")},
    {reason::kNotMoved,
     QT_TRANSLATE_NOOP("rq::RemovalText", "it could not be moved out of its folder"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "it could not be moved out of its folder")},
    {reason::kEndless,
     QT_TRANSLATE_NOOP("rq::RemovalText", "entries kept appearing in it faster than they could be deleted"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "another program kept adding files to it"),
     true},
    {reason::kNoMemory,
     QT_TRANSLATE_NOOP("rq::RemovalText", "the removal ran out of memory"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "the computer ran out of memory")},
    {reason::kInput,
     QT_TRANSLATE_NOOP("rq::RemovalText", "the list of paths could not be read"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "the removal could not begin")},
    {reason::kUnreported,
     QT_TRANSLATE_NOOP("rq::RemovalText", "the removal ended before it said what became of it"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "the removal stopped before it finished")},
    {reason::kPackage,
     QT_TRANSLATE_NOOP("rq::RemovalText", "installed by the package %1; remove it with your package manager"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "a software package installed it; remove it with your package manager")},
    {reason::kUnmanaged,
     QT_TRANSLATE_NOOP("rq::RemovalText", "in %1, a folder for everyone that this program does not remove from"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "this program does not remove from its folder")},
    {reason::kChanged,
     QT_TRANSLATE_NOOP("rq::RemovalText",
                       "it changed since it was listed: it is no longer the product's plug-in, or its folder is no "
                       "longer safe to work in"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "it changed since it was listed")},
    {reason::kOtherName,
     QT_TRANSLATE_NOOP("rq::RemovalText", "it now carries another product's name, %1"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "it now carries another product's name")},
    {reason::kNotHeld,
     QT_TRANSLATE_NOOP("rq::RemovalText", "it could not be set aside to be put back later, so it was left where it is"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "it could not be set aside to be put back later")},
    {reason::kTaken,
     QT_TRANSLATE_NOOP("rq::RemovalText",
                       "another bundle of its name is in its place now; both are kept, and this one stays held"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "a plug-in of that name is installed again; both are kept")},
    {reason::kFolderMissing,
     QT_TRANSLATE_NOOP("rq::RemovalText", "the folder it lay in is gone, so it stays held"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "its folder is gone")},
};

// Words beside the system's own for the causes people meet and can act on: in the details, after
// the system's description; in a summary, alone.
struct ErrorWords {
    int error;
    // Null where the system's description says enough by itself; errorText then adds no bracket.
    const char* words;
    // Needed in every row: plainText returns it for a matching errno without testing for null.
    const char* plain;
};

// Read by errorText for the middle column and by plainText for the last. An errno without a row is
// still described in the details by the system's text, while a summary falls back to its general
// sentence.
constexpr ErrorWords kErrorWords[] = {
    {EROFS,
     QT_TRANSLATE_NOOP("rq::RemovalText", "a read-only file system"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "the disk is read-only")},
    {EBUSY, QT_TRANSLATE_NOOP("rq::RemovalText", "a busy mount"), QT_TRANSLATE_NOOP("rq::RemovalText", "it is in use")},
    {EXDEV,
     QT_TRANSLATE_NOOP("rq::RemovalText", "another file system is mounted inside it"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "another disk is attached inside it")},
    {EMFILE,
     QT_TRANSLATE_NOOP("rq::RemovalText", "folders nested too deeply"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "its folders are nested too deeply")},
    {ENFILE,
     QT_TRANSLATE_NOOP("rq::RemovalText", "folders nested too deeply"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "its folders are nested too deeply")},
    {EPERM, nullptr, QT_TRANSLATE_NOOP("rq::RemovalText", "the system did not allow it")},
    {EACCES, nullptr, QT_TRANSLATE_NOOP("rq::RemovalText", "the system did not allow it")},
    {ENOTEMPTY, nullptr, QT_TRANSLATE_NOOP("rq::RemovalText", "another program kept adding files to it")},
    {EIO, nullptr, QT_TRANSLATE_NOOP("rq::RemovalText", "the disk could not be read or written")},
    {ENOSPC,
     QT_TRANSLATE_NOOP("rq::RemovalText", "the disk is full"),
     QT_TRANSLATE_NOOP("rq::RemovalText", "the disk is full")},
};

// A field as reported, its cut (when it was cut at its bound) shown where it lies.
QString shownField(const std::string& value, const Cut& cut)
{
    // A cut position past the end would make substr throw, so such a value is shown whole. A
    // position equal to the size is allowed: the second part is then empty and the marker stands
    // at the end.
    if (!cut.any() || cut.at > value.size())
        return shown(value);
    // With the value "abcdef", a cut at 3 and 10 bytes left out, this gives "abc[... 10 bytes left
    // out ...]def". Only the marker goes through arg(), so a percent sign in the reported value is
    // left alone.
    return shown(value.substr(0, cut.at)) + RemovalText::tr("[... %1 bytes left out ...]").arg(cut.left) +
           shown(value.substr(cut.at));
}

// The system's error in plain words: its own description, then the common causes' words.
QString errorText(const Cause& cause)
{
    // Zero stands for an error that has no number here. In that case, or when the C library has no
    // description for the number, the error is shown just as it was reported.
    const int error = errorNumber(cause.error);
    const char* description = error ? ::strerrordesc_np(error) : nullptr;
    QString text = description ? QString::fromUtf8(description) : shown(cause.error);
    QString plain;
    // Set before the table is searched, and the search only fills an empty text, so the hint about
    // the lock wins over whatever the table says for the same errno.
    if (cause.locked)
        plain = RemovalText::tr("locked: `chattr -i` unlocks it");
    for (const ErrorWords& w : kErrorWords)
        if (plain.isEmpty() && w.error == error && w.words)
            plain = translated(w.words);
    // Passing both texts to one arg() call replaces the two markers in a single pass, so a %2
    // inside the first text is not taken for a marker. EROFS, for instance, reads "Read-only file
    // system (a read-only file system)".
    return plain.isEmpty() ? text : RemovalText::tr("%1 (%2)").arg(text, plain);
}

// Finds the row for the cause's reason, or null when the table has none; callers must test for
// that. The pointer leads into the constant table, so it stays valid and is not to be freed.
const ReasonWords* reasonOf(const Cause& cause)
{
    for (const ReasonWords& r : kReasonWords)
        if (cause.reason == r.reason)
            return &r;
    return nullptr;
}

QString reasonText(const Cause& cause)
{
    QString detail = shownField(cause.detail, cause.detailCut);
    // For an unsafe folder the detail is not the reported field but a sentence that trustWords
    // builds from the trust problem, the place, the user number and the error. As the error is
    // already an input to it, causeText does not add it a second time.
    if (cause.reason == reason::kUnsafeFolder)
        detail = shown(trustWords(cause.trust, cause.detail, cause.uid, errorNumber(cause.error)));
    const ReasonWords* r = reasonOf(cause);
    // A reason without a row is shown as reported rather than dropped, so the details still say
    // something about it.
    if (!r)
        return shown(cause.reason);
    const QString words = translated(r->words);
    // The test comes first because QString::arg() on a text without a marker prints a runtime
    // warning and returns the text unchanged.
    return words.contains(QLatin1String("%1")) ? words.arg(detail) : words;
}

// Why a bundle stayed, in the few words a musician knows ("a file inside is locked").
QString plainText(const Cause& cause)
{
    // The order of these tests is the order of precedence: a lock, then a known reason, then a
    // known errno, then free words. A locked file that failed with EPERM therefore reads "a file
    // inside is locked" and not "the system did not allow it".
    if (cause.locked)
        return RemovalText::tr("a file inside is locked");
    // A reason without a row does not end the search: the errno is tried next, and the general
    // sentence at the end catches what is left.
    if (const ReasonWords* r = cause.reason.empty() ? nullptr : reasonOf(cause))
        return translated(r->plain);
    const int error = errorNumber(cause.error);
    for (const ErrorWords& w : kErrorWords)
        if (error && w.error == error)
            return translated(w.plain);
    // Free words count only when neither a reason nor an error was reported, the same condition
    // causeText uses, so summary and details agree on when to show them.
    if (!cause.words.empty() && cause.reason.empty() && cause.error.empty())
        return shown(cause.words);
    return RemovalText::tr("the system would not let it go");
}

}  // namespace

// Builds the account from the inside out: the reason or error first, then the entry it concerns in
// front, then how far the deletion got, and last a remark that the report was cut. An EROFS on
// entry "a/b" of a bundle partly deleted and put back gives "partly deleted, and put back in its
// folder: a/b: Read-only file system (a read-only file system)".
QString causeText(const Cause& cause, bool earlier)
{
    // Free words are the complete account: the entry, the partial deletion and the cut are not
    // added to them.
    if (!cause.words.empty() && cause.reason.empty() && cause.error.empty())
        return shown(cause.words);
    QString why;
    if (!cause.reason.empty()) {
        why = reasonText(cause);
        // The system's error adds to what the reason says, except where the words say it (an unsafe
        // folder's is part of what is wrong on the way to it).
        const ReasonWords* r = reasonOf(cause);
        // A reason without a row has a null pointer here and still gets its error appended; only a
        // row that says the error itself suppresses it.
        if (!cause.error.empty() && cause.reason != reason::kUnsafeFolder && !(r && r->saysTheError))
            why = RemovalText::tr("%1: %2").arg(why, errorText(cause));
    } else if (!cause.error.empty()) {
        why = errorText(cause);
    }
    if (!cause.entry.empty())
        why = RemovalText::tr("%1: %2").arg(shownField(cause.entry, cause.entryCut), why);
    if (cause.partly) {
        // Put back is tested before in place, so a cause with both flags reads as put back. The
        // wording for in place is the same whether or not the removal was an earlier one.
        if (cause.putBack)
            why = (earlier ? RemovalText::tr("partly deleted by an earlier removal, and put back in its folder: %1")
                           : RemovalText::tr("partly deleted, and put back in its folder: %1"))
                      .arg(why);
        else if (cause.inPlace)
            why = RemovalText::tr("partly deleted where it stands: %1").arg(why);
        else
            why = (earlier ? RemovalText::tr("partly deleted by an earlier removal: %1")
                           : RemovalText::tr("partly deleted: %1"))
                      .arg(why);
    }
    if (cause.lineCut)
        why = RemovalText::tr("%1 (the rest of the removal's report on it was cut)").arg(why);
    return why;
}

namespace {

QString describeKept(const KeptPath& kept) { return causeText(kept.cause); }

}  // namespace

// Lists each product with its paths indented below it. Without sizes the names stand alone and no
// total is written.
QString describePlan(const RemovalPlan& plan, const PlanSizes* sizes)
{
    QStringList lines;
    // Starts as a known zero, not as an empty optional, because empty means unknown here: starting
    // empty would make the total unknown from the first product on.
    std::optional<std::uint64_t> total = std::uint64_t{0};
    bool anyBundle = false;
    for (const ProductPlan& product : plan.products) {
        // Kept paths don't count as bundles, since they are not going. A product that has nothing
        // but kept paths gets no size and leaves the total untouched.
        const bool hasBundles = !product.paths.empty() || !product.userPaths.empty();
        if (sizes && hasBundles) {
            const std::optional<std::uint64_t> size = sizes->ofProduct(product);
            lines << RemovalText::tr("%1 (%2)").arg(shown(product.name), dataSizeText(size));
            // One unknown size makes the whole total unknown, and it stays so: 10, then unknown,
            // then 5 ends as unknown and not as 15, which would claim too little.
            total = total && size ? std::optional<std::uint64_t>(*total + *size) : std::nullopt;
            anyBundle = true;
        } else {
            lines << shown(product.name);
        }
        if (!product.paths.empty() && !product.userPaths.empty())
            lines << QStringLiteral("    ") +
                         RemovalText::tr(
                             "installed for you and for everyone (hosts load your own copy first); every copy goes:");
        // The copies for everyone come first, then the user's own; reportsOf joins the two lists
        // in the same order, so plan and report read alike.
        for (const auto* paths : {&product.paths, &product.userPaths})
            for (const std::string& path : *paths)
                lines << QStringLiteral("    ") + shown(path);
        // Every kept path is listed here, refused or not, while reportsOf takes up only the
        // refused ones.
        for (const KeptPath& kept : product.kept)
            lines << QStringLiteral("    ") +
                         RemovalText::tr("kept: %1 (%2)").arg(shown(kept.path), describeKept(kept));
        if (product.paths.empty() && product.userPaths.empty() && product.kept.empty())
            lines << QStringLiteral("    ") + RemovalText::tr("no bundle found");
    }
    if (sizes && anyBundle)
        lines << RemovalText::tr("All together: %1").arg(dataSizeText(total));
    return lines.join(QLatin1Char('\n'));
}

namespace {

// The kind of plug-in a bundle is, by the name of its bundle, as a musician calls it.
QString formatOf(const std::string& path)
{
    // Only the last component counts, so a folder higher up that ends in ".vst3" does not decide
    // the kind.
    const std::string name = std::filesystem::path(path).filename().string();
    const auto endsWith = [&name](std::string_view end) {
        return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    struct Format {
        std::string_view ending;
        const char* called;
    };
    // None of these endings is the tail of another, so their order doesn't matter: "x.vst3" does
    // not end in ".vst". If you add one that is, put the longer first. The comparison is
    // case-sensitive, so "x.VST3" matches no row.
    static constexpr Format kFormats[] = {
        {".vst3", "VST3"},
        {".vst", "VST"},
        {".aaxplugin", "AAX"},
        {".component", "Audio Unit"},
        {".clap", "CLAP"},
        {".lv2", "LV2"},
        {".so", "VST"},
    };
    for (const Format& f : kFormats)
        if (endsWith(f.ending))
            return QLatin1String(f.called);
    // A name with an unlisted ending is given itself as its kind, so the sentence built around it
    // still names something.
    return shown(name);
}

// What one product of a removal came to: what went, what stayed and why, what else is known.
struct ProductReport {
    // Kept as raw bytes; whoever puts it on screen passes it through shown().
    std::string name;
    QStringList went;     // formats
    QStringList stayed;   // "VST (a file inside is locked)"
    QStringList notes;    // whole sentences
    QStringList details;  // the system's own account, a line a path
    // Set when one of its paths is listed again or another bundle of the same name remains.
    bool listedAgain = false;
    // True as soon as a path stayed, a kept path was refused or a bundle of the same name remains.
    // removalReport sorts products by it, so a product can have every path gone and still count as
    // not removed completely.
    bool anyLeft = false;
};

QString joined(const QStringList& parts) { return parts.join(RemovalText::tr(", ")); }

// Products' names for a sentence, the first few of a long list and how many more.
QString namesOf(const QStringList& names)
{
    // mid() takes fewer when the list is shorter. Eight names give the first six followed by "and
    // 2 more".
    QStringList shownNames = names.mid(0, kProductsInSummary);
    if (names.size() > kProductsInSummary)
        shownNames << RemovalText::tr("and %1 more").arg(names.size() - kProductsInSummary);
    return joined(shownNames);
}

// Adds two sizes where empty means unknown; the sum is unknown if either is.
std::optional<std::uint64_t> plus(std::optional<std::uint64_t> a, std::optional<std::uint64_t> b)
{
    return a && b ? std::optional<std::uint64_t>(*a + *b) : std::nullopt;
}

// What the removal took from the plug-in folders, by what really became of each path: what is held
// frees its room once it is deleted for good; what was deleted has freed it.
QStringList sizeLines(const RemovalOutcome& outcome, const PlanSizes* sizes)
{
    // No sizes means nothing to say, and an empty list adds no line to the caller's text.
    if (!sizes)
        return {};
    std::optional<std::uint64_t> held = std::uint64_t{0}, freed = std::uint64_t{0};
    // Kept apart from the sums, because a sum of zero or an unknown sum does not tell whether
    // there was such a path. A path of any other kind adds to neither sum.
    bool anyHeld = false, anyFreed = false;
    for (const PathOutcome& p : outcome.paths) {
        if (p.kind == PathOutcome::Kind::Held) {
            held = plus(held, sizes->ofPath(p.path));
            anyHeld = true;
        } else if (p.kind == PathOutcome::Kind::Removed) {
            freed = plus(freed, sizes->ofPath(p.path));
            anyFreed = true;
        }
    }
    QStringList lines;
    if (anyHeld)
        lines << RemovalText::tr("Held until you delete them for good, which frees %1.").arg(dataSizeText(held));
    if (anyFreed)
        lines << RemovalText::tr("Freed: %1.").arg(dataSizeText(freed));
    return lines;
}

// A line of the details: a path and the system's own account of it.
QString detailOf(const Remaining& r)
{
    // A bundle of the same name has no failure to explain, and an unknown place has no reported
    // cause, so both get fixed words. The others end in causeText, which is told whether the
    // removal was an earlier one.
    switch (r.place) {
    case Remaining::Place::SameName:
        return RemovalText::tr("another bundle of the same name: %1").arg(shown(r.path));
    case Remaining::Place::Hidden:
        return RemovalText::tr("%1, now %2: %3").arg(shown(r.path), shown(r.where), causeText(r.cause, r.earlier));
    case Remaining::Place::Unknown:
        return RemovalText::tr("%1: the removal ended before it said what became of it").arg(shown(r.path));
    default:
        return RemovalText::tr("%1: %2").arg(shown(r.path), causeText(r.cause, r.earlier));
    }
}

// Each product of the plan, in its order, with what remains of it; then what earlier removals left.
std::vector<ProductReport> reportsOf(const RemovalPlan& plan, const std::vector<Remaining>& left)
{
    // Gives one report for every product, even one with nothing left, so the callers can tell what
    // went from what was not found. Entries of earlier removals are passed over; removalReport
    // adds those to its text itself.
    std::vector<ProductReport> reports;
    for (const ProductPlan& product : plan.products) {
        ProductReport report;
        report.name = product.name;
        std::vector<std::string> paths = product.paths;
        paths.insert(paths.end(), product.userPaths.begin(), product.userPaths.end());
        for (const std::string& path : paths) {
            // A path counts as gone when nothing in the list speaks of it. Entries of earlier
            // removals and other bundles of the same name are left out of the match, as they say
            // nothing about how this path fared in this removal.
            const auto it = std::find_if(left.begin(), left.end(), [&](const Remaining& r) {
                return !r.earlier && r.path == path && r.place != Remaining::Place::SameName;
            });
            if (it == left.end()) {
                report.went << formatOf(path);
                continue;
            }
            report.anyLeft = true;
            report.details << QStringLiteral("    ") + detailOf(*it);
            // The format goes into the summary with plain words, while the full path and cause
            // went into the details just above. Hidden and unknown places have sentences of their
            // own, since what matters there is that the next removal can finish them.
            switch (it->place) {
            case Remaining::Place::Hidden:
                report.stayed << RemovalText::tr(
                                     "%1 (partly removed; the rest waits in a hidden folder, which the next removal "
                                     "finishes)")
                                     .arg(formatOf(path));
                break;
            case Remaining::Place::Unknown:
                report.stayed << RemovalText::tr(
                                     "%1 (the removal stopped before it said; if it was interrupted, the next removal "
                                     "finishes it)")
                                     .arg(formatOf(path));
                break;
            default:
                report.stayed << RemovalText::tr("%1 (%2)").arg(formatOf(path), plainText(it->cause));
                report.listedAgain = report.listedAgain || it->place == Remaining::Place::ListedAgain;
                break;
            }
        }
        for (const KeptPath& kept : product.kept) {
            // A path kept without being refused is no failure and must not turn the product into
            // one that was not removed completely.
            if (!kept.refused)
                continue;
            report.anyLeft = true;
            report.stayed << RemovalText::tr("%1 (%2)").arg(formatOf(kept.path), plainText(kept.cause));
            report.details << QStringLiteral("    ") +
                                  RemovalText::tr("%1: %2").arg(shown(kept.path), causeText(kept.cause));
        }
        for (const Remaining& r : left) {
            // Matched by product name, not by path: such a bundle need not be among the paths of
            // the plan, so the search above would not come upon it.
            if (r.earlier || r.place != Remaining::Place::SameName || r.product != product.name)
                continue;
            report.anyLeft = true;
            report.listedAgain = true;
            report.notes << RemovalText::tr(
                                "Another %1 plug-in of this name is still installed, so it is listed again.")
                                .arg(formatOf(r.path));
            report.details << QStringLiteral("    ") + detailOf(r);
        }
        if (report.listedAgain)
            report.notes << RemovalText::tr("It is listed again.");
        reports.push_back(std::move(report));
    }
    return reports;
}

// A product's lines of the summary: its name, then what went and what stayed.
QStringList summaryOf(const ProductReport& report)
{
    QStringList lines{shown(report.name)};
    if (!report.went.isEmpty())
        lines << QStringLiteral("    ") + RemovalText::tr("Removed: %1").arg(joined(report.went));
    if (!report.stayed.isEmpty())
        lines << QStringLiteral("    ") + RemovalText::tr("Still there: %1").arg(joined(report.stayed));
    for (const QString& note : report.notes)
        lines << QStringLiteral("    ") + note;
    return lines;
}

// Why a removal could not start, in plain words; the system's own text goes to the details.
QString startText(const RemovalOutcome& outcome)
{
    if (outcome.start.kind == RemovalStart::Kind::NotAuthorized)
        return RemovalText::tr("The administrator's permission was not given: the password was not accepted, or no "
                               "password dialog could be shown. Nothing was removed.");
    return RemovalText::tr("The removal could not be started. Nothing was removed.");
}

}  // namespace

// Speaks only when something went wrong or was left behind. It returns no alert when the user
// dismissed the removal, when there was nothing to do and nothing remained, and when everything
// went; removalDone covers the last case.
std::optional<Alert> removalReport(const RemovalPlan& plan, const RemovalOutcome& outcome, const PlanSizes* sizes)
{
    // Tested before the check on started(), which would otherwise swallow a failed start as if the
    // user had called it off.
    if (outcome.startProblem()) {
        Alert a = notice(RemovalText::tr("The plug-ins were not removed"), startText(outcome));
        a.detailedText = text(outcome.start.problem);
        return a;
    }
    if (!outcome.started() && outcome.start.kind != RemovalStart::Kind::NothingToDo)
        return std::nullopt;  // the user's own dismissal
    const std::vector<Remaining> left = whatRemains(plan, outcome, entryExists);
    std::vector<ProductReport> reports = reportsOf(plan, left);

    QStringList gone, notFound, summary, details;
    int notRemoved = 0;
    int shownProducts = 0;
    for (const ProductReport& report : reports) {
        // Every path of a product either adds to what went or marks something as left, so both
        // being empty means the plan held no path for it.
        if (!report.anyLeft && report.went.isEmpty()) {
            notFound << shown(report.name);
            continue;
        }
        if (!report.anyLeft) {
            gone << shown(report.name);
            continue;
        }
        // shownProducts goes on counting past the limit, which is what the closing line needs: of
        // eight products, six get a block and 8 - 6 = 2 are announced as "and 2 more products".
        ++notRemoved;
        // Whole products only: no product's heading without what stayed of it.
        if (shownProducts++ < kProductsInSummary)
            summary << summaryOf(report);
        // Not limited as the summary is, so products left out there can still be found here.
        details << shown(report.name) << report.details;
    }
    QStringList earlier;
    for (const Remaining& r : left)
        if (r.earlier)
            earlier << QStringLiteral("    ") + detailOf(r);

    if (plan.products.empty() && earlier.isEmpty())
        return std::nullopt;  // nothing asked for, nothing left: the caller says what it did
    if (notRemoved == 0 && earlier.isEmpty())
        return std::nullopt;  // everything asked for went: removalDone says so
    if (shownProducts > kProductsInSummary)
        summary << RemovalText::tr("and %1 more products (see the details).").arg(shownProducts - kProductsInSummary);
    if (!gone.isEmpty())
        summary << RemovalText::tr("Removed completely: %1.").arg(namesOf(gone));
    if (!notFound.isEmpty())
        summary << RemovalText::tr("Not found, so no longer listed: %1.").arg(namesOf(notFound));
    summary << sizeLines(outcome, sizes);
    if (!earlier.isEmpty()) {
        summary << RemovalText::tr(
            "What an earlier, interrupted removal left could not all be deleted (see the details).");
        details << RemovalText::tr("Left by an earlier removal:") << earlier;
    }
    // May be the end of the list, when only leftovers of an earlier removal remain. It is followed
    // only where notRemoved is 1, and that count implies a report with something left.
    const auto first = std::find_if(reports.begin(), reports.end(), [](const ProductReport& r) { return r.anyLeft; });
    const QString message = notRemoved == 0 ? RemovalText::tr("An earlier removal's leftovers were not all deleted")
                            : notRemoved == 1
                                ? RemovalText::tr("%1 was not removed completely").arg(shown(first->name))
                                : RemovalText::tr("%1 products were not removed completely").arg(notRemoved);
    Alert a = notice(message, summary.join(QLatin1Char('\n')));
    a.detailedText = details.join(QLatin1Char('\n'));
    return a;
}

// The counterpart of removalReport for a removal that left nothing to report. It gives no alert
// for an empty plan or a removal that the user dismissed.
std::optional<Alert> removalDone(const RemovalPlan& plan, const RemovalOutcome& outcome, const PlanSizes* sizes)
{
    if (!outcome.started() && outcome.start.kind != RemovalStart::Kind::NothingToDo)
        return std::nullopt;
    // Asks removalReport itself instead of repeating its conditions, so a change to what counts as
    // a problem there holds here too.
    if (plan.products.empty() || removalReport(plan, outcome))
        return std::nullopt;
    QStringList gone, notFound;
    // Nothing is left of any product at this point, so whether a path went is enough to choose the
    // list. The conditional yields the list itself, and the name is appended to it directly.
    for (const ProductReport& report : reportsOf(plan, whatRemains(plan, outcome, entryExists)))
        (report.went.isEmpty() ? notFound : gone) << shown(report.name);
    // All went: said in a short message, no warning, closed with Return or Escape.
    Alert a;
    a.buttons = {RemovalText::tr("OK")};
    if (gone.isEmpty()) {
        a.messageText = RemovalText::tr("Nothing was removed");
        a.informativeText = RemovalText::tr("No plug-in of these products was found on this computer.");
        return a;
    }
    a.messageText = RemovalText::tr("The plug-ins were removed");
    a.informativeText = RemovalText::tr("Removed: %1.").arg(namesOf(gone));
    if (!notFound.isEmpty())
        a.informativeText +=
            QLatin1Char('\n') + RemovalText::tr("Not found, so no longer listed: %1.").arg(namesOf(notFound));
    for (const QString& line : sizeLines(outcome, sizes))
        a.informativeText += QLatin1Char('\n') + line;
    return a;
}

// One line for each path still there, leftovers of earlier removals included. A removal that did
// not start gives no lines, except when there was nothing to do, where old leftovers may still be
// worth a line.
std::vector<std::string> notRemovedLogLines(const RemovalPlan& plan, const RemovalOutcome& outcome)
{
    std::vector<std::string> lines;
    if (!outcome.started() && outcome.start.kind != RemovalStart::Kind::NothingToDo)
        return lines;
    for (const Remaining& r : whatRemains(plan, outcome, entryExists)) {
        // This is another bundle, not one the removal failed to take, so it does not belong among
        // the failures.
        if (r.place == Remaining::Place::SameName)
            continue;
        const QString where = r.where.empty() ? QString() : QStringLiteral(", now %1").arg(shown(r.where));
        // shown() writes out a newline in a path, so one path cannot spread over two lines of the
        // log. The three values go in with one arg() call, so a marker-like "%2" in a path stays
        // as it is.
        lines.push_back(QStringLiteral("Not removed: %1%2 (%3)")
                            .arg(shown(r.path), where, causeText(r.cause, r.earlier))
                            .toStdString());
    }
    return lines;
}

Alert interruptedRemovalNotice(std::size_t waiting)
{
    Alert a = notice(RemovalText::tr("An earlier removal was interrupted"),
                     RemovalText::tr("Plug-in bundles it was removing that still wait in a hidden folder: "
                                     "%1. Finish now deletes them; it asks for the administrator password. "
                                     "Otherwise the next removal finishes them.")
                         .arg(waiting));
    // Replaces the single OK that notice() set. Later stands first and Finish now second, so code
    // that tells them apart by position depends on this order.
    a.buttons = {RemovalText::tr("Later"), RemovalText::tr("Finish now")};
    return a;
}

Alert interruptedRemovalFinished(const RemovalOutcome& outcome)
{
    // Not having started covers both a failure and a dismissal; the text is the same for either.
    if (!outcome.started())
        return notice(RemovalText::tr("The interrupted removal was not finished"),
                      RemovalText::tr("Nothing was deleted."));
    return notice(RemovalText::tr("The interrupted removal is finished"),
                  RemovalText::tr("Plug-in bundles it left that are now deleted: %1.").arg(outcome.earlier.size()));
}

namespace {

// A path as one word of a shell command: in single quotes, a quote in it closed, escaped and reopened.
QString shellWord(const std::string& path)
{
    // Uses the path itself and not shown(), because the command must name the real folder. For
    // example, /opt/it's becomes '/opt/it'\''s', which the shell reads back as the original.
    QString word = QString::fromStdString(path);
    word.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + word + QLatin1Char('\'');
}

QString userName(uid_t uid)
{
    // Holds the strings that the passwd entry points to, so the name is copied into a QString
    // before the buffer goes away.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 with a null result when no user has that number, so both are tested.
    // That case, like a failed lookup, falls through to the number.
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return RemovalText::tr("the user with the number %1").arg(uid);
}

}  // namespace

Alert unsafeFolderNotice(const std::filesystem::path& folder, const FolderTrust& trust)
{
    const QString where = shown(folder.string());
    const QString at = shown(trust.at);
    // A null problem becomes an empty string, since building a std::string from a null pointer is
    // undefined. It also makes the comparisons below go by content and not by address.
    const std::string problem = trust.problem ? trust.problem : "";
    QString what;
    if (problem == kTrustOwner)
        what = RemovalText::tr("%1 belongs to %2, not to the administrator (root).")
                   .arg(at, userName(static_cast<uid_t>(trust.uid)));
    else if (problem == kTrustOthersWrite)
        what = RemovalText::tr("Users other than its owner can change %1.").arg(at);
    else if (problem == kTrustNotAFolder)
        what = RemovalText::tr("%1 is not a folder.").arg(at);
    else
        what = RemovalText::tr("%1 cannot be checked: %2.")
                   .arg(at, shown(trustWords(problem, trust.at, trust.uid, trust.error)));
    QString text =
        RemovalText::tr("The plug-ins in %1 are not listed, and nothing in it is removed: %2 Another program could "
                        "then change what is removed behind the removal's back.")
            .arg(where, what);
    // The way to make it safe, as a command to copy, where the fault lies on the folder's own path
    // (not somewhere a link leads, such as a home folder, which must not be given to root).
    const std::string path = folder.lexically_normal().string();
    // Both paths are normalized as text only, without following links. A fault at the target of a
    // link therefore keeps its own path and does not match the folder's.
    const std::string bad = std::filesystem::path(trust.at).lexically_normal().string();
    // True when the faulty place is the folder itself or one of its parents. The slash test keeps
    // the match to whole components: for /usr/lib/vst, /usr/lib matches, but /usr/li does not, as
    // the next character is "b". The root needs its own case because its slash is already part of
    // the prefix. The index stays within the path, as equal paths are settled before it.
    const bool onItsPath =
        !bad.empty() && (path == bad || (path.rfind(bad, 0) == 0 && (bad == "/" || path[bad.size()] == '/')));
    // The command names the place at fault, which may be a parent of the folder, and is not
    // recursive. It stands outside the translated text, so a translation cannot alter it.
    if (onItsPath && problem == kTrustOwner)
        text += QLatin1String("\n\n") +
                RemovalText::tr("To make it safe, an administrator can give it to root, in a terminal:") +
                QLatin1String("\n    sudo chown root:root ") + shellWord(bad);
    else if (onItsPath && problem == kTrustOthersWrite)
        text += QLatin1String("\n\n") +
                RemovalText::tr(
                    "To make it safe, an administrator can take away the others' right to change it, in a terminal:") +
                QLatin1String("\n    sudo chmod go-w ") + shellWord(bad);
    else
        text += QLatin1String("\n\n") +
                RemovalText::tr(
                    "To make it safe, an administrator can move the plug-ins to a folder that only root can change, "
                    "and link %1 there.")
                    .arg(where);
    text += QLatin1String("\n\n") + RemovalText::tr("Then open this window again.");
    return notice(RemovalText::tr("The VST folder is not listed"), text);
}

Alert unsafeLinuxFoldersNotice(const std::vector<RefusedFolder>& refused)
{
    QStringList lines;
    for (const RefusedFolder& r : refused)
        lines << RemovalText::tr("%1: %2").arg(shown(r.folder), shown(r.why));
    // A single folder gets a sentence of its own; any other number goes into the plural one.
    return notice(
        refused.size() == 1 ? RemovalText::tr("A plug-in folder is not listed")
                            : RemovalText::tr("%1 plug-in folders are not listed").arg(refused.size()),
        RemovalText::tr("These folders are not safe to work in, so their plug-ins are not listed and nothing in them "
                        "is removed:") +
            QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
}

// This and the next two give code outside this source file access to helpers that the unnamed
// namespace hides, so that other texts use the same words.
QString formatName(const std::string& path) { return formatOf(path); }

QString plainCauseText(const Cause& cause) { return plainText(cause); }

QString productNamesText(const QStringList& names) { return namesOf(names); }

Alert leftOutNotice(const QString& folder, std::size_t count)
{
    // The count follows a colon and is not part of the sentence, so the wording fits one entry as
    // well as many.
    return notice(
        RemovalText::tr("Not every plug-in is listed"),
        RemovalText::tr(
            "Entries of %1 that are not listed: %2. The folder holds more, or larger, bundles than the window "
            "reads. Once a removal is over, the list takes in those that then fit.")
            .arg(folder)
            .arg(count));
}

}  // namespace rq
