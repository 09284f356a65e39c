#pragma once

#include <string>

namespace framework {

// The system clipboard's text. SetText hands the whole text over at once.
class Clipboard {
  public:
    void SetText(const std::string& text);
    std::string Text() const;
    void Close() {}
};

} // namespace framework
