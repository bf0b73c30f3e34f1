#include "Product.h"

#include "ProductDictionary.h"
#include "ui/toolkit/ButtonLook.h"
#include "ui/toolkit/Colours.h"
#include "ui/toolkit/Fonts.h"
#include "ui/toolkit/TextView.h"

#include <QCheckBox>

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

Product::~Product() { announceGone(); }

void Product::makeViews()
{
    if (aButton)
        return;
    QWidget* texts[] = {addText(this, QRect(45, 8, 500, 28), name, "nameText"),
                        addText(this, QRect(354, 8, 150, 28), version, "versionText")};
    version = QString();

    aButton = new QCheckBox(this);
    aButton->setObjectName(QStringLiteral("tickBox"));
    aButton->setGeometry(15, 5, 20, 20);
    aButton->setText(QStringLiteral("Select"));
    aButton->setAccessibleName(QStringLiteral("Select %1 for removal").arg(name));
    aButton->setChecked(isSelected);
    // The row takes the focus, not its box: a reader then hears the product, and Tab and the arrow
    // keys move through the rows by the table, which brings each row into view.
    aButton->setFocusPolicy(Qt::NoFocus);
    QObject::connect(aButton, &QCheckBox::clicked, this, [this] { select(); });
    if (isVisible()) {
        for (QWidget* w : texts)
            w->show();
        aButton->show();
    }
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
    if (!aButton)
        return version;
    const auto* text = findChild<const TextView*>(QStringLiteral("versionText"), Qt::FindDirectChildrenOnly);
    return text ? text->string() : QString();
}

void Product::mouseEntered()
{
    setCellBackground(tickBox(), colourFrom(1, 0, 0, 1));
    applyStyledTitle(aButton, {QStringLiteral("Remove"), colourFrom(1, 1, 1, 1), uiFont(Face::Bold, 20)});
}

void Product::mouseExited()
{
    setCellBackground(tickBox(), amber());
    applyStyledTitle(aButton, {QStringLiteral("Remove"), colourFrom(0, 0, 0, 1), uiFont(Face::Bold, 20)});
}

void Product::select() { makeSelected(isSelected ? 0 : 1); }

void Product::makeSelected(signed char flag)
{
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
