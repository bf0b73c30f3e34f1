#include "RemoveQuorvaneViewController.h"

#include "HeldReading.h"
#include "KeyboardActions.h"
#include "RemovalProgress.h"
#include "RemovalText.h"
#include "WindowRemoval.h"
#include "install/FolderTrust.h"
#include "install/StagingFolders.h"
#include "toolkit/ButtonLook.h"
#include "toolkit/Colours.h"
#include "toolkit/FlippedFrame.h"
#include "toolkit/Fonts.h"
#include "toolkit/TextView.h"
#include "toolkit/VisibleText.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

namespace rq {
namespace {

TextView* makeText(QWidget* parent, const char* objectName, const QRectF& frame, const QFont& font,
                   const QColor& background, const QColor& text)
{
    auto* view = new TextView(parent);
    view->setObjectName(QLatin1String(objectName));
    setFrame(view, frame);
    view->setTextFont(font);
    view->setBackgroundColor(background);
    view->setTextColor(text);
    return view;
}

// The top row's frames for a view of height h: at start (h = H) and after every resize; the held
// control above it, at its right, ending where the remove button ends.
struct TopRow {
    QRectF selectAll, allProducts, version, held;
};
TopRow topRowFor(double h)
{
    return {QRectF(32, h - 53, 120, 20),
            QRectF(60, h - 54.5, 150, 20),
            QRectF(370, h - 54.5, 150, 20),
            QRectF(245, h - 30, 240, 24)};
}

// Inside the table area of a view of height h, clear of its groove.
QRectF emptyNoteFrame(double h) { return {25, 80, 460, std::max(0.0, std::floor(h) - 160)}; }

// Counts go into "%d" as signed 32-bit numbers.
QString asInt32(qint64 count) { return QString::number(static_cast<std::int32_t>(count)); }

// The same number with its thousands separated as the user's language writes them ("100,000";
// English where the locale names no language).
QString withThousands(qint64 count)
{
    const QLocale locale =
        QLocale().language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale();
    return locale.toString(static_cast<std::int32_t>(count));
}

// The counter's room: from its left edge to the remove button.
constexpr int kCounterRoom = 335 - 45;

}  // namespace

std::int64_t systemClock() { return QDateTime::currentSecsSinceEpoch(); }

RemoveQuorvane::RemoveQuorvane(Window* window, MainViewServices services)
    : QWidget(nullptr), services_(std::move(services))
{
    setObjectName(QStringLiteral("removeQuorvane"));
    rowHeight = 28;
    tableView = new ProductTable(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setAccessibleName(tr("Installed products"));
    tableView->setGeometry(0, 0, 480, 1600);
    const PluginFolders& folders = services_.folders;
    removal_ = std::make_unique<WindowRemoval>(*this, services_.remover, services_.wait, services_.log);
    productDictionary = std::make_unique<InstalledProducts>(tableView, this);
    sizing_ = new ProductSizing(*productDictionary, services_.sizer, this);
    std::string refused;
    std::size_t leftOut = 0;
    std::vector<RefusedFolder> linuxRefused;
    PopulateProductDictionary(productDictionary.get(), folders, &refused, &leftOut, {}, &linuxRefused);
    // Said once the window is up, not while it is being built.
    const auto sayOnceUp = [this](const Alert& notice) {
        QTimer::singleShot(0, this, [this, notice] { alertRunner().runModal(notice, this); });
    };
    const QString vst = QString::fromStdString(folders.vst.string());
    if (!refused.empty())
        sayOnceUp(unsafeFolderNotice(folders.vst, checkFolderTrust(folders.vst, folders.owner)));
    else if (leftOut > 0)
        sayOnceUp(leftOutNotice(vst, leftOut));
    if (!linuxRefused.empty())
        sayOnceUp(unsafeLinuxFoldersNotice(linuxRefused));
    // The notice itself can finish them: with nothing listed there is no next removal to do it.
    if (const std::size_t waiting = bundlesLeftByInterruptedRemovals(folders)) {
        QTimer::singleShot(0, this, [this, waiting] {
            if (alertRunner().runModal(interruptedRemovalNotice(waiting), this) == kAlertSecondButtonReturn)
                finishInterruptedRemoval();
        });
    }

    ourWindow = window;
    // The whole window, the remove button included, fits on the screen it opens on, however small
    // or scaled that is.
    const int room = std::max(kSmallestHeight, window->availableClientSize().height());
    minHeight = std::min(420, room);
    maxHeight = 800;
    window->setMinSize(QSize(kWidth, minHeight));
    window->setMaxSize(QSize(kWidth, maxHeight));
    const int H = std::min(std::clamp(getRequiredHeight(), minHeight, maxHeight), room);
    window->setFrame(QSize(kWidth, H));
    window->setDelegate(this, this);
    window->center();
    setFrame(this, QRectF(0, 0, kWidth, H));
    allSelected = false;

    const QFont headerFont = uiFont(Face::Bold, rowHeight / 2);
    selectAllButton = new QCheckBox(this);
    selectAllButton->setObjectName(QStringLiteral("selectAllButton"));
    const TopRow top = topRowFor(H);
    setFrame(selectAllButton, top.selectAll);
    selectAllButton->setText(QStringLiteral(" "));
    selectAllButton->setAccessibleName(tr("Select all products"));
    connect(selectAllButton, &QCheckBox::clicked, this, [this] { selectAll(); });

    allProductsHeader = makeText(this, "allProductsHeader", top.allProducts, headerFont, darkGrey(), amber());
    allProductsHeader->setString(tr("All Products"));
    allProductsHeader->setEditable(false);
    versionHeader = makeText(this, "versionHeader", top.version, headerFont, darkGrey(), amber());
    versionHeader->setString(tr("Version"));
    versionHeader->setEditable(false);

    tableContainer = new QScrollArea(this);
    tableContainer->setObjectName(QStringLiteral("tableContainer"));
    setFrame(tableContainer, QRectF(15, 70, 480, H - 140));
    tableContainer->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tableContainer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableContainer->setFrameStyle(QFrame::Box | QFrame::Sunken);  // a groove
    tableContainer->setAutoFillBackground(false);
    tableContainer->viewport()->setAutoFillBackground(false);
    tableView->setBackgroundColor(colourFrom(0, 0, 0, 1));
    tableView->setDataSource(productDictionary.get());
    tableView->setDelegate(productDictionary.get());
    tableView->setRowHeight(rowHeight);
    tableContainer->setWidgetResizable(true);
    tableContainer->setWidget(tableView);
    tableContainer->setFocusPolicy(Qt::NoFocus);  // Tab goes from the tick-all box straight to the rows
    tableContainer->verticalScrollBar()->setAccessibleName(tr("Scroll the product list"));

    productCount = makeText(
        this, "productCount", QRectF(45, 20, 400, 30), uiFont(Face::Regular, 20), darkGrey(), colourFrom(1, 1, 1, 1));
    productCount->setEditable(false);
    // Beside the remove button at any count: the font gives way before the text runs under it.
    productCount->setShrinksToWidth(kCounterRoom);
    updateProductCount();

    removeSelectedButton = new QPushButton(this);
    removeSelectedButton->setObjectName(QStringLiteral("removeSelectedButton"));
    setFrame(removeSelectedButton, QRectF(335, 20, 150, 36));
    connect(removeSelectedButton, &QPushButton::clicked, this, [this] { removeSelected(); });
    removeSelectedButton->setFlat(true);
    setCellBackground(removeSelectedButton, amber());

    // An empty list says where it looked, over the table area; it is not one of the rows. A folder that
    // is not safe to work in comes first: it is the one to mend.
    QStringList looked, unsafe;
    std::set<std::filesystem::path> refusedFolders;
    if (!refused.empty())
        refusedFolders.insert(folders.vst);
    for (const RefusedFolder& r : linuxRefused)
        refusedFolders.insert(r.folder);
    for (const std::filesystem::path& folder : refusedFolders)
        unsafe << withVisibleControls(QString::fromStdString(folder.string()));
    for (const std::filesystem::path& folder : listedFolders(folders))
        if (!refusedFolders.count(folder))
            looked << withVisibleControls(QString::fromStdString(folder.string()));
    QStringList where;
    if (!unsafe.isEmpty())
        where << tr("Not listed, because it is not safe to work in:") << unsafe;
    if (!looked.isEmpty())
        where << tr("No Quorvane plug-ins were found in:") << looked;
    whereItLooked_ = where.join(QLatin1Char('\n'));
    emptyNote_ = makeText(this,
                          "emptyNote",
                          emptyNoteFrame(H),
                          uiFont(Face::Regular, 14),
                          colourFrom(0, 0, 0, 1),
                          colourFrom(1, 1, 1, 1));
    emptyNote_->setEditable(false);

    // What earlier removals hold: read once the window is up, and shown only when anything is.
    heldButton_ = new QPushButton(this);
    heldButton_->setObjectName(QStringLiteral("heldButton"));
    setFrame(heldButton_, top.held);
    heldButton_->setFlat(true);
    heldButton_->hide();
    connect(heldButton_, &QPushButton::clicked, this, [this] { showHeldRemovals(); });
    heldReading_ =
        new HeldReading([folders = services_.folders, userHeld = services_.userHeld](
                            const std::atomic<bool>& stop) { return readHeldCatalog(folders, userHeld, true, &stop); },
                        this);
    connect(heldReading_, &HeldReading::changed, this, [this] { showHeldState(); });

    tableView->setKeyboardNeighbours(selectAllButton, removeSelectedButton);
    addKeyboardActions(this);
    tableView->reloadData();
    RemoveQuorvane::numSelectedChanged();
    showWhereItLooked();

    setParent(window->contentView());
    setFrame(this, QRectF(0, 0, kWidth, H));
    show();
}

RemoveQuorvane::~RemoveQuorvane() = default;

void RemoveQuorvane::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The sizes are worked out after the first paint, so that they never delay the start.
    if (!painted_) {
        painted_ = true;
        QTimer::singleShot(0, sizing_, &ProductSizing::sizeUnsized);
        QTimer::singleShot(0, heldReading_, &HeldReading::read);
    }
}

AlertRunner& RemoveQuorvane::alertRunner() { return services_.alerts ? *services_.alerts : dialogs_; }

int RemoveQuorvane::getRequiredHeight() const
{
    // Signed 32-bit arithmetic on the count taken modulo 2^32; unsigned here so that it wraps.
    const auto count = static_cast<std::uint32_t>(productDictionary->getProductCount());
    return static_cast<std::int32_t>(count * static_cast<std::uint32_t>(rowHeight + 2) + 145U);
}

void RemoveQuorvane::numSelectedChanged()
{
    const qint64 ticked = productDictionary->getSelectedCount();
    const qint64 total = productDictionary->getProductCount();
    if (titleLater_)
        titlePending_ = true;
    else
        retitleRemoveButton(ticked);
    removeSelectedButton->setEnabled(ticked != 0);
    allSelected = ticked == total;
    showTickAllState();
}

void RemoveQuorvane::showTickAllState()
{
    // What the box shows follows the ticks: empty with nothing to tick, partly ticked when some are.
    const qint64 ticked = productDictionary->getSelectedCount();
    const qint64 total = productDictionary->getProductCount();
    const Qt::CheckState state = total == 0 || ticked == 0 ? Qt::Unchecked
                                 : ticked == total         ? Qt::Checked
                                                           : Qt::PartiallyChecked;
    if (selectAllButton->checkState() != state)
        selectAllButton->setCheckState(state);
    selectAllButton->setEnabled(total > 0);
}

void RemoveQuorvane::retitleRemoveButton(qint64 ticked)
{
    // After the first time only the title's text changes; its colour and font stay as they are.
    const QString title = tr("Remove %1").arg(asInt32(ticked));
    if (titleStyled_)
        removeSelectedButton->setText(title);
    else
        applyStyledTitle(removeSelectedButton, {title, colourFrom(0, 0, 0, 1), uiFont(Face::Bold, 20)});
    titleStyled_ = true;
}

QString RemoveQuorvane::productCountText(qint64 count)
{
    return count > 0 ? tr("%1 Installed Products Found").arg(withThousands(count)) : tr("No Installed Products Found");
}

void RemoveQuorvane::showWhereItLooked()
{
    const bool empty = productDictionary->getProductCount() == 0;
    emptyNote_->setString(empty ? whereItLooked_ : QString());
    emptyNote_->setVisible(empty);
}

void RemoveQuorvane::updateProductCount()
{
    productCount->setString(productCountText(productDictionary->getProductCount()));
}

QSizeF RemoveQuorvane::windowWillResize(Window*, QSizeF proposed)
{
    const double h = proposed.height();
    setFrameSize(this, proposed.width(), h);
    const TopRow top = topRowFor(h);
    setFrame(selectAllButton, top.selectAll);
    setFrame(allProductsHeader, top.allProducts);
    setFrame(versionHeader, top.version);
    setFrame(heldButton_, top.held);
    // The table area keeps the height it had at start for the same window height: no jump.
    const auto t = static_cast<std::int32_t>(h - 140);
    setFrame(tableContainer, QRectF(15, 70, 480, t));
    setFrame(emptyNote_, emptyNoteFrame(h));
    return proposed;
}

}  // namespace rq
