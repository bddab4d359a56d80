// The frame codec: checksum, value encodings and every host message, byte
// for byte.
#include "engine/frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

namespace frame = nym::frame;
using Bytes = std::vector<uint8_t>;

// Runs a builder into a buffer of the largest frame plus a guard area and
// checks that nothing was written past the returned length.
template <typename Build>
Bytes Built(Build build) {
    // Any byte a builder writes past its returned length overwrites this guard value and is
    // reported by the loop below.
    constexpr uint8_t kGuard = 0xCC;
    // Sixteen guard bytes beyond the largest frame catch a builder that runs past kMaxFrame as
    // well as one that writes past its own length.
    Bytes buf(frame::kMaxFrame + 16, kGuard);
    const std::size_t n = build(buf.data());
    EXPECT_LE(n, frame::kMaxFrame);
    for (std::size_t i = n; i < buf.size(); ++i) EXPECT_EQ(buf[i], kGuard) << "written at " << i;
    // The guard tail is dropped, so callers compare only the bytes the builder claimed.
    buf.resize(n);
    return buf;
}

TEST(Frame, ChecksumIsXorPlusLengthInSevenBits) {
    // The seven bytes before the checksum XOR to 0xFA; adding the frame length 9 gives 0x103, and
    // keeping seven bits leaves 0x03.
    const uint8_t f[] = {0xF0, 0x05, 0x61, 0x00, 0x0A, 0x00, 0x64, 0x03, 0xF7};
    EXPECT_EQ(frame::Checksum(f, 9), 0x03);  // XOR 0xFA, + 9
    EXPECT_TRUE(frame::Verify(f, 9));

    // The 0xF7 and 0xEE are placeholders: ApplyChecksum on the first 7 bytes writes the checksum
    // over index 7 and the end byte over index 8, returning 9.
    uint8_t step[9] = {0xF0, 0x05, 0x61, 0x00, 0x0A, 0x00, 0x64, 0xF7, 0xEE};
    EXPECT_EQ(frame::ApplyChecksum(step, 7), 9u);
    EXPECT_EQ(Bytes(step, step + 9), Bytes(f, f + 9));
}

TEST(Frame, VerifyRejectsDamagedFrames) {
    struct Case {
        Bytes f;
        bool good;
    };
    // The extra zero in the sixth case leaves the XOR unchanged; only the length term in the
    // checksum changes (0xE9 + 6 gives 0x6F), so 0x6E no longer matches.
    const Case cases[] = {
        {{0xF0, 0x7F, 0x66, 0x6E, 0xF7}, true},
        {{0xF0, 0x7F, 0x66, 0x6F, 0xF7}, false},              // checksum off by one
        {{0xF0, 0x7F, 0x66, 0x6E, 0xF6}, false},              // no end byte
        {{0xF1, 0x7F, 0x66, 0x6E, 0xF7}, false},              // no start byte
        {{0xF0, 0x7F, 0x66, 0x00, 0x6E, 0xF7}, false},        // a byte more
        {{0xF0, 0x00, 0xF7}, false},                          // too short to hold a command
    };
    for (const Case& c : cases) EXPECT_EQ(frame::Verify(c.f.data(), c.f.size()), c.good) << testing::PrintToString(c.f);
}

TEST(Frame, CompleteNeedsAnEndByteWithinTheLimit) {
    // The 0xF7 after the payload marks where the checksum goes; Complete fills in start byte,
    // device and command, puts the checksum there and appends the end byte.
    uint8_t buf[8] = {0, 0, 0, 0x01, 0x02, 0xF7, 0xEE, 0xEE};
    EXPECT_EQ(frame::Complete(buf, 0x7F, 'd', 7), 7u);
    EXPECT_EQ(Bytes(buf, buf + 7), (Bytes{0xF0, 0x7F, 0x64, 0x01, 0x02, 0x6F, 0xF7}));
    // Here the marker sits at index 6, so the end byte would need index 7, which the limit of 7
    // excludes.
    uint8_t none[8] = {0, 0, 0, 0x01, 0x02, 0x03, 0xF7, 0xEE};
    EXPECT_EQ(frame::Complete(none, 0x7F, 'd', 7), 0u);  // its end byte would land at 7
    // A refused frame leaves the marker unreplaced.
    EXPECT_EQ(none[6], 0xF7);
}

