// The lines of a file as the lookups see them, kept between lookups: a file is read once for all
// the statements looked up in it, and again only when it changed (another program wrote it, or a
// step staged a new version of it).
#pragma once

#include <deque>
#include <filesystem>
#include <string>

namespace mw {

/// The distinct lines of the host file `file`, each once, in the order in which they first stand
/// in it (the first line that a test of its text picks is the same among them as among all the
/// lines), read now or kept from an earlier call while the file is unchanged. Null when the file
/// cannot be opened (`*opened` false) or holds too much to keep: more distinct lines than a few
/// MiB, or a line longer than a line head; it is then to be read line by line.
const std::deque<std::string>* IndexedLines(const std::filesystem::path& file, bool* opened);

}  // namespace mw
