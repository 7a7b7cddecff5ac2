#pragma once
// Just enough JSON for what the programs write (the CLI's output, the bookmarks file): a
// string, UTF-8 in, escaped out.

#include <string>
#include <string_view>

namespace lexoria::json {

inline void AppendString(std::string& out, std::string_view utf8)
{
    static const char* hex = "0123456789abcdef";
    out.push_back('"');
    for (unsigned char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 15]);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    out.push_back('"');
}

} // namespace lexoria::json
