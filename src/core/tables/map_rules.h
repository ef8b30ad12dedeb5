// The rules a register map must keep beyond what its screen checks on Create: each index once,
// every byte within its frame, each byte of a frame taken by one register only. The whole-project
// check and the register overview both apply them.
#pragma once

#include "core/tables/register_map.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kw {
class StringTable;
}

namespace kw::tables {

// One binding as the rules see it.
struct MapEntry {
    std::string index; // as stored
    int frame = 0;     // frame number from 1; anything else binds to no frame
    int high = 0;      // data byte of the register's high byte, 0 for none
    int low = 0;       // the same for the low byte
};

enum class MapRule {
    IndexRange,      // the index is no number between 0 and 65535
    IndexUsedTwice,  // an earlier entry of the map has the same index, compared as a number
    ByteBeyondFrame, // a byte lies beyond the frame's dimension (or beyond byte 8)
    ByteShared,      // an earlier entry takes the same data byte of the same frame
};

struct MapRuleBreak {
    MapRule rule;
    std::size_t entry;     // the entry that breaks the rule
    std::size_t other = 0; // IndexUsedTwice, ByteShared: the earlier entry it collides with
    int byte = 0;          // ByteBeyondFrame, ByteShared: the data byte
};

// Every break, entry by entry in order and, within an entry, in the order of the enum; an entry
// breaks ByteBeyondFrame and ByteShared at most once each. `frameBytes` holds the dimension of
// each frame ("Dimensin", frame 1 first). The first entry of an index or a byte breaks nothing:
// the later one does.
std::vector<MapRuleBreak> checkMapRules(const std::vector<MapEntry>& entries,
                                        const std::vector<int>& frameBytes);

// The entries of a loaded map, frame after frame in binding order.
std::vector<MapEntry> mapEntries(const RegisterMap& map);
std::vector<int> frameDimensions(const RegisterMap& map);

// The message of a break, as the check and the overview show it.
std::string describe(const MapRuleBreak& b, const std::vector<MapEntry>& entries,
                     const std::vector<int>& frameBytes, MapKind kind, const StringTable& texts);

} // namespace kw::tables
