#include "Translations.h"

#include "install/ResourceFolder.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace rq {

void installTranslations(QCoreApplication& app)
{
    const QLocale locale;
    auto* own = new QTranslator(&app);  // owned by the application
    if (own->load(locale,
                  QStringLiteral("remove-quorvane"),
                  QStringLiteral("_"),
                  QString::fromStdString((resourceFolder() / "translations").string())))
        QCoreApplication::installTranslator(own);
    else
        delete own;
    // Qt's own texts (a text field's menu, say), where the system has them in this language.
    auto* qt = new QTranslator(&app);
    if (qt->load(
            locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
}

}  // namespace rq
