#pragma once
// The one place where Windows-1250 text meets the rest of the world: Qt's UTF-16 strings
// and the UTF-8 of terminals and JSON.

#include <QString>

#include <string>
#include <string_view>

namespace lexoria::Cp1250 {

QString ToQString(std::string_view cp1250);
// As ToQString, with exactly one UTF-16 unit per byte (a byte the code page lacks becomes
// U+FFFD), so that positions carry over unchanged; fast enough for every paragraph shown.
QString ToQStringPerByte(std::string_view cp1250);
std::string FromQString(const QString& text);
std::string ToUtf8(std::string_view cp1250);
std::string FromUtf8(std::string_view utf8);
// As FromUtf8, but false when the text is not valid UTF-8 or has a character that
// Windows-1250 lacks.
bool FromUtf8Exact(std::string_view utf8, std::string& cp1250);

} // namespace lexoria::Cp1250

namespace lexoria {

// What a reader sees outside the text's own drawing (lists, previews, names, the clipboard):
// a raised number ("22^1") in Unicode's superscript digits ("22¹"); a raised part with
// letters keeps its "^", for which Unicode has no set.
QString SuperscriptDigits(const QString& text);

} // namespace lexoria
