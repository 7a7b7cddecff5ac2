#include "History.h"

namespace lexoria {

void THistory::Jump(const std::optional<TPlace>& from, const TPlace& to)
{
    if (!FPlaces.empty()) FPlaces.resize(FCurrent + 1);
    if (from) {
        // Where the reader had got to in the place shown; a document reached some other way
        // (the code list) is a place of its own.
        if (!FPlaces.empty() && FPlaces.back().Document == from->Document)
            FPlaces.back() = *from;
        else
            FPlaces.push_back(*from);
    }
    if (FPlaces.empty() || !(FPlaces.back() == to)) FPlaces.push_back(to);
    if (FPlaces.size() > Limit) FPlaces.erase(FPlaces.begin(), FPlaces.begin() + std::ptrdiff_t(FPlaces.size() - Limit));
    FCurrent = FPlaces.size() - 1;
}

std::optional<TPlace> THistory::Back(const TPlace& here)
{
    if (!CanGoBack()) return std::nullopt;
    FPlaces[FCurrent] = here;
    return FPlaces[--FCurrent];
}

std::optional<TPlace> THistory::Forward(const TPlace& here)
{
    if (!CanGoForward()) return std::nullopt;
    FPlaces[FCurrent] = here;
    return FPlaces[++FCurrent];
}

} // namespace lexoria
