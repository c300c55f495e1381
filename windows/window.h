// The window layer: windows, controls, messages, dialogs from templates, the notebook and message
// boxes. The program's code drives it; a front end (windows/frontend.h) shows it and feeds it
// the user's input (windows/input.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mw {

using MPARAM = std::intptr_t;
using MRESULT = std::intptr_t;
struct Window;
/// A window handle; null stands for no window, and a message sent to it goes nowhere.
using HWND = Window*;
/// A window procedure: receives the window, the message and its two parameters.
using WindowProc = MRESULT (*)(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);

/// Messages the program's windows exchange. The values are our own.
enum : unsigned {
  WM_INITDLG = 1,
  WM_COMMAND,
  WM_CONTROL,
  WM_HELP,
  WM_DESTROY,
  WM_CLOSE,
  WM_BUTTON1DOWN,
  HM_DISPLAY_HELP,
  WM_SHOW,  ///< a notebook page comes to the top, where the user sees it
};

/// Command ids of the standard buttons.
enum : int { DID_OK = 1, DID_CANCEL = 2 };
/// Notification of WM_CONTROL when a check box or radio button is clicked.
enum : int { BN_CLICKED = 1 };
/// Notifications of WM_CONTROL from a check list, with the item's index in the second parameter:
/// the user selected it, checked it or unchecked it.
enum : int { LN_SELECT = 2, LN_CHECKED, LN_UNCHECKED };
/// The id of a control that has no id of its own (labels, group boxes).
inline constexpr int kNoId = -1;

/// Packs two 16-bit values into a message parameter, the first in the low half.
constexpr MPARAM MPFROM2SHORT(int low, int high) {
  return static_cast<MPARAM>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) |
                             static_cast<std::uint32_t>(low & 0xFFFF));
}
constexpr int SHORT1FROMMP(MPARAM mp) {
  return static_cast<std::int16_t>(mp & 0xFFFF);
}
constexpr int SHORT2FROMMP(MPARAM mp) {
  return static_cast<std::int16_t>((mp >> 16) & 0xFFFF);
}

enum class WindowClass {
  Dialog,
  Entry,
  Check,
  Radio,
  Combo,
  Button,
  Static,
  GroupBox,
  Notebook,
  Icon,
  Bitmap,
  Help,
  CheckList,  ///< a list whose items may carry a check mark, shown a screenful at a time
};

/// Style bits of controls and dialogs in a template.
enum : unsigned {
  WS_DISABLED = 1u << 0,
  BS_DEFAULT = 1u << 1,  ///< the button that Enter presses
  BS_HELP = 1u << 2,     ///< a help button: sends WM_HELP instead of WM_COMMAND
  WS_GROUP = 1u << 3,    ///< first control of a group of radio buttons
  ES_READONLY = 1u << 4,
  CBS_DROPDOWN = 1u << 5,  ///< a combo box with an editable entry part
  SS_HEADING = 1u << 6,    ///< a static text shown as a page heading
  SS_BLUE = 1u << 7,       ///< a static text drawn in blue
  FCF_TITLEBAR = 1u << 8,
  FCF_SYSMENU = 1u << 9,
  FCF_MINBUTTON = 1u << 10,
  FCF_SIZEBORDER = 1u << 11,
  FCF_DLGBORDER = 1u << 12,
  SS_RIGHT = 1u << 13,      ///< a static text aligned to the right
  ES_MULTILINE = 1u << 14,  ///< an entry field of several lines, with a scroll bar
};

/// A rectangle in dialog units, x and y from the lower left corner of the parent.
struct Rect {
  int x = 0, y = 0, cx = 0, cy = 0;
};

/// One control of a dialog template.
struct ControlTemplate {
  WindowClass kind;
  int id;
  const char* text;
  Rect rect;
  unsigned style = 0;
  const char* font = "8.Helv";
};

/// A dialog as the resources describe it: frame, title, size and controls.
struct DialogTemplate {
  int id;
  const char* title;
  Rect rect;
  unsigned style;
  const char* font;
  std::span<const ControlTemplate> controls;
};

/// Finds the template of a dialog id, or null; the program's resources provide one.
using DialogLookup = const DialogTemplate* (*)(int id);

