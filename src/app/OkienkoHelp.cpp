// The main window's Help menu.
#include "Okienko.h"

#include "DataFolder.h"
#include "Licencja.h"
#include "OLexoria.h"
#include "WebLinks.h"

namespace lexoria {

void TfLexoria::Stronafirmowa1Click() { OpenLink(QuadrelisPage()); }

void TfLexoria::List1Click() { OpenLink(ContactMail()); }

void TfLexoria::Licencja1Click()
{
    TfLicencja window(this);
    try {
        // Beside the program first, then where an installed program keeps its files.
        const std::filesystem::path found = LocateProgramFile(FProgramFolder, "Licencja.rtf");
        window.LoadText(found.empty() ? FProgramFolder / "Licencja.rtf" : found);
    } catch (const std::exception& e) {
        // The error first, then the window with no text.
        FDialogs->Error(this, QString::fromLocal8Bit(e.what()));
    }
    FDialogs->Run(window);
}

void TfLexoria::OLexoria1Click()
{
    TO_Lexoria box(this);
    FDialogs->Run(box);
}

} // namespace lexoria
