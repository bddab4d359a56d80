/*
 * Tests the firmware-file helpers, where a file is a seven-byte header (type, major, minor, year
 * high byte then low byte, month, day) followed by the payload. ImageTypeName and RegionSize map
 * the type byte to a name and a region size. DescribeFirmwareFile turns the header into text,
 * reports the file length and tells whether the header is plausible and the size accepted.
 * FirmwareReader opens a file, checks its payload against the type's region and
 * kMaxFirmwarePayload, and hands the payload out in blocks. Files are built in a TempDir, with
 * POSIX calls for folders, FIFOs and sparse files, and several cases check that the description
 * and the reader accept and refuse the same files.
 */
#include "engine/firmware_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace nym {
namespace {

using test::TempDir;

std::string Header(uint8_t type, uint8_t major, uint8_t minor, int year, uint8_t month, uint8_t day) {
    // Builds the seven header bytes with the year high byte first, so 2013 (0x07DD) gives 0x07
    // then 0xDD; a year above 65535 would lose its upper bits.
    return std::string{static_cast<char>(type),
                       static_cast<char>(major),
                       static_cast<char>(minor),
                       static_cast<char>(year >> 8),
                       static_cast<char>(year & 0xFF),
                       static_cast<char>(month),
                       static_cast<char>(day)};
}

// Every byte value, so that line ends and stray text markers would show.
std::string Payload(std::size_t n) {
    std::string s;
    // Multiplying by the odd 37 permutes values modulo 256, so any 256 consecutive indices give
    // each byte value once; index 0 gives 13 and index 1 gives 50.
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>((i * 37 + 13) & 0xFF);
    return s;
}

// A sparse file of the given length (nothing but the header is written).
void MakeSparse(const std::string& path, off_t length) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A failed ASSERT in a void helper only leaves the helper, so the calling test goes on and
    // then sees a missing or short file.
    ASSERT_GE(fd, 0);
    const std::string h = Header(3, 1, 0, 2020, 1, 1);
    ASSERT_EQ(static_cast<ssize_t>(h.size()), ::write(fd, h.data(), h.size()));
    // Extending the file after the header leaves a hole that reads as zeros, so a file just past
    // kMaxFirmwarePayload needs no real data written.
    ASSERT_EQ(0, ::ftruncate(fd, length));
    ::close(fd);
}

TEST(FirmwareFile, TypeNamesAndRegionSizes) {
    struct Case {
        uint32_t type;
        const char* name;
        uint32_t region;
    };
    const Case cases[] = {
        {0, "Fpga", 4096},        {1, "Boot", 16384},       {2, "Test", 40960},       {3, "Nym15", 90112},
        {4, "Nym6", 90112},       {5, "Keel1", 90112},      {6, "Keel2", 90112},      {7, "Keel4", 90112},
        {8, "Nym20", 90112},      {9, "Nym12", 90112},      {10, "Nym25", 90112},     {11, "Appl", 90112},
        {12, "Keel12", 90112},    {13, "Keel24", 90112},    {14, "Appl", 90112},      {19, "Appl", 90112},
        {20, "Oval10", 90112},    {21, "Oval8", 90112},     {22, "Appl", 90112},      {23, "QR12 xLP", 90112},
        {24, "Vernier6", 90112},  {25, "Vernier8", 90112},  {26, "Appl", 90112},      {29, "Appl", 90112},
        {30, "Kyte DC3", 90112},  {31, "Kyte DCC", 90112},  {32, "QR212 xLP", 90112}, {33, "Kyte DC1", 90112},
        {34, "QR112 xLP", 90112}, {35, "Appl", 90112},      {64, "Appl", 90112},      {255, "Appl", 90112},
    };
    // Types without a name of their own give "Appl"; types 0, 1 and 2 have regions of 4096, 16384
    // and 40960 bytes, and every other listed type has 90112.
    for (const Case& c : cases) {
        EXPECT_STREQ(c.name, ImageTypeName(c.type)) << c.type;
        EXPECT_EQ(c.region, RegionSize(c.type)) << c.type;
    }
}

