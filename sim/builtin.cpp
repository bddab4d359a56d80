#include "sim/builtin.h"

#include <cstdint>

#include "sim/config.h"

namespace nym::sim {
namespace {

struct Member {
    int device;
    uint32_t serial;
    int role;
    int model;
};

// Model codes used below: 3 Nym15, 20 Oval10, 21 Oval8, 23 QR12 xLP,
// 24 Vernier6, 25 Vernier8, 32 QR212 xLP, 34 QR112 xLP.
std::string Describe(const char* name, int setup, const char* extra, std::initializer_list<Member> members) {
    std::string text = std::string("[network]\nname = ") + name + "\nword.1 = " + std::to_string(setup) + "\n" + extra;
    for (const auto& m : members) {
        text += "\n[speaker]\ndevice = " + std::to_string(m.device) + "\nserial = " + std::to_string(m.serial) +
                "\nrole = " + std::to_string(m.role) + "\nmodel = " + std::to_string(m.model) +
                "\nfirmware.appl = 1.05\nfirmware.test = 1.00\nfirmware.boot = 1.02\nfirmware.fpga = 2.01\n";
    }
    return text;
}

}  // namespace

std::vector<std::string> BuiltinNames() { return {"stereo", "5.1", "5.3", "full"}; }

std::string BuiltinText(const std::string& name) {
    if (name == "stereo")  // setup 2: stereo analog
        return Describe("stereo", 2, "", {{0, 1300101, 1, 3}, {1, 1300102, 2, 3}});
    if (name == "5.1")  // setup 4: 5.1 analog
        return Describe("5.1", 4, "preset.1 = Mixing\npreset.2 = Film\n",
                        {{0, 2010001, 1, 20}, {1, 2010002, 2, 20}, {2, 2010003, 3, 20},
                         {3, 2010004, 4, 32}, {4, 2010005, 5, 21}, {5, 2010006, 6, 21}});
    if (name == "5.3")  // setup 7: 5.3 analog
        return Describe("5.3", 7, "",
                        {{0, 3020001, 1, 25}, {1, 3020002, 2, 25}, {2, 3020003, 3, 25}, {3, 3020004, 5, 24},
                         {4, 3020005, 6, 24}, {5, 3020006, 8, 23}, {6, 3020007, 9, 23}});
    if (name == "full")  // setup 1: custom; roles 1..17 and a second centre subwoofer
        return Describe("full", 1, "preset.1 = Tracking\npreset.2 = Mixdown\npreset.15 = Late night\n",
                        {{0, 4030001, 1, 20},   {1, 4030002, 2, 20},   {2, 4030003, 3, 20},   {3, 4030004, 4, 32},
                         {4, 4030005, 5, 21},   {5, 4030006, 6, 21},   {6, 4030007, 7, 21},   {7, 4030008, 8, 23},
                         {8, 4030009, 9, 23},   {9, 4030010, 10, 24},  {10, 4030011, 11, 24}, {11, 4030012, 12, 25},
                         {12, 4030013, 13, 25}, {13, 4030014, 14, 3},  {14, 4030015, 15, 3},  {15, 4030016, 16, 3},
                         {16, 4030017, 17, 3},  {17, 4030018, 4, 34}});
    return {};
}

bool BuiltinNetwork(const std::string& name, Network& out) {
    const std::string text = BuiltinText(name);
    std::string error;
    return !text.empty() && ParseNetwork(text, name, out, error);
}

}  // namespace nym::sim
