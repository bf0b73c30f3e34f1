/*
 * Translates removal starts to authorization statuses and back; the trip loses detail, since
 * NothingToDo becomes kSuccess, which reads back as Started.
 */
#include "Authorization.h"

namespace rq {

AuthStatus statusOf(RemovalStart::Kind kind)
{
    switch (kind) {
    case RemovalStart::Kind::Started:
    case RemovalStart::Kind::NothingToDo:
        return auth::kSuccess;
    case RemovalStart::Kind::Dismissed:
        return auth::kCanceled;
    case RemovalStart::Kind::NotAuthorized:
        return auth::kDenied;
    case RemovalStart::Kind::Unavailable:
        break;
    }
    return auth::kToolExecuteFailure;
}

RemovalStart startOf(AuthStatus status, std::string problem)
{
    if (status == auth::kSuccess)
        return {RemovalStart::Kind::Started, {}};
    if (status == auth::kCanceled)
        return {RemovalStart::Kind::Dismissed, {}};
    if (status == auth::kDenied)
        return {RemovalStart::Kind::NotAuthorized, std::move(problem)};
    // Every status not matched above, kInternal for example, ends here and keeps its problem text.
    return {RemovalStart::Kind::Unavailable, std::move(problem)};
}

}  // namespace rq
