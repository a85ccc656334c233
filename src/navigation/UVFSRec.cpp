/*
 * Maps the editor's mode byte to the single letter that shows it, and back. ModeLetter tests the
 * bits in priority order, and ModeFromLetter rebuilds only the bits that letter stands for; any
 * other letter gives 0, which shows as '='.
 */
#include "navigation/UVFSRec.h"

namespace yve {

namespace {

bool Bit(std::uint8_t mode, int n) { return (mode >> n) & 1; }

}  // namespace

char ModeLetter(std::uint8_t mode) {
    // Example: mode 0x62 (bits 1, 5 and 6) shows 'x', because write protection is tested first;
    // ModeFromLetter('x') gives 0x40, so a round trip keeps only bit 6.
    if (Bit(mode, mbWriteProtected)) return 'x';
    if (Bit(mode, mbCarried5) && Bit(mode, mbEdit) && Bit(mode, mbCarried7)) return '$';
    if (Bit(mode, mbCarried5) && Bit(mode, mbEdit)) return '@';
    if (Bit(mode, mbCarried5)) return '#';
    if (Bit(mode, mbEdit) && Bit(mode, mbCarried7)) return '*';
    if (Bit(mode, mbEdit)) return '+';
    return '=';
}

std::uint8_t ModeFromLetter(char letter) {
    switch (letter) {
    case '+': return 1u << mbEdit;
    case '@': return (1u << mbCarried5) | (1u << mbEdit);
    case 'x': return 1u << mbWriteProtected;
    case '#': return 1u << mbCarried5;
    case '$': return (1u << mbCarried5) | (1u << mbEdit) | (1u << mbCarried7);
    case '*': return (1u << mbEdit) | (1u << mbCarried7);
    default: return 0;
    }
}

}  // namespace yve
