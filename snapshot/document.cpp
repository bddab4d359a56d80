// The snapshot's JSON document: writing, and reading with a check of every
// field that names the field's path and what is wrong with it.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/regular_file.h"
#include "snapshot/snapshot.h"
#include "snapshot/text_file.h"
#include "snapshot/words.h"
#include "params/names.h"
#include "params/units.h"

namespace nym::snapshot {
namespace {

using Json = nlohmann::ordered_json;
using ctl::Unit;

constexpr int32_t kHighestSerial = 0x0FFFFFFF;  // 28 bits travel
constexpr int32_t kHighestSlot = 17;
constexpr int32_t kHighestModel = 63;
constexpr int32_t kHighestRole = 127;
constexpr int32_t kHighestFrequency = 48000;
constexpr int32_t kHighestBandType = 6;
constexpr std::size_t kNameLimit = 255;
constexpr std::size_t kLinkMembers = 18;
constexpr const char* kComponents[] = {"application", "test", "boot", "fpga"};

const char* UnitOf(Unit unit) {
    switch (unit) {
    case Unit::kTenthDb:
    case Unit::kHalfDb: return "dB";
    case Unit::kMetres: return "m";
    case Unit::kDegrees: return "deg";
    default: return nullptr;
    }
}

// The word in the user's unit, as the document shows it.
Json ValueOf(const Parameter& p, int32_t word) {
    switch (p.unit) {
    case Unit::kTenthDb: return ctl::WordToDb(word, ctl::kTenthDb);
    case Unit::kHalfDb: return ctl::WordToDb(word, ctl::kHalfDb);
    case Unit::kMetres: return ctl::CentimetresToMetres(word);
    case Unit::kOnOff:
        if (word == 0 || word == 1) return word == 1 ? "on" : "off";
        return word;
    case Unit::kChoice:
        if (const char* label = ctl::ChoiceLabel(p.choices, word)) return label;
        return word;
    case Unit::kDegrees:
    case Unit::kNumber: return word;
    }
    return word;
}

Json WordEntry(const Parameter& p, int32_t word) {
    Json entry = Json::object();
    entry["value"] = ValueOf(p, word);
    if (const char* unit = UnitOf(p.unit)) entry["unit"] = unit;
    entry["word"] = word;
    return entry;
}

Json LabelledEntry(const char* label, int32_t word) {
    Json entry = Json::object();
    if (label != nullptr)
        entry["value"] = label;
    else
        entry["value"] = word;
    entry["word"] = word;
    return entry;
}

Json RoleEntry(int32_t role) { return LabelledEntry(ctl::ChoiceLabel(ctl::kRoles, role), role); }
Json ModelEntry(int32_t model) { return LabelledEntry(ctl::ModelName(model), model); }
Json BandTypeEntry(int32_t type) { return LabelledEntry(ctl::ChoiceLabel(ctl::kFilterTypes, type), type); }

Json BandJson(const Band& b) {
    Json band = Json::object();
    band["type"] = BandTypeEntry(b.type);
    band["frequency"] = b.frequencyHz;
    band["width"] = b.widthHundredths / 100.0;
    band["slope"] = b.slope;
    band["level"] = b.levelHundredths / 100.0;
    return band;
}

Json SpeakerJson(const Speaker& s) {
    Json j = Json::object();
    j["serial"] = s.serial;
    j["slot"] = s.slot;
    j["master"] = s.master;
    j["model"] = ModelEntry(s.model);
    j["role"] = RoleEntry(s.role);
    Json words = Json::object();
    for (const Parameter* p : SpeakerWords())
        if (const auto it = s.words.find(p->name); it != s.words.end()) words[p->name] = WordEntry(*p, it->second);
    j["words"] = std::move(words);
    Json eq = Json::object();
    eq["in-force"] = s.eqInForce;
    if (s.bands) {
        Json bands = Json::array();
        for (const Band& b : *s.bands) bands.push_back(BandJson(b));
        eq["bands"] = std::move(bands);
    }
    j["eq"] = std::move(eq);
    if (!s.firmware.empty()) {
        Json firmware = Json::object();
        for (const char* component : kComponents)
            if (const auto it = s.firmware.find(component); it != s.firmware.end()) firmware[component] = it->second;
        j["firmware"] = std::move(firmware);
    }
    return j;
}

// ---- reading -------------------------------------------------------------

// Walks the document; the first fault found is kept as "path: reason".
class Reader {
public:
    std::string error;

