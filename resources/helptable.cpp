#include "resources/helptable.h"

#include "resources/ids.h"

namespace mw {
namespace {

/// Every window has the subtable and the extended help panel of its own number.
constexpr HelpTableEntry Row(int window) {
  return {window, window, window};
}

constexpr HelpTableEntry kHelpTable[] = {
    Row(ids::main_window::kDialog), Row(ids::fat_cache::kDialog), Row(ids::startup::kDialog),
    Row(ids::swap_file::kDialog),   Row(ids::shell::kDialog),     Row(ids::paths::kDialog),
    Row(ids::system_page::kDialog), Row(ids::tasking::kDialog),   Row(ids::dos_settings::kDialog),
    Row(ids::hpfs_cache::kDialog),  Row(ids::user_page::kDialog), Row(ids::about::kDialog),
    Row(ids::comments::kDialog),    Row(ids::add_path::kDialog),  Row(ids::backups::kDialog),
    Row(ids::statements::kDialog),
};

}  // namespace

std::span<const HelpTableEntry> HelpTable() {
  return kHelpTable;
}

}  // namespace mw
