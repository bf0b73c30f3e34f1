#include "Product.h"

#include "ProductDictionary.h"
#include "ui/ButtonLook.h"
#include "ui/Colours.h"
#include "ui/Fonts.h"
#include "ui/TextView.h"

#include <QCheckBox>

namespace rq {
namespace {

void addText(QWidget* row, const QRect& frame, const QString& text, const char* objectName)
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
}

}  // namespace

// Made inside the table it will show in: a widget made as a window and moved in later costs far
// more. Row frames use the table's top-down axis.
Product::Product(const QString& name, const QString& version, InstalledProducts* parent, std::string bundleName)
    : RowView(parent ? parent->rowHost() : nullptr),
      parent(parent),
      name(name),
      bundleName_(bundleName.empty() ? name.toStdString() : std::move(bundleName)),
      aButton(nullptr)
{
    hide();  // shown when the table places it
    resize(kWidth, kHeight);
    addText(this, QRect(45, 8, 500, 28), name, "nameText");
    addText(this, QRect(354, 8, 150, 28), version, "versionText");

    aButton = new QCheckBox(this);
    aButton->setObjectName(QStringLiteral("tickBox"));
    aButton->setGeometry(15, 5, 20, 20);
    aButton->setText(QStringLiteral("Select"));
    aButton->setAccessibleName(QStringLiteral("Select %1 for removal").arg(name));
    QObject::connect(aButton, &QCheckBox::clicked, this, [this] { select(); });
}

QWidget* Product::keyboardTarget() { return aButton; }

void Product::mouseEntered()
{
    setCellBackground(aButton, colourFrom(1, 0, 0, 1));
    applyStyledTitle(aButton, {QStringLiteral("Remove"), colourFrom(1, 1, 1, 1), uiFont(Face::Bold, 20)});
}

void Product::mouseExited()
{
    setCellBackground(aButton, amber());
    applyStyledTitle(aButton, {QStringLiteral("Remove"), colourFrom(0, 0, 0, 1), uiFont(Face::Bold, 20)});
}

void Product::select()
{
    makeSelected(isSelected ? 0 : 1);
}

void Product::makeSelected(signed char flag)
{
    isSelected = flag != 0;
    aButton->setChecked(isSelected);
    if (parent)
        parent->selectionChanged();
}

}  // namespace rq
