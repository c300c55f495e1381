// A check list of the window layer on the desktop: a list view that asks for the items it shows,
// so that a list of many thousand lines costs no widget per line.
#pragma once

#include <QAbstractListModel>
#include <QListView>

#include "windows/window.h"

namespace mw::gui {

/// The items of a check list as Qt asks for them: text, check mark, grey text and the note.
class CheckListModel : public QAbstractListModel {
 public:
  CheckListModel(HWND list, QObject* parent) : QAbstractListModel(parent), list_(list) {}
  int rowCount(const QModelIndex& parent) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  /// A click on an item's check mark goes to the window layer, which decides its state.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  /// The window layer's items changed: the view asks for them anew.
  void Reset();
  /// The list is gone: the model shows nothing.
  void Forget();

 private:
  HWND list_;
};

/// The list view of a check list; picking an item is selecting it in the window layer.
class CheckListView : public QListView {
 public:
  CheckListView(HWND list, QWidget* parent);
  /// Shows what the window layer holds: the items and the selection.
  void Refresh(HWND list);
  void Forget() { model_->Forget(); }

 private:
  CheckListModel* model_;
  bool refreshing_ = false;
};

}  // namespace mw::gui
