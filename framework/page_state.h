// What a settings page keeps in its window between its messages.
#pragma once

#include "framework/control_snapshot.h"
#include "framework/loaded_statements.h"
#include "windows/window.h"

namespace mw {

/// The state of a page that binds its controls to statements.
struct StatementPageState : WindowData {
  /// The statements as Load found them, so that Save leaves alone those the user did not change.
  LoadedStatements statements;
};

/// The state of a settings page, made at its WM_INITDLG and freed with its window.
struct PageState : StatementPageState {
  /// The controls before the last optimize action, which Undo puts back.
  ControlSnapshot undo;
};

}  // namespace mw
