// Firmware: describing a firmware file, uploading it to the speakers and
// asking them for their versions. The upload and the query take the link
// over for their whole run.
#ifndef NYM_ENGINE_FIRMWARE_H
#define NYM_ENGINE_FIRMWARE_H

#include <cstdint>

#include "engine/firmware_file.h"
#include "engine/frame.h"
#include "engine/include/nymcomm.h"
#include "engine/link.h"
#include "engine/link_driver.h"
#include "engine/speaker.h"

namespace nym {

struct VersionRecord {
    uint8_t serial7[4];
    uint8_t major;
    uint8_t minor;
    uint8_t count;
    uint8_t components[12];
};
static_assert(sizeof(VersionRecord) == 19);
static_assert(sizeof(NymUploadResult) == 12);

class Firmware {
public:
    Firmware(Link& link, LinkDriver& driver) : link_(link), driver_(driver) {}
    Firmware(const Firmware&) = delete;
    Firmware& operator=(const Firmware&) = delete;

    bool GetFileInfo(const char* fileName, char* text, uint32_t* length);
    const NymUploadResult* UploadFile(const char* fileName, uint8_t typeFlag, uint8_t sendLoaderMode,
                                      uint8_t broadcast, uint32_t port, NymProgressFn progress);
    void AbortUpload() { upload_.abort = 1; }
    bool GetVersion(uint32_t* serial, uint32_t* major, uint32_t* minor, uint8_t* components, uint32_t port,
                    uint8_t broadcast);

    void SetGlobalUploadTimeout(uint32_t ms) { globalUploadTimeout_ = ms; }
    int32_t GetGlobalUploadTimeout() const { return static_cast<int32_t>(globalUploadTimeout_); }
    void SetPacketLatencyTime(uint32_t ms) { packetLatency_ = ms; }
    int32_t GetPacketLatencyTime() const { return static_cast<int32_t>(packetLatency_); }

    // --- replies, handed over by the instance's queue handling
    bool UploadActive() const { return upload_.active != 0; }
    // Records an upload reply; false for a reply from an unknown speaker.
    bool HandleUploadReply(const uint8_t* message);
    bool VersionPending() const { return version_.pending != 0; }
    // Records a version reply; the query then waits no longer.
    void TakeVersionReply(const uint8_t* message);

    // Clears the upload records and the version query, as a link reset does.
    void Reset();

private:
    // The firmware upload: the file being sent, the block in flight and what
    // each speaker reported.
    struct Upload {
        NymUploadResult results[kSpeakers] = {};
        uint8_t speakerCount = 0;
        uint8_t abort = 0;
        uint8_t active = 0;
        uint8_t registering = 0;  // the header went out; replies register speakers
        FirmwareReader file;
        int32_t payloadLength = -1;
        uint8_t header[kFirmwareHeaderBytes] = {};
        uint8_t block[frame::kBlockBytes] = {};
        uint8_t blockCounter = 0;
        uint32_t blockLength = 0;
        uint32_t type = 0;
        uint32_t major = 0;
        uint32_t minor = 0;
        uint32_t flag = 0;
        uint32_t sizeLimit = 0;
    };
    // The version query: one record per speaker that answered.
    struct VersionQuery {
        VersionRecord records[kSpeakers] = {};
        uint32_t count = 0;
        uint8_t pending = 0;
        uint8_t answered = 0;  // a reply was recorded in the running query
        const VersionRecord* reply = nullptr;
    };

    void EndUpload();

    Link& link_;
    LinkDriver& driver_;
    Upload upload_;
    VersionQuery version_;
    uint32_t globalUploadTimeout_ = 10000;
    uint32_t packetLatency_ = 100;
};

}  // namespace nym

#endif  // NYM_ENGINE_FIRMWARE_H
