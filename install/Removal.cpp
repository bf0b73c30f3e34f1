/*
 * Binds what each kind of removal needs into a callable, so that a caller hands over only the
 * paths and a watch, whichever rights the removal runs with.
 */
#include "Removal.h"

#include "PrivilegedRemoval.h"
#include "UserRemoval.h"

namespace rq {

PathRemover privilegedRemover(std::shared_ptr<AuthorizationBackend> backend, std::string scriptPath, LogSink log)
{
    // The shared pointer keeps backend alive as long as the remover; it must not be null.
    return [backend = std::move(backend), script = std::move(scriptPath), log = std::move(log)](
               const std::vector<std::string>& paths, const RemovalWatch& watch) {
        return removeAndReport(paths, *backend, script, log, watch);
    };
}

OwnRemover ownRemover(const PluginFolders& folders, std::string engine, LogSink log)
{
    // The engine deletes what it takes: nothing is held to join.
    return [folders, engine = std::move(engine), log = std::move(log)](
               const std::vector<std::string>& paths, const std::string&, const RemovalWatch& watch) {
        return removeAsUser(paths, folders, engine, log, watch);
    };
}

}  // namespace rq
