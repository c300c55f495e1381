#include "app/pageframework.h"
#include "pages/swap_file.h"
#include "resources/dialogs.h"

namespace mw {

const ProgramWindows ProgramParts = {
    .dialogs = FindDialogTemplate,
    .pages = {{
        {"Shell", 5, nullptr},
        {"Startup", 3, nullptr},
        {"Task Settings", 8, nullptr},
        {"Paths", 6, nullptr},
        {"System", 7, nullptr},
        {"SwapFile", 4, wpSwapFilePage},
        {"FAT Cache", 2, nullptr},
        {"HPFS Cache", 10, nullptr},
        {"DOS Settings", 9, nullptr},
        {"User Settings", 11, nullptr},
        {"About", 12, nullptr},
    }},
    .commentsDialog = nullptr,
};

}  // namespace mw
