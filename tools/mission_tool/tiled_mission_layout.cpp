/*
 * Names the Tiled custom properties a mission's settings go into: mission parameters, closet
 * equipment slots, the start direction and per-quarter values. It also turns block flag bits and
 * arbitrary bytes into text a property can hold, and back. tiledParameterProperties pairs each
 * property name with a pointer into the given MissionParameters, so reading or writing through the
 * result changes p directly, and the result is only valid while p lives.
 */
#include "tools/mission_tool/tiled_mission_layout.h"

#include "mission/parameter_fields.h"

#include <strings.h>

std::vector<TiledParameterProperty> tiledParameterProperties(MissionParameters& p) {
    std::vector<TiledParameterProperty> properties;
    for (const ParameterField& field : parameterFields) {
        // The player's start and the server room are objects of the map.
        const std::string_view label = field.label ? field.label : "";
        if (label == parameter_labels::start() || label == parameter_labels::serverRoomTopLeft() ||
            label == parameter_labels::serverRoomBottomRight())
            continue;
        const std::span<int32_t> values = parameterValues(p, field);
        // A field with levels becomes one property per difficulty, its name followed by the
        // level's name; other fields give a single property.
        const std::string name = field.label ? field.label : field.jsonName;
        for (size_t k = 0; k < values.size(); k++)
            properties.push_back({field.levels ? name + " " + difficultyLevelNames[k] : name, &values[k]});
    }
    return properties;
}

std::string tiledEquipmentProperty(int32_t k) {
    return std::string(closetEquipmentField.name) + " " + std::to_string(k + 1);
}

const char* tiledStartDirectionProperty() {
    for (const ParameterField& field : parameterFields)
        if (field.single == &MissionParameters::startDirection) return field.jsonName;
    return "";
}

std::string tiledQuarterProperty(int32_t quarter) {
    // Splits quarter by 4 into quotient and remainder: quarter 6 gives "quarter 1,2".
    return "quarter " + std::to_string(quarter / 4) + "," + std::to_string(quarter % 4);
}

// Lists the labels of the set bits from bit 7 down to bit 0, separated by spaces; 0 gives empty
// text.
std::string blockFlagsText(uint8_t flags) {
    std::string text;
    for (int32_t bit = 7; bit >= 0; bit--) {
        if (!(flags & (1u << bit))) continue;
        if (!text.empty()) text += ' ';
        text += blockFlagLabels[bit];
    }
    return text;
}

// Labels match in any case and may be separated by spaces, commas or tabs. Any unknown word fails,
// a repeated word just sets its bit again, and empty text gives 0.
bool blockFlagsOfText(const std::string& text, uint8_t* flags) {
    *flags = 0;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ' || text[at] == ',' || text[at] == '\t') {
            at++;
            continue;
        }
        size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != ',' && text[end] != '\t') end++;
        const std::string word = text.substr(at, end - at);
        bool known = false;
        for (int32_t bit = 0; bit < 8 && !known; bit++)
            if (::strcasecmp(word.c_str(), blockFlagLabels[bit]) == 0) {
                *flags = uint8_t(*flags | (1u << bit));
                known = true;
            }
        if (!known) return false;
        at = end;
    }
    return true;
}

// Maps every byte to printable UTF-8. Bytes 0..31 become U+2400 + b (three bytes), 32..127 stay as
// they are, and 128..255 become the two-byte UTF-8 of U+0080..U+00FF. Example: 0x0A becomes E2 90
// 8A, and 0xE9 becomes C3 A9.
std::string tiledTextOfBytes(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        const uint8_t b = uint8_t(c);
        if (b < 0x20) {
            // U+2400 + b in UTF-8: E2 90 80+b
            text += char(0xE2);
            text += char(0x90);
            text += char(0x80 | b);
        } else if (b < 0x80) {
            text += c;
        } else {
            text += char(0xC0 | (b >> 6));
            text += char(0x80 | (b & 0x3F));
        }
    }
    return text;
}

// Undoes tiledTextOfBytes and fails on any other sequence. Example: C3 A9 gives 0xE9, and E2 90 8A
// gives 0x0A.
bool tiledBytesOfText(const std::string& text, std::string* bytes) {
    bytes->clear();
    for (size_t i = 0; i < text.size(); i++) {
        const uint8_t b = uint8_t(text[i]);
        // At the end of the text next is 0, which fails every continuation test, so a cut-off
        // sequence returns false.
        const uint8_t next = i + 1 < text.size() ? uint8_t(text[i + 1]) : 0;
        if (b >= 0x20 && b < 0x80) {
            bytes->push_back(char(b));
        } else if ((b == 0xC2 || b == 0xC3) && (next & 0xC0) == 0x80) {
            bytes->push_back(char(((b & 0x03) << 6) | (next & 0x3F)));
            i++;
        } else if (b == 0xE2 && next == 0x90 && i + 2 < text.size() &&
                   (uint8_t(text[i + 2]) & 0xE0) == 0x80) {
            bytes->push_back(char(uint8_t(text[i + 2]) & 0x1F));
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}
