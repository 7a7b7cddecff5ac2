#pragma once
// The snippets of search hits: of each hit's provision, the first line that holds a matched
// word, whole, the matched words in [ and ] (for a journal reference, the line that cites
// it, the reference in brackets); the provision's first line when nothing matches there.

#include "Index.h"
#include "Narzedzia.h"
#include "Pliki.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace lexoria {

// The journal references of a line in both dotted forms and the citations by year, each scan
// run on its own (each starts its list afresh): as the index names the references its
// citations hold.
TDziennikiUstaw ReferencesIn(std::string_view line);
// "2005.012.0345" and "2005.12.345" name the same entry: three runs of digits, a dot between,
// each written without its leading zeros; anything else (or a number too large) as it is.
std::string CanonicalReference(const std::string& name);

// The same snippets as MakeSnippets with a DocumentLoader (Index.h), made from the library's
// files in dataFolder with pliki's dictionary, at a small part of the cost. Each document is
// looked at once, its block read in place; only the lines of the hits' provisions are
// decoded (the lines before them are counted over, BlockLines.h). A document that does not
// allow that is loaded and decoded whole through pliki, as the loader would (with the same
// messages and errors). No hits, no work.
void MakeSnippets(TSearchResults& results, const TQuery& query, TPliki& pliki, const std::filesystem::path& dataFolder);

} // namespace lexoria
