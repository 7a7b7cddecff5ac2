#pragma once
// The trail of the reader's jumps, as a browser keeps it: every jump records where the reader
// was and where they went; back and forward walk the trail, each step remembering where the
// reader had read on to. A new jump after some steps back drops the places ahead.

#include "DocumentId.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lexoria {

// A place of reading: a document and the line at the top of its view.
struct TPlace {
    TDocumentId Document;
    std::int32_t Line = 0;
    std::string Version; // the act's version the line counts in; empty: its default one
    bool operator==(const TPlace&) const = default;
};

class THistory {
public:
    static constexpr std::size_t Limit = 100;

    // A jump from where the reader was (none: no document was open) to where they went.
    void Jump(const std::optional<TPlace>& from, const TPlace& to);
    bool CanGoBack() const { return FCurrent > 0; }
    bool CanGoForward() const { return FCurrent + 1 < FPlaces.size(); }
    // One step back or forward from the place shown now (kept for the way back); the place to
    // show, or none at the end of the trail.
    std::optional<TPlace> Back(const TPlace& here);
    std::optional<TPlace> Forward(const TPlace& here);
    const std::vector<TPlace>& Places() const { return FPlaces; }
    std::size_t Current() const { return FCurrent; }

private:
    std::vector<TPlace> FPlaces;
    std::size_t FCurrent = 0;
};

} // namespace lexoria
