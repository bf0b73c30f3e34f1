#pragma once

#include "FilledView.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace rq {

// A text area that is not editable: one string, one font, a text colour and a background colour
// (transparent by default), drawn from the top-left. Light enough to stand in thousands of rows.
class TextView : public FilledView {
    Q_OBJECT

public:
    explicit TextView(QWidget* parent = nullptr);

    // The text is also the accessible name, whose change Qt announces to assistive technology: a
    // screen reader reaches the new text at once.
    void setString(const QString& text);
    QString string() const { return text_; }
    void setTextFont(const QFont& font);
    void setTextColor(const QColor& colour);
    QColor textColor() const { return textColour_; }
    void setEditable(bool editable) { editable_ = editable; }
    // A text wider than width (from the view's left edge) is drawn in a smaller size of its font, so
    // that it fits, down to a size still readable; 0: never.
    void setShrinksToWidth(int width);
    bool isEditable() const { return editable_; }

    // On: one line, cut short with an ellipsis where it would run past the view's width, its
    // parent's edge, or under a text view laid above it; control characters and bidirectional controls written out as
    // escapes (see withVisibleControls), not obeyed. The whole text, so written, is the accessible name, and the
    // tooltip where the text is cut. Off (the default): the string is drawn as given, wrapped at the width.
    void setElidesAndShowsControls(bool on);
    bool elidesAndShowsControls() const { return elides_; }
    // The text as drawn at the current size.
    QString shownString() const;

    // Space between the frame's left edge and the text, as the platform's text views leave it.
    static constexpr int kPadding = 5;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int freeWidth() const;
    void textChanged();

    void fitFont();

    QString text_;
    QString visible_;
    QFont givenFont_;
    int shrinksTo_ = 0;  // text_ with its controls written out, when eliding
    QColor textColour_{Qt::black};
    bool editable_ = true;
    bool elides_ = false;
    mutable QString elided_;
    mutable int elidedFor_ = -1;  // the width elided_ was cut for; -1: to be cut again
};

}  // namespace rq
