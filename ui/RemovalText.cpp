#include "RemovalText.h"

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

std::optional<Alert> removalReport(const RemovalPlan& plan, const RemovalOutcome& outcome)
{
    if (outcome.startProblem())
        return notice(QStringLiteral("The plug-ins were not removed"),
                      text(outcome.problem.empty() ? std::string("The removal could not be started.") : outcome.problem));
    QStringList remaining;
    for (const ProductPlan& product : plan.products)
        for (const KeptPath& kept : product.kept)
            if (kept.refused)
                remaining << QStringLiteral("%1: %2").arg(shown(kept.path), shown(kept.why));
    for (const PathOutcome& p : outcome.paths)
        if (p.remains())
            remaining << QStringLiteral("%1: %2").arg(shown(p.path), shown(p.why));
    if (remaining.isEmpty())
        return std::nullopt;
    QStringList summary = remaining.mid(0, kPathsInSummary);
    if (remaining.size() > kPathsInSummary)
        summary << QStringLiteral("and %1 more (see the details).").arg(remaining.size() - kPathsInSummary);
    Alert a = notice(remaining.size() == 1 ? QStringLiteral("1 bundle was not removed")
                                           : QStringLiteral("%1 bundles were not removed").arg(remaining.size()),
                     QStringLiteral("These are still on disk, and their products are listed again:\n") +
                         summary.join(QLatin1Char('\n')));
    a.detailedText = remaining.join(QLatin1Char('\n'));
    return a;
}

Alert unsafeFolderNotice(const QString& folder, const QString& why)
{
    return notice(QStringLiteral("The VST folder is not listed"),
                  QStringLiteral("%1 is not safe to work in: %2. Its plug-ins are not listed and nothing in it is removed.")
                      .arg(folder, why));
}

}  // namespace rq
