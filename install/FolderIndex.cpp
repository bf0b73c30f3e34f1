/*
 * Finds a folder's bundles by CFBundleName while reading no more property lists than a question
 * needs. names_ holds the listing, facts_ what was read of its leading part, and byName_ the
 * positions of each name in ascending order, so facts_.size() is where the next read goes on. list
 * fills names_ once, readOn extends the other two with several threads, and the queries call
 * readFor or readAll before they look anything up. The members are changed without a lock, so
 * calls on one index must not overlap.
 */
#include "FolderIndex.h"

#include "ComponentRegistry.h"
#include "EntryReads.h"
#include "InfoPlist.h"
#include "PlistTexts.h"

#include <atomic>
#include <fcntl.h>
#include <memory>

namespace rq {

EntryFacts entryFacts(std::string_view data)
{
    // The values come in the order of the keys. AudioComponents is only noted as present here; its
    // codes are parsed when manufacturers asks for them.
    if (auto quick = readTopLevelTexts(data, {"CFBundleName", "CFBundleIdentifier", "AudioComponents"})) {
        EntryFacts f;
        f.name = std::move(quick->values[0].text);
        f.identifier = std::move(quick->values[1].text);
        f.manufacturersPending = quick->values[2].present;
        return f;
    }
    return entryFactsWithComponents(data);
}

EntryFacts entryFactsWithComponents(std::string_view data)
{
    EntryFacts f;
    if (const std::optional<PlistDict> dict = PlistDict::parse(data)) {
        f.name = dict->text("CFBundleName");
        f.identifier = dict->text("CFBundleIdentifier");
        for (const RegisteredComponent& c : componentsOf(*dict))
            f.manufacturers.push_back(c.description.componentManufacturer);
    }
    return f;
}

namespace {

// Done once every sought name has been met; told of each name read, on any thread.
class Sought {
public:
    // The map's values must run from 0 to size - 1, since they index met_. names_ has to stay
    // declared before the other two members, whose initialisers use its size after the move.
    explicit Sought(std::unordered_map<std::string, std::size_t> names)
        : names_(std::move(names)), met_(std::make_unique<std::atomic<bool>[]>(names_.size())), missing_(names_.size())
    {
    }
    bool operator()() const { return missing_.load() == 0; }
    void seen(const std::optional<std::string>& name)
    {
        if (!name)
            return;
        const auto it = names_.find(*name);
        // The exchange lets just one thread count a name: two bundles of the same name lower
        // missing_ once.
        if (it != names_.end() && !met_[it->second].exchange(true))
            --missing_;
    }

private:
    const std::unordered_map<std::string, std::size_t> names_;
    std::unique_ptr<std::atomic<bool>[]> met_;
    std::atomic<std::size_t> missing_;
};

// Has the shape of Sought but is never done, so readOn goes to the end of the listing.
struct Everything {
    bool operator()() const { return false; }
    void seen(const std::optional<std::string>&) {}
};

}  // namespace

FolderIndex::FolderIndex(std::filesystem::path folder) : folder_(std::move(folder)) {}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the entries are moved from, through the bindings
FolderIndex::FolderIndex(std::filesystem::path folder, std::vector<std::pair<std::string, EntryFacts>> entries)
    : folder_(std::move(folder)), listed_(true)
{
    for (auto& [name, facts] : entries) {
        // The size before the name is added is this entry's position.
        if (facts.name)
            byName_[*facts.name].push_back(names_.size());
        names_.push_back(std::move(name));
        facts_.push_back(std::move(facts));
    }
}

void FolderIndex::list()
{
    if (listed_)
        return;
    // Set before the folder is opened, so a folder that fails counts as empty and is not tried
    // again.
    listed_ = true;
    const detail::ListedFolder listing = detail::openListing(folder_);
    for (std::string name; detail::nextVisibleName(listing.dir, name);)
        names_.push_back(std::move(name));
    detail::closeListing(listing);
    // facts_ never outgrows names_, so later appends do not move the facts, and references to them
    // stay valid.
    facts_.reserve(names_.size());
}

template <class Done>
void FolderIndex::readOn(Done& done)
{
    list();
    const std::size_t from = facts_.size();
    if (from >= names_.size() || done())
        return;
    EntryReads<EntryFacts> reads;
    reads.readNamed(
        folder_,
        names_.data() + from,
        names_.size() - from,
        0,
        [&](int folderFd, EntryReads<EntryFacts>::Entry& e) {
            if (const std::optional<std::string> bytes = readInfoPlistBytes(folderFd, e.name))
                e.facts = entryFacts(*bytes);
            // This runs on the reading threads, so seen has to bear concurrent calls.
            done.seen(e.facts.name);
        },
        [&] { return done(); });
    // A folder that can no longer be opened has nothing more to find.
    const std::size_t read = reads.folderFd() < 0 ? names_.size() - from : reads.readCount();
    // Threads may finish in any order, but the entries read form an unbroken run, so they are
    // appended in listing order. With 300 names and 100 facts, reading 64 leaves 164 facts, and
    // the next call starts at position 164.
    for (std::size_t i = 0; i < read; ++i) {
        EntryFacts f = reads.folderFd() < 0 ? EntryFacts{} : std::move(reads[i].facts);
        if (f.name)
            byName_[*f.name].push_back(facts_.size());
        facts_.push_back(std::move(f));
    }
    reads_ += reads.readCount();
}

void FolderIndex::readFor(const std::vector<std::string>& names)
{
    std::unordered_map<std::string, std::size_t> unmet;
    // A repeated name is not inserted again, so the numbers stay dense: A, B, A gives A 0 and B 1.
    for (const std::string& n : names)
        if (!byName_.count(n))
            unmet.emplace(n, unmet.size());
    if (unmet.empty())
        return;
    Sought sought(std::move(unmet));
    readOn(sought);
}

void FolderIndex::readAll()
{
    Everything everything;
    readOn(everything);
}

std::optional<std::size_t> FolderIndex::firstWith(const std::string& name)
{
    readFor({name});
    const auto hit = byName_.find(name);
    // Positions are added in ascending order, so the front is the first bundle of that name in the
    // listing.
    return hit == byName_.end() ? std::nullopt : std::optional<std::size_t>(hit->second.front());
}

std::optional<std::filesystem::path> FolderIndex::find(const std::string& name)
{
    const std::optional<std::size_t> at = firstWith(name);
    return at ? std::optional<std::filesystem::path>(entry(*at)) : std::nullopt;
}

std::vector<std::size_t> FolderIndex::allWith(const std::string& name)
{
    // A further bundle of the name may stand anywhere, so the whole folder has to be read.
    readAll();
    const auto hit = byName_.find(name);
    return hit == byName_.end() ? std::vector<std::size_t>{} : hit->second;
}

std::size_t FolderIndex::size()
{
    list();
    return names_.size();
}

const std::vector<std::uint32_t>& FolderIndex::manufacturers(std::size_t at)
{
    // at is not checked: it must be a position already read, such as firstWith or allWith gives.
    EntryFacts& f = facts_[at];
    if (f.manufacturersPending) {
        ++reads_;
        if (const std::optional<std::string> bytes = readInfoPlistBytes(AT_FDCWD, entry(at).string()))
            f.manufacturers = entryFactsWithComponents(*bytes).manufacturers;
        // Cleared even when the read failed, so the property list is tried once and the codes then
        // stay empty.
        f.manufacturersPending = false;
    }
    return f.manufacturers;
}

std::optional<std::filesystem::path> searchFolder(const std::filesystem::path& folder, const std::string& name)
{
    return FolderIndex(folder).find(name);
}

}  // namespace rq
