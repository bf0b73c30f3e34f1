#include "RowView.h"

namespace rq {

RowView::RowView(QWidget* parent) : FilledView(parent) {}

}  // namespace rq
