#include "RemovalProgress.h"

#include <QEventLoop>
#include <QLabel>
#include <QSocketNotifier>
#include <QVBoxLayout>

namespace rq {

RemovalProgress::RemovalProgress(QWidget* parent, qint64 count) : QDialog(parent)
{
    setObjectName(QStringLiteral("removalProgress"));
    setWindowTitle(QStringLiteral("Removing"));
    setWindowModality(Qt::WindowModal);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* label = new QLabel(QStringLiteral("Removing %1 Quorvane plug-ins…").arg(count), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
}

bool waitWithEventLoop(int fd)
{
    QEventLoop loop;
    QSocketNotifier notifier(fd, QSocketNotifier::Read);
    bool ready = false;
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        ready = true;
        loop.quit();
    });
    // Quitting the application ends every event loop, this one too (and one begun after it at once).
    loop.exec();
    return ready;
}

}  // namespace rq
