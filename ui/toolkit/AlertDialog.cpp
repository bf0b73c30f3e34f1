#include "AlertDialog.h"

#include "ScreenFit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace rq {
namespace {

QLabel* addLabel(QWidget* parent, const QString& text, const char* objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    label->setTextFormat(Qt::PlainText);  // names and paths are never markup
    label->setText(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

constexpr int kDetailLines = 12;  // shown at first; the rest scrolls, and the dialog grows

}  // namespace

AlertDialog::AlertDialog(const Alert& alert, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("alert"));
    setWindowTitle(QApplication::applicationDisplayName());
    setAccessibleName(alert.messageText);

    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    if (alert.cautionIcon) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("alertIcon"));
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
        grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    }
    QLabel* message = addLabel(this, alert.messageText, "alertMessage");
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    grid->addWidget(message, 0, 1);
    informative_ = addLabel(this, alert.informativeText, "alertInformative");
    // Wrapped text has no width of its own: give it a line of about fifty characters, as far as the
    // screen has room for one beside the icon.
    const int room = availableArea(parent).width() * 9 / 10 - 120;
    informative_->setMinimumWidth(
        std::max(120, std::min({50 * informative_->fontMetrics().averageCharWidth(), 600, room})));
    // A long text scrolls where the screen is too short for it, the buttons staying in view.
    informativeArea_ = new QScrollArea(this);
    informativeArea_->setObjectName(QStringLiteral("alertInformativeArea"));
    informativeArea_->setFrameShape(QFrame::NoFrame);
    informativeArea_->setWidgetResizable(true);
    informativeArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    informativeArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    informativeArea_->verticalScrollBar()->setAccessibleName(tr("Scroll the message"));
    informativeArea_->setFocusPolicy(Qt::NoFocus);
    informativeArea_->setAutoFillBackground(false);
    informativeArea_->viewport()->setAutoFillBackground(false);
    informativeArea_->setWidget(informative_);
    informativeArea_->setMinimumWidth(informative_->minimumWidth());
    grid->addWidget(informativeArea_, 1, 1);

    auto* row = new QHBoxLayout;
    QList<QWidget*> tabOrder;
    if (!alert.detailedText.isEmpty()) {
        details_ = new QPlainTextEdit(this);
        details_->setObjectName(QStringLiteral("alertDetails"));
        details_->setAccessibleName(tr("Details"));
        details_->setReadOnly(true);
        details_->setPlainText(alert.detailedText);
        details_->setLineWrapMode(QPlainTextEdit::NoWrap);  // one path, one line
        details_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        details_->setFocusPolicy(Qt::StrongFocus);
        details_->setTabChangesFocus(true);
        details_->horizontalScrollBar()->setAccessibleName(tr("Scroll the details sideways"));
        details_->verticalScrollBar()->setAccessibleName(tr("Scroll the details"));
        details_->hide();
        grid->addWidget(details_, 2, 0, 1, 2);
        grid->setRowStretch(2, 1);
        tabOrder << details_;

        detailsButton_ = new QPushButton(tr("Show Details..."), this);
        detailsButton_->setObjectName(QStringLiteral("alertDetailsButton"));
        connect(detailsButton_, &QPushButton::clicked, this, [this] { showDetails(details_->isHidden()); });
        row->addWidget(detailsButton_);
        tabOrder << detailsButton_;
    }
    row->addStretch(1);
    for (const QString& title : alert.buttons) {
        auto* button = new QPushButton(title, this);
        button->setObjectName(QStringLiteral("alertButton") + QString::number(buttons_.size()));
        const int index = static_cast<int>(buttons_.size());
        connect(button, &QPushButton::clicked, this, [this, index] {
            response_ = index;
            accept();
        });
        if (!escape_ && title == QLatin1String("Cancel"))
            escape_ = button;
        buttons_ << button;
        row->addWidget(button);
        tabOrder << button;
    }
    grid->addLayout(row, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);  // the icon keeps its width; the texts take the rest
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    if (!escape_ && !buttons_.isEmpty())
        escape_ = buttons_.front();
    if (escape_) {
        escape_->setDefault(true);
        escape_->setFocus(Qt::OtherFocusReason);
    }
}

int AlertDialog::response() const
{
    // Closed without a button (Escape, the window's close): the Escape answer.
    const qsizetype index = response_ >= 0 ? response_ : std::max<qsizetype>(buttons_.indexOf(escape_), 0);
    return kAlertFirstButtonReturn + static_cast<int>(index);
}

void AlertDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fitInformative();
    centreOn(this, parentWidget());
}

void AlertDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitInformative();
    // The layout grows the dialog after it is shown; it stays on the screen all the same.
    if (isVisible())
        QTimer::singleShot(0, this, [this] { keepInsideScreen(this); });
}

void AlertDialog::fitInformative()
{
    // As high as the text wants, but no higher than leaves the rest of the dialog on the screen.
    const int width = std::max(informativeArea_->viewport()->width(), informative_->minimumWidth());
    const int full = informative_->heightForWidth(width);
    const int room = availableArea(this).height() - frameMarginsOf(this).top() - frameMarginsOf(this).bottom();
    const int others = layout()->minimumSize().height() - informativeArea_->minimumHeight();
    const int least = 2 * informative_->fontMetrics().lineSpacing();
    const int height = std::min(full, std::max(least, room - others));
    informativeArea_->setVerticalScrollBarPolicy(height < full ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    informativeArea_->setFocusPolicy(height < full ? Qt::StrongFocus : Qt::NoFocus);
    if (informativeArea_->minimumHeight() != height)
        informativeArea_->setMinimumHeight(height);
}

void AlertDialog::showDetails(bool shown)
{
    details_->setVisible(shown);
    detailsButton_->setText(shown ? tr("Hide Details...") : tr("Show Details..."));
    if (!shown) {
        resize(width(), minimumSizeHint().height());
        keepInsideScreen(this);
        return;
    }
    // Wide enough for the longest line where the screen allows it, and a dozen lines high.
    const QFontMetrics metrics = details_->fontMetrics();
    int longest = 0;
    for (const QString& line : details_->toPlainText().split(QLatin1Char('\n')))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    const int chrome = 2 * details_->frameWidth() + details_->verticalScrollBar()->sizeHint().width() +
                       static_cast<int>(2 * details_->document()->documentMargin()) + metrics.averageCharWidth();
    const QSize room = availableArea(this).size().shrunkBy(frameMarginsOf(this));
    const QMargins margins = layout()->contentsMargins();
    const int wanted = longest + chrome + margins.left() + margins.right();
    const int extraHeight = kDetailLines * metrics.lineSpacing() + 2 * details_->frameWidth();
    // Never past the screen: what does not fit scrolls, both ways.
    resize(std::min(std::max(wanted, width()), room.width() * 9 / 10),
           std::min(minimumSizeHint().height() + extraHeight, room.height() * 9 / 10));
    keepInsideScreen(this);
}

}  // namespace rq