TEST(FirmwareFile, DescribesTheHeader) {
    struct Case {
        std::string header;
        const char* text;
        bool plausible;
    };
    // The minor is printed with at least two digits (5 as 05, 123 as 123). Plausible needs a year
    // from 1900 to 2500 and a month from 1 to 12; a day of 0 or 32 is refused while 2/30 passes,
    // so the day is not checked against its month. The text is written even for implausible
    // headers.
    const Case cases[] = {
        {Header(3, 1, 5, 2013, 11, 4), "Nym15 V1.05 2013/11/4", true},
        {Header(3, 1, 5, 2013, 2, 30), "Nym15 V1.05 2013/2/30", true},
        {Header(3, 1, 5, 1899, 5, 5), "Nym15 V1.05 1899/5/5", false},
        {Header(0, 0, 0, 1900, 1, 1), "Fpga V0.00 1900/1/1", true},
        {Header(1, 2, 10, 2500, 12, 31), "Boot V2.10 2500/12/31", true},
        {Header(2, 9, 123, 2501, 1, 1), "Test V9.123 2501/1/1", false},
        {Header(34, 12, 7, 2020, 0, 1), "QR112 xLP V12.07 2020/0/1", false},
        {Header(34, 12, 7, 2020, 13, 1), "QR112 xLP V12.07 2020/13/1", false},
        {Header(99, 1, 0, 2020, 6, 0), "Appl V1.00 2020/6/0", false},
        {Header(99, 1, 0, 2020, 6, 32), "Appl V1.00 2020/6/32", false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // Each header is tried bare and with 200 payload bytes; the verdict is the same either
        // way, so a bare header is described as plausible.
        for (std::size_t payload : {std::size_t{0}, std::size_t{200}}) {
            dir.Write("fw.syx", c.header + Payload(payload));
            char text[kFirmwareTextSize];
            uint32_t length = 0;
            EXPECT_EQ(c.plausible, DescribeFirmwareFile(dir.File("fw.syx").c_str(), text, &length)) << c.text;
            EXPECT_STREQ(c.text, text);
            // The reported length is the whole file, header included: 207 for 200 payload bytes.
            EXPECT_EQ(7 + payload, length) << c.text;
        }
    }
}

TEST(FirmwareFile, LongestDescriptionFitsItsBuffer) {
    TempDir dir;
    // Type 32 has the longest name in the table and every other field is at its largest, so the
    // text has 32 characters and needs 33 bytes with the terminator.
    dir.Write("fw.syx", Header(32, 255, 255, 65535, 255, 255));
    // Exactly the documented size, on the heap so that an overrun is caught.
    std::vector<char> text(kFirmwareTextSize);
    uint32_t length = 0;
    // Year 65535 is past 2500, so the header is implausible even though the text is complete.
    EXPECT_FALSE(DescribeFirmwareFile(dir.File("fw.syx").c_str(), text.data(), &length));
    EXPECT_STREQ("QR212 xLP V255.255 65535/255/255", text.data());
}

TEST(FirmwareFile, DescriptionErrors) {
    TempDir dir;
    dir.Write("empty.syx", "");
    dir.Write("six.syx", Header(3, 1, 5, 2013, 11, 4).substr(0, 6));
    // A directory named like a firmware file.
    ASSERT_EQ(0, ::mkdir(dir.File("folder.syx").c_str(), 0700));
    // A FIFO without a writer must neither block the open nor be read.
    ASSERT_EQ(0, ::mkfifo(dir.File("fifo.syx").c_str(), 0600));
    // What the upload refuses for its size is refused here too.
    MakeSparse(dir.File("huge.syx"), 7 + kMaxFirmwarePayload + 1);
    // 4097 payload bytes, one over the 4096-byte region of type 0.
    dir.Write("fpga.syx", Header(0, 1, 0, 2020, 1, 1) + Payload(4097));
    struct Case {
        std::string path;
        bool null;
        const char* text;
        uint32_t length;  // written length; 12345 = untouched
    };
    // Empty and null paths both count as no file. Errors found before the size is known leave the
    // length untouched, size errors write the file length, and the empty file is refused for its
    // length of 0, while the six-byte file passes the size check and then fails reading the
    // seven-byte header.
    const Case cases[] = {
        {"", true, "ERROR - No file specified", 12345},
        {"", false, "ERROR - No file specified", 12345},
        {dir.File("missing.syx"), false, "ERROR while obtaining fileinfo (invalid file)", 12345},
        {dir.File("folder.syx"), false, "ERROR while obtaining fileinfo (invalid file)", 12345},
        {dir.File("fifo.syx"), false, "ERROR while obtaining fileinfo (invalid file)", 12345},
        {"/dev/zero", false, "ERROR while obtaining fileinfo (invalid file)", 12345},
        {dir.File("empty.syx"), false, "ERROR while obtaining fileinfo (fileLength)", 0},
        {dir.File("huge.syx"), false, "ERROR while obtaining fileinfo (fileLength)", 7 + kMaxFirmwarePayload + 1},
        {dir.File("fpga.syx"), false, "ERROR while obtaining fileinfo (fileLength)", 7 + 4097},
        {dir.File("six.syx"), false, "ERROR while obtaining fileinfo (read)", 6},
    };
    for (const Case& c : cases) {
        char text[kFirmwareTextSize];
        // Filling with 'z' makes a missing terminator fail the string comparison.
        std::memset(text, 'z', sizeof text);
        uint32_t length = 12345;
        EXPECT_FALSE(DescribeFirmwareFile(c.null ? nullptr : c.path.c_str(), text, &length)) << c.path;
        EXPECT_STREQ(c.text, text) << c.path;
        EXPECT_EQ(c.length, length) << c.path;
    }
}

TEST(FirmwareFile, ReaderRefusesFilesWithoutAFittingPayload) {
    TempDir dir;
    const std::string h = Header(3, 1, 5, 2013, 11, 4);
    dir.Write("empty.syx", "");
    dir.Write("six.syx", h.substr(0, 6));
    dir.Write("seven.syx", h);
    ASSERT_EQ(0, ::mkdir(dir.File("folder.syx").c_str(), 0700));
    ASSERT_EQ(0, ::mkfifo(dir.File("fifo.syx").c_str(), 0600));
    // Exactly the largest payload, which still opens.
    MakeSparse(dir.File("largest.syx"), 7 + kMaxFirmwarePayload);
    MakeSparse(dir.File("huge.syx"), 7 + kMaxFirmwarePayload + 1);
    // Each type's region is the most it takes.
    dir.Write("fpga.syx", Header(0, 1, 0, 2020, 1, 1) + Payload(4096));
    dir.Write("fpga-over.syx", Header(0, 1, 0, 2020, 1, 1) + Payload(4097));
    dir.Write("boot-over.syx", Header(1, 1, 0, 2020, 1, 1) + Payload(16385));
    dir.Write("test.syx", Header(2, 1, 0, 2020, 1, 1) + Payload(40960));
    dir.Write("test-over.syx", Header(2, 1, 0, 2020, 1, 1) + Payload(40961));
    struct Case {
        std::string path;
        bool opens;
        uint32_t payload;
    };
    // A bare header does not open because it has no payload, and every refused file reports a
    // payload length of 0.
    const Case cases[] = {
        {"", false, 0},
        {dir.File("missing.syx"), false, 0},
        {dir.File("folder.syx"), false, 0},
        {dir.File("fifo.syx"), false, 0},
        {"/dev/zero", false, 0},
        {dir.File("empty.syx"), false, 0},
        {dir.File("six.syx"), false, 0},
        {dir.File("seven.syx"), false, 0},
        {dir.File("largest.syx"), true, kMaxFirmwarePayload},
        {dir.File("huge.syx"), false, 0},
        {dir.File("fpga.syx"), true, 4096},
        {dir.File("fpga-over.syx"), false, 0},
        {dir.File("boot-over.syx"), false, 0},
        {dir.File("test.syx"), true, 40960},
        {dir.File("test-over.syx"), false, 0},
    };
    for (const Case& c : cases) {
        FirmwareReader reader;
        EXPECT_EQ(c.opens, reader.Open(c.path.c_str())) << c.path;
        EXPECT_EQ(c.opens, reader.IsOpen()) << c.path;
        EXPECT_EQ(c.payload, reader.PayloadLength()) << c.path;
        uint8_t block[frame::kBlockBytes];
        // An open reader fills the whole block on its first read; a reader that failed to open
        // gives 0.
        EXPECT_EQ(c.opens ? frame::kBlockBytes : 0u, reader.ReadBlock(block, sizeof block)) << c.path;
        // The description agrees with the upload, except for the bare
        // header, which is described and only then refused.
        char text[kFirmwareTextSize];
        if (c.path != dir.File("seven.syx")) {
            // A null length pointer is accepted by the description.
            EXPECT_EQ(c.opens, DescribeFirmwareFile(c.path.c_str(), text, nullptr)) << c.path;
        }
    }
    FirmwareReader reader;
    // A null path is refused.
    EXPECT_FALSE(reader.Open(nullptr));
}

TEST(FirmwareFile, ReaderGivesTheRawPayloadInBlocks) {
    TempDir dir;
    const std::string h = Header(3, 1, 5, 2013, 11, 4);
    const std::string payload = Payload(132);
    dir.Write("fw.syx", h + payload);

    FirmwareReader reader;
    ASSERT_TRUE(reader.Open(dir.File("fw.syx").c_str()));
    EXPECT_EQ(132u, reader.PayloadLength());
    // The header bytes are kept as read, with 2013 as 0x07 0xDD.
    EXPECT_EQ(std::vector<uint8_t>({3, 1, 5, 0x07, 0xDD, 11, 4}),
              std::vector<uint8_t>(reader.Header(), reader.Header() + kFirmwareHeaderBytes));

    // Bytes appended after Open are not part of the announced payload.
    const int fd = ::open(dir.File("fw.syx").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(10, ::write(fd, "0123456789", 10));
    ::close(fd);

    std::string read;
    uint8_t block[200];
    // The first request of 200 is cut to 66 and the next two get 10 and the remaining 56; 66 + 10
    // + 56 = 132 ends the payload, so the last read gives 0 even though 10 appended bytes follow
    // in the file.
    const std::size_t asks[] = {200, 10, 66, 200};
    const std::size_t gets[] = {66, 10, 56, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t n = reader.ReadBlock(block, asks[i]);
        EXPECT_EQ(gets[i], n) << i;
        read.append(reinterpret_cast<const char*>(block), n);
    }
    // Joined, the blocks equal the payload byte for byte, with neither the header nor the appended
    // bytes.
    EXPECT_EQ(payload, read);

    reader.Close();
    EXPECT_FALSE(reader.IsOpen());
    // After Close the reader reports itself closed and reads give nothing.
    EXPECT_EQ(0u, reader.ReadBlock(block, sizeof block));
}

}  // namespace
}  // namespace nym
