#include "sim/decode.h"

#include <cstdio>

#include "engine/frame.h"
#include "engine/include/nymcomm.h"

namespace nym::sim {
namespace {

namespace fr = nym::frame;

std::string Num(long v) { return std::to_string(v); }

std::string Text(const uint8_t* p, std::size_t n) {
    std::string out = "\"";
    for (std::size_t i = 0; i < n; ++i) {
        const uint8_t c = p[i];
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            out += b;
        }
    }
    return out + "\"";
}

// Pairs of 14-bit values from p, labelled with their index from start.
std::string Words(const uint8_t* p, std::size_t n, int start) {
    std::string out;
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        if (!out.empty()) out += ' ';
        out += Num(start + static_cast<int>(i / 2)) + ":" + Num(fr::Get14(p[i], p[i + 1]));
    }
    if (n % 2) out += out.empty() ? "(odd byte)" : " (odd byte)";
    return out;
}

std::string Fixed(const uint8_t* p, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t v = fr::Get28(p + 4 * i);
        const long s = (v & 0x08000000u) ? static_cast<long>(v) - 0x10000000L : static_cast<long>(v);
        if (i) out += ' ';
        out += Num(s);
    }
    return out;
}

const char* ModeName(uint8_t m) {
    switch (m) {
    case 1: return "loader";
    case 2: return "test";
    case 3: return "normal";
    default: return "unknown";
    }
}

std::string DescribeSet(const uint8_t* p, std::size_t pn) {
    if (pn < 2) return "set (truncated)";
    const uint8_t group = p[0];
    std::string head = "set group=" + Num(group);
    if ((group == 0 || group == 5) && pn == 4) return head + " index=" + Num(p[1]) + " value=" + Num(fr::Get14(p[2], p[3]));
    if (group == 7) return head + " start=" + Num(p[1]) + " name=" + Text(p + 2, pn - 2);
    if (group == 6 && pn == 86)
        return head + " band=" + Num(p[1]) + " words=[" + Words(p + 2, 12, 0) + "] coefficients=[" + Fixed(p + 14, 15) +
               "] shifts=[" + Fixed(p + 74, 3) + "]";
    if (group == 4 && pn == 254)
        return head + " marker=" + Num(p[1]) + " coefficients=[" + Fixed(p + 2, 60) + "] shifts=[" + Fixed(p + 242, 3) + "]";
    return head + " index=" + Num(p[1]) + " bytes=" + Num(static_cast<long>(pn - 2)) + " (unexpected form)";
}

}  // namespace

std::string Hex(const uint8_t* bytes, std::size_t n) {
    std::string out;
    char b[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02X", bytes[i]);
        if (i) out += ' ';
        out += b;
    }
    return out;
}

const char* UploadStatusName(uint8_t status) {
    switch (status) {
    case NYM_UPLOAD_UPDATED: return "ok";
    case NYM_UPLOAD_NO_REPLY: return "no reply";
    case NYM_UPLOAD_NOT_FOR_SPEAKER: return "type does not apply";
    case NYM_UPLOAD_WRONG_ADDRESS: return "wrong address";
    case NYM_UPLOAD_CHECKSUM_ERROR: return "checksum error";
    case NYM_UPLOAD_BLOCK_MISSING: return "block missing";
    default: return "failed";
    }
}

std::string DescribeFrame(const uint8_t* f, std::size_t n) {
    if (n < 5 || f[0] != fr::kStart) return "not a frame";
    const uint8_t* p = f + 3;
    const std::size_t pn = n - 5;
    const std::string dev = " dev=" + (f[1] == fr::kBroadcast ? std::string("all") : Num(f[1]));
    switch (f[2]) {
    case fr::kCmdConnect:
    case fr::kCmdConnectReply: {
        const std::string name = f[2] == fr::kCmdConnect ? "connect request" : "connect reply";
        if (pn < 4) return name + dev + " (truncated)";
        return name + dev + " serial=" + Num(fr::Get28(p));
    }
    case fr::kCmdGet:
        if (pn != 5) return "get" + dev + " (unexpected length)";
        return "get" + dev + " from=" + Num(p[0]) + " group=" + Num(p[1]) + " start=" + Num(p[2]) +
               " count=" + Num(fr::Get14(p[3], p[4]));
    case fr::kCmdValues: {
        if (pn < 2) return "values" + dev + " (truncated)";
        std::string head = "values" + dev + " group=" + Num(p[0]) + " start=" + Num(p[1]);
        if (p[0] == 7) return head + " names=" + Text(p + 2, pn - 2);
        return head + " [" + Words(p + 2, pn - 2, p[1]) + "]";
    }
    case fr::kCmdSet:
        return DescribeSet(p, pn).insert(3, dev);
    case fr::kCmdRunMode:
        if (pn != 1) return "run mode" + dev + " (unexpected length)";
        return "run mode" + dev + " mode=" + Num(p[0]) + " (" + ModeName(p[0]) + ")";
    case fr::kCmdVersionRequest:
        return "version request" + dev;
    case fr::kCmdVersionReply: {
        if (pn < 7) return "version reply" + dev + " (truncated)";
        std::string out = "version reply" + dev + " serial=" + Num(fr::Get28(p)) + " model=" + Num(p[4]) +
                          " role=" + Num(p[5]) + " components=[";
        for (std::size_t i = 0; i < p[6] && 7 + 3 * i + 2 < pn; ++i) {
            char b[32];
            std::snprintf(b, sizeof b, "%s%d:%d.%02d", i ? " " : "", p[7 + 3 * i], p[8 + 3 * i], p[9 + 3 * i]);
            out += b;
        }
        return out + "]";
    }
    case fr::kCmdUploadHeader: {
        if (pn != 9) return "upload header" + dev + " (unexpected length)";
        char b[96];
        std::snprintf(b, sizeof b, " type=%d version=%d.%02d region=%lu length=%lu", p[0], p[1], p[2],
                      static_cast<unsigned long>((p[3] << 14) | (p[4] << 7) | p[5]),
                      static_cast<unsigned long>((p[6] << 14) | (p[7] << 7) | p[8]));
        return "upload header" + dev + b;
    }
    case fr::kCmdUploadBlock:
        if (pn < 4) return "upload block" + dev + " (truncated)";
        return "upload block" + dev + " block=" + Num(p[0]) + " length=" + Num(fr::Get14(p[1], p[2])) +
               " nibbles=" + Num(static_cast<long>(pn - 4)) + " sum=" + Num(p[pn - 1]);
    case fr::kCmdUploadReply:
        if (pn != 5) return "upload reply" + dev + " (unexpected length)";
        return "upload reply" + dev + " serial=" + Num(fr::Get28(p)) + " status=" + Num(p[4]) + " (" +
               UploadStatusName(p[4]) + ")";
    case fr::kCmdSystem:
        if (pn != 3) return "system" + dev + " (unexpected length)";
        if (p[1] == fr::kSysRole) return "system" + dev + " slot=" + Num(p[0]) + " role=" + Num(p[2]);
        if (p[1] == fr::kSysReset) return "system" + dev + " slot=" + Num(p[0]) + " reset kind=" + Num(p[2]);
        return "system" + dev + " slot=" + Num(p[0]) + " what=" + Num(p[1]) + " value=" + Num(p[2]);
    default: {
        char b[16];
        std::snprintf(b, sizeof b, "0x%02X", f[2]);
        return std::string("command ") + b + dev + " bytes=" + Num(static_cast<long>(pn));
    }
    }
}

}  // namespace nym::sim
