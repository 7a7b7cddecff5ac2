#pragma once
// What a journal entry changes, as its own amending instructions say: "W ustawie z dnia 23
// kwietnia 1964 r. – Kodeks cywilny (Dz. U. …) wprowadza się następujące zmiany:" followed by
// its points ("1) w art. 5:", "2) po art. 10 dodaje się art. 10a w brzmieniu:", "3) art. 22
// otrzymuje brzmienie:"), or one instruction in the article itself ("W ustawie … po art. 190
// dodaje się art. 190a w brzmieniu:"); a regulation's paragraphs as well ("W rozporządzeniu
// Ministra … z dnia … w sprawie … (Dz. U. …) § 2 otrzymuje brzmienie:"). What the entry quotes („…”) is the new wording, never
// an instruction. Plain C++, Windows-1250.

#include "DecodedDocument.h"

#include <string>
#include <vector>

namespace lexoria {

struct TAmendment {
    // The act as the instruction names it: the title after its dash ("Kodeks cywilny"), else
    // the act's kind, date and subject ("ustawa z dnia 20 lutego 2015 r. o wspieraniu …").
    std::string Act;
    int Code = -1;                   // its index in CodeTable, when it is one of the codes
    std::string Unit = "art.";       // what its units are: articles, or a regulation's paragraphs ("\xA7")
    std::vector<std::string> Labels; // the units changed, labels as LineLabel folds them ("5", "10a", "22^1"), once each
};

// The acts an entry changes, in the order it names them.
std::vector<TAmendment> AmendingInstructions(const TPlik& plik);

} // namespace lexoria
