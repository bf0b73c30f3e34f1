#include "Alert.h"

#include <QMessageBox>
#include <QPushButton>

namespace rq {

int MessageBoxAlertRunner::runModal(const Alert& alert, QWidget* parent)
{
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("alert"));
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);
    box.setIcon(alert.cautionIcon ? QMessageBox::Warning : QMessageBox::NoIcon);
    if (!alert.detailedText.isEmpty())
        box.setDetailedText(alert.detailedText);
    QList<QPushButton*> buttons;
    for (const QString& title : alert.buttons) {
        const bool cancel = title == QLatin1String("Cancel");
        QPushButton* button = box.addButton(title, cancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        button->setObjectName(QStringLiteral("alertButton") + QString::number(buttons.size()));
        if (cancel)
            box.setEscapeButton(button);
        buttons.push_back(button);
    }
    if (!buttons.isEmpty())
        box.setDefaultButton(buttons.front());
    box.exec();
    const int index = static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    // Closing the alert without a button counts as its Escape answer, or the first button's.
    if (index < 0) {
        const int escape = static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box.escapeButton())));
        return kAlertFirstButtonReturn + std::max(escape, 0);
    }
    return kAlertFirstButtonReturn + index;
}

}  // namespace rq
