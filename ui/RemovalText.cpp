#include "RemovalText.h"

#include "install/ErrorNames.h"
#include "install/FolderTrust.h"
#include "install/RemovalSummary.h"
#include "toolkit/VisibleText.h"

#include <QCoreApplication>
#include <cstring>
#include <pwd.h>
#include <vector>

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

// The words for each reason the removal engine reports. A reason's %1 is what it names; the
// system's error, when there is one, follows unless the words say it already.
struct ReasonWords {
    const char* reason;
    const char* words;
    bool saysTheError = false;
};

constexpr ReasonWords kReasonWords[] = {
    {reason::kNotAbsolute, "not an absolute path"},
    {reason::kNotInFolder, "not an entry directly inside a plug-in folder"},
    {reason::kNotBundleName, "not a bundle name"},
    {reason::kUnsafeFolder, "the plug-in folder is not safe to work in: %1"},
    {reason::kBusy, "another removal is still running"},
    {reason::kLock, "the removal's lock %1 cannot be taken"},
    {reason::kMounted, "another file system is mounted at or inside it"},
    {reason::kMountTable, "the table of mounted file systems cannot be read"},
    {reason::kOtherMaker, "another maker's component: %1"},
    {reason::kOtherMakerCode, "another maker's component: manufacturer code '%1'"},
    {reason::kNoProduct, "none of the maker's own plug-ins carries its name"},
    {reason::kNotMakers, "it is not one of the maker's plug-ins: its own files do not name the maker"},
    {reason::kNotMoved, "it could not be moved out of its folder"},
    {reason::kEndless, "entries kept appearing in it faster than they could be deleted", true},
    {reason::kNoMemory, "the removal ran out of memory"},
    {reason::kInput, "the list of paths could not be read"},
    {reason::kUnreported, "the removal ended before it said what became of it"},
    {reason::kPackage, "installed by the package %1; remove it with your package manager"},
    {reason::kUnmanaged, "in %1, a folder for everyone that this program does not remove from"},
    {reason::kChanged,
     "it changed since it was listed: it is no longer the product's plug-in, or its folder is no "
     "longer safe to work in"},
    {reason::kOtherName, "it now carries another product's name, %1"},
};

// Plain words beside the system's own for the causes people meet and can act on.
struct ErrorWords {
    int error;
    const char* words;
};

constexpr ErrorWords kErrorWords[] = {
    {EROFS, "a read-only file system"},
    {EBUSY, "a busy mount"},
    {EXDEV, "another file system is mounted inside it"},
    {EMFILE, "folders nested too deeply"},
    {ENFILE, "folders nested too deeply"},
};

// A field as reported, its cut (when it was cut at its bound) shown where it lies.
QString shownField(const std::string& value, const Cut& cut)
{
    if (!cut.any() || cut.at > value.size())
        return shown(value);
    return shown(value.substr(0, cut.at)) + QStringLiteral("[... %1 bytes left out ...]").arg(cut.left) +
           shown(value.substr(cut.at));
}

// The system's error in plain words: its own description, then the common causes' words.
QString errorText(const Cause& cause)
{
    const int error = errorNumber(cause.error);
    const char* description = error ? ::strerrordesc_np(error) : nullptr;
    QString text = description ? QString::fromUtf8(description) : shown(cause.error);
    const char* plain = nullptr;
    if (cause.locked)
        plain = "locked: `chattr -i` unlocks it";
    for (const ErrorWords& w : kErrorWords)
        if (!plain && w.error == error)
            plain = w.words;
    return plain ? QStringLiteral("%1 (%2)").arg(text, QLatin1String(plain)) : text;
}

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
    if (cause.reason == reason::kUnsafeFolder)
        detail = shown(trustWords(cause.trust, cause.detail, cause.uid, errorNumber(cause.error)));
    const ReasonWords* r = reasonOf(cause);
    if (!r)
        return shown(cause.reason);
    const QString words = QLatin1String(r->words);
    return words.contains(QLatin1String("%1")) ? words.arg(detail) : words;
}

}  // namespace

