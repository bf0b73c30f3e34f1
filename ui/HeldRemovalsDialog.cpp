/*
 * Shows held removals as a two-level tree, removals above their products, and turns the user's
 * ticks into a list of choices. setRemovals fills the tree from its own reversed copy, and each
 * row stores an index into that copy. chosen() follows those indexes back, so the copy and the
 * tree must always be replaced together. Every change of a tick runs ticksChanged, which allows
 * the two action buttons only while something is chosen. The buttons merely emit signals; the
 * owner does the work, brackets it with setWorking and lists the removals again.
 */
#include "HeldRemovalsDialog.h"

#include "RemovalText.h"
#include "toolkit/DataSize.h"
#include "toolkit/ScreenFit.h"
#include "toolkit/VisibleText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace rq {
namespace {

constexpr int kRemovalRole = Qt::UserRole;      // a removal's place in removals_
constexpr int kProductRole = Qt::UserRole + 1;  // a product's place in its removal

QLabel* addLabel(QWidget* parent, QVBoxLayout* layout, const char* objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    label->setTextFormat(Qt::PlainText);  // names and paths are never markup
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

// The formats a product's held bundles have, each once, as a musician calls them.
QString formatsOf(const HeldProductInfo& product)
{
    QStringList formats;
    for (const HeldBundleInfo& b : product.bundles) {
        const QString format = formatName(b.path);
        // Keeps the order in which the bundles first show each format.
        if (!formats.contains(format))
            formats << format;
    }
    return formats.join(HeldRemovalsDialog::tr(", "));
}

}  // namespace

// Builds the widgets once, with an empty list; the texts and rows that depend on removals come
// with setRemovals.
HeldRemovalsDialog::HeldRemovalsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("heldRemovals"));
    setWindowTitle(tr("Earlier Removals"));
    setAccessibleName(tr("Earlier Removals"));

    auto* layout = new QVBoxLayout(this);
    QLabel* heading = addLabel(this, layout, "heldHeading");
    heading->setText(tr("Earlier Removals"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    intro_ = addLabel(this, layout, "heldIntro");
    suggestion_ = addLabel(this, layout, "heldSuggestion");
    suggestion_->hide();

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("heldList"));
    list_->setAccessibleName(tr("Held removals"));
    list_->setColumnCount(2);
    list_->setHeaderLabels({tr("Removal"), tr("Size")});
    // The last column would otherwise take up the spare width, which is meant for the names; the
    // size column stays as wide as its contents.
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformRowHeights(true);
    list_->setMinimumSize(480, 220);
    list_->verticalScrollBar()->setAccessibleName(tr("Scroll the held removals"));
    list_->horizontalScrollBar()->setAccessibleName(tr("Scroll the held removals sideways"));
    layout->addWidget(list_, 1);
    // itemChanged comes for any change to an item, its text and font included, not just for a
    // tick; setRemovals therefore silences the list while it fills it.
    connect(list_, &QTreeWidget::itemChanged, this, [this] { ticksChanged(); });

    password_ = addLabel(this, layout, "heldPasswordNote");
    password_->setText(tr("Restoring or deleting plug-ins that were installed for everyone asks for the "
                          "administrator password; your own need none."));
    password_->hide();

    auto* row = new QHBoxLayout;
    restore_ = new QPushButton(tr("Restore"), this);
    restore_->setObjectName(QStringLiteral("restoreHeldButton"));
    restore_->setToolTip(tr("Puts the ticked plug-ins back where they were"));
    delete_ = new QPushButton(tr("Delete for Good..."), this);
    delete_->setObjectName(QStringLiteral("deleteHeldButton"));
    delete_->setToolTip(tr("Deletes the ticked plug-ins for good, freeing the room they take"));
    close_ = new QPushButton(tr("Close"), this);
    close_->setObjectName(QStringLiteral("closeHeldButton"));
    row->addWidget(restore_);
    row->addWidget(delete_);
    row->addStretch(1);
    row->addWidget(close_);
    layout->addLayout(row);
    // The signals carry nothing, so whoever receives them asks chosen() for the ticked products.
    connect(restore_, &QPushButton::clicked, this, &HeldRemovalsDialog::restoreAsked);
    connect(delete_, &QPushButton::clicked, this, &HeldRemovalsDialog::deleteAsked);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    // Return on the list does not close the dialog; Escape does.
    close_->setAutoDefault(false);
    restore_->setAutoDefault(false);
    delete_->setAutoDefault(false);
    setTabOrder(list_, restore_);
    setTabOrder(restore_, delete_);
    setTabOrder(delete_, close_);
    // Nothing is ticked yet, so both action buttons start out disabled.
    ticksChanged();
}

