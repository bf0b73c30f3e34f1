/*
 * Shows how far a removal, a restore or a deletion for good has come, bundle by bundle. The
 * constructor maps each path to its product and counts each product's bundles, then leaves the bar
 * waiting. began switches to real counts, and pathSettled moves them on with each result. Attempts
 * to close are answered with a note, since closing would not stop the work. waitWithEventLoop
 * stands apart: it holds its caller until a descriptor can be read, while the window's events are
 * still handled.
 */
#include "RemovalProgress.h"

#include "toolkit/ScreenFit.h"
#include "toolkit/VisibleText.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QSocketNotifier>
#include <QVBoxLayout>

namespace rq {
namespace {

QLabel* addLabel(QWidget* parent, QVBoxLayout* layout, const char* objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    // Names are shown as they are written; the label would otherwise take text that looks like
    // markup for rich text.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    return label;
}

}  // namespace

RemovalProgress::RemovalProgress(QWidget* parent, const RemovalPlan& plan, Work work)
    : QDialog(parent), plan_(plan), work_(work)
{
    setObjectName(QStringLiteral("removalProgress"));
    const QString title = work == Work::Restore      ? tr("Restoring")
                          : work == Work::DeleteHeld ? tr("Deleting for good")
                                                     : tr("Removing");
    setWindowTitle(title);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    // The maps keep the addresses of products in the plan passed in, so those products must stay
    // where they are for as long as this dialog looks them up.
    for (const ProductPlan& product : plan.products)
        for (const std::string& path : product.allPaths())
            productOf_.emplace(path, &product);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    count_ = addLabel(this, layout, "removalProgressText");
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("removalProgressBar"));
    bar_->setAccessibleName(title);
    bar_->setRange(0, static_cast<int>(plan.bundleCount()));
    bar_->setTextVisible(false);
    bar_->setMinimumWidth(360);
    layout->addWidget(bar_);
    product_ = addLabel(this, layout, "removalProgressProduct");
    product_->setAccessibleDescription(work == Work::Restore      ? tr("The product being put back")
                                       : work == Work::DeleteHeld ? tr("The product being deleted for good")
                                                                  : tr("The product being removed"));
    note_ = addLabel(this, layout, "removalProgressNote");
    note_->setWordWrap(true);
    note_->hide();

    products_ = addLabel(this, layout, "removalProgressProducts");
    for (const ProductPlan& product : plan.products) {
        // A product without bundles is left out: none of its paths would ever settle, and the
        // count of products done could not reach the total.
        if (const std::size_t bundles = product.paths.size() + product.userPaths.size())
            unsettledOf_.emplace(&product, bundles);
    }

    // Nothing is removed before the password is given: the bar waits, and says so.
    count_->setText(tr("Waiting for authorization..."));
    // A range of 0 to 0 makes the bar show activity without a measure; began gives it the real
    // range.
    bar_->setRange(0, 0);
    products_->hide();
}

void RemovalProgress::began()
{
    began_ = true;
    // Finishing an interrupted removal comes with an empty plan. There is nothing to count, so the
    // bar keeps its waiting look and the products line stays hidden.
    if (plan_.empty()) {
        count_->setText(tr("Finishing the interrupted removal..."));
        return;
    }
    bar_->setRange(0, static_cast<int>(plan_.bundleCount()));
    bar_->setValue(0);
    showCounts();
    products_->show();
    // Relies on a plan that is not empty having a path in one of the two lists, as front() needs
    // an element.
    showProductOf(plan_.paths.empty() ? plan_.userPaths.front() : plan_.paths.front());
    adjustSize();
}

void RemovalProgress::showCounts()
{
    const QString counted = work_ == Work::Restore      ? tr("Put back %1 of %2 bundles")
                            : work_ == Work::DeleteHeld ? tr("Deleted %1 of %2 bundles")
                                                        : tr("Removed %1 of %2 bundles");
    count_->setText(counted.arg(settled_).arg(plan_.bundleCount()));
    products_->setText(tr("%1 of %2 products done").arg(productsDone_).arg(unsettledOf_.size()));
}

void RemovalProgress::pathSettled(const PathOutcome& settled)
{
    // A result may arrive before began was called; the bar would then still lack its range.
    if (!began_)
        began();
    ++settled_;
    const auto product = productOf_.find(settled.path);
    if (product != productOf_.end()) {
        const auto left = unsettledOf_.find(product->second);
        // A product is done when its last bundle settles: with two bundles the count goes 2, 1, 0
        // and productsDone_ rises at the second. The test for more than 0 keeps a further report
        // from counting the product twice.
        if (left != unsettledOf_.end() && left->second > 0 && --left->second == 0)
            ++productsDone_;
    }
    showCounts();
    // Capped, because results beyond the plan's count would give a value outside the bar's range,
    // which QProgressBar ignores.
    bar_->setValue(static_cast<int>(std::min(settled_, plan_.bundleCount())));
    showProductOf(settled.path);
}

void RemovalProgress::showProductOf(const std::string& path)
{
    // Paths settle several at a time, in no set order: the product named is that of the path just settled.
    const auto it = productOf_.find(path);
    // A path that belongs to no product of the plan clears the name.
    const QString name =
        it == productOf_.end() ? QString() : withVisibleControls(QString::fromStdString(it->second->name));
    // A long name is cut to the dialog's width; the reader and the tooltip have it whole.
    const QString shown = product_->fontMetrics().elidedText(name, Qt::ElideRight, bar_->minimumWidth());
    if (product_->text() != shown) {
        product_->setText(shown);
        product_->setAccessibleName(name);
        product_->setToolTip(shown == name ? QString() : name);
    }
}

void RemovalProgress::sayItGoesOn(bool windowCloses)
{
    // Once the window is due to close it stays so: a later call with false keeps the second
    // sentence in the note.
    windowCloses_ = windowCloses_ || windowCloses;
    QString note = work_ == Work::Restore      ? tr("The restore goes on to its end; it cannot be stopped.")
                   : work_ == Work::DeleteHeld ? tr("The deletion goes on to its end; it cannot be stopped.")
                                               : tr("The removal goes on to its end; it cannot be stopped.");
    if (windowCloses_)
        note += QLatin1Char(' ') + tr("The window closes once it is over.");
    note_->setText(note);
    note_->show();
    // The note makes the dialog taller, which could push it past the screen's edge, so it is
    // resized first and then moved back inside.
    adjustSize();
    keepInsideScreen(this);
}

void RemovalProgress::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOn(this, parentWidget());
}

void RemovalProgress::closeEvent(QCloseEvent* event)
{
    // Refused even without a close button, as a window manager can still ask. The false says that
    // only this dialog was asked to close, not the window behind it.
    event->ignore();
    sayItGoesOn(false);
}

// Returns false when the loop ended before fd could be read, as on quitting; the caller must not
// take that for data. The descriptor is neither read nor closed here.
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
