/*
 * Reads an LV2 bundle's Turtle files and gives its plug-ins with their names, versions,
 * maintainers and projects. readBundle starts with the manifest and works through a queue: a
 * FileParse adds each file's statements to a shared Graph and puts the files named by seeAlso on
 * the queue. Only when the queue is empty or a limit is reached does pluginsOf join the
 * statements, since one file may name what another describes. Parsing uses a made-up base URI,
 * which readLv2Bundle replaces with the real folder's, while parseLv2Bundle leaves it in the
 * result.
 */
#include "Lv2Bundle.h"

#include "BeneathReading.h"

#include <serd/serd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace rq {
namespace {

constexpr std::string_view kRdfType = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type";
constexpr std::string_view kRdfsSeeAlso = "http://www.w3.org/2000/01/rdf-schema#seeAlso";
constexpr std::string_view kDoapName = "http://usefulinc.com/ns/doap#name";
constexpr std::string_view kDoapMaintainer = "http://usefulinc.com/ns/doap#maintainer";
constexpr std::string_view kFoafName = "http://xmlns.com/foaf/0.1/name";
constexpr std::string_view kLv2Plugin = "http://lv2plug.in/ns/lv2core#Plugin";
constexpr std::string_view kLv2Project = "http://lv2plug.in/ns/lv2core#project";
constexpr std::string_view kLv2MinorVersion = "http://lv2plug.in/ns/lv2core#minorVersion";
constexpr std::string_view kLv2MicroVersion = "http://lv2plug.in/ns/lv2core#microVersion";

constexpr std::string_view kManifest = "manifest.ttl";
// Ends in "/", as pathInside needs: the rest of a URI after it is then a path inside the bundle.
constexpr std::string_view kMemoryBase = "file:///bundle.lv2/";

enum class Predicate { Other, Type, SeeAlso, DoapName, Maintainer, FoafName, Project, MinorVersion, MicroVersion };

// Compares the full URI byte by byte, so the prefix a file chose does not matter; Other tells take
// to drop the statement.
Predicate predicateOf(std::string_view uri)
{
    static const std::pair<std::string_view, Predicate> known[] = {
        {kRdfType, Predicate::Type},
        {kRdfsSeeAlso, Predicate::SeeAlso},
        {kDoapName, Predicate::DoapName},
        {kDoapMaintainer, Predicate::Maintainer},
        {kFoafName, Predicate::FoafName},
        {kLv2Project, Predicate::Project},
        {kLv2MinorVersion, Predicate::MinorVersion},
        {kLv2MicroVersion, Predicate::MicroVersion},
    };
    for (const auto& [name, predicate] : known) {
        if (uri == name)
            return predicate;
    }
    return Predicate::Other;
}

struct Literal {
    std::string text;
    bool tagged = false;  // has a language tag
};

// What the files said of the plug-ins, in reading order. A node is keyed by its kind: "U" and its
// full URI, or "B", the number of its file, ":" and its label, since a blank node's label is its
// file's own.
struct Graph {
    std::vector<std::string> plugins;
    std::unordered_map<std::string, std::vector<Literal>> doapNames, foafNames, minorVersions, microVersions;
    std::unordered_map<std::string, std::vector<std::string>> maintainers, projects;
    std::size_t statements = 0;
    bool full = false;  // past kMaxLv2Statements: nothing more is read
};

// A file named by rdfs:seeAlso: its path inside the bundle and its URI, which is its base.
struct Wanted {
    std::string relative;
    std::string uri;
};

bool isUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

std::string percentEncoded(std::string_view path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            // High half first: a space, 0x20, gives 2 and 0 and so "%20".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The path a URI names inside the bundle whose base (ending in "/") is given, or none when it lies
// elsewhere, has a query or a fragment, a malformed escape, a NUL, an empty, "." or ".." step.
std::optional<std::string> pathInside(std::string_view uri, std::string_view base)
{
    if (uri.size() <= base.size() || uri.substr(0, base.size()) != base)
        return std::nullopt;
    const std::string_view rest = uri.substr(base.size());
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '?' || c == '#')
            return std::nullopt;
        if (c != '%') {
            path += c;
            continue;
        }
        // An escape cut off by the end gives -1 as a bad digit does. "%41" gives 4 and 1, so 4 *
        // 16 + 1 = 65, the letter A.
        const int high = i + 1 < rest.size() ? hexValue(rest[i + 1]) : -1;
        const int low = i + 2 < rest.size() ? hexValue(rest[i + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    // The steps are checked after decoding, so "%2E%2E/x" is refused just like "../x", and an
    // encoded slash splits steps like a plain one. A path ending in "/" fails through its empty
    // last step.
    std::size_t at = 0;
    while (true) {
        const std::size_t slash = path.find('/', at);
        const std::string_view step =
            std::string_view(path).substr(at, slash == std::string::npos ? slash : slash - at);
        if (step.empty() || step == "." || step == "..")
            return std::nullopt;
        if (slash == std::string::npos)
            return path;
        at = slash + 1;
    }
}

// Takes the first value that is a whole number fitting a long: "+7" gives 7, while "1.2", "-1" and
// numbers too large are passed over in favour of the next. Null values, meaning no statement was
// made, give none.
std::optional<long> versionNumber(const std::vector<Literal>* values)
{
    if (!values)
        return std::nullopt;
    for (const Literal& v : *values) {
        std::string_view digits = v.text;
        // from_chars accepts no leading plus sign, so it is taken off first.
        if (!digits.empty() && digits.front() == '+')
            digits.remove_prefix(1);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        long n = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec == std::errc() && end == digits.data() + digits.size())
            return n;
    }
    return std::nullopt;
}

// Bytes in memory as the library's source.
struct MemorySource {
    const std::string* bytes = nullptr;
    std::size_t at = 0;

    static std::size_t read(void* buffer, std::size_t size, std::size_t count, void* stream)
    {
        auto* self = static_cast<MemorySource*>(stream);
        // Gives at most what is left, then 0 at the end, which the reader takes as the end of the
        // input.
        const std::size_t n = std::min(size * count, self->bytes->size() - self->at);
        std::memcpy(buffer, self->bytes->data() + self->at, n);
        self->at += n;
        return size ? n / size : 0;
    }
    static int error(void*) { return 0; }
};

// One file's statements into the graph, and the files it names into wanted. Reading stops at the
// first error the library reports, past the nesting limit, or when the graph is full.
class FileParse {
public:
    // Keeps references only: graph, wanted and the text behind bundleBase must outlive the object.
    FileParse(Graph& graph, std::size_t index, std::string_view bundleBase, std::deque<Wanted>& wanted)
        : graph_(graph), index_(index), bundleBase_(bundleBase), wanted_(wanted)
    {
    }
    FileParse(const FileParse&) = delete;
    FileParse& operator=(const FileParse&) = delete;
    ~FileParse() = default;

    void run(const std::string& bytes, const std::string& fileUri)
    {
        const SerdNode base = serd_node_from_string(SERD_URI, reinterpret_cast<const uint8_t*>(fileUri.c_str()));
        env_ = serd_env_new(&base);
        SerdReader* reader = serd_reader_new(SERD_TURTLE, this, nullptr, onBase, onPrefix, onStatement, onEnd);
        serd_reader_set_error_sink(reader, onError, this);
        MemorySource source{&bytes};
        SerdStatus st = serd_reader_start_source_stream(reader,
                                                        MemorySource::read,
                                                        MemorySource::error,
                                                        &source,
                                                        reinterpret_cast<const uint8_t*>(fileUri.c_str()),
                                                        4096);
        // A chunk is a statement or a directive: each takes at least a byte.
        for (std::size_t chunks = 0; st == SERD_SUCCESS && !stopped_ && chunks <= bytes.size(); ++chunks) {
            // Lists are counted per chunk, while anonDepth_ goes on across chunks because onEnd
            // brings it down.
            listsInChunk_ = 0;
            st = serd_reader_read_chunk(reader);
        }
        serd_reader_end_stream(reader);
        serd_reader_free(reader);
        serd_env_free(env_);
        env_ = nullptr;
    }

private:
    static FileParse& of(void* handle) { return *static_cast<FileParse*>(handle); }

    // Later prefixed names and relative URIs are resolved through env_, so each base and prefix
    // directive has to reach it in file order.
    static SerdStatus onBase(void* handle, const SerdNode* uri)
    {
        FileParse& self = of(handle);
        if (!self.stopped_)
            serd_env_set_base_uri(self.env_, uri);
        return SERD_SUCCESS;
    }

    static SerdStatus onPrefix(void* handle, const SerdNode* name, const SerdNode* uri)
    {
        FileParse& self = of(handle);
        if (!self.stopped_)
            serd_env_set_prefix(self.env_, name, uri);
        return SERD_SUCCESS;
    }

    static SerdStatus onError(void* handle, const SerdError*)
    {
        // The success returned does not keep the parse going: run's loop and onStatement look at
        // stopped_.
        of(handle).stopped_ = true;
        return SERD_SUCCESS;
    }

    static SerdStatus onEnd(void* handle, const SerdNode*)
    {
        FileParse& self = of(handle);
        // The test keeps the unsigned depth from wrapping if an end event comes without a counted
        // begin.
        if (self.anonDepth_ > 0)
            --self.anonDepth_;
        return SERD_SUCCESS;
    }

    static SerdStatus onStatement(void* handle, SerdStatementFlags flags, const SerdNode*, const SerdNode* subject,
                                  const SerdNode* predicate, const SerdNode* object, const SerdNode*,
                                  const SerdNode* language)
    {
        FileParse& self = of(handle);
        if (self.stopped_ || self.graph_.full)
            return SERD_FAILURE;
        // graph_ is shared by the bundle's files, so the limit holds for all of them together; the
        // statement that passes it is counted but not taken.
        if (++self.graph_.statements > kMaxLv2Statements) {
            self.graph_.full = true;
            self.stopped_ = true;
            return SERD_FAILURE;
        }
        // Each begun blank node ends with its own end event; a collection has none, so each begun in
        // this chunk counts until the chunk's end.
        self.anonDepth_ += static_cast<std::size_t>(std::popcount(flags & (SERD_ANON_S_BEGIN | SERD_ANON_O_BEGIN)));
        self.listsInChunk_ += static_cast<std::size_t>(std::popcount(flags & (SERD_LIST_S_BEGIN | SERD_LIST_O_BEGIN)));
        // A statement that begins two nodes adds two. With 3 blank nodes open and 2 lists begun in
        // the chunk, 5 is what the limit is held against.
        if (self.anonDepth_ + self.listsInChunk_ > kMaxLv2Nesting) {
            self.stopped_ = true;
            return SERD_FAILURE;
        }
        self.take(subject, predicate, object, language);
        return SERD_SUCCESS;
    }

    // The full URI of a URI or prefixed-name node, or none.
    std::optional<std::string> uriOf(const SerdNode* node) const
    {
        if (!node || (node->type != SERD_URI && node->type != SERD_CURIE))
            return std::nullopt;
        // Most nodes are prefixed names or full URIs: only a relative URI needs the library to
        // resolve it, which costs a parse and an allocation.
        if (node->type == SERD_CURIE) {
            SerdChunk prefix{}, suffix{};
            // With lv2: bound to the core namespace, lv2:Plugin gives exactly kLv2Plugin; a prefix
            // that was not declared gives none.
            if (serd_env_expand(env_, node, &prefix, &suffix) != SERD_SUCCESS)
                return std::nullopt;
            std::string uri(reinterpret_cast<const char*>(prefix.buf), prefix.len);
            uri.append(reinterpret_cast<const char*>(suffix.buf), suffix.len);
            return uri;
        }
        if (serd_uri_string_has_scheme(node->buf))
            return std::string(reinterpret_cast<const char*>(node->buf), node->n_bytes);
        SerdNode full = serd_env_expand_node(env_, node);
        if (!full.buf)
            return std::nullopt;
        std::string uri(reinterpret_cast<const char*>(full.buf), full.n_bytes);
        serd_node_free(&full);
        return uri;
    }

    // The label b1 in the file with index 2 becomes "B2:b1", so it never meets a b1 of another
    // file; the leading letters keep a blank node and a URI from sharing a key.
    std::optional<std::string> keyOf(const SerdNode* node) const
    {
        if (node && node->type == SERD_BLANK)
            return "B" + std::to_string(index_) + ":" +
                   std::string(reinterpret_cast<const char*>(node->buf), node->n_bytes);
        if (auto uri = uriOf(node))
            return "U" + *uri;
        return std::nullopt;
    }

    static std::optional<Literal> literalOf(const SerdNode* node, const SerdNode* language)
    {
        if (!node || node->type != SERD_LITERAL)
            return std::nullopt;
        return Literal{std::string(reinterpret_cast<const char*>(node->buf), node->n_bytes),
                       language && language->buf && language->n_bytes > 0};
    }

    // Sorts one statement into the graph. The predicate is looked at first, because statements
    // with an unknown one, or a seeAlso, need no subject key.
    void take(const SerdNode* subject, const SerdNode* predicate, const SerdNode* object, const SerdNode* language)
    {
        const std::optional<std::string> predicateUri = uriOf(predicate);
        if (!predicateUri)
            return;
        const Predicate p = predicateOf(*predicateUri);
        if (p == Predicate::Other)
            return;
        if (p == Predicate::SeeAlso) {
            // Any subject's: the file's own subjects may be named in another file.
            const std::optional<std::string> uri = uriOf(object);
            if (!uri)
                return;
            // A URI outside the bundle is dropped here, so it never reaches the file source.
            // Repeats are queued all the same and dropped in readBundle.
            if (auto relative = pathInside(*uri, bundleBase_))
                wanted_.push_back(Wanted{std::move(*relative), *uri});
            return;
        }
        std::optional<std::string> s = keyOf(subject);
        if (!s)
            return;
        switch (p) {
        case Predicate::Type:
            // A blank node declared as a plug-in is left out, having no URI to list it by;
            // substr(1) takes off the "U".
            if (s->front() == 'U' && uriOf(object) == kLv2Plugin)
                graph_.plugins.push_back(s->substr(1));
            break;
        case Predicate::DoapName:
        case Predicate::FoafName:
        case Predicate::MinorVersion:
        case Predicate::MicroVersion:
            // Values are kept in reading order, on which the choice of name and version in
            // pluginsOf rests.
            if (auto literal = literalOf(object, language)) {
                auto& values = p == Predicate::DoapName       ? graph_.doapNames
                               : p == Predicate::FoafName     ? graph_.foafNames
                               : p == Predicate::MinorVersion ? graph_.minorVersions
                                                              : graph_.microVersions;
                values[*s].push_back(std::move(*literal));
            }
            break;
        case Predicate::Maintainer:
        case Predicate::Project:
            // The object is stored as a key, not looked up, because its own statements may come
            // later or in another file.
            if (auto o = keyOf(object))
                (p == Predicate::Maintainer ? graph_.maintainers : graph_.projects)[*s].push_back(std::move(*o));
            break;
        default:
            break;
        }
    }

    Graph& graph_;
    std::size_t index_;
    std::string_view bundleBase_;
    std::deque<Wanted>& wanted_;
    SerdEnv* env_ = nullptr;
    bool stopped_ = false;
    std::size_t anonDepth_ = 0;
    std::size_t listsInChunk_ = 0;
};

// Null for a missing key; addNames and versionNumber accept that null as no values.
template <class T>
const T* find(const std::unordered_map<std::string, T>& map, const std::string& key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

void addOnce(std::vector<std::string>& to, const std::string& text)
{
    if (std::find(to.begin(), to.end(), text) == to.end())
        to.push_back(text);
}

void addNames(std::vector<std::string>& to, const std::vector<Literal>* names)
{
    if (names) {
        for (const Literal& n : *names)
            addOnce(to, n.text);
    }
}

// Two steps: the subject's maintainer keys, then each maintainer's FOAF names. A maintainer
// without a name adds nothing.
void addMaintainerNames(std::vector<std::string>& to, const Graph& graph, const std::string& subject)
{
    if (const auto* maintainers = find(graph.maintainers, subject)) {
        for (const std::string& m : *maintainers)
            addNames(to, find(graph.foafNames, m));
    }
}

Lv2BundleInfo pluginsOf(const Graph& graph)
{
    std::vector<std::string> uris = graph.plugins;
    // Equal URIs must stand next to each other for unique to drop them; sorting also makes the
    // result's order independent of the order of reading.
    std::sort(uris.begin(), uris.end());
    uris.erase(std::unique(uris.begin(), uris.end()), uris.end());
    Lv2BundleInfo bundle;
    for (std::string& uri : uris) {
        const std::string key = "U" + uri;
        Lv2PluginInfo plugin;
        if (const auto* names = find(graph.doapNames, key)) {
            // The first name without a language tag wins, whatever its place; if all have tags,
            // the first read is taken. front() needs no check, as take creates an entry only to
            // add to it.
            const auto untagged =
                std::find_if(names->begin(), names->end(), [](const Literal& n) { return !n.tagged; });
            plugin.name = untagged != names->end() ? untagged->text : names->front().text;
        }
        plugin.minorVersion = versionNumber(find(graph.minorVersions, key));
        plugin.microVersion = versionNumber(find(graph.microVersions, key));
        addMaintainerNames(plugin.maintainerNames, graph, key);
        if (const auto* projects = find(graph.projects, key)) {
            // A plug-in also gets its project's maintainers; names found both ways are kept once
            // by addOnce.
            for (const std::string& project : *projects) {
                addNames(plugin.projectNames, find(graph.doapNames, project));
                addMaintainerNames(plugin.maintainerNames, graph, project);
            }
        }
        plugin.uri = std::move(uri);
        bundle.plugins.push_back(std::move(plugin));
    }
    return bundle;
}

using FileSource = std::function<SmallFile(const std::string& relative, std::size_t maxBytes)>;

std::optional<Lv2BundleInfo> readBundle(std::string_view bundleBase, const FileSource& source)
{
    Graph graph;
    std::deque<Wanted> wanted{Wanted{std::string(kManifest), std::string(bundleBase) + std::string(kManifest)}};
    std::unordered_set<std::string> seen;
    std::size_t files = 0;
    std::size_t bytes = 0;
    // The limits on files and statements end the reading early, and what was gathered so far is
    // still used.
    while (!wanted.empty() && files < kMaxLv2Files && !graph.full) {
        const Wanted next = std::move(wanted.front());
        wanted.pop_front();
        // Compared by decoded path, so files that name each other are read once and the queue runs
        // dry.
        if (!seen.insert(next.relative).second)
            continue;
        // The difference cannot wrap as long as source keeps to maxBytes: each file gets at most
        // what the bundle's budget has left.
        const SmallFile file = source(next.relative, std::min(kMaxLv2FileBytes, kMaxLv2BundleBytes - bytes));
        // True only for the manifest, which is first in the queue: without it there is no bundle.
        // Another file that cannot be read is passed over, but counts towards kMaxLv2Files.
        if (files++ == 0 && file.status != SmallFile::Status::Read)
            return std::nullopt;
        if (file.status != SmallFile::Status::Read)
            continue;
        bytes += file.bytes.size();
        // files was raised above, so the manifest has index 1 and each file a number of its own
        // for its blank nodes.
        FileParse(graph, files, bundleBase, wanted).run(file.bytes, next.uri);
    }
    return pluginsOf(graph);
}

// The folder dirfd's own path, for the bundle's base: the descriptor's link in /proc, or the
// working folder's.
std::optional<std::string> folderPath(int dirfd)
{
    std::string path(PATH_MAX, '\0');
    if (dirfd == AT_FDCWD) {
        if (!::getcwd(path.data(), path.size()))
            return std::nullopt;
        path.resize(std::strlen(path.c_str()));
    } else {
        const std::string link = "/proc/self/fd/" + std::to_string(dirfd);
        const ssize_t n = ::readlink(link.c_str(), path.data(), path.size());
        // readlink neither ends the text with a NUL nor reports a cut, so a result that fills the
        // buffer is refused as possibly cut short.
        if (n <= 0 || static_cast<std::size_t>(n) >= path.size())
            return std::nullopt;
        path.resize(static_cast<std::size_t>(n));
    }
    // The link of a descriptor without a path, such as a pipe, reads as text that does not begin
    // with a slash.
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    return path;
}

}  // namespace

std::optional<Lv2BundleInfo> readLv2Bundle(int dirfd, const std::string& entry)
{
    // Held open until the function returns, so the files are read from this folder even if entry
    // is renamed.
    const UniqueFd bundle = openBeneath(dirfd, entry, O_RDONLY | O_DIRECTORY);
    if (!bundle.valid())
        return std::nullopt;
    std::optional<Lv2BundleInfo> info = readBundle(kMemoryBase, [&](const std::string& relative, std::size_t maxBytes) {
        return readSmallFileBeneath(bundle.get(), relative, maxBytes);
    });
    // The files are read below a base of their own; a plug-in named relative to it gets the bundle's
    // own URI, which is looked up only then (hardly any plug-in is named so).
    if (!info)
        return info;
    std::optional<std::string> base;
    bool moved = false;
    for (Lv2PluginInfo& plugin : info->plugins) {
        if (!plugin.uri.starts_with(kMemoryBase))
            continue;
        if (!base) {
            const std::optional<std::string> folder = folderPath(dirfd);
            if (!folder)
                break;
            base = "file://" + percentEncoded((*folder == "/" ? "" : *folder) + "/" + entry) + "/";
        }
        plugin.uri = *base + plugin.uri.substr(kMemoryBase.size());
        moved = true;
    }
    if (moved) {
        // pluginsOf sorted by the old base; the new one can change a plug-in's place among
        // absolute URIs.
        std::sort(info->plugins.begin(), info->plugins.end(), [](const Lv2PluginInfo& a, const Lv2PluginInfo& b) {
            return a.uri < b.uri;
        });
    }
    return info;
}

std::optional<Lv2BundleInfo> parseLv2Bundle(const std::map<std::string, std::string>& files)
{
    return readBundle(kMemoryBase, [&](const std::string& relative, std::size_t maxBytes) {
        SmallFile file;
        const auto it = files.find(relative);
        if (it == files.end())
            return file;
        // Keeps the budget sum in readBundle right: a text over maxBytes is reported as too large,
        // not cut.
        if (it->second.size() > maxBytes) {
            file.status = SmallFile::Status::TooLarge;
            return file;
        }
        file.status = SmallFile::Status::Read;
        file.bytes = it->second;
        return file;
    });
}

}  // namespace rq