    bool Fail(const std::string& path, const std::string& reason) {
        if (error.empty()) error = (path.empty() ? std::string("document") : path) + ": " + reason;
        return false;
    }

    bool IsObject(const Json& v, const std::string& path) {
        return v.is_object() || Fail(path, "not an object");
    }

    // Every key of obj must be one of allowed.
    bool KnownKeys(const Json& obj, const std::string& path, std::initializer_list<const char*> allowed) {
        for (const auto& item : obj.items()) {
            bool known = false;
            for (const char* key : allowed) known = known || item.key() == key;
            if (!known) return Fail(Join(path, item.key()), "unknown key");
        }
        return true;
    }

    // The member key of obj; nullptr when it is missing (a fault when required).
    const Json* Member(const Json& obj, const std::string& path, const char* key, bool required = true) {
        const auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(Join(path, key), "missing");
            return nullptr;
        }
        return &*it;
    }

    bool Integer(const Json& v, const std::string& path, int64_t lowest, int64_t highest, int32_t& out) {
        if (!v.is_number()) return Fail(path, "not a number");
        if (!v.is_number_integer()) return Fail(path, "not a whole number");
        const int64_t n = v.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX))
                                                 : v.get<int64_t>();
        if (n < lowest || n > highest)
            return Fail(path, "outside " + std::to_string(lowest) + " to " + std::to_string(highest));
        out = static_cast<int32_t>(n);
        return true;
    }

    bool Boolean(const Json& v, const std::string& path, bool& out) {
        if (!v.is_boolean()) return Fail(path, "not true or false");
        out = v.get<bool>();
        return true;
    }

    bool Text(const Json& v, const std::string& path, std::size_t limit, std::string& out) {
        if (!v.is_string()) return Fail(path, "not a text");
        out = v.get<std::string>();
        if (out.size() > limit) return Fail(path, "longer than " + std::to_string(limit) + " characters");
        return true;
    }

    // A number with at most two decimals, in hundredths within the 14 bits.
    bool Hundredths(const Json& v, const std::string& path, int32_t& out) {
        if (!v.is_number()) return Fail(path, "not a number");
        const double x = v.get<double>() * 100.0;
        const double rounded = std::round(x);
        if (!std::isfinite(x) || rounded < kLowestWord || rounded > 8191)
            return Fail(path, "outside -81.92 to 81.91");
        if (std::fabs(x - rounded) > 1e-6) return Fail(path, "more than two decimals");
        out = static_cast<int32_t>(rounded);
        return true;
    }

    // {"value": ..., "unit": ..., "word": n}: the word counts, and the value
    // (and unit) must be what the word means, so that an edit of one without
    // the other is caught rather than guessed at.
    bool Entry(const Json& v, const std::string& path, int64_t lowest, int64_t highest, const Json& expectedOf,
               int32_t& word, const Parameter* p) {
        if (!IsObject(v, path) || !KnownKeys(v, path, {"value", "unit", "word"})) return false;
        const Json* w = Member(v, path, "word");
        if (w == nullptr || !Integer(*w, Join(path, "word"), lowest, highest, word)) return false;
        const Json* value = Member(v, path, "value");
        if (value == nullptr) return false;
        const Json expected = p != nullptr ? ValueOf(*p, word) : expectedOf;
        if (!SameValue(*value, expected))
            return Fail(Join(path, "value"), value->dump() + " is not what word " + std::to_string(word) + " means (" +
                                                 expected.dump() + ")");
        const char* unit = p != nullptr ? UnitOf(p->unit) : nullptr;
        if (const Json* u = Member(v, path, "unit", false)) {
            if (unit == nullptr || !u->is_string() || u->get<std::string>() != unit)
                return Fail(Join(path, "unit"), unit == nullptr ? "this word has no unit" : std::string("not \"") + unit + "\"");
        }
        return true;
    }

    bool Word(const Json& v, const std::string& path, const Parameter& p, int32_t& word) {
        return Entry(v, path, kLowestWord, kHighestWord, Json(), word, &p);
    }

    static std::string Join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    static std::string At(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

private:
    static bool SameValue(const Json& a, const Json& b) {
        if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) < 1e-9;
        return a == b;
    }
};