// Replaces the whole list. Both now and the removals' times are in seconds, and the rows are
// numbered in the reversed order kept in removals_.
void HeldRemovalsDialog::setRemovals(const std::vector<HeldRemovalInfo>& removals, std::int64_t now)
{
    // The newest first: the one most likely to be taken back.
    removals_.assign(removals.rbegin(), removals.rend());
    // Without this, each text and tick set below would run ticksChanged on a half-built tree. It
    // holds until the method returns, which is why ticksChanged is called by hand at the end.
    const QSignalBlocker quiet(list_);
    list_->clear();
    bool old = false, forEveryone = false;
    std::vector<HeldRemovalInfo> oldOnes;
    for (std::size_t i = 0; i < removals_.size(); ++i) {
        const HeldRemovalInfo& r = removals_[i];
        const bool held30 = heldLong(r, now);
        old = old || held30;
        forEveryone = forEveryone || r.holdsForEveryone();
        // Copied aside so that the suggestion can give the size of the old removals alone.
        if (held30)
            oldOnes.push_back(r);
        auto* item = new QTreeWidgetItem(list_);
        const QString when = tr("%1 (%2)").arg(heldWhenText(r.time), heldAgeText(r.time, now));
        const QString products = r.products.size() == 1 ? tr("1 product") : tr("%1 products").arg(r.products.size());
        item->setText(0, tr("%1, %2").arg(when, products));
        item->setText(1, dataSizeText(r.size));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // An index, not a pointer; it is good only as long as removals_ is not replaced.
        item->setData(0, kRemovalRole, static_cast<qulonglong>(i));
        // With ItemIsAutoTristate, ticking a removal ticks all its products, and ticking some of
        // them shows the removal as partly ticked. That is what lets chosen() look at the products
        // alone.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        item->setCheckState(0, Qt::Unchecked);
        if (held30) {
            const QString note = tr("Held for more than 30 days: if you no longer need it, delete it for good.");
            item->setToolTip(0, note);
            // Bold type says nothing to a screen reader, so the same note is given as the
            // description.
            item->setData(0, Qt::AccessibleDescriptionRole, note);
            QFont font = item->font(0);
            font.setBold(true);
            item->setFont(0, font);
        }
        if (!r.gone.empty()) {
            const QString gone = tr("Some of its plug-ins are no longer held: put back or deleted meanwhile.");
            // Added below the note on age where there is one, so that an old removal with missing
            // plug-ins keeps both.
            item->setToolTip(0, item->toolTip(0).isEmpty() ? gone : item->toolTip(0) + QLatin1Char('\n') + gone);
        }
        for (std::size_t j = 0; j < r.products.size(); ++j) {
            const HeldProductInfo& p = r.products[j];
            auto* child = new QTreeWidgetItem(item);
            // Written out for display only; chosen() takes names and paths from removals_, where
            // they are unchanged.
            const QString name = withVisibleControls(QString::fromStdString(p.name));
            child->setText(0, tr("%1 (%2)").arg(name, formatsOf(p)));
            child->setText(1, dataSizeText(p.size));
            child->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            child->setData(0, kProductRole, static_cast<qulonglong>(j));
            child->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            child->setCheckState(0, Qt::Unchecked);
            QStringList paths;
            for (const HeldBundleInfo& b : p.bundles)
                paths << withVisibleControls(QString::fromStdString(b.path));
            child->setToolTip(0, paths.join(QLatin1Char('\n')));
        }
    }
    list_->expandAll();
    // clear() left no current row, and the keyboard needs one to start from.
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));

    if (removals_.empty())
        intro_->setText(tr("Nothing is held: every earlier removal was put back or deleted for good."));
    else
        intro_->setText(tr("Removed plug-ins are held until you delete them for good, taking %1. Tick a removal, or "
                           "some of its products, to put them back where they were (Restore) or to free the room "
                           "they take (Delete for Good).")
                            .arg(dataSizeText(heldSize(removals_))));
    // Set on every call, so that the suggestion goes away again once the old removals are gone.
    suggestion_->setVisible(old);
    if (old)
        suggestion_->setText(tr("Removals held for more than 30 days are shown in bold. If you no longer need them, "
                                "deleting them for good frees %1.")
                                 .arg(dataSizeText(heldSize(oldOnes))));
    password_->setVisible(forEveryone);
    // Every row is unticked now, so this disables Restore and Delete until the user ticks
    // something.
    ticksChanged();
}

// Gathers the paths of all bundles of each ticked product. With a product of two bundles ticked
// and its neighbour of one bundle not, the choice holds the whole removal but just the two paths.
std::vector<HeldChoice> HeldRemovalsDialog::chosen() const
{
    std::vector<HeldChoice> chosen;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list_->topLevelItem(i);
        const auto r = item->data(0, kRemovalRole).toULongLong();
        if (r >= removals_.size())
            continue;
        // A full copy of the removal, so the choice stays valid when setRemovals later replaces
        // the list.
        HeldChoice choice{removals_[r], {}};
        for (int j = 0; j < item->childCount(); ++j) {
            const QTreeWidgetItem* child = item->child(j);
            const auto p = child->data(0, kProductRole).toULongLong();
            if (child->checkState(0) != Qt::Checked || p >= choice.removal.products.size())
                continue;
            for (const HeldBundleInfo& b : choice.removal.products[p].bundles)
                choice.paths.push_back(b.path);
        }
        // A removal with nothing ticked is left out, so an empty result means that there is
        // nothing to do; ticksChanged relies on this.
        if (!choice.paths.empty())
            chosen.push_back(std::move(choice));
    }
    return chosen;
}

// Switching off disables the list and all three buttons. Switching on enables them all and then
// lets ticksChanged take Restore and Delete back if nothing is ticked; the list must be enabled by
// then, because ticksChanged looks at it.
void HeldRemovalsDialog::setWorking(bool working)
{
    for (QWidget* w : std::initializer_list<QWidget*>{list_, restore_, delete_, close_})
        w->setEnabled(!working);
    if (!working)
        ticksChanged();
}

void HeldRemovalsDialog::ticksChanged()
{
    const bool any = !chosen().empty();
    // The list's state is checked too, so that a call to setRemovals during the work does not
    // bring the buttons back.
    restore_->setEnabled(any && list_->isEnabled());
    delete_->setEnabled(any && list_->isEnabled());
}

void HeldRemovalsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // On every showing the keyboard starts in the list, not on a button.
    list_->setFocus(Qt::OtherFocusReason);
    centreOn(this, parentWidget());
}

}  // namespace rq
