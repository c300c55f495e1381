// The program's pictures as XPM text (a header line "WIDTH HEIGHT COLOURS 1", one line per
// colour, then one line per row of pixels), the form that Qt's QPixmap reads directly. An Icon
// or Bitmap control of a template names its picture by resource id in its text: "#1".
#pragma once

namespace mw {

/// The program's icon (pointer resource 1): a ruled notebook with a spiral binding, 32 x 32.
extern const char* const kProgramIcon[];
/// The About page's bitmap (bitmap resource 1): a sun and a breeze over green hills, 64 x 40.
extern const char* const kAboutBitmap[];

}  // namespace mw
