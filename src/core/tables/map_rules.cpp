// The register maps' rules shared by the whole-project check and the register overview.
#include "core/tables/map_rules.h"

#include "core/i18n/string_table.h"
#include "core/i18n/text_ids.h"
#include "core/text/convert.h"

#include <algorithm>
#include <array>
#include <map>

namespace kw::tables {

namespace {

// Frames are numbered from 1, so with three dimensions in `frameBytes` only 1, 2 and 3 are valid;
// 0, negatives and 4 bind to no frame.
bool validFrame(int frame, const std::vector<int>& frameBytes) {
    return frame >= 1 && frame <= int(frameBytes.size());
}

// The bytes a frame really has: its dimension, never more than a CAN frame carries.
int usableBytes(int dimension) {
    return std::clamp(dimension, 0, kMaxFrameBytes);
}

} // namespace

// One pass over the entries in order. `firstOfIndex` keeps the first entry seen for each numeric
// index. `takenBy` keeps, per frame, the first entry to claim each data byte; slot 0 is unused, so
// a byte number is its own slot. An entry whose frame is not valid is checked only for its index.
std::vector<MapRuleBreak> checkMapRules(const std::vector<MapEntry>& entries,
                                        const std::vector<int>& frameBytes) {
    std::vector<MapRuleBreak> out;
    std::map<std::int32_t, std::size_t> firstOfIndex;
    // Per frame, per data byte 1 to 8: the entry that took it first.
    std::map<int, std::array<std::optional<std::size_t>, kMaxFrameBytes + 1>> takenBy;

    for (std::size_t e = 0; e < entries.size(); ++e) {
        const MapEntry& entry = entries[e];
        const std::optional<std::int32_t> index = toInt32(entry.index);
        // An index that does not parse or is out of range is never recorded, so a later entry with
        // the same bad text is reported only for its range and never as used twice.
        if (!index || *index < 0 || *index > kMaxModbusIndex) {
            out.push_back({MapRule::IndexRange, e});
        } else if (const auto first = firstOfIndex.find(*index); first != firstOfIndex.end()) {
            out.push_back({MapRule::IndexUsedTwice, e, first->second});
        } else {
            firstOfIndex.emplace(*index, e);
        }

        if (!validFrame(entry.frame, frameBytes))
            continue;
        const int dimension = frameBytes[std::size_t(entry.frame - 1)];
        // The high byte is tested before the low one, and the break stops at the first failure, so
        // an entry gives at most one ByteBeyondFrame. For example, with dimension 4, high 6 and
        // low 9, only byte 6 is reported.
        for (const int part : {entry.high, entry.low})
            if (part > dimension || part > kMaxFrameBytes) {
                out.push_back({MapRule::ByteBeyondFrame, e, 0, part});
                break;
            }
        // A byte outside the frame is wrong already; only the frame's own bytes are shared.
        auto& taken = takenBy[entry.frame];
        std::optional<MapRuleBreak> shared;
        for (const int part : {entry.high, entry.low}) {
            // Byte 0 means none and claims nothing. `usableBytes` clamps a negative dimension to
            // 0, so such a frame has no bytes to share.
            if (part < 1 || part > usableBytes(dimension))
                continue;
            std::optional<std::size_t>& owner = taken[std::size_t(part)];
            if (!owner)
                owner = e;
            else if (*owner != e && !shared)
                shared = MapRuleBreak{MapRule::ByteShared, e, *owner, part};
        }
        if (shared)
            out.push_back(*shared);
    }
    return out;
}

std::vector<MapEntry> mapEntries(const RegisterMap& map) {
    std::vector<MapEntry> out;
    const std::vector<TCAN_Frame>& frames = map.Lista_CAN_Frame();
    for (std::size_t f = 0; f < frames.size(); ++f)
        for (const TMod_Reg& b : frames[f].Lista_Mod_Reg)
            out.push_back({b.Ind_Mod, int(f) + 1, b.HiPart, b.LoPart});
    return out;
}

std::vector<int> frameDimensions(const RegisterMap& map) {
    std::vector<int> out;
    for (const TCAN_Frame& f : map.Lista_CAN_Frame())
        out.push_back(f.Num_Byte);
    return out;
}

// ByteBeyondFrame is only produced for a valid frame, so indexing `frameBytes` with `entry.frame -
// 1` stays in range. ByteShared quotes the earlier entry's index text as stored.
std::string describe(const MapRuleBreak& b, const std::vector<MapEntry>& entries,
                     const std::vector<int>& frameBytes, MapKind kind, const StringTable& texts) {
    const MapTexts& t = RegisterMap(kind).texts();
    const MapEntry& entry = entries[b.entry];
    switch (b.rule) {
    case MapRule::IndexRange:
        return texts.text(t.indexRange);
    case MapRule::IndexUsedTwice:
        return texts.text(t.indexUsed);
    case MapRule::ByteBeyondFrame:
        return texts.format(txt::own::kMapByteBeyondFrame,
                            {std::to_string(b.byte), std::to_string(entry.frame),
                             std::to_string(frameBytes[std::size_t(entry.frame - 1)])});
    case MapRule::ByteShared:
        return texts.format(
            txt::own::kMapByteShared,
            {std::to_string(b.byte), std::to_string(entry.frame), entries[b.other].index});
    }
    return {};
}

} // namespace kw::tables
