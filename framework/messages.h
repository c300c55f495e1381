// The message boxes that the program's windows show.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/window.h"

namespace mw {

/// An error: title "Error", the error icon and an OK button.
void ShowError(HWND owner, std::string_view text);
/// A warning: title "Warning", the warning icon and an OK button.
void ShowWarning(HWND owner, std::string_view text);
/// How many errors and warnings this run has shown: each says that something was not written.
std::size_t FailuresShown();
/// The answer that Enter gives a question: No for a question whose Yes destroys work.
enum class DefaultAnswer { Yes, No };
/// A question with the question icon and the buttons Yes and No; true for Yes.
bool AskQuestion(HWND owner, std::string_view title, std::string_view text,
                 DefaultAnswer defaultAnswer = DefaultAnswer::Yes);

}  // namespace mw
