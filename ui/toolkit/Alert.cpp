/*
 * Shows the alert as a blocking dialog and returns its button code.
 */
#include "Alert.h"

#include "AlertDialog.h"

namespace rq {

int DialogAlertRunner::runModal(const Alert& alert, QWidget* parent)
{
    AlertDialog box(alert, parent);
    box.exec();
    return box.response();
}

}  // namespace rq
