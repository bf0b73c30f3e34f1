#pragma once

#include <QFont>
#include <QString>

namespace rq {

enum class Face { Regular, Bold };

// The face name the layout asks for ("HelveticaNeue", "HelveticaNeue-Bold").

// The font for a face at a size in points (one point is one device-independent pixel, as on the
// platform the layout was drawn for). Where the face is missing, the closest installed family is
// used: Helvetica-like ones first, then the system's sans-serif; the choice is made once.
QFont uiFont(Face face, int points);

// The family that stands in for the layout's faces on this machine.
QString uiFontFamily();

}  // namespace rq
