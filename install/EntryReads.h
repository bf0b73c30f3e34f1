#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace rq {

// How many threads read a folder's entries: a few, as the machine has them.
unsigned readingThreads();

// One folder's visible entries (names not beginning with "."), in the order the file system lists
// them, and what was read of each. The listing runs on the calling thread while up to `threads`
// threads read the entries listed so far, each taking the next unread entry in listing order, so
// the entries read are always the first ones listed. A missing or unreadable folder has no entries.
template <class Facts>
class EntryReads {
public:
    struct Entry {
        std::string name;
        Facts facts;
        std::atomic<bool> read{false};
    };

    EntryReads() = default;
    EntryReads(const EntryReads&) = delete;
    EntryReads& operator=(const EntryReads&) = delete;
    ~EntryReads() { closeFolder(); }

    // Lists folder, at most maxEntries of it (the rest are only counted), while reading the entries
    // with read(folderFd, entry) until stop() holds or all are read, and hands the calling thread
    // each entry, in listing order, as soon as it has been read: take(entry) until it answers false
    // or no read entry is left. stop is asked before each entry is taken, on every reading thread;
    // read is called on all of them.
    template <class Read, class Stop, class Take>
    void listReadAndTake(const std::filesystem::path& folder, std::size_t maxEntries, unsigned threads, Read read,
                         Stop stop, Take take)
    {
        openFolder(folder, maxEntries);
        threads = std::max(1U, threads ? threads : readingThreads());
        if (folderFd_ < 0) {
            publish(0, true);
            return;
        }
        std::vector<std::thread> helpers;
        // A small folder is read here alone: threads cost more than they save. A larger one is
        // listed and read on threads of their own while this one takes what they have read.
        if (!listSome(kEntriesPerThread)) {
            readEntries(read, stop);
        } else {
            readersLeft_.store(threads, std::memory_order_release);
            helpers.emplace_back([&] {
                listSome(SIZE_MAX);
                readEntries(read, stop);
                readerDone();
            });
            for (unsigned t = 1; t < threads; ++t)
                helpers.emplace_back([&] {
                    readEntries(read, stop);
                    readerDone();
                });
        }
        for (std::size_t i = 0; waitUntilRead(i) && take((*this)[i]); ++i) {
            // Every entry of a block taken has been read, and no thread comes back to it.
            if ((i + 1) % kBlock == 0)
                blocks_[i / kBlock].reset();
        }
        for (std::thread& t : helpers)
            t.join();
    }

    // Takes count named entries of folder, in this order, as the listing, and reads them as readOn does.
    template <class Read, class Stop>
    void readNamed(const std::filesystem::path& folder, const std::string* names, std::size_t count, unsigned threads,
                   Read read, Stop stop)
    {
        openFolder(folder, count);
        std::size_t n = 0;
        for (; folderFd_ >= 0 && n < count; ++n) {
            if (n % kBlock == 0)
                blocks_[n / kBlock] = std::make_unique<Block>();
            (*this)[n].name = names[n];
        }
        publish(n, true);
        readOn(threads, read, stop);
    }

    // Reads on from the first unread entry of a listing that has ended, as listAndRead does.
    template <class Read, class Stop>
    void readOn(unsigned threads, Read read, Stop stop)
    {
        const std::size_t unread = listed() - readCount();
        const unsigned count = static_cast<unsigned>(
            std::clamp<std::size_t>(unread / kEntriesPerThread, 1, threads ? threads : readingThreads()));
        std::vector<std::thread> helpers;
        for (unsigned t = 1; t < count; ++t)
            helpers.emplace_back([&] { readEntries(read, stop); });
        readEntries(read, stop);
        for (std::thread& t : helpers)
            t.join();
    }

    // The folder, open while this lives (negative when it could not be opened).
    int folderFd() const { return folderFd_; }
    std::size_t listed() const { return static_cast<std::size_t>(state_.load(std::memory_order_acquire) >> 1); }
    // The entries read: always the first ones listed.
    std::size_t readCount() const { return std::min(next_.load(), listed()); }
    // Visible entries past maxEntries, which were counted but not listed.
    std::size_t passedOver() const { return passedOver_; }
    Entry& operator[](std::size_t i) { return (*blocks_[i / kBlock])[i % kBlock]; }
    const Entry& operator[](std::size_t i) const { return (*blocks_[i / kBlock])[i % kBlock]; }

private:
    static constexpr std::size_t kBlock = 1024;

