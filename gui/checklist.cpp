#include "gui/checklist.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPalette>
#include <QStyle>
#include <QStyledItemDelegate>

#include "gui/text.h"
#include "windows/input.h"

namespace mw::gui {
namespace {

/// Draws a check list's lines as wide as the view, whatever the width of the line that the view
/// measures: a longer line ends in "..." in every list alike, and its tool tip shows it whole. A
/// note's glyph is as high as the text, and a line with one no higher than a line without.
class LineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem line = option;
    initStyleOption(&line, index);
    line.features &= ~QStyleOptionViewItem::HasDecoration;
    const QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    return {
        0,
        style->sizeFromContents(QStyle::CT_ItemViewItem, &line, QSize(), option.widget).height()};
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const int height = option->fontMetrics.height();
    option->decorationSize = QSize(height, height);
  }
};

}  // namespace

int CheckListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || list_ == nullptr ? 0 : WinQueryLboxCount(list_);
}

QVariant CheckListModel::data(const QModelIndex& index, int role) const {
  if (list_ == nullptr || index.row() >= WinQueryLboxCount(list_)) return {};
  if (role == Qt::DisplayRole) return ToQt(WinQueryLboxItemText(list_, index.row()));
  const ListItemState state = WinQueryCheckListItem(list_, index.row());
  switch (role) {
    case Qt::CheckStateRole:
      if (state.check == ItemCheck::kNone) return {};
      return state.check == ItemCheck::kOn ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole:
      if (!state.dimmed) return {};
      return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    // A line with a note shows a warning glyph; the pointer resting on a line shows it whole,
    // and its note's word.
    case Qt::DecorationRole:
      if (state.note.empty()) return {};
      return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    case Qt::ToolTipRole: {
      const QString text = ToQt(WinQueryLboxItemText(list_, index.row()));
      return state.note.empty() ? text : ToQt(state.note) + ": " + text;
    }
    default:
      return {};
  }
}

Qt::ItemFlags CheckListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (list_ == nullptr || index.row() >= WinQueryLboxCount(list_)) return flags;
  const ListItemState state = WinQueryCheckListItem(list_, index.row());
  if (state.check != ItemCheck::kNone && !state.readOnly) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

bool CheckListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || list_ == nullptr) return false;
  bool marked = MarkItem(list_, index.row(), value.toInt() == Qt::Checked);
  if (list_ != nullptr) emit dataChanged(index, index, {Qt::CheckStateRole});
  return marked;
}

void CheckListModel::Reset() {
  beginResetModel();
  endResetModel();
}

void CheckListModel::Forget() {
  beginResetModel();
  list_ = nullptr;
  endResetModel();
}

CheckListView::CheckListView(HWND list, QWidget* parent)
    : QListView(parent), model_(new CheckListModel(list, this)) {
  // Every line is one line high, so that the view lays out only the lines that fit.
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setModel(model_);
  setItemDelegate(new LineDelegate(this));
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this, list](const QModelIndex& current) {
            if (!refreshing_ && current.isValid() && model_->rowCount({}) > 0)
              ChooseItem(list, current.row());
          });
}

void CheckListView::Refresh(HWND list) {
  refreshing_ = true;
  model_->Reset();
  const int selection = WinQueryLboxSelectedItem(list);
  if (selection >= 0) {
    const QModelIndex current = model_->index(selection);
    selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    scrollTo(current);
  }
  refreshing_ = false;
}

}  // namespace mw::gui
