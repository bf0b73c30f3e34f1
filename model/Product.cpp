/*
 * Keeps one product's row in the table: its name, version, formats, size and tick box. makeViews
 * builds the child views when they are first needed, and a set aButton is the sign that they
 * exist; until then changes go into the members alone, and makeViews shows them when it runs. A
 * click goes through select to makeSelected, which sets the box, announces the change and tells
 * the parent collection. The formats badge and the size text are found again by object name, so
 * those names must stay the same wherever they are used.
 */
#include "Product.h"

#include "ProductDictionary.h"
#include "ui/toolkit/ButtonLook.h"
#include "ui/toolkit/Colours.h"
#include "ui/toolkit/DataSize.h"
#include "ui/toolkit/Fonts.h"
#include "ui/toolkit/TextView.h"

#include <QCheckBox>
#include <QStringList>
#include <algorithm>

namespace rq {
namespace {

TextView* addText(QWidget* row, const QRect& frame, const QString& text, const char* objectName)
{
    auto* view = new TextView(row);
    view->setObjectName(QLatin1String(objectName));
    view->setGeometry(frame);
    view->setElidesAndShowsControls(true);
    view->setString(text);
    view->setTextFont(uiFont(Face::Regular, 14));
    view->setTextColor(colourFrom(1, 1, 1, 1));
    view->setBackgroundColor(colourFrom(0, 0, 0, 0));
    view->setEditable(false);
    return view;
}

}  // namespace

// Made on the table's shelf: a widget made as a window and moved in later costs far more, and one
// made inside the table would take every palette, polish and focus change the table goes through.
// Row frames use the table's top-down axis.
Product::Product(const QString& name, const QString& version, InstalledProducts* parent, std::string bundleName)
    : RowView(parent ? parent->rowHost() : nullptr), parent(parent), name(name),
      bundleName_(bundleName.empty() ? name.toStdString() : std::move(bundleName)), version(version), aButton(nullptr)
{
    hide();  // shown when the table places it
    resize(kWidth, kHeight);
}

// Called here, while the row's own members still exist; in the base class's destructor they would
// already be gone.
Product::~Product() { announceGone(); }

void Product::makeViews()
{
    if (aButton)
        return;
    // Made before the badge and the size, because a later sibling lies above an earlier one where
    // their frames overlap.
    QWidget* texts[] = {addText(this, QRect(45, 8, 500, 28), name, "nameText"),
                        addText(this, QRect(354, 8, 150, 28), version, "versionText")};
    // From here on the version lives in its text view alone, and accessibleRowDescription reads it
    // there once aButton is set.
    version = QString();

    aButton = new QCheckBox(this);
    aButton->setObjectName(QStringLiteral("tickBox"));
    aButton->setGeometry(15, 5, 20, 20);
    aButton->setText(tr("Select"));
    aButton->setAccessibleName(tr("Select %1 for removal").arg(name));
    aButton->setChecked(isSelected);
    // The row takes the focus, not its box: a reader then hears the product, and Tab and the arrow
    // keys move through the rows by the table, which brings each row into view.
    aButton->setFocusPolicy(Qt::NoFocus);
    // setChecked does not emit clicked, so makeSelected can set the box without coming back here.
    // The box has already flipped itself by now, and select flips isSelected to match.
    QObject::connect(aButton, &QCheckBox::clicked, this, [this] { select(); });
    showFormats();
    showSize();
    // A child added to a row already on screen stays hidden until it is shown itself.
    if (isVisible()) {
        for (QWidget* w : texts)
            if (w)
                w->show();
        aButton->show();
    }
}

void Product::addLinuxBundle(FoundBundle bundle) { linuxBundles_.push_back(std::move(bundle)); }

void Product::keepLinuxBundles(const std::set<std::string>& listedPaths)
{
    // The badge is worked out anew from what is left, and goes away when no Linux bundle remains.
    std::erase_if(linuxBundles_, [&](const FoundBundle& b) { return !listedPaths.count(b.path); });
    if (aButton)
        showFormats();
}

void Product::addLinuxBundles(std::vector<FoundBundle> bundles)
{
    std::set<std::string> had;
    for (const FoundBundle& b : linuxBundles_)
        had.insert(b.path);
    bool added = false;
    for (FoundBundle& b : bundles) {
        // Catches both a path the row already has and one that comes twice in bundles.
        if (!had.insert(b.path).second)
            continue;
        linuxBundles_.push_back(std::move(b));
        added = true;
    }
    if (!added)
        return;
    // The old size did not count the new bundles. Its text is deleted too, since showSize does
    // nothing until setSize is called again and would leave the old figure standing.
    sizeWorkedOut_ = false;
    size_.reset();
    if (aButton) {
        showFormats();
        delete findChild<TextView*>(QStringLiteral("sizeText"), Qt::FindDirectChildrenOnly);
    }
}

void Product::setSize(std::optional<std::uint64_t> bytes)
{
    sizeWorkedOut_ = true;
    size_ = bytes;
    if (aButton)
        showSize();
}

void Product::showSize()
{
    // Not worked out yet and worked out but unknown are two states: the first shows no text, the
    // second passes an empty size_ to dataSizeText.
    if (!sizeWorkedOut_)
        return;
    // Laid above the version, which stops short of it, and ending at the rows' right edge.
    auto* text = findChild<TextView*>(QStringLiteral("sizeText"), Qt::FindDirectChildrenOnly);
    if (!text) {
        text = addText(this, QRect(0, 10, 0, 24), QString(), "sizeText");
        text->setTextFont(uiFont(Face::Regular, 11));
        text->setTextColor(colourFrom(0.68f, 0.68f, 0.68f, 1));
        if (isVisible())
            text->show();
    }
    const QString shown = dataSizeText(size_);
    text->setString(shown);
    // Measured in the text's own font, then set back from the right edge: an advance of 40 gives a
    // view of 42 plus twice the padding, beginning that far left of kSizeEnd.
    const int width = text->fontMetrics().horizontalAdvance(shown) + 2 * TextView::kPadding + 2;
    text->setGeometry(kSizeEnd - width, 10, width, 24);
}

void Product::showFormats()
{
    // Laid above the name, which stops short of it, and ending where the version column begins; rows of
    // the /Library folders alone have none.
    auto* badge = findChild<TextView*>(QStringLiteral("formatsText"), Qt::FindDirectChildrenOnly);
    const QString formats = formatsText();
    if (formats.isEmpty()) {
        // Deleting null does nothing, so this serves a row that never had a badge as well.
        delete badge;
        return;
    }
    if (!badge) {
        badge = addText(this, QRect(0, 10, 0, 24), formats, "formatsText");
        badge->setTextFont(uiFont(Face::Regular, 11));
        badge->setTextColor(colourFrom(0.68f, 0.68f, 0.68f, 1));
        if (isVisible())
            badge->show();
    }
    badge->setString(formats);
    badge->setToolTip(formatsDescription());
    const int width = badge->fontMetrics().horizontalAdvance(formats) + 2 * TextView::kPadding + 2;
    badge->setGeometry(kFormatsEnd - width, 10, width, 24);
}

namespace {

// heldBy names only the formats in this list, and formatsDescription takes the last one named, so
// every format a bundle can have must be here.
constexpr PluginFormat kShownOrder[] = {
    PluginFormat::Vst, PluginFormat::Vst3, PluginFormat::Clap, PluginFormat::Lv2, PluginFormat::Vst2};

struct Held {
    QStringList formats;
    bool user = false;
    bool system = false;
};

// An entry listed from the VST folder counts as a Vst bundle for everyone. With a Vst3 bundle of
// the user's own beside it, the result is both formats, in that order, and both user and system
// set.
Held heldBy(const std::vector<FoundBundle>& bundles, bool listedInVst)
{
    Held h;
    h.system = listedInVst;
    for (const PluginFormat f : kShownOrder) {
        const bool has =
            (f == PluginFormat::Vst && listedInVst) ||
            std::any_of(bundles.begin(), bundles.end(), [f](const FoundBundle& b) { return b.format == f; });
        if (has)
            h.formats << QString::fromUtf8(formatName(f).data(), static_cast<qsizetype>(formatName(f).size()));
    }
    for (const FoundBundle& b : bundles)
        (b.scope == Scope::User ? h.user : h.system) = true;
    return h;
}

}  // namespace

QString Product::formatsText() const
{
    if (linuxBundles_.empty())
        return {};
    const Held h = heldBy(linuxBundles_, !listedEntry_.empty());
    const QString scope = h.user && h.system ? QObject::tr("for you & all")
                          : h.user           ? QObject::tr("for you")
                                             : QObject::tr("for all");
    return h.formats.join(QStringLiteral(" · ")) + QStringLiteral(" · ") + scope;
}

QString Product::formatsDescription() const
{
    if (linuxBundles_.empty())
        return {};
    const Held h = heldBy(linuxBundles_, !listedEntry_.empty());
    // Three formats A, B and C read as "A, B and C"; one alone is taken as it is, since there
    // would be nothing to put before the "and".
    const QString formats =
        h.formats.size() == 1
            ? h.formats.front()
            : QObject::tr("%1 and %2")
                  .arg(h.formats.mid(0, h.formats.size() - 1).join(QStringLiteral(", ")), h.formats.back());
    if (h.user && h.system)
        return QObject::tr("%1, installed for you and for everyone").arg(formats);
    return h.user ? QObject::tr("%1, installed for you").arg(formats)
                  : QObject::tr("%1, installed for everyone").arg(formats);
}

QCheckBox* Product::tickBox()
{
    makeViews();
    return aButton;
}

QWidget* Product::keyboardTarget()
{
    makeViews();
    return this;
}

QString Product::accessibleRowDescription() const
{
    // The member holds the version until makeViews empties it; after that the text view does.
    QString shown = version;
    if (aButton) {
        const auto* text = findChild<const TextView*>(QStringLiteral("versionText"), Qt::FindDirectChildrenOnly);
        shown = text ? text->string() : QString();
    }
    QStringList parts;
    if (!shown.isEmpty())
        parts << shown;
    if (const QString formats = formatsDescription(); !formats.isEmpty())
        parts << formats;
    // The size is a text of the row's own, which a reader finds among its parts once it is known.
    return parts.join(QStringLiteral(", "));
}

void Product::mouseEntered()
{
    // tickBox makes the views if need be, so it must come before aButton is used on the next line.
    setCellBackground(tickBox(), colourFrom(1, 0, 0, 1));
    applyStyledTitle(aButton, {tr("Remove"), colourFrom(1, 1, 1, 1), uiFont(Face::Bold, 20)});
}

void Product::mouseExited()
{
    setCellBackground(tickBox(), amber());
    applyStyledTitle(aButton, {tr("Remove"), colourFrom(0, 0, 0, 1), uiFont(Face::Bold, 20)});
}

void Product::select() { makeSelected(isSelected ? 0 : 1); }

void Product::makeSelected(signed char flag)
{
    // The old state is kept for the parent, which is told even when nothing changed and can
    // compare the two. It is called last, when the row and its box already agree.
    const bool was = isSelected;
    isSelected = flag != 0;
    if (aButton)
        aButton->setChecked(isSelected);
    announceCheckedChanged();
    if (parent) {
        parent->tickMoved(*this, was);
        parent->selectionChanged();
    }
}

}  // namespace rq