QString causeText(const Cause& cause, bool earlier)
{
    if (!cause.words.empty() && cause.reason.empty() && cause.error.empty())
        return shown(cause.words);
    QString why;
    if (!cause.reason.empty()) {
        why = reasonText(cause);
        // The system's error adds to what the reason says, except where the words say it (an unsafe
        // folder's is part of what is wrong on the way to it).
        const ReasonWords* r = reasonOf(cause);
        if (!cause.error.empty() && cause.reason != reason::kUnsafeFolder && !(r && r->saysTheError))
            why += QStringLiteral(": ") + errorText(cause);
    } else if (!cause.error.empty()) {
        why = errorText(cause);
    }
    if (!cause.entry.empty())
        why = shownField(cause.entry, cause.entryCut) + QStringLiteral(": ") + why;
    if (cause.partly) {
        const QString by = earlier ? QStringLiteral(" by an earlier removal") : QString();
        if (cause.putBack)
            why = QStringLiteral("partly deleted%1, and put back in its folder: %2").arg(by, why);
        else if (cause.inPlace)
            why = QStringLiteral("partly deleted where it stands: %1").arg(why);
        else
            why = QStringLiteral("partly deleted%1: %2").arg(by, why);
    }
    if (cause.lineCut)
        why += QStringLiteral(" (the rest of the removal's report on it was cut)");
    return why;
}

namespace {

QString describeKept(const KeptPath& kept) { return causeText(kept.cause); }

}  // namespace

