// Helpers of the page tests: a notebook that holds one page, and the sample boot drive.
#pragma once

#include <filesystem>

#include "tests/testing.h"

namespace mw::testing {

/// The program's windows with `page` as the only page of the notebook.
inline ProgramWindows OnlyPage(PageIndex page) {
  ProgramWindows windows = ProgramParts;
  for (std::size_t other = 0; other < kPageCount; ++other)
    if (other != page) windows.pages[other].proc = nullptr;
  return windows;
}

/// Copies the sample boot drive of examples/ into `drive`.
inline void CopySampleBootDrive(const TempFolder& drive) {
  std::filesystem::copy(
      MW_SOURCE_DIR "/examples", drive.path(),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

/// The content of a file of the sample boot drive.
inline std::string SampleFile(const std::string& name) {
  return ReadFile(std::filesystem::path(MW_SOURCE_DIR) / "examples" / name);
}

}  // namespace mw::testing
