/*
 * Builds the JSON that scripts read from the same data the text output words for people. Product
 * names and paths go through putText, which adds the raw bytes when they are not valid UTF-8, and
 * reasons go through putCause, which pairs the translated sentence with fields that do not depend
 * on the language. The functions hand back objects and arrays for the caller to assemble, and
 * document() turns the finished object into bytes, adding the command and the exit status.
 */
#include "JsonReport.h"

#include "CommandLineWords.h"
#include "ui/RemovalText.h"

#include <QJsonDocument>
#include <QStringDecoder>

namespace rq::json {
namespace {

// The length is passed because a string_view need not end in a null byte.
QString text(std::string_view bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

const char* scopeName(Scope scope) { return scope == Scope::User ? "user" : "system"; }

QString formatText(PluginFormat format) { return text(formatName(format)); }

// These words are not translated, since scripts compare them. A kind without a case of its own
// comes out as "unreported", so a new kind needs a case here.
const char* resultName(PathOutcome::Kind kind)
{
    switch (kind) {
    case PathOutcome::Kind::Removed:
        return "removed";
    case PathOutcome::Kind::Held:
        return "held";
    case PathOutcome::Kind::Restored:
        return "restored";
    case PathOutcome::Kind::Absent:
        return "absent";
    case PathOutcome::Kind::Refused:
        return "refused";
    case PathOutcome::Kind::Failed:
        return "failed";
    case PathOutcome::Kind::Unreported:
        break;
    }
    return "unreported";
}

// The value without a return of its own, SameName, leaves the switch and shares the last line with
// any place that has no case.
const char* placeName(Remaining::Place place)
{
    switch (place) {
    case Remaining::Place::ListedAgain:
        return "listed-again";
    case Remaining::Place::NotListed:
        return "not-listed";
    case Remaining::Place::Hidden:
        return "hidden";
    case Remaining::Place::Unknown:
        return "unknown";
    case Remaining::Place::SameName:
        break;
    }
    return "same-name";
}

// As with the other names, what has no case falls to the last line, here "unavailable".
const char* startName(RemovalStart::Kind kind)
{
    switch (kind) {
    case RemovalStart::Kind::Started:
        return "started";
    case RemovalStart::Kind::NothingToDo:
        return "nothing-to-do";
    case RemovalStart::Kind::Dismissed:
        return "dismissed";
    case RemovalStart::Kind::NotAuthorized:
        return "not-authorized";
    case RemovalStart::Kind::Unavailable:
        break;
    }
    return "unavailable";
}

// An unknown size is written as null, so the key is still there and cannot be mistaken for 0
// bytes. The cast is needed because QJsonValue holds signed 64-bit integers.
QJsonValue size(const std::optional<std::uint64_t>& bytes)
{
    return bytes ? QJsonValue(static_cast<qint64>(*bytes)) : QJsonValue(QJsonValue::Null);
}

// The cause's fields as the engine reports them, for a script to read back in every language.
QJsonObject causeObject(const Cause& c)
{
    QJsonObject o;
    // Within this function the lambda hides the text() above. It leaves out an empty field
    // altogether, so a missing key means the engine gave nothing for it.
    const auto text = [&](const char* key, const std::string& value) {
        if (!value.empty())
            putText(o, QLatin1String(key), value);
    };
    text("reason", c.reason);
    text("error", c.error);
    text("entry", c.entry);
    text("detail", c.detail);
    text("trust", c.trust);
    // A negative uid means there is none to report. 0 is a real one, root, and is written.
    if (c.uid >= 0)
        o.insert(QStringLiteral("uid"), static_cast<qint64>(c.uid));
    // "cut" is one flag for three sources: it is set when the entry, the detail or the whole line
    // was cut.
    const std::pair<const char*, bool> flags[] = {{"partly", c.partly},
                                                  {"putBack", c.putBack},
                                                  {"inPlace", c.inPlace},
                                                  {"locked", c.locked},
                                                  {"cut", c.entryCut.any() || c.detailCut.any() || c.lineCut}};
    // Only flags that are set are written, so a reader must take a missing one as false.
    for (const auto& [key, set] : flags)
        if (set)
            o.insert(QLatin1String(key), true);
    return o;
}

}  // namespace

// A cause equal to a default one adds no key at all. Otherwise "why" is always written, and
// "cause" only when at least one field has something to say.
void putCause(QJsonObject& object, const Cause& cause, bool earlier)
{
    if (cause == Cause{})
        return;
    object.insert(QStringLiteral("why"), causeText(cause, earlier));
    if (QJsonObject fields = causeObject(cause); !fields.isEmpty())
        object.insert(QStringLiteral("cause"), fields);
}

void putText(QJsonObject& object, const QString& key, const std::string& bytes)
{
    // Stateless makes a sequence that breaks off at the end of the bytes an error at once, where
    // the decoder would otherwise keep it for a next call and report nothing.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The result has to be a QString, not auto: decode() returns a proxy that does the work on
    // conversion, and hasError() below needs that work done.
    const QString decoded = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    object.insert(key, decoded);
    // The text alone would lose the bytes that were replaced. For the key "name" and the bytes 41
    // FF, "name" holds an A and a replacement character, and "nameBytes" holds "41ff".
    if (decoder.hasError())
        object.insert(key + QStringLiteral("Bytes"), QString::fromLatin1(QByteArray::fromStdString(bytes).toHex()));
}

QJsonObject product(const ProductEntry& p)
{
    QJsonObject o;
    putText(o, QStringLiteral("name"), p.name);
    // "name" keeps control characters as they are, for giving back to --remove, while "shownName"
    // has them written out as escapes.
    o.insert(QStringLiteral("shownName"), shownText(p.name));
    // No version is null and an empty one is "", a difference the text listing does not show.
    o.insert(QStringLiteral("version"), p.version ? QJsonValue(QString::fromStdString(*p.version)) : QJsonValue());
    QJsonArray formats;
    for (const PluginFormat f : p.formats)
        formats.append(formatText(f));
    o.insert(QStringLiteral("formats"), formats);
    o.insert(QStringLiteral("scope"),
             p.user && p.system ? QStringLiteral("both")
             : p.user           ? QStringLiteral("user")
             : p.system         ? QStringLiteral("system")
                                : QStringLiteral("none"));
    o.insert(QStringLiteral("size"), size(p.size));
    QJsonArray bundles;
    for (const BundleEntry& b : p.bundles) {
        QJsonObject bundle;
        putText(bundle, QStringLiteral("path"), b.path);
        bundle.insert(QStringLiteral("format"), formatText(b.format));
        bundle.insert(QStringLiteral("scope"), QLatin1String(scopeName(b.scope)));
        bundle.insert(QStringLiteral("size"), size(b.size));
        bundles.append(bundle);
    }
    o.insert(QStringLiteral("bundles"), bundles);
    QJsonArray kept;
    for (const KeptPath& k : p.kept) {
        QJsonObject entry;
        putText(entry, QStringLiteral("path"), k.path);
        putCause(entry, k.cause, false);
        // Written for every kept path, true or false, unlike the flags within the cause.
        entry.insert(QStringLiteral("refused"), k.refused);
        kept.append(entry);
    }
    o.insert(QStringLiteral("kept"), kept);
    return o;
}

QJsonArray products(const std::vector<ProductEntry>& entries)
{
    QJsonArray all;
    for (const ProductEntry& p : entries)
        all.append(product(p));
    return all;
}

QJsonArray refusedFolders(const Catalog& catalog, const PluginFolders& folders)
{
    QJsonArray refused;
    // The VST folder first, as the window names it first.
    if (!catalog.vstRefused.empty()) {
        // The catalog holds only the reason for this folder, so its path is taken from folders.
        // The other refused folders bring their own.
        QJsonObject o;
        putText(o, QStringLiteral("folder"), folders.vst.string());
        o.insert(QStringLiteral("why"), QString::fromStdString(catalog.vstRefused));
        refused.append(o);
    }
    for (const RefusedFolder& f : catalog.refused) {
        QJsonObject o;
        putText(o, QStringLiteral("folder"), f.folder);
        o.insert(QStringLiteral("why"), QString::fromStdString(f.why));
        refused.append(o);
    }
    return refused;
}

QJsonObject start(const RemovalStart& s)
{
    QJsonObject o;
    o.insert(QStringLiteral("result"), QLatin1String(startName(s.kind)));
    if (!s.problem.empty())
        o.insert(QStringLiteral("problem"), QString::fromStdString(s.problem));
    return o;
}

// A null product leaves the key out; an empty string behind the pointer would still be written.
// earlier affects only the wording of the cause here and gets no key of its own, as it does in
// remaining().
QJsonObject path(const PathOutcome& p, const std::string* product, bool earlier)
{
    QJsonObject o;
    putText(o, QStringLiteral("path"), p.path);
    if (product)
        putText(o, QStringLiteral("product"), *product);
    o.insert(QStringLiteral("result"), QLatin1String(resultName(p.kind)));
    putCause(o, p.cause, earlier);
    if (!p.where.empty())
        putText(o, QStringLiteral("where"), p.where);
    return o;
}

QJsonObject remaining(const Remaining& r)
{
    QJsonObject o;
    putText(o, QStringLiteral("path"), r.path);
    // Here an empty product name stands for none and leaves the key out.
    if (!r.product.empty())
        putText(o, QStringLiteral("product"), r.product);
    o.insert(QStringLiteral("place"), QLatin1String(placeName(r.place)));
    putCause(o, r.cause, r.earlier);
    if (!r.where.empty())
        putText(o, QStringLiteral("where"), r.where);
    o.insert(QStringLiteral("earlier"), r.earlier);
    return o;
}

QJsonObject error(const char* kind, const QString& message)
{
    QJsonObject o;
    o.insert(QStringLiteral("kind"), QLatin1String(kind));
    o.insert(QStringLiteral("message"), message);
    return o;
}

// object is taken by value, so the caller's own stays as it was. A "command" or "exitStatus"
// already in it is replaced.
QByteArray document(const char* command, int exitStatus, QJsonObject object)
{
    object.insert(QStringLiteral("command"), QLatin1String(command));
    object.insert(QStringLiteral("exitStatus"), exitStatus);
    // Compact output has no line breaks, and those inside strings are escaped, so the document is
    // exactly one line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

}  // namespace rq::json
