#pragma once

#include "ProductListing.h"
#include "install/Catalog.h"
#include "install/RemovalReport.h"
#include "install/RemovalSummary.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <string>

namespace rq::json {

// The pieces of the command line's JSON documents, as resources/remove-quorvane.schema.json writes
// them down. Text that comes from the disk (names, paths) is the bytes read as UTF-8; where they are
// not UTF-8, KEYBytes carries the exact bytes in hexadecimal beside KEY.

void putText(QJsonObject& object, const QString& key, const std::string& bytes);
// why: the cause in the window's words; cause: its fields, as the engine reports them (none when empty).
void putCause(QJsonObject& object, const Cause& cause, bool earlier);

QJsonObject product(const ProductEntry& product);
QJsonArray products(const std::vector<ProductEntry>& entries);
QJsonArray refusedFolders(const Catalog& catalog, const PluginFolders& folders);
QJsonObject start(const RemovalStart& start);
// product: the name of the product the path is of, when known.
QJsonObject path(const PathOutcome& path, const std::string* product, bool earlier = false);
QJsonObject remaining(const Remaining& remaining);
QJsonObject error(const char* kind, const QString& message);

// A whole document: the command it answers, its exit status, and the rest of object.
QByteArray document(const char* command, int exitStatus, QJsonObject object);

}  // namespace rq::json
