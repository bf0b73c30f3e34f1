/*
 * Words everything said about held removals and turns the user's choices into a plan of work.
 * Sizes, ages and the confirmation are worded straight from the removals. A report goes in steps:
 * partsOf matches each chosen bundle with its outcome and sorts it by product, summaryOf words one
 * product, and heldReport picks the title, the summary and the details. Restoring and deleting
 * share that path and differ by a flag. Sizes are optional throughout, and one unknown size makes
 * its total unknown. Text for display goes through shown(), while plans and lookups keep the raw
 * paths.
 */
#include "HeldText.h"

#include "RemovalText.h"
#include "toolkit/DataSize.h"
#include "toolkit/VisibleText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <filesystem>
#include <map>
#include <set>

namespace rq {
namespace {

// The context of every text of this file in the translations.
class HeldText {
    Q_DECLARE_TR_FUNCTIONS(rq::HeldText)
};

// For display only: a path changed this way may no longer match the one on disk.
QString shown(const std::string& bytes) { return withVisibleControls(QString::fromStdString(bytes)); }

// Adds two sizes, where no value means unknown: 3 and 4 give 7, but 3 and unknown give unknown.
// Totals must therefore start from a known zero.
std::optional<std::uint64_t> plus(std::optional<std::uint64_t> a, std::optional<std::uint64_t> b)
{
    return a && b ? std::optional<std::uint64_t>(*a + *b) : std::nullopt;
}

// The user's language, or English where the locale names none.
QLocale language()
{
    return QLocale().language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale();
}

// A notice with nothing to decide; a caller that has details adds them to the result.
Alert plain(const QString& message, const QString& informative, bool caution)
{
    Alert a;
    a.messageText = message;
    a.informativeText = informative;
    a.buttons = {HeldText::tr("OK")};
    a.cautionIcon = caution;
    return a;
}

QString indented(const QString& line) { return QStringLiteral("    ") + line; }

// Why the work on a bundle never began: the password was not given, or could not be asked for.
QString notStartedText(const RemovalOutcome& outcome)
{
    // Asked only about a bundle that has no outcome of its own, so the reason has to come from the
    // start of the whole run. Every other kind falls to the general wording.
    switch (outcome.start.kind) {
    case RemovalStart::Kind::Dismissed:
        return HeldText::tr("the administrator password was not given");
    case RemovalStart::Kind::NotAuthorized:
        return HeldText::tr("the administrator's permission was not given");
    default:
        return HeldText::tr("it could not be started");
    }
}

// Why a held bundle did not go back, naming what stands in its way.
QString notBackText(const PathOutcome& p)
{
    const std::string folder = std::filesystem::path(p.path).parent_path().string();
    // A taken place is named by the bundle's full path, since that is what stands in the way; the
    // two folder causes name the parent folder instead.
    if (p.cause.reason == reason::kTaken)
        return HeldText::tr("a plug-in of that name is installed again at %1; both are kept").arg(shown(p.path));
    if (p.cause.reason == reason::kFolderMissing)
        return HeldText::tr("its folder %1 is gone").arg(shown(folder));
    if (p.cause.reason == reason::kUnsafeFolder)
        return HeldText::tr("its folder %1 is not safe to work in").arg(shown(folder));
    return plainCauseText(p.cause);
}

// One product's part of the held work: what was done, what stays held and why.
struct ProductPart {
    QString name;
    QStringList done;                                 // formats
    std::vector<std::pair<QString, QString>> stayed;  // a format and why: "VST3", "its folder ... is gone"
    QStringList gone;                                 // formats no longer held before the work began
    QStringList details;  // a line a bundle that stays: its path, where it is held, the full account
    // Zero and not empty: an empty optional would make every later sum unknown.
    std::optional<std::uint64_t> doneSize = std::uint64_t{0};
    bool untouched = true;  // nothing asked of it began (the password was not given)
};

// Makes one part for each product with at least one chosen bundle. Each chosen bundle lands in
// exactly one of done, stayed and gone. A product chosen from two removals gives two parts, as
// they are never merged by name.
std::vector<ProductPart> partsOf(const std::vector<HeldWorkDone>& done, bool restoring)
{
    std::vector<ProductPart> parts;
    for (const HeldWorkDone& d : done) {
        // Points into the outcome of this entry of done, so the map must not outlive the loop's
        // turn. If a path were reported twice, the first report would count.
        std::map<std::string, const PathOutcome*> outcomeOf;
        for (const PathOutcome& p : d.outcome.paths)
            outcomeOf.emplace(p.path, &p);
        const std::set<std::string> asked(d.choice.paths.begin(), d.choice.paths.end());
        for (const HeldProductInfo& product : d.choice.removal.products) {
            ProductPart part;
            part.name = shown(product.name);
            bool any = false;
            for (const HeldBundleInfo& b : product.bundles) {
                // A bundle the user did not tick is left out altogether and does not make its
                // product incomplete.
                if (!asked.count(b.path))
                    continue;
                any = true;
                const QString format = formatName(b.path);
                const auto found = outcomeOf.find(b.path);
                // No outcome for the path means that the work never reached it. untouched keeps
                // its value here, and heldReport uses that to recognise a mere dismissal.
                if (found == outcomeOf.end()) {
                    part.stayed.emplace_back(format, notStartedText(d.outcome));
                    continue;
                }
                part.untouched = false;
                const PathOutcome& p = *found->second;
                // The same outcomes serve both directions, so success is Restored for a restore
                // and Removed for a deletion.
                const bool went =
                    restoring ? p.kind == PathOutcome::Kind::Restored : p.kind == PathOutcome::Kind::Removed;
                if (went) {
                    part.done << format;
                    // A bundle of unknown size makes the product's total unknown from here on.
                    part.doneSize = plus(part.doneSize, b.size);
                } else if (p.kind == PathOutcome::Kind::Absent) {
                    // Nothing was there to work on, so it counts neither as done nor as still
                    // held, though it does keep the product from being reported as complete.
                    part.gone << format;
                } else if (p.kind == PathOutcome::Kind::Unreported) {
                    part.stayed.emplace_back(
                        format,
                        restoring ? HeldText::tr("the restore stopped before it said what became of it; what is "
                                                 "still held can be restored again")
                                  : HeldText::tr("the deletion stopped before it said what became of it; what is "
                                                 "still held can be deleted again"));
                    // Gives no holding place, since the bundle may or may not still be there.
                    part.details << indented(HeldText::tr("%1: %2").arg(shown(b.path), causeText(p.cause)));
                } else {
                    // The summary gets the short reason and the details get the full account with
                    // both paths.
                    part.stayed.emplace_back(format, restoring ? notBackText(p) : plainCauseText(p.cause));
                    part.details << indented(
                        HeldText::tr("%1, held at %2: %3").arg(shown(b.path), shown(b.heldAt), causeText(p.cause)));
                }
            }
            if (any)
                parts.push_back(std::move(part));
        }
    }
    return parts;
}

// A product's lines of a summary: its name, then what was done, what stays held, what was gone.
QStringList summaryOf(const ProductPart& part, bool restoring)
{
    QStringList lines{part.name};
    const QString joinedDone = part.done.join(HeldText::tr(", "));
    if (!part.done.isEmpty())
        lines << indented(restoring ? HeldText::tr("Put back: %1").arg(joinedDone)
                                    : HeldText::tr("Deleted for good: %1").arg(joinedDone));
    if (!part.stayed.empty()) {
        // Formats that stay for one reason are named together, before it.
        QStringList groups;
        // Groups neighbours with the same reason: formats A, B and C with reasons x, x and y
        // become "A, B (x), C (y)". Only neighbours are joined, so the order x, y, x gives three
        // groups.
        for (std::size_t i = 0; i < part.stayed.size();) {
            QStringList formats;
            std::size_t j = i;
            for (; j < part.stayed.size() && part.stayed[j].second == part.stayed[i].second; ++j)
                formats << part.stayed[j].first;
            groups << HeldText::tr("%1 (%2)").arg(formats.join(HeldText::tr(", ")), part.stayed[i].second);
            // An entry always matches itself, so j is at least i + 1 and the loop moves on.
            i = j;
        }
        lines << indented(HeldText::tr("Still held: %1").arg(groups.join(HeldText::tr(", "))));
    }
    if (!part.gone.isEmpty())
        lines << indented(
            HeldText::tr("No longer held (put back or deleted meanwhile): %1").arg(part.gone.join(HeldText::tr(", "))));
    return lines;
}

// Keeps the notice to a readable length; the products beyond it appear in the details.
constexpr int kProductsInSummary = 6;

// Builds the notice for a finished run, or nothing where the user has no need of one. Products
// that went completely are only named, while the others get lines of their own.
std::optional<Alert> heldReport(const std::vector<HeldWorkDone>& done, bool restoring)
{
    const std::vector<ProductPart> parts = partsOf(done, restoring);
    // The user's own dismissal of the password, with nothing else done: nothing to say.
    const bool dismissedOnly =
        std::all_of(parts.begin(), parts.end(), [](const ProductPart& p) { return p.untouched; }) &&
        std::all_of(done.begin(), done.end(), [](const HeldWorkDone& d) {
            return d.outcome.start.kind == RemovalStart::Kind::Dismissed;
        });
    if (parts.empty() || dismissedOnly)
        return std::nullopt;
    QStringList whole, summary, details;
    std::optional<std::uint64_t> size = std::uint64_t{0};
    int incomplete = 0;
    // Points into parts, which does not change after this; it is used only for a title about a
    // single product.
    const ProductPart* first = nullptr;
    for (const ProductPart& part : parts) {
        // Added before the complete products are set aside, so the total also counts what was
        // freed from incomplete ones.
        size = plus(size, part.doneSize);
        if (part.stayed.empty() && part.gone.isEmpty()) {
            whole << part.name;
            continue;
        }
        if (!first)
            first = &part;
        // The count goes up for every incomplete product, but only the first six are worded here.
        // With eight, the count ends at 8 and the line further down says "and 2 more products".
        if (incomplete++ < kProductsInSummary)
            summary << summaryOf(part, restoring);
        details << part.name << part.details;
    }
    // What kept a run from starting belongs to no single product, so it follows after all of them.
    for (const HeldWorkDone& d : done)
        if (d.outcome.startProblem() && !d.outcome.start.problem.empty())
            details << QString::fromStdString(d.outcome.start.problem);
    const bool anyDone =
        std::any_of(parts.begin(), parts.end(), [](const ProductPart& p) { return !p.done.isEmpty(); });
    const QString freed = HeldText::tr("Freed: %1.").arg(dataSizeText(size));
    // Everything went, so the notice is without caution and without details; only a deletion tells
    // how much room it freed.
    if (incomplete == 0) {
        Alert a = plain(restoring ? HeldText::tr("The plug-ins were put back")
                                  : HeldText::tr("The held plug-ins were deleted for good"),
                        restoring ? HeldText::tr("Put back: %1.").arg(productNamesText(whole))
                                  : HeldText::tr("Deleted for good: %1.").arg(productNamesText(whole)),
                        false);
        if (!restoring)
            a.informativeText += QLatin1Char('\n') + freed;
        return a;
    }
    if (incomplete > kProductsInSummary)
        summary << HeldText::tr("and %1 more products (see the details).").arg(incomplete - kProductsInSummary);
    if (!whole.isEmpty())
        summary << (restoring ? HeldText::tr("Put back completely: %1.").arg(productNamesText(whole))
                              : HeldText::tr("Deleted for good completely: %1.").arg(productNamesText(whole)));
    // Left out when nothing was deleted, where the line would have nothing to tell.
    if (!restoring && anyDone)
        summary << freed;
    QString message;
    // The title follows the result. If nothing went, it says so for all; if one product is
    // incomplete, it names that one; otherwise it gives their number. With three products, two of
    // them complete, the third is named.
    if (!anyDone)
        message = restoring ? HeldText::tr("The plug-ins were not put back")
                            : HeldText::tr("The held plug-ins were not deleted");
    else if (incomplete == 1)
        message = restoring ? HeldText::tr("%1 was not put back completely").arg(first->name)
                            : HeldText::tr("%1 was not deleted completely").arg(first->name);
    else
        message = restoring ? HeldText::tr("%1 products were not put back completely").arg(incomplete)
                            : HeldText::tr("%1 products were not deleted completely").arg(incomplete);
    Alert a = plain(message, summary.join(QLatin1Char('\n')), true);
    a.detailedText = details.join(QLatin1Char('\n'));
    return a;
}

}  // namespace

// A removal exactly at the limit already counts, and one dated later than now does not.
bool heldLong(const HeldRemovalInfo& removal, std::int64_t now) { return now - removal.time >= kSuggestDeletingAfter; }

// An empty list gives zero, and a single removal of unknown size makes the whole total unknown.
std::optional<std::uint64_t> heldSize(const std::vector<HeldRemovalInfo>& removals)
{
    std::optional<std::uint64_t> total = std::uint64_t{0};
    for (const HeldRemovalInfo& r : removals)
        total = plus(total, r.size);
    return total;
}

// As soon as one removal is old, the text gives the size of the old ones alone: with 10 MB held, 4
// MB of it old, it speaks of 4 MB.
QString heldControlText(const std::vector<HeldRemovalInfo>& removals, std::int64_t now)
{
    std::vector<HeldRemovalInfo> old;
    for (const HeldRemovalInfo& r : removals)
        if (heldLong(r, now))
            old.push_back(r);
    if (!old.empty())
        return HeldText::tr("Held over 30 days: %1").arg(dataSizeText(heldSize(old)));
    return HeldText::tr("Earlier removals: %1").arg(dataSizeText(heldSize(removals)));
}

QString heldControlDescription(const std::vector<HeldRemovalInfo>& removals, std::int64_t now)
{
    QString text = HeldText::tr("Removed plug-ins that can be put back, taking %1. Opens the list of earlier "
                                "removals, to restore them or delete them for good.")
                       .arg(dataSizeText(heldSize(removals)));
    // The size above covers all removals, unlike the control's own text, so the old ones are
    // mentioned separately.
    if (std::any_of(removals.begin(), removals.end(), [now](const HeldRemovalInfo& r) { return heldLong(r, now); }))
        text += QLatin1Char(' ') + HeldText::tr("Some have been held for more than 30 days: if you no longer need "
                                                "them, delete them for good.");
    return text;
}

QString heldWhenText(std::int64_t time)
{
    const QLocale locale = language();
    // Takes seconds since the epoch and gives the date and time in the user's time zone.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(time);
    return locale.toString(when.date(), QLocale::LongFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), QLocale::ShortFormat);
}

