#pragma once

#include "ProductListing.h"
#include "install/RemovalReport.h"
#include "install/RemovalSummary.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <string>

namespace rq {

// The texts the command line writes for people. The words the window has for the same things
// (the confirmation's details, the report, the notices) come from the window's own texts.
struct CommandLineWords {
    Q_DECLARE_TR_FUNCTIONS(rq::CommandLine)
};

// A name, path or reason as the window shows it: bytes read as UTF-8, every character that would act
// instead of showing (a newline, a bidirectional override) written out as an escape.
QString shownText(const std::string& bytes);

// A product for --list: its name, version, formats, scope and size on one line, then each bundle
// that goes with it and each one kept, with why, a line each.
QStringList listedLines(const ProductEntry& product);

// One path as the removal settled it; earlier: left by an interrupted removal.
QString settledLine(const PathOutcome& path, bool earlier = false);
// One bundle an interrupted removal left and this one finished.
QString earlierLine(const PathOutcome& path);

// The size of some bytes on disk, as people read it; "size unknown" for none.
QString sizeText(const std::optional<std::uint64_t>& bytes);

// The formats and scope of a product, as its row shows them: "VST3 · CLAP · for you & all".
QString formatsText(const ProductEntry& product);

}  // namespace rq