bool ReadWords(Reader& r, const Json& obj, const std::string& path,
               const Parameter* (*find)(std::string_view), std::map<std::string, int32_t>& out) {
    if (!r.IsObject(obj, path)) return false;
    for (const auto& item : obj.items()) {
        const std::string at = Reader::Join(path, item.key());
        const Parameter* p = find(item.key());
        if (p == nullptr) return r.Fail(at, "unknown word");
        int32_t word = 0;
        if (!r.Word(item.value(), at, *p, word)) return false;
        out[item.key()] = word;
    }
    return true;
}

bool ReadBand(Reader& r, const Json& v, const std::string& path, Band& b) {
    if (!r.IsObject(v, path) || !r.KnownKeys(v, path, {"type", "frequency", "width", "slope", "level"})) return false;
    const Json* type = r.Member(v, path, "type");
    if (type == nullptr) return false;
    int32_t code = 0;
    // The expected value depends on the word, so read the word first.
    if (type->is_object() && type->contains("word") && (*type)["word"].is_number_integer())
        code = static_cast<int32_t>((*type)["word"].get<int64_t>());
    if (!r.Entry(*type, Reader::Join(path, "type"), 0, kHighestBandType, BandTypeEntry(code)["value"], b.type, nullptr))
        return false;
    const Json* f = r.Member(v, path, "frequency");
    if (f == nullptr || !r.Integer(*f, Reader::Join(path, "frequency"), 0, kHighestFrequency, b.frequencyHz)) return false;
    const Json* w = r.Member(v, path, "width");
    if (w == nullptr || !r.Hundredths(*w, Reader::Join(path, "width"), b.widthHundredths)) return false;
    const Json* s = r.Member(v, path, "slope");
    if (s == nullptr || !r.Integer(*s, Reader::Join(path, "slope"), 0, 8191, b.slope)) return false;
    const Json* l = r.Member(v, path, "level");
    return l != nullptr && r.Hundredths(*l, Reader::Join(path, "level"), b.levelHundredths);
}

bool ReadEq(Reader& r, const Json& v, const std::string& path, Speaker& s) {
    if (!r.IsObject(v, path) || !r.KnownKeys(v, path, {"in-force", "bands"})) return false;
    const Json* on = r.Member(v, path, "in-force");
    if (on == nullptr || !r.Boolean(*on, Reader::Join(path, "in-force"), s.eqInForce)) return false;
    const Json* bands = r.Member(v, path, "bands", false);
    if (bands == nullptr) return true;
    const std::string at = Reader::Join(path, "bands");
    if (!bands->is_array() || bands->size() != kBands) return r.Fail(at, "not a list of 4 bands");
    std::array<Band, kBands> read{};
    for (std::size_t i = 0; i < kBands; ++i)
        if (!ReadBand(r, (*bands)[i], Reader::At(at, i), read[i])) return false;
    s.bands = read;
    return true;
}

// A role or model entry: its value is the label of its word.
bool ReadLabelled(Reader& r, const Json& v, const std::string& path, int32_t highest, Json (*entryOf)(int32_t),
                  int32_t& out) {
    int32_t code = 0;
    if (v.is_object() && v.contains("word") && v["word"].is_number_integer() && v["word"].get<int64_t>() >= 0 &&
        v["word"].get<int64_t>() <= highest)
        code = static_cast<int32_t>(v["word"].get<int64_t>());
    return r.Entry(v, path, 0, highest, entryOf(code)["value"], out, nullptr);
}