    // kBlock entries in memory of their own, which goes back to the system as soon as the block
    // goes: freed to the allocator, it would stay with the thread that made it.
    class Block {
    public:
        Block()
        {
            void* memory = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (memory == MAP_FAILED)
                throw std::bad_alloc();
            entries_ = static_cast<Entry*>(memory);
            for (std::size_t i = 0; i < kBlock; ++i)
                new (entries_ + i) Entry;
        }
        ~Block()
        {
            for (std::size_t i = 0; i < kBlock; ++i)
                entries_[i].~Entry();
            ::munmap(entries_, kBytes);
        }
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        Entry& operator[](std::size_t i) { return entries_[i]; }
        const Entry& operator[](std::size_t i) const { return entries_[i]; }

    private:
        static constexpr std::size_t kBytes = kBlock * sizeof(Entry);
        Entry* entries_;
    };
    static constexpr std::size_t kEntriesPerThread = 64;  // fewer are not worth a thread
    static constexpr std::size_t kMaxListed = std::size_t{1} << 24;

    void openFolder(const std::filesystem::path& folder, std::size_t maxEntries);
    void closeFolder();
    // The next visible name, or false at the end of the listing (or on an error, which ends it).
    bool nextName(std::string& name);

    // Lists up to `more` further entries; false once the listing has ended.
    bool listSome(std::size_t more)
    {
        std::size_t n = listed();
        std::string name;
        for (std::size_t added = 0; added < more; ++added) {
            if (n >= max_ || !nextName(name)) {
                if (n >= max_)
                    while (nextName(name))
                        ++passedOver_;
                publish(n, true);
                return false;
            }
            if (n % kBlock == 0)
                blocks_[n / kBlock] = std::make_unique<Block>();
            (*this)[n].name = std::move(name);
            ++n;
            if (n % kPublishEvery == 0)
                publish(n, false);
        }
        publish(n, false);
        return true;
    }

    void publish(std::size_t count, bool ended)
    {
        state_.store(static_cast<std::uint64_t>(count) << 1 | (ended ? 1 : 0), std::memory_order_release);
        state_.notify_all();
    }

    template <class Read, class Stop>
    void readEntries(Read& read, Stop& stop)
    {
        while (!stop()) {
            const std::size_t i = next_.fetch_add(1);
            std::uint64_t s = state_.load(std::memory_order_acquire);
            while (i >= (s >> 1) && !(s & 1)) {
                state_.wait(s, std::memory_order_acquire);
                s = state_.load(std::memory_order_acquire);
            }
            if (i >= (s >> 1))
                return;
            read(folderFd_, (*this)[i]);
            (*this)[i].read.store(true, std::memory_order_release);
            progress_.fetch_add(1, std::memory_order_release);
            progress_.notify_all();
        }
    }

    void readerDone()
    {
        readersLeft_.fetch_sub(1, std::memory_order_acq_rel);
        progress_.fetch_add(1, std::memory_order_release);
        progress_.notify_all();
    }

    // Whether entry i has been read, waiting while it may yet be.
    bool waitUntilRead(std::size_t i)
    {
        for (;;) {
            const std::uint64_t seen = progress_.load(std::memory_order_acquire);
            if (i < listed() && (*this)[i].read.load(std::memory_order_acquire))
                return true;
            if (readersLeft_.load(std::memory_order_acquire) == 0)
                return false;
            progress_.wait(seen, std::memory_order_acquire);
        }
    }

    static constexpr std::size_t kPublishEvery = 32;

    int folderFd_ = -1;
    void* dir_ = nullptr;
    std::size_t max_ = 0;
    std::size_t passedOver_ = 0;
    std::vector<std::unique_ptr<Block>> blocks_;  // sized once, so readers never see it move
    std::atomic<std::uint64_t> state_{0};         // entries listed, shifted; low bit: the listing has ended
    std::atomic<std::size_t> next_{0};            // the next entry to take
    std::atomic<unsigned> readersLeft_{0};        // reading threads still at work
    std::atomic<std::uint64_t> progress_{0};      // grows as entries are read and readers end
};

namespace detail {
struct ListedFolder {
    int fd = -1;
    void* dir = nullptr;
};
ListedFolder openListing(const std::filesystem::path& folder);
void closeListing(ListedFolder folder);
bool nextVisibleName(void* dir, std::string& name);
}  // namespace detail

template <class Facts>
void EntryReads<Facts>::openFolder(const std::filesystem::path& folder, std::size_t maxEntries)
{
    const detail::ListedFolder f = detail::openListing(folder);
    folderFd_ = f.fd;
    dir_ = f.dir;
    max_ = std::min(maxEntries, kMaxListed);
    blocks_.resize((max_ + kBlock - 1) / kBlock);
}

template <class Facts>
void EntryReads<Facts>::closeFolder()
{
    detail::closeListing({folderFd_, dir_});
    folderFd_ = -1;
    dir_ = nullptr;
}

template <class Facts>
bool EntryReads<Facts>::nextName(std::string& name)
{
    return detail::nextVisibleName(dir_, name);
}

}  // namespace rq
