#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace rq {

// A modal alert: buttons in the order added, the first the default; a button titled "Cancel" also
// answers Escape. The response is 1000 for the first button, 1001 for the second, and so on.
// detailedText, when set, is offered behind a button of the alert's own.
struct Alert {
    QString messageText;
    QString informativeText;
    QStringList buttons;
    bool cautionIcon = false;
    QString detailedText;
};

inline constexpr int kAlertFirstButtonReturn = 1000;
inline constexpr int kAlertSecondButtonReturn = 1001;

// Runs alerts; tests answer them through a runner of their own.
class AlertRunner {
public:
    virtual ~AlertRunner() = default;
    virtual int runModal(const Alert& alert, QWidget* parent) = 0;
};

// The real runner: an AlertDialog in a nested event loop.
class DialogAlertRunner : public AlertRunner {
public:
    int runModal(const Alert& alert, QWidget* parent) override;
};

}  // namespace rq
