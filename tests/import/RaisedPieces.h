#pragma once

// The little layout language the import tests write their pages in: "22^1." is "22", a raised
// "1" and "." glued to it; "cywilny^1)" is "cywilny" and the raised footnote marker "1)";
// "22^[1]." a raised "[1]", as the Journal's texts give a superscript.
// Shared by the tests that lay out words by hand and the ones that draw real PDF pages, so
// both read a fixture the same way.

#include <cctype>
#include <string>
#include <vector>

namespace raised {

struct TPiece {
    std::string Text;
    bool Raised = false;
};

inline std::vector<TPiece> Pieces(const std::string& word)
{
    std::vector<TPiece> pieces;
    std::size_t i = 0;
    while (i < word.size()) {
        if (word[i] == '^') {
            std::size_t j = ++i;
            while (j < word.size() && (std::isdigit(static_cast<unsigned char>(word[j])) ||
                                       std::islower(static_cast<unsigned char>(word[j])) || word[j] == ')' || word[j] == '*' ||
                                       word[j] == '[' || word[j] == ']'))
                ++j;
            pieces.push_back({word.substr(i, j - i), true});
            i = j;
        } else {
            std::size_t j = word.find('^', i);
            if (j == std::string::npos) j = word.size();
            pieces.push_back({word.substr(i, j - i), false});
            i = j;
        }
    }
    return pieces;
}

} // namespace raised
