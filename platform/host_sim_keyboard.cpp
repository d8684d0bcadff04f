// The simulated host's keyboard: a US layout, typing as the SDL host types. A key types its
// character with its key-down; Shift gives the upper row, Ctrl the control characters of the
// letters, Enter and Backspace, and a key pressed with Alt types nothing.
#include "platform/host_sim.h"

namespace {

// One key of the US layout: its scan code and the character it types alone and with Shift. The
// space bar types ' ' either way.
struct KeyCharacters {
    int32_t scanCode;
    char plain, shifted;
};

// The keys that type printable characters.
const KeyCharacters printableKeys[] = {
    {2, '1', '!'},   {3, '2', '@'},  {4, '3', '#'},  {5, '4', '$'},  {6, '5', '%'},   {7, '6', '^'},
    {8, '7', '&'},   {9, '8', '*'},  {10, '9', '('}, {11, '0', ')'}, {12, '-', '_'},  {13, '=', '+'},
    {16, 'q', 'Q'},  {17, 'w', 'W'}, {18, 'e', 'E'}, {19, 'r', 'R'}, {20, 't', 'T'},  {21, 'y', 'Y'},
    {22, 'u', 'U'},  {23, 'i', 'I'}, {24, 'o', 'O'}, {25, 'p', 'P'}, {26, '[', '{'},  {27, ']', '}'},
    {30, 'a', 'A'},  {31, 's', 'S'}, {32, 'd', 'D'}, {33, 'f', 'F'}, {34, 'g', 'G'},  {35, 'h', 'H'},
    {36, 'j', 'J'},  {37, 'k', 'K'}, {38, 'l', 'L'}, {39, ';', ':'}, {40, '\'', '"'}, {41, '`', '~'},
    {43, '\\', '|'}, {44, 'z', 'Z'}, {45, 'x', 'X'}, {46, 'c', 'C'}, {47, 'v', 'V'},  {48, 'b', 'B'},
    {49, 'n', 'N'},  {50, 'm', 'M'}, {51, ',', '<'}, {52, '.', '>'}, {53, '/', '?'},  {57, ' ', ' '},
};

// Scan codes of the keys that type control characters, and the two modifiers that
// simKeyForCharacter asks to have held.
constexpr int32_t keyEsc = 1;
constexpr int32_t keyBackspace = 14;
constexpr int32_t keyTab = 15;
constexpr int32_t keyEnter = 28;
constexpr int32_t keyCtrl = 29;
constexpr int32_t keyLeftShift = 42;

bool isLetter(char c) {
    return c >= 'a' && c <= 'z';
}

} // namespace

// Alt beats every other modifier and types nothing. The named control keys are checked before the
// table, and any scan code found in neither gives 0.
uint8_t simKeyCharacter(int32_t scanCode, bool shift, bool control, bool alt) {
    if (alt) return 0;
    switch (scanCode) {
    case keyEsc:
        return 27;
    case keyBackspace:
        // Ctrl turns Backspace into 127 and Enter into 10 (line feed); without Ctrl they give 8
        // and 13.
        return control ? 127 : 8;
    case keyTab:
        return 9;
    case keyEnter:
        return control ? 10 : 13;
    default:
        break;
    }
    for (const KeyCharacters& key : printableKeys) {
        if (key.scanCode != scanCode) continue;
        // With Ctrl, Shift is ignored. A letter gives its place in the alphabet, so Ctrl with scan
        // code 46 ('c') gives 3, and Ctrl with any non-letter key types nothing.
        if (control) return isLetter(key.plain) ? uint8_t(key.plain - 'a' + 1) : 0;
        return uint8_t(shift ? key.shifted : key.plain);
    }
    return 0;
}

// The inverse of simKeyCharacter: it finds a key and a modifier (0, Shift or Ctrl) that type the
// character, or returns false. The modifier is cleared first, so it reads 0 whenever no modifier
// is needed.
bool simKeyForCharacter(uint8_t character, int32_t* scanCode, int32_t* modifier) {
    *modifier = 0;
    switch (character) {
    case 27:
        *scanCode = keyEsc;
        return true;
    case 8:
        *scanCode = keyBackspace;
        return true;
    case 9:
        *scanCode = keyTab;
        return true;
    case 13:
        *scanCode = keyEnter;
        return true;
    case 127:
        *scanCode = keyBackspace;
        *modifier = keyCtrl;
        return true;
    default:
        break;
    }
    for (const KeyCharacters& key : printableKeys) {
        if (uint8_t(key.plain) == character) {
            *scanCode = key.scanCode;
            return true;
        }
        if (uint8_t(key.shifted) == character) {
            *scanCode = key.scanCode;
            *modifier = keyLeftShift;
            return true;
        }
        if (isLetter(key.plain) && character == uint8_t(key.plain - 'a' + 1)) {
            *scanCode = key.scanCode;
            *modifier = keyCtrl;
            return true;
        }
    }
    return false;
}

// Holds the modifier around the key: it goes down first and up last, so the key-down sees it held.
// A character with no key, such as 0 or anything above 127, is handed over bare through simChar
// with no key events.
void simTypeCharacter(uint32_t atMs, uint32_t releaseMs, uint8_t character) {
    int32_t scanCode = 0, modifier = 0;
    if (!simKeyForCharacter(character, &scanCode, &modifier)) {
        simChar(atMs, character);
        return;
    }
    if (modifier) simKeyDown(atMs, modifier);
    simKeyDown(atMs, scanCode);
    simKeyUp(releaseMs, scanCode);
    if (modifier) simKeyUp(releaseMs, modifier);
}
