/*
 * Picks one font family for the whole program and builds fonts from it. The first call to
 * uiFontFamily searches the installed families and stores the result in a static, which later
 * uiFont calls reuse.
 */
#include "Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace rq {
namespace {

QString chooseFamily()
{
    const QStringList installed = QFontDatabase::families();
    for (const char* family : {"Helvetica Neue",
                               "HelveticaNeue",
                               "Helvetica",
                               "Nimbus Sans",
                               "Nimbus Sans L",
                               "Liberation Sans",
                               "Arimo",
                               "TeX Gyre Heros",
                               "FreeSans"}) {
        // List order is preference order: the first name found wins, whatever its letter case.
        if (installed.contains(QString::fromLatin1(family), Qt::CaseInsensitive))
            return QString::fromLatin1(family);
    }
    // QFontInfo gives the family actually matched, where the system font may carry only a generic
    // name.
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
}

}  // namespace

QString uiFontFamily()
{
    static const QString family = chooseFamily();  // the installed fonts do not change while running
    return family;
}

QFont uiFont(Face face, int points)
{
    QFont font(uiFontFamily());
    font.setPixelSize(points);
    font.setBold(face == Face::Bold);
    return font;
}

}  // namespace rq