/// One page of a notebook.
struct NotebookPage {
  unsigned long id;
  std::string tabText;
  HWND window = nullptr;
};

/// The check mark of an item of a check list: none, or off or on.
enum class ItemCheck : std::uint8_t { kNone, kOff, kOn };
/// What a check list shows of an item beside its text.
struct ListItemState {
  ItemCheck check = ItemCheck::kNone;
  bool readOnly = false;  ///< the user cannot change its check mark
  bool dimmed = false;    ///< shown in grey: a line that is not a statement
  std::string note;       ///< a short word shown in a column of its own; empty: none
};

/// The items of a check list, which the list owns and asks for one at a time as a front end
/// shows them: a list of many thousand lines costs what fits on the screen.
class CheckListItems {
 public:
  virtual ~CheckListItems() = default;
  virtual int Count() = 0;
  /// The text of item `index`, from 0 to Count() - 1.
  virtual std::string Text(int index) = 0;
  /// What the list shows of item `index` beside its text.
  virtual ListItemState State(int index) = 0;
  /// Whether the items are other than what their owner last loaded, which tells whether a page
  /// shows changes without reading every item.
  virtual bool Edited() = 0;
};

/// What a window keeps of its own (a page's state, the help instance's library); the window owns
/// it and frees it when it is forgotten.
struct WindowData {
  virtual ~WindowData() = default;
};

/// A window and the state of it that the program uses.
struct Window {
  WindowClass kind;
  int id = kNoId;
  std::string text;
  std::size_t textLimit = 32;
  std::string_view typedCharacters;  ///< the only characters the user can type; empty: any
  unsigned style = 0;
  Rect rect;
  const char* font = "8.Helv";
  HWND parent = nullptr;
  HWND owner = nullptr;
  WindowProc proc = nullptr;
  bool enabled = true;
  int check = 0;
  std::vector<std::string> items;              ///< a combo box's list
  std::unique_ptr<CheckListItems> checkItems;  ///< a check list's items, or none
  int selection = -1;
  std::vector<HWND> controls;       ///< a dialog's controls in template order
  std::vector<NotebookPage> pages;  ///< a notebook's pages in order
  unsigned long topPage = 0;
  int colorIndex = 0;               ///< a notebook's page and tab background
  int tabWidth = 0, tabHeight = 0;  ///< a notebook's tab size
  const DialogTemplate* dialogTemplate = nullptr;
  bool modal = false;
  bool dismissed = false;
  MRESULT result = 0;
  std::unique_ptr<WindowData> data;  ///< the window's own data, or none
};

// Dialogs and windows.
/// Creates a dialog from its template with its controls and sends it WM_INITDLG; null when there
/// is no such template.
HWND WinLoadDlg(HWND parent, HWND owner, WindowProc proc, int dialogId, const void* createParams);
/// Runs a loaded dialog modally until WinDismissDlg and returns the result it was given.
MRESULT WinProcessDlg(HWND dialog);
/// Loads, runs and destroys a modal dialog; returns its result (DID_ERROR when it cannot load).
MRESULT WinDlgBox(HWND parent, HWND owner, WindowProc proc, int dialogId, const void* createParams);
inline constexpr MRESULT DID_ERROR = 0xFFFF;
/// Ends the modal run of a dialog with a result.
bool WinDismissDlg(HWND dialog, MRESULT result);
/// The default processing of a dialog: WM_CLOSE dismisses it; everything else answers 0.
MRESULT WinDefDlgProc(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);
/// Calls the window's procedure at once and returns its result; 0 for a null window.
MRESULT WinSendMsg(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);
/// Creates a window of the platform's own that is not part of any dialog (the help instance).
HWND WinCreatePlatformWindow(WindowClass kind, WindowProc proc);
/// Sends WM_DESTROY to the window and forgets it and its controls.
void WinDestroyWindow(HWND window);
/// Whether a handle names a window that is alive.
bool WinIsWindow(HWND window);

