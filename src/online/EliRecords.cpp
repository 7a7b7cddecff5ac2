/*
 * Turns the database's JSON answers into the plain records of the header, in two layers: a shared
 * step parses the body and insists on an object at its root, then the record and search readers
 * pick fields out of it. Both readers build their acts with the same field reader, so a search
 * item and an act's own record are read by the same rules. The functions keep no state between
 * calls. A refused answer comes back as nullopt with its reason in `why`, which is left untouched
 * on success.
 */
#include "EliRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <cstdio>

namespace lexoria {

namespace {

std::string Text(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString().toStdString() : std::string();
}

// Whole numbers only: the interface gives years and positions as JSON numbers; a string or a
// fraction there is a gap.
std::optional<int> Whole(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    // The upper bound keeps the cast to int within range. 2025.0 passes as 2025 and 0 is accepted,
    // while 2025.5 and -1 become gaps.
    if (d != std::floor(d) || d < 0 || d > 1e9) return std::nullopt;
    return int(d);
}

} // namespace

TEliAct ReadAct(const QJsonObject& item)
{
    TEliAct a;
    a.Eli = Text(item, "ELI");
    a.Address = Text(item, "address");
    a.DisplayAddress = Text(item, "displayAddress");
    a.Publisher = Text(item, "publisher");
    a.Year = Whole(item, "year");
    a.Volume = Whole(item, "volume");
    a.Position = Whole(item, "pos");
    a.Title = Text(item, "title");
    a.Type = Text(item, "type");
    a.Status = Text(item, "status");
    a.Promulgation = Text(item, "promulgation");
    a.InForce = Text(item, "inForce");
    // The ELI of an item that lacks it follows from its publisher, year and position.
    if (a.Eli.empty() && !a.Publisher.empty() && a.Year && a.Position)
        a.Eli = a.Publisher + "/" + std::to_string(*a.Year) + "/" + std::to_string(*a.Position);
    return a;
}

namespace {

std::optional<QJsonObject> ReadObject(const QByteArray& body, std::string& why)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        why = "odpowiedź nie jest w formacie JSON (" + error.errorString().toStdString() + ", bajt " +
              std::to_string(error.offset) + ")";
        return std::nullopt;
    }
    if (!doc.isObject()) {
        why = "odpowiedź nie jest obiektem JSON";
        return std::nullopt;
    }
    return doc.object();
}

} // namespace

std::optional<TEliRecord> ReadRecord(const QByteArray& body, std::string& why)
{
    const std::optional<QJsonObject> root = ReadObject(body, why);
    if (!root) return std::nullopt;
    TEliRecord r;
    r.Act = ReadAct(*root);
    r.LegalStatusDate = Text(*root, "legalStatusDate");
    r.ChangeDate = Text(*root, "changeDate");
    r.EntryIntoForce = Text(*root, "entryIntoForce");
    // A missing or mistyped "texts" becomes an empty array here, so the loop simply does not run
    // and the record is still returned.
    for (const QJsonValue v : root->value(QLatin1String("texts")).toArray()) {
        const QJsonObject t = v.toObject();
        TEliText text{Text(t, "type"), Text(t, "fileName")};
        // An entry needs both its type and its file name to be kept; one without the other is
        // dropped.
        if (!text.Type.empty() && !text.FileName.empty()) r.Texts.push_back(text);
    }
    const QJsonObject references = root->value(QLatin1String("references")).toObject();
    // The key holds a letter outside Latin-1, so QLatin1String would misread its UTF-8 bytes and
    // find nothing; the same goes for the amending acts' key below.
    for (const QJsonValue v : references.value(QStringLiteral("Inf. o tekście jednolitym")).toArray()) {
        const std::string id = Text(v.toObject(), "id");
        if (!id.empty()) r.Consolidated.push_back(id);
    }
    for (const QJsonValue v : references.value(QStringLiteral("Akty zmieniające")).toArray()) {
        const QJsonObject o = v.toObject();
        TEliAmending a{Text(o, "id"), Text(o, "date")};
        // Only the ELI is required: an amending act without a date stays, with Date empty.
        if (!a.Eli.empty()) r.Amending.push_back(a);
    }
    return r;
}

std::optional<TEliPlace> ReadJournalEli(const std::string& eli)
{
    int year = 0, pos = 0;
    char rest = 0;
    // The prefix test comes first, so skipping three characters stays inside the string. The final
    // %c catches trailing text: "DU/2026/795" converts two fields and passes, "DU/2026/795x"
    // converts three and "DU/2026" one, so both are refused.
    if (eli.rfind("DU/", 0) != 0 || std::sscanf(eli.c_str() + 3, "%d/%d%c", &year, &pos, &rest) != 2 || year <= 0 || pos <= 0)
        return std::nullopt;
    return TEliPlace{year, pos};
}

std::optional<TEliSearchPage> ReadSearchPage(const QByteArray& body, std::string& why)
{
    const std::optional<QJsonObject> object = ReadObject(body, why);
    if (!object) return std::nullopt;
    const QJsonObject& root = *object;
    const QJsonValue items = root.value(QLatin1String("items"));
    // An empty list passes and gives a page without acts; only a missing or non-array "items" is
    // refused.
    if (!items.isArray()) {
        why = "w odpowiedzi brak listy aktów (\"items\")";
        return std::nullopt;
    }
    TEliSearchPage page;
    const QJsonValue total = root.value(QLatin1String("totalCount"));
    if (total.isDouble() && total.toDouble() >= 0 && total.toDouble() == std::floor(total.toDouble())) {
        page.Total = (long long)total.toDouble();
    } else {
        why = "w odpowiedzi brak liczby wszystkich wyników (\"totalCount\")";
        return std::nullopt;
    }
    // Elements that are not objects are skipped, so Acts can be shorter than the list received,
    // and Total is not adjusted for them.
    for (const QJsonValue v : items.toArray())
        if (v.isObject()) page.Acts.push_back(ReadAct(v.toObject()));
    return page;
}

} // namespace lexoria
