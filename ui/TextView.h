#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace rq {

// A text area that is not editable: one string, one font, a text colour and a background colour
// (transparent by default), drawn from the top-left. Light enough to stand in thousands of rows.
class TextView : public QWidget {
    Q_OBJECT

public:
    explicit TextView(QWidget* parent = nullptr);

    void setString(const QString& text);
    QString string() const { return text_; }
    void setTextFont(const QFont& font);
    void setTextColor(const QColor& colour);
    QColor textColor() const { return textColour_; }
    void setBackgroundColor(const QColor& colour);
    QColor backgroundColor() const { return background_; }
    void setEditable(bool editable) { editable_ = editable; }
    bool isEditable() const { return editable_; }

    // Space between the frame's left edge and the text, as the platform's text views leave it.
    static constexpr int kPadding = 5;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor textColour_{Qt::black};
    QColor background_{Qt::transparent};
    bool editable_ = true;
};

}  // namespace rq