// Controls.
HWND WinWindowFromID(HWND dialog, int id);
int WinQueryWindowId(HWND window);
void WinSetWindowText(HWND window, std::string_view text);
std::string WinQueryWindowText(HWND window);
void WinSetDlgItemText(HWND dialog, int id, std::string_view text);
std::string WinQueryDlgItemText(HWND dialog, int id);
/// Bounds what the user can type into an entry field or a combo box's entry part.
void WinSetTextLimit(HWND dialog, int id, std::size_t limit);
/// Bounds what the user can type into an entry field to `characters` (a string that outlives the
/// field; empty: any), as a number field takes only digits; text that the program sets is kept.
void WinSetTypedCharacters(HWND dialog, int id, std::string_view characters);
void WinEnableWindow(HWND window, bool enable);
bool WinIsWindowEnabled(HWND window);
void WinEnableControl(HWND dialog, int id, bool enable);
void WinCheckButton(HWND dialog, int id, int state);
int WinQueryButtonCheckstate(HWND dialog, int id);
/// Gives the keyboard focus to `window`, a control the user is to look at next.
void WinSetFocus(HWND window);
/// The window that the program last gave the focus to, while it exists; else null.
HWND WinQueryFocus();

// Lists of combo boxes; the count, text and selection functions serve check lists too.
inline constexpr int LIT_END = -1;
inline constexpr int LIT_NONE = -1;
/// Inserts an item at an index (LIT_END: at the end) and returns its index.
int WinInsertLboxItem(HWND list, int index, std::string_view text);
void WinDeleteLboxItem(HWND list, int index);
void WinDeleteAllLboxItems(HWND list);
int WinQueryLboxCount(HWND list);
std::string WinQueryLboxItemText(HWND list, int index);
int WinQueryLboxSelectedItem(HWND list);
/// Selects an item (its text shows in a combo box's entry part), or none with LIT_NONE.
void WinSelectLboxItem(HWND list, int index);

// Check lists.
/// Gives the check list its items, which it keeps from then on.
void WinSetCheckListItems(HWND list, std::unique_ptr<CheckListItems> items);
/// The items of a check list, or null.
CheckListItems* WinQueryCheckListItems(HWND list);
/// The items of the check list changed: the front ends ask for them anew.
void WinInvalidateCheckList(HWND list);
/// The state of an item; the default state for an index that is not in the list.
ListItemState WinQueryCheckListItem(HWND list, int index);

// The notebook.
enum class PageOrder { First, Next, Last };
/// Inserts a major page after `afterPage` (or first or last) and returns its id, 0 on failure.
unsigned long BookInsertPage(HWND notebook, unsigned long afterPage, PageOrder order);
/// Attaches `window` to a page; a window on the top page hears WM_SHOW.
bool BookSetPageWindow(HWND notebook, unsigned long page, HWND window);
bool BookSetTabText(HWND notebook, unsigned long page, std::string_view text);
unsigned long BookQueryTopPage(HWND notebook);
HWND BookQueryPageWindow(HWND notebook, unsigned long page);
/// Makes `page` the top page, whose window hears WM_SHOW when it was not on top.
bool BookTurnToPage(HWND notebook, unsigned long page);
/// Colour index of the page background and of the major and minor tabs.
void BookSetColors(HWND notebook, int colorIndex);
/// Size of the major and minor tabs.
void BookSetTabDimensions(HWND notebook, int width, int height);

// Message boxes.
enum : unsigned {
  MB_OK = 1u << 0,
  MB_YESNO = 1u << 1,
  MB_ERROR = 1u << 2,
  MB_WARNING = 1u << 3,
  MB_QUERY = 1u << 4,
  MB_MOVEABLE = 1u << 5,
  MB_APPLMODAL = 1u << 6,
  MB_DEFBUTTON2 = 1u << 7,  ///< the second button (No) is the one that Enter presses
};
enum : unsigned { MBID_OK = 1, MBID_YES = 2, MBID_NO = 3 };
/// Shows a message box and returns the button that closed it.
unsigned WinMessageBox(HWND parent, HWND owner, std::string_view text, std::string_view title,
                       int id, unsigned style);

// Position and screen.
enum : int { SV_CXSCREEN = 1, SV_CYSCREEN };
int WinQuerySysValue(int index);
Rect WinQueryWindowRect(HWND window);
/// Moves a window's lower left corner; size and z-order stay.
void WinMoveWindow(HWND window, int x, int y);

/// The task-list entry of the program's main window: its title and icon.
void WinAddSwitchEntry(HWND window, std::string_view title, int iconId);

}  // namespace mw
