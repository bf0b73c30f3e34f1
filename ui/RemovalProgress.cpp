#include "RemovalProgress.h"

#include <QEventLoop>
#include <QLabel>
#include <QSocketNotifier>
#include <QVBoxLayout>

namespace rq {

RemovalProgress::RemovalProgress(QWidget* parent, const RemovalPlan& plan)
    : QDialog(parent), total_(plan.paths.size())
{
    setObjectName(QStringLiteral("removalProgress"));
    setWindowTitle(QStringLiteral("Removing"));
    setWindowModality(Qt::WindowModal);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    label_ = new QLabel(QStringLiteral("Removing %1 Quorvane plug-ins…").arg(plan.products.size()), this);
    label_->setObjectName(QStringLiteral("removalProgressText"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
}

void RemovalProgress::pathSettled(const PathOutcome&)
{
    ++settled_;
    label_->setText(QStringLiteral("Removed %1 of %2 bundles").arg(settled_).arg(total_));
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
