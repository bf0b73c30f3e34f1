#pragma once

#include "Alert.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace rq {

// An alert as a dialog: the caution icon, the message in bold over the informative text, the details
// behind "Show Details...", and the alert's buttons left to right in the order added. "Cancel" (or
// else the first button) is the default: Return answers it until the focus moves to another button,
// and Escape answers it. Tab goes through every button and the details text in screen order. The
// details grow with the dialog and keep each line whole: one path, one line; they scroll both ways
// rather than grow past the screen. The dialog opens centred on its parent's window and stays
// inside the screen; a message too long for it scrolls. Texts are shown as written, never read as
// markup.
class AlertDialog : public QDialog {
    Q_OBJECT

public:
    AlertDialog(const Alert& alert, QWidget* parent);

    // 1000 for the first button, 1001 for the second, and so on; closed without a button, the
    // Escape answer.
    int response() const;

    QPlainTextEdit* details() const { return details_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showDetails(bool shown);
    void fitInformative();

    QList<QPushButton*> buttons_;
    QPushButton* escape_ = nullptr;
    QPushButton* detailsButton_ = nullptr;
    QPlainTextEdit* details_ = nullptr;
    QLabel* informative_ = nullptr;
    QScrollArea* informativeArea_ = nullptr;
    int response_ = -1;
};

}  // namespace rq
