/*
 * Turns an errno value into a Polish sentence, with the bare number for codes outside the table.
 * The error_code form looks up ec.value() in the same table without regard to its category, then
 * cuts the full stop.
 */
#include "SystemReason.h"

#include <cerrno>

namespace lexoria {

std::string SystemReason(int code)
{
    switch (code) {
    case EACCES:
    case EPERM: return "Brak uprawnień do zapisu w tym miejscu.";
    case ENOENT: return "Nie ma takiego pliku ani folderu.";
    case ENOTDIR: return "Część ścieżki nie jest folderem.";
    case EISDIR: return "Pod tą nazwą jest folder.";
    case EROFS: return "Folder jest tylko do odczytu.";
    case ENOSPC: return "Brak miejsca na dysku.";
#ifdef EDQUOT
    case EDQUOT: return "Przekroczono przydział miejsca na dysku.";
#endif
    case ENAMETOOLONG: return "Nazwa pliku jest za długa.";
    case EEXIST: return "Plik już istnieje.";
    case ENOTEMPTY: return "Folder nie jest pusty.";
    case EBUSY:
    case ETXTBSY: return "Plik jest używany przez inny program.";
    case EMFILE:
    case ENFILE: return "Otwartych jest zbyt wiele plików.";
    case EFBIG: return "Plik jest za duży.";
    case ELOOP: return "Zbyt wiele dowiązań w ścieżce.";
    case EXDEV: return "Folder leży na innym dysku.";
    case EIO: return "Błąd wejścia-wyjścia.";
    default: return "Błąd systemu nr " + std::to_string(code) + ".";
    }
}

std::string SystemReason(const std::error_code& ec)
{
    std::string reason = SystemReason(ec.value());
    // Relies on every sentence above, the default included, ending in a one-byte full stop; a new
    // entry without one would lose its last character here, or half of a Polish letter.
    reason.pop_back();
    return reason;
}

} // namespace lexoria