QString heldAgeText(std::int64_t time, std::int64_t now)
{
    // Counts full periods of 24 hours and not calendar dates: 23 hours back is today, 25 is
    // yesterday and 48 is 2 days ago. A time ahead of now also reads as today.
    const std::int64_t days = (now - time) / (24 * 60 * 60);
    if (days <= 0)
        return HeldText::tr("today");
    if (days == 1)
        return HeldText::tr("yesterday");
    return HeldText::tr("%1 days ago").arg(days);
}

// Counts and lists only the products with a chosen bundle. The same product chosen from two
// removals counts twice, since each removal holds its own copy.
Alert deleteHeldConfirmation(const std::vector<HeldChoice>& chosen)
{
    int products = 0;
    bool forEveryone = false;
    std::optional<std::uint64_t> size = std::uint64_t{0};
    QStringList details;
    for (const HeldChoice& c : chosen) {
        const std::set<std::string> asked(c.paths.begin(), c.paths.end());
        for (const HeldProductInfo& product : c.removal.products) {
            QStringList paths;
            std::optional<std::uint64_t> productSize = std::uint64_t{0};
            for (const HeldBundleInfo& b : product.bundles) {
                if (!asked.count(b.path))
                    continue;
                paths << indented(shown(b.path));
                productSize = plus(productSize, b.size);
                // One chosen bundle installed for everyone is enough for the password sentence;
                // bundles left unticked have no say.
                forEveryone = forEveryone || b.scope == Scope::System;
            }
            // None of this product's bundles was chosen, so it must not raise the count.
            if (paths.isEmpty())
                continue;
            ++products;
            size = plus(size, productSize);
            details << HeldText::tr("%1 (%2)").arg(shown(product.name), dataSizeText(productSize)) << paths;
        }
    }
    Alert a;
    // Cancel comes first, so deleting is the second button for whoever reads the answer by
    // position.
    a.buttons = {HeldText::tr("Cancel"), HeldText::tr("Delete for Good")};
    a.cautionIcon = true;
    a.messageText = products == 1 ? HeldText::tr("Deleting 1 held product for good")
                                  : HeldText::tr("Deleting %1 held products for good").arg(products);
    a.informativeText =
        HeldText::tr("They cannot be put back afterwards. Deleting them frees %1.").arg(dataSizeText(size));
    if (forEveryone)
        a.informativeText += QLatin1Char(' ') + HeldText::tr("Some were installed for everyone: deleting them asks "
                                                             "for the administrator password.");
    a.detailedText = details.join(QLatin1Char('\n'));
    return a;
}