bool ReadSpeaker(Reader& r, const Json& v, const std::string& path, Speaker& s) {
    if (!r.IsObject(v, path) ||
        !r.KnownKeys(v, path, {"serial", "slot", "master", "model", "role", "words", "eq", "firmware"}))
        return false;
    const Json* m = nullptr;
    if ((m = r.Member(v, path, "serial")) == nullptr || !r.Integer(*m, Reader::Join(path, "serial"), 1, kHighestSerial, s.serial))
        return false;
    if ((m = r.Member(v, path, "slot")) == nullptr || !r.Integer(*m, Reader::Join(path, "slot"), 0, kHighestSlot, s.slot))
        return false;
    if ((m = r.Member(v, path, "master")) == nullptr || !r.Boolean(*m, Reader::Join(path, "master"), s.master)) return false;
    if ((m = r.Member(v, path, "model")) == nullptr ||
        !ReadLabelled(r, *m, Reader::Join(path, "model"), kHighestModel, ModelEntry, s.model))
        return false;
    if ((m = r.Member(v, path, "role")) == nullptr ||
        !ReadLabelled(r, *m, Reader::Join(path, "role"), kHighestRole, RoleEntry, s.role))
        return false;
    if ((m = r.Member(v, path, "words")) == nullptr || !ReadWords(r, *m, Reader::Join(path, "words"), FindSpeakerWord, s.words))
        return false;
    if ((m = r.Member(v, path, "eq")) == nullptr || !ReadEq(r, *m, Reader::Join(path, "eq"), s)) return false;
    if ((m = r.Member(v, path, "firmware", false)) != nullptr) {
        const std::string at = Reader::Join(path, "firmware");
        if (!r.IsObject(*m, at) || !r.KnownKeys(*m, at, {"application", "test", "boot", "fpga"})) return false;
        for (const auto& item : m->items()) {
            std::string version;
            if (!r.Text(item.value(), Reader::Join(at, item.key()), 16, version)) return false;
            s.firmware[item.key()] = version;
        }
    }
    return true;
}

bool ReadLinks(Reader& r, const Json& v, const std::string& path, std::array<LinkGroup, kLinkGroups>& out) {
    if (!v.is_array() || v.size() != kLinkGroups) return r.Fail(path, "not a list of 3 link groups");
    for (std::size_t g = 0; g < kLinkGroups; ++g) {
        const std::string at = Reader::At(path, g);
        const Json& group = v[g];
        if (!r.IsObject(group, at) || !r.KnownKeys(group, at, {"enabled", "members"})) return false;
        const Json* m = nullptr;
        if ((m = r.Member(group, at, "enabled")) == nullptr || !r.Boolean(*m, Reader::Join(at, "enabled"), out[g].enabled))
            return false;
        if ((m = r.Member(group, at, "members")) == nullptr) return false;
        const std::string members = Reader::Join(at, "members");
        if (!m->is_array() || m->size() > kLinkMembers) return r.Fail(members, "not a list of at most 18 roles");
        for (std::size_t i = 0; i < m->size(); ++i) {
            int32_t role = 0;
            if (!r.Integer((*m)[i], Reader::At(members, i), 0, kHighestSlot, role)) return false;
            out[g].members.push_back(role);
        }
    }
    return true;
}

