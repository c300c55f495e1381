// The message boxes that the program's windows show.
#pragma once

#include <string_view>

#include "platform/window.h"

namespace mw {

/// An error: title "Error", the error icon and an OK button.
void ShowError(HWND owner, std::string_view text);
/// A warning: title "Warning", the warning icon and an OK button.
void ShowWarning(HWND owner, std::string_view text);
/// A question with the question icon and the buttons Yes and No, Yes the default unless
/// `noByDefault`; true for Yes.
bool AskQuestion(HWND owner, std::string_view title, std::string_view text,
                 bool noByDefault = false);

}  // namespace mw
