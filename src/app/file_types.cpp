/*
 * Holds the program's single text document type, which start-up creates and registers and
 * pText__Exit destroys at exit.
 */
#include "app/file_types.h"

namespace app::FileTypes {

std::unique_ptr<runtime::FileType> pText;

void _Initialize() {
    pText = std::make_unique<runtime::FileType>();
    pText->SetName("text");
    pText->SetExtensions("");
    pText->SetMacType("TEXT");
    pText->SetMacCreator("R*ch");
    pText->Operator_Convert(); // registers the type
}

void pText__Exit() {
    pText.reset();
}

} // namespace app::FileTypes