QString describePlan(const RemovalPlan& plan)
{
    QStringList lines;
    for (const ProductPlan& product : plan.products) {
        lines << shown(product.name);
        if (!product.paths.empty() && !product.userPaths.empty())
            lines << QStringLiteral("    installed for you and for everyone (hosts load your own copy first); every "
                                    "copy goes:");
        for (const auto* paths : {&product.paths, &product.userPaths})
            for (const std::string& path : *paths)
                lines << QStringLiteral("    ") + shown(path);
        for (const KeptPath& kept : product.kept)
            lines << QStringLiteral("    kept: %1 (%2)").arg(shown(kept.path), describeKept(kept));
        if (product.paths.empty() && product.userPaths.empty() && product.kept.empty())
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
        line = QStringLiteral("%1, now %2: %3").arg(shown(r.path), shown(r.where), causeText(r.cause, r.earlier));
        break;
    case Remaining::Place::Unknown:
        line = shown(r.path);
        break;
    default:
        line = QStringLiteral("%1: %2").arg(shown(r.path), causeText(r.cause, r.earlier));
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

std::vector<std::string> notRemovedLogLines(const RemovalPlan& plan, const RemovalOutcome& outcome)
{
    std::vector<std::string> lines;
    if (!outcome.started() && outcome.start.kind != RemovalStart::Kind::NothingToDo)
        return lines;
    for (const Remaining& r : whatRemains(plan, outcome, entryExists)) {
        if (r.place == Remaining::Place::SameName)
            continue;
        const QString where = r.where.empty() ? QString() : QStringLiteral(", now %1").arg(shown(r.where));
        lines.push_back(QStringLiteral("Not removed: %1%2 (%3)")
                            .arg(shown(r.path), where, causeText(r.cause, r.earlier))
                            .toStdString());
    }
    return lines;
}

Alert interruptedRemovalNotice(std::size_t waiting)
{
    Alert a = notice(QCoreApplication::translate("RemovalText", "An earlier removal was interrupted"),
                     QCoreApplication::translate("RemovalText",
                                                 "Plug-in bundles it was removing that still wait in a hidden folder: "
                                                 "%1. Finish now deletes them; it asks for the administrator password. "
                                                 "Otherwise the next removal finishes them.")
                         .arg(waiting));
    a.buttons = {QCoreApplication::translate("RemovalText", "Later"),
                 QCoreApplication::translate("RemovalText", "Finish now")};
    return a;
}

Alert interruptedRemovalFinished(const RemovalOutcome& outcome)
{
    if (!outcome.started())
        return notice(QCoreApplication::translate("RemovalText", "The interrupted removal was not finished"),
                      QCoreApplication::translate("RemovalText", "Nothing was deleted."));
    return notice(QCoreApplication::translate("RemovalText", "The interrupted removal is finished"),
                  QCoreApplication::translate("RemovalText", "Plug-in bundles it left that are now deleted: %1.")
                      .arg(outcome.earlier.size()));
}

namespace {

QString tr(const char* text) { return QCoreApplication::translate("RemovalText", text); }

// A path as one word of a shell command: in single quotes, a quote in it closed, escaped and reopened.
QString shellWord(const std::string& path)
{
    QString word = QString::fromStdString(path);
    word.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + word + QLatin1Char('\'');
}

QString userName(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return tr("the user with the number %1").arg(uid);
}

}  // namespace

Alert unsafeFolderNotice(const std::filesystem::path& folder, const FolderTrust& trust)
{
    const QString where = shown(folder.string());
    const QString at = shown(trust.at);
    const std::string problem = trust.problem ? trust.problem : "";
    QString what;
    if (problem == kTrustOwner)
        what =
            tr("%1 belongs to %2, not to the administrator (root).").arg(at, userName(static_cast<uid_t>(trust.uid)));
    else if (problem == kTrustOthersWrite)
        what = tr("Users other than its owner can change %1.").arg(at);
    else if (problem == kTrustNotAFolder)
        what = tr("%1 is not a folder.").arg(at);
    else
        what = tr("%1 cannot be checked: %2.").arg(at, shown(trustWords(problem, trust.at, trust.uid, trust.error)));
    QString text = tr("The plug-ins in %1 are not listed, and nothing in it is removed: %2 Another program could "
                      "then change what is removed behind the removal's back.")
                       .arg(where, what);
    // The way to make it safe, as a command to copy, where the fault lies on the folder's own path
    // (not somewhere a link leads, such as a home folder, which must not be given to root).
    const std::string path = folder.lexically_normal().string();
    const std::string bad = std::filesystem::path(trust.at).lexically_normal().string();
    const bool onItsPath =
        !bad.empty() && (path == bad || (path.rfind(bad, 0) == 0 && (bad == "/" || path[bad.size()] == '/')));
    if (onItsPath && problem == kTrustOwner)
        text += QLatin1String("\n\n") + tr("To make it safe, an administrator can give it to root, in a terminal:") +
                QLatin1String("\n    sudo chown root:root ") + shellWord(bad);
    else if (onItsPath && problem == kTrustOthersWrite)
        text += QLatin1String("\n\n") +
                tr("To make it safe, an administrator can take away the others' right to change it, in a terminal:") +
                QLatin1String("\n    sudo chmod go-w ") + shellWord(bad);
    else
        text += QLatin1String("\n\n") +
                tr("To make it safe, an administrator can move the plug-ins to a folder that only root can change, "
                   "and link %1 there.")
                    .arg(where);
    text += QLatin1String("\n\n") + tr("Then open this window again.");
    return notice(tr("The VST folder is not listed"), text);
}

Alert unsafeLinuxFoldersNotice(const std::vector<RefusedFolder>& refused)
{
    QStringList lines;
    for (const RefusedFolder& r : refused)
        lines << QStringLiteral("%1: %2").arg(shown(r.folder), shown(r.why));
    return notice(refused.size() == 1 ? QStringLiteral("A plug-in folder is not listed")
                                      : QStringLiteral("%1 plug-in folders are not listed").arg(refused.size()),
                  QStringLiteral("These folders are not safe to work in, so their plug-ins are not listed and nothing "
                                 "in them is removed:\n") +
                      lines.join(QLatin1Char('\n')));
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
