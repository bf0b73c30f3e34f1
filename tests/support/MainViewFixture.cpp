/*
 * Gives main-window tests a removal that deletes straight from disk, and view services whose
 * planner, remover and sizer all work on the same folders.
 */
#include "MainViewFixture.h"

#include "ui/RemovalProgress.h"
#include "ui/toolkit/TextView.h"

namespace rq::test {

QString MainViewFixture::counter() const { return find<TextView>("productCount")->string(); }

RemovalOutcome removeForTest(const std::vector<std::string>& paths)
{
    for (const std::string& p : paths) {
        std::error_code ec;
        // With ec given, a failed deletion doesn't throw, and a path already gone is no error.
        std::filesystem::remove_all(p, ec);
    }
    return RemovalOutcome::allRemoved(paths);
}

MainViewServices viewServices(const PluginFolders& folders, PathRemover remove, std::shared_ptr<AlertRunner> alerts,
                              LogSink log, OwnRemover removeOwn)
{
    // An empty sink is replaced by one that does nothing, so the view can log without checking.
    if (!log)
        log = [](const std::string&) {};
    return {folders,
            plannerOn(folders),
            removerOn(folders, std::move(remove), std::move(removeOwn)),
            waitWithEventLoop,
            std::move(alerts),
            std::move(log),
            sizerOn(folders)};
}

std::vector<std::string> productNames(int count)
{
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    // Starting at 100 keeps text order equal to number order for up to 900 names.
    for (int i = 0; i < count; ++i)
        names.push_back("Product " + std::to_string(100 + i));
    return names;
}

}  // namespace rq::test
