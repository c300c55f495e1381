// The About page: what it shows, its help, and the pictures it shows.
#include "pages/about/about_page.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "resources/dialogs.h"
#include "resources/images.h"
#include "tests/testing.h"
#include "tests/user_fixture.h"

namespace mw {
namespace {

TEST(AboutTest, ShowsTheProductNameInBlueWithItsVersionIconAndBitmap) {
  std::multiset<std::string> shown;
  for (const ControlTemplate& control : kAboutDialogTemplate.controls) {
    // Nothing on the page can be changed or is named by an id.
    EXPECT_EQ(control.id, kNoId) << control.text;
    EXPECT_TRUE(control.kind == WindowClass::Static || control.kind == WindowClass::GroupBox ||
                control.kind == WindowClass::Icon || control.kind == WindowClass::Bitmap)
        << control.text;
    if (control.kind == WindowClass::Icon) shown.insert(std::string("icon ") + control.text);
    if (control.kind == WindowClass::Bitmap) shown.insert(std::string("bitmap ") + control.text);
    if ((control.style & SS_BLUE) != 0) shown.insert(std::string("blue ") + control.text);
    if ((control.style & SS_HEADING) != 0) shown.insert(std::string("heading ") + control.text);
    if (control.kind == WindowClass::Static) shown.insert(control.text);
  }
  for (const char* expected :
       {"icon #1", "bitmap #1", "blue Marrowind", "heading Product Information", "Version 1.3"})
    EXPECT_EQ(shown.count(expected), 1u) << expected;
  EXPECT_EQ(kAboutDialogTemplate.rect.cx, 186);
  EXPECT_EQ(kAboutDialogTemplate.rect.cy, 129);
}

/// Checks that an XPM picture is whole: its header's size and colours, every row as wide as
/// the header says, and every pixel a colour that the picture defines.
void ExpectWholePicture(const char* const* xpm, int width, int height) {
  std::istringstream header(xpm[0]);
  int w = 0, h = 0, colours = 0, perPixel = 0;
  header >> w >> h >> colours >> perPixel;
  ASSERT_EQ(w, width);
  ASSERT_EQ(h, height);
  ASSERT_EQ(perPixel, 1);
  std::set<char> defined;
  for (int i = 1; i <= colours; ++i) {
    std::string colour = xpm[i];
    EXPECT_EQ(colour.substr(1, 3), " c ") << colour;
    EXPECT_TRUE(defined.insert(colour[0]).second) << colour;
  }
  for (int row = 0; row < height; ++row) {
    std::string pixels = xpm[1 + colours + row];
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width)) << "row " << row;
    for (char pixel : pixels) EXPECT_TRUE(defined.contains(pixel)) << "row " << row;
  }
}

TEST(AboutTest, PicturesAreWhole) {
  ExpectWholePicture(kProgramIcon, 32, 32);
  ExpectWholePicture(kAboutBitmap, 64, 40);
}

}  // namespace
}  // namespace mw
