/*
 * Turns products and settled paths into the translated lines that people read in a terminal. The
 * names, versions and paths pass through shownText before they enter a line, and reasons come
 * already worded from causeText. listedLines builds a product's block out of formatsText and
 * sizeText, while earlierLine is settledLine with a note behind it. The functions return text
 * without line ends and write nothing themselves.
 */
#include "CommandLineWords.h"

#include "ui/RemovalText.h"
#include "ui/toolkit/VisibleText.h"

#include <QLocale>

namespace rq {

QString shownText(const std::string& bytes) { return withVisibleControls(QString::fromStdString(bytes)); }

QString sizeText(const std::optional<std::uint64_t>& bytes)
{
    // A missing size is not a size of zero: nullopt reads "size unknown", while 0 is formatted as
    // a number.
    if (!bytes)
        return CommandLineWords::tr("size unknown");
    // formattedDataSize takes a signed 64-bit count, hence the cast. It uses binary units by
    // default, so 1536 bytes read "1.50 KiB", with the decimal mark of the system's locale.
    return QLocale::system().formattedDataSize(static_cast<qint64>(*bytes));
}

QString formatsText(const ProductEntry& product)
{
    QStringList parts;
    for (const PluginFormat f : product.formats)
        parts << QString::fromUtf8(formatName(f).data(), static_cast<qsizetype>(formatName(f).size()));
    // With neither flag set no scope is added, so a product that has no formats either yields an
    // empty string, which listedLines leaves out of its first line.
    if (product.user || product.system)
        parts << (product.user && product.system ? CommandLineWords::tr("for you & all")
                  : product.user                 ? CommandLineWords::tr("for you")
                                                 : CommandLineWords::tr("for all"));
    return parts.join(QStringLiteral(" · "));
}

QStringList listedLines(const ProductEntry& product)
{
    QStringList head{shownText(product.name)};
    if (product.version && !product.version->empty())
        head << shownText(*product.version);
    if (const QString formats = formatsText(product); !formats.isEmpty())
        head << formats;
    head << sizeText(product.size);
    QStringList lines{head.join(QStringLiteral("  "))};
    if (product.user && product.system)
        lines << QStringLiteral("    ") +
                     CommandLineWords::tr("installed for you and for everyone (hosts load your own copy first)");
    for (const BundleEntry& b : product.bundles)
        lines << QStringLiteral("    ") + shownText(b.path);
    // Both texts go into one arg() call, which replaces in a single pass. Chained calls would put
    // the cause into a path that happens to contain "%2".
    for (const KeptPath& kept : product.kept)
        lines << QStringLiteral("    ") +
                     CommandLineWords::tr("kept: %1 (%2)").arg(shownText(kept.path), causeText(kept.cause));
    if (product.bundles.empty() && product.kept.empty())
        lines << QStringLiteral("    ") + CommandLineWords::tr("no bundle found");
    return lines;
}

QString settledLine(const PathOutcome& path, bool earlier)
{
    const QString shown = shownText(path.path);
    const QString why = causeText(path.cause, earlier);
    switch (path.kind) {
    case PathOutcome::Kind::Removed:
        return CommandLineWords::tr("Removed %1").arg(shown);
    case PathOutcome::Kind::Held:
        return CommandLineWords::tr("Removed %1 (held, so that it can be restored)").arg(shown);
    case PathOutcome::Kind::Restored:
        return CommandLineWords::tr("Restored %1").arg(shown);
    case PathOutcome::Kind::Absent:
        return CommandLineWords::tr("Already gone: %1").arg(shown);
    case PathOutcome::Kind::Refused:
        return CommandLineWords::tr("Refused: %1 (%2)").arg(shown, why);
    case PathOutcome::Kind::Failed:
        // A bundle that failed may now lie elsewhere than at its own path. With a path of /a/X, a
        // where of /b/X and a reason r this reads "Not removed: /a/X, now /b/X (r)".
        if (!path.where.empty())
            return CommandLineWords::tr("Not removed: %1, now %2 (%3)").arg(shown, shownText(path.where), why);
        return CommandLineWords::tr("Not removed: %1 (%2)").arg(shown, why);
    // Leaves the switch for the "Unknown" line below, which also takes a kind that has no case
    // here.
    case PathOutcome::Kind::Unreported:
        break;
    }
    return CommandLineWords::tr("Unknown: %1 (%2)").arg(shown, why);
}

QString earlierLine(const PathOutcome& path)
{
    return settledLine(path, true) + QStringLiteral(" ") + CommandLineWords::tr("(left by an earlier removal)");
}

}  // namespace rq