TEST(Frame, FourteenBitValuesAreSignedOnReceipt) {
    struct Case {
        uint8_t high, low;
        int16_t value;
    };
    // Bit 13 is the sign: 0x40, 0x00 is 0x2000 = 8192, which minus 16384 gives -8192; 0x7F, 0x7F
    // is 16383, giving -1.
    const Case cases[] = {{0x7F, 0x7F, -1}, {0x40, 0x00, -8192}, {0x3F, 0x7F, 8191},
                          {0x00, 0x00, 0},  {0x00, 0x01, 1},     {0x01, 0x00, 128}};
    for (const Case& c : cases) {
        EXPECT_EQ(frame::Get14(c.high, c.low), c.value);
        uint8_t out[2];
        EXPECT_EQ(frame::Put14(out, c.value), 2u);
        EXPECT_EQ(out[0], c.high);
        EXPECT_EQ(out[1], c.low);
    }
}

TEST(Frame, SerialAndSizeEncodings) {
    uint8_t out[4];
    // Seven bits per byte, most significant first: 0x0E·16384 + 0x31·128 + 0x1E = 229376 + 6272 +
    // 30 = 235678.
    EXPECT_EQ(frame::Put28(out, 235678), 4u);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{0x00, 0x0E, 0x31, 0x1E}));
    EXPECT_EQ(frame::Get28(out), 235678u);
    frame::Serial7(0x0FFFFFFF, out);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{0x7F, 0x7F, 0x7F, 0x7F}));
    EXPECT_EQ(frame::Get28(out), 0x0FFFFFFFu);
    // 0x04·16384 + 0x46·128 + 0x45 = 65536 + 8960 + 69 = 74565 = 0x12345.
    EXPECT_EQ(frame::Put21(out, 0x12345), 3u);
    EXPECT_EQ(Bytes(out, out + 3), (Bytes{0x04, 0x46, 0x45}));
}

