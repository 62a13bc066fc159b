#include <gtest/gtest.h>

#include "zonari/SafeFileName.h"

namespace zxft {
namespace {

TEST(SafeFileName, Cases) {
    const std::pair<std::string, std::string> cases[] = {
        {"game", "game"},
        {"Manic Miner", "Manic Miner"},
        {"9intro?x", "9intro_x"},            // '?' of the import: Windows cannot create it
        {"a*b\"c<d>e|f", "a_b_c_d_e_f"},
        {"end.", "end."},                    // the extension follows: not trailing
        {"end ", "end "},
        {"\xA9 1984", "\xA9 1984"},          // ANSI bytes stay
        {" ", " "},
        {"", ""},
        {"../etc", ".._etc"},
        {"..\\boot", ".._boot"},
        {"/abs", "_abs"},
        {"C:game", "C_game"},
        {"x:y:z", "x_y_z"},
        {".", "_"},
        {"..", "__"},
        {"...", "..."},
        {"a\tb\x7F" "c", "a_b_c"},
        {"CON", "_CON"},
        {"con", "_con"},
        {"Nul.txt", "_Nul.txt"},
        {"AUX ", "_AUX "},
        {"COM1", "_COM1"},
        {"lpt9", "_lpt9"},
        {"COM0", "COM0"},
        {"COM10", "COM10"},
        {"COM\xB9", "_COM\xB9"},            // superscript 1, 2, 3: devices too
        {"lpt\xB2.x", "_lpt\xB2.x"},
        {"LPT\xB3", "_LPT\xB3"},
        {"COM\xB4", "COM\xB4"},
        {"CONSOLE", "CONSOLE"},
        {"PRN.x.y", "_PRN.x.y"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(SafeFileName(in), want) << in;
}

}  // namespace
}  // namespace zxft
