// Any bytes as a bookmarks file: read without a crash, a damaged text giving nothing but its
// one note, and whatever was read written out and read back unchanged, nothing skipped the
// second time (BookmarksJson throws, and so aborts, on a bookmark it cannot hold).
#include "Bookmarks.h"

#include <cstdint>
#include <string>

using namespace lexoria;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TBookmarksRead read = ParseBookmarks(std::string_view(reinterpret_cast<const char*>(data), size));
    if (read.Damaged && (!read.Bookmarks.empty() || read.Notes.size() != 1)) __builtin_trap();
    const TBookmarksRead again = ParseBookmarks(BookmarksJson(read.Bookmarks));
    if (again.Damaged || !again.Notes.empty() || again.Bookmarks != read.Bookmarks) __builtin_trap();
    return 0;
}
