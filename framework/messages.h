// The message boxes that the program's windows show.
#pragma once

#include <string_view>

#include "windows/window.h"

namespace mw {

/// An error: title "Error", the error icon and an OK button.
void ShowError(HWND owner, std::string_view text);
/// A warning: title "Warning", the warning icon and an OK button.
void ShowWarning(HWND owner, std::string_view text);
/// Refuses the value that the user entered in field `field` of `page`: an error box saying
/// `text`, and the focus goes to the field.
void RefuseValue(HWND page, int field, std::string_view text);
/// How many error and warning boxes the run has shown: each says that something was not written.
unsigned long FailureBoxCount();
/// The answer that Enter gives a question: No for a question whose Yes destroys work.
enum class DefaultAnswer { Yes, No };
/// A question with the question icon and the buttons Yes and No; true for Yes.
bool AskQuestion(HWND owner, std::string_view title, std::string_view text,
                 DefaultAnswer defaultAnswer = DefaultAnswer::Yes);

}  // namespace mw