// The flag decides which outcome counts as success as well as the wording.
std::optional<Alert> restoreReport(const std::vector<HeldWorkDone>& done) { return heldReport(done, true); }

std::optional<Alert> deleteHeldReport(const std::vector<HeldWorkDone>& done) { return heldReport(done, false); }

// Sorts the chosen bundles into those installed for everyone and the user's own, by product and
// again in flat lists over all products. Names and paths stay as stored, without shown(), because
// the work needs the real ones.
RemovalPlan heldPlan(const std::vector<HeldChoice>& chosen)
{
    RemovalPlan plan;
    for (const HeldChoice& c : chosen) {
        const std::set<std::string> asked(c.paths.begin(), c.paths.end());
        for (const HeldProductInfo& product : c.removal.products) {
            ProductPlan part;
            part.name = product.name;
            for (const HeldBundleInfo& b : product.bundles)
                if (asked.count(b.path))
                    (b.scope == Scope::System ? part.paths : part.userPaths).push_back(b.path);
            // A product without a chosen bundle gets no entry, so an empty choice gives an empty
            // plan.
            if (part.paths.empty() && part.userPaths.empty())
                continue;
            // The flat lists are filled before the part is moved into products; after the move its
            // own lists could no longer be relied on.
            plan.paths.insert(plan.paths.end(), part.paths.begin(), part.paths.end());
            plan.userPaths.insert(plan.userPaths.end(), part.userPaths.begin(), part.userPaths.end());
            plan.products.push_back(std::move(part));
        }
    }
    return plan;
}

}  // namespace rq
