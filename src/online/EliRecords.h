#pragma once
// The database's answers read into plain records. What the interface does not promise is not
// trusted: a field missing or of another type is a gap in that act's record (an empty string,
// no number), never a failure of the whole answer; only an answer that is no JSON object, or
// lacks what makes it the answer asked for (a search's item list and total), is refused.

#include <QByteArray>
#include <QJsonObject>

#include <optional>
#include <string>
#include <vector>

namespace lexoria {

// One act as a search lists it. Strings are UTF-8; empty where the record has no such field.
struct TEliAct {
    std::string Eli;           // "DU/2025/1691"
    std::string Address;       // "WDU20250001691"
    std::string DisplayAddress; // "Dz.U. 2025 poz. 1691"
    std::string Publisher;     // "DU"
    std::optional<int> Year, Volume, Position;
    std::string Title, Type, Status, Promulgation, InForce;
};

struct TEliSearchPage {
    long long Total = 0;
    std::vector<TEliAct> Acts; // in the database's order
};

// One act's own record (GET /acts/DU/{year}/{pos}): what it is, its files, and the acts it
// refers to that choosing a text needs.
struct TEliText {
    std::string Type;     // "U", "T", "O", "I", "H"
    std::string FileName; // "D19640093Lj.pdf"
};
// An act that changes this one ("Akty zmieniające"): its ELI and the date the change takes
// effect, which is not the date it was published.
struct TEliAmending {
    std::string Eli;
    std::string Date;
};
struct TEliRecord {
    TEliAct Act;
    std::string LegalStatusDate;          // a consolidated text's legal state
    std::string ChangeDate;               // when the database last changed the record ("2026-10-16T12:33:32")
    std::string EntryIntoForce;
    std::vector<TEliAmending> Amending;   // as given
    std::vector<TEliText> Texts;
    std::vector<std::string> Consolidated; // "Inf. o tekście jednolitym": ELIs, as given
};
std::optional<TEliRecord> ReadRecord(const QByteArray& body, std::string& why);

// An ELI's year and position ("DU/2026/795"); none for another publisher or what does not read.
struct TEliPlace {
    int Year = 0, Position = 0;
    auto operator<=>(const TEliPlace&) const = default;
};
std::optional<TEliPlace> ReadJournalEli(const std::string& eli);

// The page, or none with the reason (Polish, UTF-8) in `why`.
std::optional<TEliSearchPage> ReadSearchPage(const QByteArray& body, std::string& why);

// One record's fields, as a search item or an act's own record has them.
TEliAct ReadAct(const QJsonObject& item);

} // namespace lexoria
