#pragma once

#include <QString>

namespace rq {

// The text with every character that would act instead of showing written out as an escape
// (\u202E, \u0009; \U0001XXXX beyond the first plane): control characters, line and paragraph
// separators, and format characters such as the bidirectional overrides, embeddings, isolates and
// marks. The joiners that real scripts and emoji need are kept.
QString withVisibleControls(const QString& text);

}  // namespace rq
