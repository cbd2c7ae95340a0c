#include "app/panels/window_text.h"

namespace {

bool ContinuesCharacter(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string WindowText(const std::string& text, size_t limit, const char* note)
{
    if (text.size() <= limit)
        return text;
    size_t cut = limit;
    // A UTF-8 character is at most four bytes: step back at most three to its first.
    for (int back = 0; back < 3 && cut > 0 && ContinuesCharacter(text[cut]); ++back)
        --cut;
    return text.substr(0, cut) + "... (" + std::to_string(text.size() - cut) + " more bytes" + note + ")";
}
