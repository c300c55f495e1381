#include "pages/about/about_page.h"

#include "framework/pageframework.h"
#include "pages/about/ids.h"

namespace mw {
namespace {

// The template supplies every text; the page reads and writes nothing.

constexpr CommandEntry kCommands[] = {
    {DID_OK, KeepPage},
    {DID_CANCEL, KeepPage},
};

constexpr MessageEntry kMessages[] = {
    {WM_INITDLG, DoNothing}, {WM_HELP, ShowPageHelp},
    {WM_CONTROL, DoNothing}, {WM_COMMAND, DispatchCommands<kCommands>},
    {WM_DESTROY, DoNothing},
};

}  // namespace

MRESULT wpAboutPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(kMessages, window, message, mp1, mp2);
}

}  // namespace mw