TEST(Frame, HostMessagesByteForByte) {
    uint8_t serial7[4];
    frame::Serial7(235678, serial7);
    // The last name byte 0xC1 goes out as 0x41: only its low seven bits reach the wire.
    const uint8_t name[15] = {'M', 'i', 'x', ' ', 'R', 'o', 'o', 'm', 0, 0, 0, 0, 0, 0, 0xC1};
    // Upload blocks send each data byte as two nibbles, high first (0x12 gives 01 02), after a
    // count of 2n+1 in 14 bits and before the data's byte sum in seven bits (0x12 + 0xAB = 0xBD,
    // sent as 0x3D).
    const uint8_t block[] = {0x12, 0xAB};
    const uint8_t coefficients[] = {0x01, 0x02, 0x7F};
    struct Case {
        const char* name;
        Bytes built;
        Bytes wire;
    };
    // The token answer is three bytes without start, end or checksum, unlike every framed message
    // here.
    const Case cases[] = {
        {"connect request", Built([&](uint8_t* o) { return frame::BuildConnectRequest(o, serial7); }),
         {0xF0, 0x00, 0x51, 0x00, 0x0E, 0x31, 0x1E, 0x00, 0x00, 0x0B, 0xF7}},
        {"get parameters", Built([](uint8_t* o) { return frame::BuildGet(o, 0, 5, 0, 0, 35); }),
         {0xF0, 0x00, 0x47, 0x05, 0x00, 0x00, 0x00, 0x23, 0x1B, 0xF7}},
        {"get preset names", Built([](uint8_t* o) { return frame::BuildGet(o, 3, 5, 7, 0, 75); }),
         {0xF0, 0x03, 0x47, 0x05, 0x07, 0x00, 0x00, 0x4B, 0x07, 0xF7}},
        {"set", Built([](uint8_t* o) { return frame::BuildSet(o, 5, 0, 0x0A, 100); }),
         {0xF0, 0x05, 0x61, 0x00, 0x0A, 0x00, 0x64, 0x03, 0xF7}},
        {"set negative", Built([](uint8_t* o) { return frame::BuildSet(o, 5, 0, 0, -1); }),
         {0xF0, 0x05, 0x61, 0x00, 0x00, 0x7F, 0x7F, 0x1D, 0xF7}},
        {"preset name", Built([&](uint8_t* o) { return frame::BuildPresetName(o, 2, name); }),
         {0xF0, 0x00, 0x61, 0x07, 0x0A, 0x4D, 0x69, 0x78, 0x20, 0x52, 0x6F, 0x6F, 0x6D, 0x00, 0x00, 0x00,
          0x00, 0x00, 0x00, 0x41, 0x34, 0xF7}},
        {"coefficients", Built([&](uint8_t* o) { return frame::BuildCoefficients(o, 1, 6, coefficients, 3); }),
         {0xF0, 0x01, 0x61, 0x06, 0x01, 0x02, 0x7F, 0x73, 0xF7}},
        {"run mode", Built([](uint8_t* o) { return frame::BuildRunMode(o, 0x7F, 1); }),
         {0xF0, 0x7F, 0x64, 0x01, 0x70, 0xF7}},
        {"version request", Built([](uint8_t* o) { return frame::BuildVersionRequest(o); }),
         {0xF0, 0x7F, 0x66, 0x6E, 0xF7}},
        {"upload header", Built([](uint8_t* o) { return frame::BuildUploadHeader(o, 1, 1, 0x43, 0x12345, 0xABCD); }),
         {0xF0, 0x7F, 0x62, 0x01, 0x01, 0x43, 0x04, 0x46, 0x45, 0x02, 0x57, 0x4D, 0x3F, 0xF7}},
        {"upload block", Built([&](uint8_t* o) { return frame::BuildUploadBlock(o, 3, block, 2); }),
         {0xF0, 0x7F, 0x63, 0x03, 0x00, 0x05, 0x01, 0x02, 0x0A, 0x0B, 0x3D, 0x62, 0xF7}},
        {"empty upload block", Built([&](uint8_t* o) { return frame::BuildUploadBlock(o, 0x7F, block, 0); }),
         {0xF0, 0x7F, 0x63, 0x7F, 0x00, 0x01, 0x00, 0x1B, 0xF7}},
        {"speaker role", Built([](uint8_t* o) { return frame::BuildSystem(o, 2, frame::kSysRole, 5); }),
         {0xF0, 0x00, 0x53, 0x02, 0x54, 0x05, 0x78, 0xF7}},
        {"reset", Built([](uint8_t* o) { return frame::BuildSystem(o, 0, frame::kSysReset, 3); }),
         {0xF0, 0x00, 0x53, 0x00, 0x55, 0x03, 0x7D, 0xF7}},
        {"token answer", Built([](uint8_t* o) { return frame::BuildTokenAnswer(o, 5, 9); }), {0xFE, 0x05, 0x09}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.wire) << c.name;
}

TEST(Frame, FullCoefficientTableFrame) {
    // Group 4: 30, then 63 values of four 7-bit bytes: 259 bytes on the wire.
    Bytes payload = {30};
    // 252 values plus the leading 30 make a 253-byte payload; with four header bytes, checksum and
    // end byte that is 259.
    for (int i = 0; i < 252; ++i) payload.push_back(static_cast<uint8_t>(i & 0x7F));
    const Bytes f = Built([&](uint8_t* o) { return frame::BuildCoefficients(o, 1, 4, payload.data(), payload.size()); });
    ASSERT_EQ(f.size(), 259u);
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 4), (Bytes{0xF0, 0x01, 0x61, 0x04}));
    EXPECT_EQ(Bytes(f.begin() + 4, f.end() - 2), payload);
    EXPECT_EQ(f[257], 0x0D);
    EXPECT_EQ(f[258], 0xF7);
}

TEST(Frame, BuildersStayWithinTheLongestFrame) {
    const Bytes big(600, 0x55);
    // A payload longer than the largest frame is cut to fit; the checksum at 512 and end byte at
    // 513 put kMaxFrame at 514.
    const Bytes f = Built([&](uint8_t* o) { return frame::BuildCoefficients(o, 1, 6, big.data(), big.size()); });
    ASSERT_EQ(f.size(), frame::kMaxFrame);
    EXPECT_EQ(f[512], 0x18);
    EXPECT_EQ(f[513], 0xF7);
    // The checksum covers the truncated content, so the cut frame still verifies.
    EXPECT_TRUE(frame::Verify(f.data(), f.size()));

    const Bytes image(70, 0x21);  // more than one block holds
    // Only kBlockBytes (66) of the 70 bytes are taken, so the frame is 2·66 + 9 = 141 bytes.
    const Bytes b = Built([&](uint8_t* o) { return frame::BuildUploadBlock(o, 0, image.data(), image.size()); });
    ASSERT_EQ(b.size(), 2 * frame::kBlockBytes + 9);
    EXPECT_EQ(b[4], 0x01);  // 2 x 66 + 1 = 133 = 0x01 0x05
    EXPECT_EQ(b[5], 0x05);
    // The sum covers just the 66 bytes sent: 66·0x21 = 2178, whose low seven bits are 0x02.
    EXPECT_EQ(b[b.size() - 3], (66 * 0x21) & 0x7F);
}

}  // namespace
