#include "sim/network.h"

#include <algorithm>

namespace nym::sim {

bool IsNetworkWord(int index) {
    // Index 13 and 17..34 are each speaker's own settings; the rest (7 is
    // unused) belong to the whole network.
    return index >= 0 && index < kWords && index != 13 && index < 17;
}

int Speaker::Word(int index) const {
    if (index < 0 || index >= kWords) return 0;
    return From14(words[static_cast<std::size_t>(index)]);
}

uint16_t Speaker::IdentityBits() const {
    return static_cast<uint16_t>((role & 0x7F) | ((model & 0x3F) << 7) | (master ? 0x2000 : 0));
}

bool Speaker::Muted() const {
    if (role == 0 || role > 14) return false;  // the 14-bit mask has no bit for them
    return (words[kWordMute] >> (role - 1)) & 1;
}

std::string Speaker::PresetName(int k) const {
    std::string out;
    if (k < 0 || k >= kUserPresets) return out;
    for (int i = 0; i < kNameChars; ++i) {
        const uint8_t c = names[static_cast<std::size_t>(k * kNameChars + i)];
        if (c == 0) break;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

Speaker* Network::Find(int device) {
    for (auto& s : speakers)
        if (s.device == device) return &s;
    return nullptr;
}

const Speaker* Network::Find(int device) const {
    for (const auto& s : speakers)
        if (s.device == device) return &s;
    return nullptr;
}

uint8_t Network::HostId() const {
    if (hostIdSetting >= 0) return static_cast<uint8_t>(hostIdSetting);
    for (int id = 0; id <= kMaxDeviceId; ++id)
        if (!Find(id)) return static_cast<uint8_t>(id);
    return kMaxDeviceId;  // unreachable: at most 18 speakers
}

void Network::ResetPresets() {
    std::vector<std::array<uint16_t, kWords>> now;
    for (auto& s : speakers) {
        s.factoryWords = s.words;
        now.push_back(s.words);
    }
    presets.fill(now);
}

bool Validate(const Network& net, std::string& error) {
    if (net.speakers.empty() || net.speakers.size() > static_cast<std::size_t>(kMaxSpeakers)) {
        error = "a network has 1 to 18 speakers";
        return false;
    }
    for (std::size_t i = 0; i < net.speakers.size(); ++i) {
        const int d = net.speakers[i].device;
        if (d >= kMaxSpeakers) {
            error = "device id " + std::to_string(d) + " is not 0..17";
            return false;
        }
        for (std::size_t j = 0; j < i; ++j)
            if (net.speakers[j].device == d) {
                error = "device id " + std::to_string(d) + " is used twice";
                return false;
            }
    }
    if (!net.Find(0)) {
        error = "no speaker with device id 0";
        return false;
    }
    if (net.hostIdSetting > kMaxDeviceId || (net.hostIdSetting >= 0 && net.Find(net.hostIdSetting))) {
        error = "the host id must be 0..126 and not a speaker's";
        return false;
    }
    return true;
}

std::array<uint16_t, 6> BandWords(int type, int frequency, int width100, int slope, int level100) {
    return {To14(type), To14(frequency % 1000), To14(frequency / 1000), To14(width100), To14(slope), To14(level100)};
}

std::array<uint16_t, kBandWords> DefaultBands() {
    // Low shelf 100 Hz, two parametric bands at 500 and 2000 Hz, high shelf
    // 10 kHz; all at 0 dB, width 1, slope 9.
    const std::array<std::array<uint16_t, 6>, 4> bands = {
        BandWords(3, 100, 100, 9, 0), BandWords(1, 500, 100, 9, 0),
        BandWords(1, 2000, 100, 9, 0), BandWords(4, 10000, 100, 9, 0)};
    std::array<uint16_t, kBandWords> out{};
    for (std::size_t b = 0; b < 4; ++b) std::copy(bands[b].begin(), bands[b].end(), out.begin() + 6 * b);
    return out;
}

}  // namespace nym::sim