bool ReadDocument(Reader& r, const Json& doc, Snapshot& s) {
    if (!r.IsObject(doc, "") ||
        !r.KnownKeys(doc, "", {"schema", "saved", "program", "network", "presets", "eq-links", "speakers"}))
        return false;
    const Json* m = nullptr;
    if ((m = r.Member(doc, "", "schema")) == nullptr || !r.Integer(*m, "schema", 1, INT32_MAX, s.schema)) return false;
    if (s.schema != kSchemaVersion)
        return r.Fail("schema", "version " + std::to_string(s.schema) + " is newer than this program reads (" +
                                    std::to_string(kSchemaVersion) + ")");
    if ((m = r.Member(doc, "", "saved")) == nullptr || !r.Text(*m, "saved", 64, s.saved)) return false;
    if ((m = r.Member(doc, "", "program")) == nullptr || !r.Text(*m, "program", 64, s.program)) return false;
    if ((m = r.Member(doc, "", "network")) == nullptr || !ReadWords(r, *m, "network", FindNetworkWord, s.network))
        return false;
    if ((m = r.Member(doc, "", "presets", false)) != nullptr) {
        if (!m->is_array() || m->size() != kPresets) return r.Fail("presets", "not a list of 32 names");
        for (std::size_t i = 0; i < kPresets; ++i) {
            std::string name;
            if (!r.Text((*m)[i], Reader::At("presets", i), kNameLimit, name)) return false;
            s.presetNames.push_back(std::move(name));
        }
    }
    if ((m = r.Member(doc, "", "eq-links", false)) != nullptr) {
        std::array<LinkGroup, kLinkGroups> links{};
        if (!ReadLinks(r, *m, "eq-links", links)) return false;
        s.links = links;
    }
    if ((m = r.Member(doc, "", "speakers")) == nullptr) return false;
    if (!m->is_array() || m->size() > 18) return r.Fail("speakers", "not a list of at most 18 speakers");
    for (std::size_t i = 0; i < m->size(); ++i) {
        Speaker speaker;
        const std::string at = Reader::At("speakers", i);
        if (!ReadSpeaker(r, (*m)[i], at, speaker)) return false;
        for (std::size_t j = 0; j < s.speakers.size(); ++j) {
            if (s.speakers[j].serial == speaker.serial)
                return r.Fail(Reader::Join(at, "serial"), std::to_string(speaker.serial) + " is also the serial of " +
                                                              Reader::At("speakers", j));
            if (s.speakers[j].slot == speaker.slot)
                return r.Fail(Reader::Join(at, "slot"), std::to_string(speaker.slot) + " is also the slot of " +
                                                            Reader::At("speakers", j));
        }
        s.speakers.push_back(std::move(speaker));
    }
    return true;
}

}  // namespace

const Speaker* Snapshot::FindSerial(int32_t serial) const {
    for (const Speaker& s : speakers)
        if (s.serial == serial) return &s;
    return nullptr;
}

std::string Write(const Snapshot& s) {
    Json doc = Json::object();
    doc["schema"] = s.schema;
    doc["saved"] = s.saved;
    doc["program"] = s.program;
    Json network = Json::object();
    for (const Parameter* p : NetworkWords())
        if (const auto it = s.network.find(p->name); it != s.network.end()) network[p->name] = WordEntry(*p, it->second);
    doc["network"] = std::move(network);
    if (!s.presetNames.empty()) doc["presets"] = s.presetNames;
    if (s.links) {
        Json links = Json::array();
        for (const LinkGroup& g : *s.links) {
            Json group = Json::object();
            group["enabled"] = g.enabled;
            group["members"] = g.members;
            links.push_back(std::move(group));
        }
        doc["eq-links"] = std::move(links);
    }
    Json speakers = Json::array();
    for (const Speaker& speaker : s.speakers) speakers.push_back(SpeakerJson(speaker));
    doc["speakers"] = std::move(speakers);
    // Names may hold any byte the speakers sent: replace what is not UTF-8.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::optional<Snapshot> Read(const std::string& text, std::string& error) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without its tag; a
        // number too large for a double is an out_of_range error of the parser.
        std::string what = e.what();
        if (const std::size_t end = what.find("] "); end != std::string::npos) what.erase(0, end + 2);
        error = "document: not JSON: " + what;
        return std::nullopt;
    }
    Reader r;
    Snapshot s;
    s.presetNames.clear();
    if (!ReadDocument(r, doc, s)) {
        error = r.error;
        return std::nullopt;
    }
    return s;
}

std::optional<Snapshot> ReadFile(const std::string& path, std::string& error, bool* opened) {
    if (opened != nullptr) *opened = false;
    RegularFile file;
    const FileOpen result = OpenRegularFile(path.c_str(), kFileLimit, file);
    if (result != FileOpen::kOpened) {
        error = path + ": " + DescribeFileOpen(result, file.error);
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(file.size), '\0');
    int readError = 0;
    const std::size_t n = ReadFully(file.fd, text.data(), text.size(), &readError);
    close(file.fd);
    if (readError != 0) {
        error = path + ": " + std::strerror(readError);
        return std::nullopt;
    }
    text.resize(n);
    if (opened != nullptr) *opened = true;
    std::string why;
    auto s = Read(text, why);
    if (!s) error = path + ": " + why;
    return s;
}

bool WriteFile(const std::string& path, const Snapshot& snapshot, std::string& error) {
    return WriteTextAtomically(path, Write(snapshot), error);
}

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace nym::snapshot
