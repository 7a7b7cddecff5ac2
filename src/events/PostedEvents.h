#pragma once
// The requests that other windows post to the main window. They are always posted, never
// sent, so the main window acts after the poster's own event handler has returned.

#include <QEvent>

namespace lexoria {

inline const QEvent::Type PrintPageEvent = QEvent::Type(QEvent::User + 0x57);      // a page image, please
inline const QEvent::Type FootnoteClosedEvent = QEvent::Type(QEvent::User + 0x58); // free a closed window
inline const QEvent::Type JournalRequestedEvent = QEvent::Type(QEvent::User + 0x59); // open a journal

} // namespace lexoria
