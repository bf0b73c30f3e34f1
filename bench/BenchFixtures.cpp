#include "BenchFixtures.h"

#include "app/demo/BundleWriter.h"
#include "install/FolderListing.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace rq::bench {

std::vector<std::string> writeBundles(const std::filesystem::path& folder, const std::string& prefix, int count)
{
    std::vector<std::string> names;
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%05d", prefix.c_str(), i);
        writeBundle(folder / (std::string(name) + ".bundle"),
                    name,
                    "1.0." + std::to_string(i),
                    i % 3 == 0 ? PlistFormat::Binary : PlistFormat::Xml);
        names.emplace_back(name);
    }
    return names;
}

std::size_t readAllBytes(const std::vector<std::filesystem::path>& files)
{
    std::size_t total = 0;
    char buffer[16384];
    for (const auto& f : files) {
        const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            total += static_cast<std::size_t>(n);
        ::close(fd);
    }
    return total;
}

void readBytesBaseline(benchmark::State& state, const std::vector<std::filesystem::path>& files)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readAllBytes(files));
    state.counters["files"] = static_cast<double>(files.size());
}

std::vector<std::filesystem::path> plistFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& e : listVisibleEntries(folder))
        files.push_back(e / "Contents" / "Info.plist");
    return files;
}

}  // namespace rq::bench
