// Writes starting inputs for the fuzz targets: real dictionaries, volumes and names, so
// that fuzzing begins from files that reach deep into the readers.
#include "LibraryWriter.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

using namespace lexoria;
namespace fs = std::filesystem;

namespace {

// Missing parent folders are made on the way, so seeds can be written in any order into a fresh
// output folder. Opening the stream truncates, so a second run replaces files of the same name;
// nothing here deletes others.
void Put(const fs::path& p, const Bytes& b)
{
    fs::create_directories(p.parent_path());
    // Binary mode keeps a 0x0A byte from being widened on platforms that translate line ends. The
    // stream is a temporary, so the file is closed by the end of this statement.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Writes the whole length of the string, embedded NUL bytes included, which the pack and index
// seeds depend on.
void Put(const fs::path& p, const std::string& s)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << s;
}

// One encoded document block. The callers pass 0 to 2: the number goes to the builder, and any
// above 0 also adds two body lines, so variant 0 is the shortest.
Bytes Block(int variant)
{
    BlockBuilder b(variant % 3);
    b.BeginLine(19);
    // The word numbers used in this block run from 1 to 40, within the 41 words of the dictionary
    // that fuzz_volume.cpp writes, so the unmutated block asks for no word beyond it.
    b.Word(40);
    b.Word(3);
    b.EndLine();
    b.BeginLine(2);
    b.Word(1);
    b.Mark(13);
    b.Word(2);
    b.Mark(7);
    b.Word(3);
    b.Marker();
    b.Word(4);
    b.Mark(8);
    b.Mark(11);
    b.Word(5);
    b.Mark(13);
    b.Marker();
    b.EndLine();
    if (variant > 0) {
        b.BeginLine(3);
        b.Word(6);
        b.Mark(7);
        b.EndLine();
        // The one body line begun without an argument; it appears only in variants 1 and 2.
        b.BeginLine();
        b.Word(7);
        b.Mark(39);
        b.EndLine();
    }
    // Two equal footnotes, as many as there are Marker calls in the body. Each has a first line
    // and a continuation line, so both ways of beginning a footnote line are used.
    for (int f = 0; f < 2; ++f) {
        b.BeginFootnote();
        b.Word(8);
        b.Mark(13);
        b.Word(9);
        b.EndLine();
        b.BeginFootnoteLine();
        b.Word(10);
        b.Mark(11);
        b.EndLine();
    }
    return WriteBlock(b.Finish());
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path out = argc > 1 ? argv[1] : "seeds";
    // The words are single-byte Windows-1250: \xB3 is the small l with stroke and \xA3 the
    // capital, so the second and fourth words differ only in case.
    Put(out / "fuzz_dictionary" / "small", WriteDictionary({"Art", "Rozdzia\xB3", "", "ROZDZIA\xA3", "kodeks"}));
    Put(out / "fuzz_dictionary" / "empty", WriteDictionary(std::vector<std::string>{}));
    Put(out / "fuzz_volume" / "one", WriteVolume({{0, 0, 0, Block(0)}}));
    // Three entries stay under the eight that fuzz_volume.cpp opens for one input, so the cap cuts
    // none of them off.
    Put(out / "fuzz_volume" / "three", WriteVolume({{0, 0, 0, Block(1)}, {1, 2, 1, Block(2)}, {3, 4, 0, Block(1)}}));
    // Document names and citations are mixed because fuzz_reference.cpp gives the same bytes to
    // all three of its parsers. Some forms list several positions, which exercises the check that
    // cited ranges come in order; "Dz.U.2005..345" leaves the middle number out.
    const char* names[] = {"Dz.U.2005.12.345", "Dz. U. z 1997 r. Nr 88, poz. 553", "Kodeks cywilny",
                           "KODEKS POST\xCAPOWANIA CYWILNEGO", "Dz.U.2005..345", "2005.12.345.",
                           "Dz. U. z 2025 r. poz. 1071, 1172 i 1508", "DU/2025/1172", "WDU20250001172",
                           "(Dz. U. z 2024 r. poz. 1061, z 2025 r. poz. 1071)", "Dz. U. 1964 Nr 16 poz. 93"};
    Put(out / "fuzz_rtf" / "licence", std::string("{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}"
                                                  "{\\b Licencja}\\par Tekst z \\'b3 i \\u321? www.brakmor.pl\\par}"));
    int i = 0;
    // Files are named by place in the list, from 0, so inserting a name in the middle shifts the
    // content of all later files.
    for (const char* n : names) Put(out / "fuzz_reference" / std::to_string(i++), std::string(n));
    const char* addresses[] = {"art. 415 kc", "417\u00B9 \u00A7 2 k.c.", "10a ust. 3 kodeksu pracy", "8 pkt 2",
                               "art 1 konstytucji", "Art. 3 \u00A7 1 kpk", "415 kx",
                               // acts other than the codes, by a short form and by their address
                               "art. 4 p.u.", "5 DU/1964/93", "art. 2 Dz. U. z 2025 r. poz. 1172"};
    i = 0;
    for (const char* a : addresses) Put(out / "fuzz_address" / std::to_string(i++), std::string(a));
    // The last entry is SQL text: fuzz_query.cpp binds its expression as a parameter, so what a
    // query can break there is the FTS5 grammar, not the statement.
    const char* queries[] = {"zasiedzenie nieruchomo\u015Bci", "\"dobrej wiary\"", "przedawn*", "a b OR c -d",
                             "Dz. U. z 2005 r. Nr 12, poz. 345", "spo\u0142eczno-gospodarczym", "'); DROP TABLE x; --"};
    i = 0;
    for (const char* q : queries) Put(out / "fuzz_query" / std::to_string(i++), std::string(q));
    for (int d = 0; d < 3; ++d) {
        Bytes block = Block(d);
        // The block is preceded by the number it was built with: for d = 2 the file is the byte
        // 0x02, then the output of Block(2).
        block.insert(block.begin(), std::byte(d));
        Put(out / "fuzz_block" / std::to_string(d), block);
    }
    // The NUL is added as a separate string because one inside the literal would end the
    // conversion to std::string. fuzz_pack.cpp splits there into f0.txt and f1.txt; the first has
    // 11 lines, the last one empty because the text ends in a newline. Its footnote cites the
    // document named in the second.
    Put(out / "fuzz_pack" / "codes", std::string("@name Kodeks pracy\n@title-lines 1\nKODEKS PRACY\nRozdzia\u0142 I\n"
                                                 "Art. 1. [*] Kodeks pracy okre\u015bla prawa.\n\u00a7 1. Pracownikiem jest osoba.[*]\n"
                                                 "@footnotes\n* Zmieniony (Dz.U.2005.12.345).\n* Drugi.\n  dalszy wiersz\n") +
                                     std::string(1, '\0') + "@name Dz.U.2005.12.345\nUSTAWA\nArt. 1. Tekst.");
    // A document's lines for the link finder: the first byte of a line picks its prefix.
    Put(out / "fuzz_links" / "references",
        std::string("\x02. 5. \xA7 1. Zob. art. 417^1 i art. 417^2 oraz art. 444\x96" "448.\n"
                    "\x03 2. Przepis art. 445 \xA7 1 i 2 oraz art. 446^2 stosuje si\xEA; w \xA7 1 tak\xBF" "e.\n"
                    "\x02. 417^1. Art. 5 k.p.c. i art. 1 kodeksu post\xEApowania cywilnego, art. 3 ustawy.\n"
                    "\x02. 444. a\n\x02. 448. b\n\x02. 417^2. c\n\x02. 446^2. d\n\x02. 445. \xA7 1. e\n\x03 2. f\n"));
    // The pages of an act as pdftotext writes their words.
    Put(out / "fuzz_import" / "xhtml",
        std::string("X<doc><page width=\"595\" height=\"842\">"
                    "<word xMin=\"56\" yMin=\"46\" xMax=\"102\" yMax=\"56\">\xC2\xA9Kancelaria</word>"
                    "<word xMin=\"229\" yMin=\"211\" xMax=\"292\" yMax=\"225\">USTAWA</word>"
                    "<word xMin=\"218\" yMin=\"265\" xMax=\"257\" yMax=\"278\">Kodeks</word>"
                    "<word xMin=\"260\" yMin=\"265\" xMax=\"299\" yMax=\"278\">pracy</word>"
                    "<word xMin=\"299\" yMin=\"264\" xMax=\"306\" yMax=\"273\">1)</word>"
                    "<word xMin=\"82\" yMin=\"410\" xMax=\"103\" yMax=\"424\">Art.</word>"
                    "<word xMin=\"106\" yMin=\"410\" xMax=\"115\" yMax=\"424\">22</word>"
                    "<word xMin=\"115\" yMin=\"408\" xMax=\"119\" yMax=\"417\">1</word>"
                    "<word xMin=\"119\" yMin=\"410\" xMax=\"121\" yMax=\"424\">.</word>"
                    "<word xMin=\"124\" yMin=\"410\" xMax=\"160\" yMax=\"424\">Kodeks</word>"
                    "<word xMin=\"57\" yMin=\"760\" xMax=\"62\" yMax=\"769\">1)</word>"
                    "<word xMin=\"64\" yMin=\"760\" xMax=\"120\" yMax=\"769\">Niniejsza</word>"
                    "</page></doc>"));
    // Bookmarks files: one as written, one by a newer program with fields of its own.
    Put(out / "fuzz_bookmarks" / "valid",
        std::string("{\n  \"version\": 1,\n  \"bookmarks\": [\n"
                    "    {\"name\": \"Kodeks cywilny, art. 415\", \"document\": \"Kodeks cywilny\", \"label\": \"art. 415\", \"line\": 923},\n"
                    "    {\"name\": \"\\u017b\\u00f3\\u0142w \\\"x\\\" \\ud83d\\udcd6\\n\", \"document\": \"Dz.U.2005.12.345\", \"label\": \"\", \"line\": -1}\n"
                    "  ]\n}\n"));
    // Only the first bookmark has the four fields of the seed above; the second has a number for
    // its name, and the third is no object at all.
    Put(out / "fuzz_bookmarks" / "newer",
        std::string("{\"version\": 2, \"x\": [1, {\"y\": null}], \"bookmarks\": [{\"name\": \"A\", \"document\": "
                    "\"Kodeks pracy\", \"label\": \"art. 22^1 \xC2\xA7 2\", \"line\": 0, \"extra\": true}, {\"name\": 7}, \"z\"]}"));
    // A library's list of files as pack writes it.
    Put(out / "fuzz_manifest" / "packed",
        std::string("lexoria-manifest 1\n"
                    "37201 9f0be9e7bf3c7715a07f9e3c7fcabaa48a2787ba025ffc6c1dd0d77945a452db ../Zuvadaruv.sko\n"
                    "556 16e8524007350da99e0c11a9865a61cebbfcf34c6473775af704c1639675741b 1990.rdu\n"
                    "27109 56b0ecaf60ba68eb6e0468c9f201320cb28ff3c78c9080e0931a64a465e568fc Lexoria.rdu\n"
                    "0 e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855 Dzienniki Ustaw/Dz.U.1990.55.321.txt\n"));
    // Index steps (see fuzz_index.cpp): a byte for the search's scope, then steps, each its
    // kind and what it needs.
    const auto steps = [&](const char* name, std::string_view bytes) { Put(out / "fuzz_index" / name, std::string(bytes)); };
    using namespace std::string_view_literals;
    // The sv suffix keeps the full length of each literal. Without it the text would end at the
    // first \x00, and most of these seeds would come out empty. This one lacks even the scope
    // byte.
    steps("none", ""sv);
    steps("flip", "\x00\x00\x00\x00\x00\x10\x01\x00\x00\x00\x00\x60\xFF"sv);
    steps("view_endless", "\x00\x01\x00\x01"sv);
    steps("view_passing", "\x03\x01\x00\x04\x01\x02\x02"sv);
    steps("trigger", "\x00\x02\x00\x01\x03\x02\x03\x04\x00"sv);
    steps("extra", "\x00\x03\x03\x01\x01\x03\x00\x04\x00\x03\x02\x03\x02"sv);
    // \x36 is 54, the length of the SQL after it, so the two must change together. The literal is
    // split because a hex escape takes in every hex digit that follows, and the C of CREATE is
    // one.
    steps("schema_sql", "\x00\x04\x00\x00\x03\x36" "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT, x)"sv);
    steps("lengths", "\x00\x05\x00\x01\x00\x04\x05\xFF\xFF\x00\x00\x01"sv);
    steps("rows", "\x13\x05\x02\x08\x00\x01\x00\x00\x00\x00\x7F\xFF\xFF\xFF"
                  "\x05\x03\x03\x01\x02\xFB\x05\x03\x01\x00\x02\x09\x06\x04\x03"sv);
    steps("header", "\x04\x07\x00\x00\x00\x00\x00\x07\x01\x00\x00\x00\x05"sv);
    // \x0D is 13, the length of "ustawa kodeks"; no split is needed, as u is not a hex digit.
    steps("fts_row", "\x00\x08\x05\x03\x0Dustawa kodeks"sv);
    // \x4B is 75, the length of both statements together with the semicolon and space between
    // them.
    steps("sql", "\x0A\x09\x4BUPDATE meta SET value = x'0000' WHERE key = 'lengths'; DELETE FROM frequent"sv);
    // The forms table: a word's form rewritten, a spelling taken away, an endless view in
    // place of the forms.
    steps("forms_value", "\x00\x05\x06\x01\x00\x03\x05zmian"sv);
    steps("spelling_gone", "\x00\x06\x07\x01"sv);
    // Differs from view_endless only in the third byte, 6 instead of 0.
    steps("forms_view", "\x00\x01\x06\x01"sv);
    return 0;
}
