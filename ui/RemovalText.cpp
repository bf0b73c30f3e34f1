#include "RemovalText.h"

#include "install/RemovalSummary.h"
#include "toolkit/VisibleText.h"

namespace rq {
namespace {

QString text(const std::string& bytes) { return QString::fromStdString(bytes); }

// A name, path or reason as the rows show it: a newline or a bidirectional control in it is written
// out, so it can neither start a line of its own nor turn the line around.
QString shown(const std::string& bytes) { return withVisibleControls(text(bytes)); }

constexpr int kPathsInSummary = 10;

Alert notice(const QString& message, const QString& informative)
{
    Alert a;
    a.messageText = message;
    a.informativeText = informative;
    a.buttons = {QStringLiteral("OK")};
    a.cautionIcon = true;
    return a;
}

}  // namespace

QString describePlan(const RemovalPlan& plan)
{
    QStringList lines;
    for (const ProductPlan& product : plan.products) {
        lines << shown(product.name);
        for (const std::string& path : product.paths)
            lines << QStringLiteral("    ") + shown(path);
        for (const KeptPath& kept : product.kept)
            lines << QStringLiteral("    kept: %1 (%2)").arg(shown(kept.path), shown(kept.why));
        if (product.paths.empty() && product.kept.empty())
            lines << QStringLiteral("    no bundle found");
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

// The report's sections, in the order the window shows them, each with the words that head it.
struct Section {
    Remaining::Place place;
    const char* heading;
};

constexpr Section kSections[] = {
    {Remaining::Place::ListedAgain, "Still on disk, and their products are listed again:"},
    {Remaining::Place::SameName, "Listed again, because another bundle of the same name remains:"},
    {Remaining::Place::NotListed, "Still on disk, though their products are not listed:"},
    {Remaining::Place::Hidden, "Partly deleted and in a hidden folder, which the next removal finishes:"},
    {Remaining::Place::Unknown,
     "No longer in their place, but the removal ended before it said what became of them (an interrupted "
     "removal leaves them in a hidden folder, which the next removal finishes):"},
};

QString lineFor(const Remaining& r)
{
    QString line;
    switch (r.place) {
    case Remaining::Place::SameName:
        line = QStringLiteral("%1: %2").arg(shown(r.product), shown(r.path));
        break;
    case Remaining::Place::Hidden:
        line = QStringLiteral("%1, now %2: %3").arg(shown(r.path), shown(r.where), shown(r.why));
        break;
    case Remaining::Place::Unknown:
        line = shown(r.path);
        break;
    default:
        line = QStringLiteral("%1: %2").arg(shown(r.path), shown(r.why));
        break;
    }
    return r.earlier ? line + QStringLiteral(" (left by an earlier removal)") : line;
}

}  // namespace

std::optional<Alert> removalReport(const RemovalPlan& plan, const RemovalOutcome& outcome)
{
    if (outcome.startProblem())
        return notice(QStringLiteral("The plug-ins were not removed"),
                      text(outcome.start.problem.empty() ? std::string("The removal could not be started.")
                                                         : outcome.start.problem));
    const std::vector<Remaining> left = whatRemains(plan, outcome, entryExists);
    if (left.empty())
        return std::nullopt;
    QStringList summary, details;
    int shownLines = 0;
    int notRemoved = 0;
    for (const Section& section : kSections) {
        QStringList lines;
        for (const Remaining& r : left)
            if (r.place == section.place)
                lines << lineFor(r);
        if (lines.isEmpty())
            continue;
        if (section.place != Remaining::Place::SameName)
            notRemoved += static_cast<int>(lines.size());
        details << QLatin1String(section.heading) << lines;
        summary << QLatin1String(section.heading);
        for (const QString& line : lines)
            if (shownLines++ < kPathsInSummary)
                summary << line;
    }
    if (shownLines > kPathsInSummary)
        summary << QStringLiteral("and %1 more (see the details).").arg(shownLines - kPathsInSummary);
    const QString message = notRemoved == 0   ? QStringLiteral("Another bundle of the same name remains")
                            : notRemoved == 1 ? QStringLiteral("1 bundle was not removed")
                                              : QStringLiteral("%1 bundles were not removed").arg(notRemoved);
    Alert a = notice(message, summary.join(QLatin1Char('\n')));
    a.detailedText = details.join(QLatin1Char('\n'));
    return a;
}

Alert interruptedRemovalNotice(std::size_t waiting)
{
    return notice(QStringLiteral("An earlier removal was interrupted"),
                  (waiting == 1 ? QStringLiteral("1 bundle it was removing waits")
                                : QStringLiteral("%1 bundles it was removing wait").arg(waiting)) +
                      QStringLiteral(" in a hidden folder of the plug-in folders. The next removal finishes them."));
}

Alert unsafeFolderNotice(const QString& folder, const QString& why)
{
    return notice(
        QStringLiteral("The VST folder is not listed"),
        QStringLiteral("%1 is not safe to work in: %2. Its plug-ins are not listed and nothing in it is removed.")
            .arg(folder, why));
}

Alert leftOutNotice(const QString& folder, std::size_t count)
{
    const QString entries = count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count);
    return notice(QStringLiteral("Not every plug-in is listed"),
                  QStringLiteral("%1 of %2 %3 not listed: the folder holds more, or larger, bundles than the window "
                                 "reads. Once a removal is over, the list takes in those that then fit.")
                      .arg(entries, folder, count == 1 ? QStringLiteral("is") : QStringLiteral("are")));
}

}  // namespace rq
