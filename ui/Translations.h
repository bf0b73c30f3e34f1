#pragma once

class QCoreApplication;

namespace rq {

// Loads the program's translation for the user's language (its locale's UI languages, LANGUAGE
// first), and Qt's own for the texts of its standard widgets, from the data folder; English, the
// texts' own language, needs none. For the window and the command line alike; once per application.
void installTranslations(QCoreApplication& app);

}  // namespace rq
