/*
 * Joins decoded runs into one line's text, or a whole document's into one folded buffer indexed by
 * line starts.
 */
#include "DocumentText.h"

#include "Folding.h"

namespace lexoria {

std::string LineText(const TWiersz& line)
{
    std::string text;
    for (const TTekst run : line) text.append(run.Text);
    return text;
}

TFoldedDocument::TFoldedDocument(const TPlik& plik)
{
    if (const TDecodedDocument* doc = plik.Document()) FText.reserve(doc->Text.Size() + plik.size());
    FStarts.reserve(plik.size() + 1);
    for (const TWiersz line : plik) {
        FStarts.push_back(std::uint32_t(FText.size()));
        for (const TTekst run : line) FText.append(run.Text);
        FText.push_back('\n');
    }
    // Lets LineEnd serve the last line too: "ab" and "c" give starts 0, 3, 5, so "c" ends at 4.
    FStarts.push_back(std::uint32_t(FText.size()));
    // Folding replaces bytes one for one, so the starts stay valid.
    FoldInPlace(FText);
}

} // namespace lexoria
