#include "DataSize.h"

#include <QCoreApplication>
#include <QLocale>

namespace rq {

QString dataSizeText(std::optional<std::uint64_t> bytes)
{
    if (!bytes)
        return QCoreApplication::translate("DataSize", "size unknown");
    // Powers of a thousand, as file managers show them.
    return QLocale().formattedDataSize(static_cast<qint64>(*bytes), 1, QLocale::DataSizeSIFormat);
}

}  // namespace rq
