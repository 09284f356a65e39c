#pragma once

#include "runtime/file_type.h"

#include <memory>

namespace app::FileTypes {

// The program's document type: "text", Mac type "TEXT", creator "R*ch", no extension.
extern std::unique_ptr<runtime::FileType> pText;

void _Initialize();
void pText__Exit();

} // namespace app::FileTypes
