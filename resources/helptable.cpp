#include "resources/helptable.h"

namespace mw {
namespace {

constexpr HelpTableEntry kHelpTable[] = {
    {1, 1, 1},    {2, 2, 2},    {3, 3, 3},    {4, 4, 4},    {5, 5, 5},
    {6, 6, 6},    {7, 7, 7},    {8, 8, 8},    {9, 9, 9},    {10, 10, 10},
    {11, 11, 11}, {12, 12, 12}, {15, 15, 15}, {19, 19, 19}, {20, 20, 20},
};

}  // namespace

std::span<const HelpTableEntry> HelpTable() {
  return kHelpTable;
}

}  // namespace mw
