// Firmware: file description, version query and upload. Both the query and
// the upload take over the instance: the port is opened without a handshake,
// every frame is queued, and the port is closed again at the end.
#include <cstddef>
#include <cstring>

#include "engine/clock.h"
#include "engine/frame.h"
#include "engine/firmware.h"

namespace nym {
namespace {

// Statuses above this one stop the stream.
constexpr uint8_t kLastHarmlessStatus = NYM_UPLOAD_NOT_FOR_SPEAKER;
constexpr int kRegistrationRounds = 4;
constexpr int kEndRounds = 8;

// Payload bytes between the command byte and the 0xF7 of a stored message.
std::size_t PayloadLength(const uint8_t* message) {
    const std::size_t n = MessageLength(message);
    return n > 4 ? n - 4 : 0;
}

}  // namespace

bool Firmware::GetFileInfo(const char* fileName, char* text, uint32_t* length) {
    char scratch[kFirmwareTextSize];
    return DescribeFirmwareFile(fileName, text != nullptr ? text : scratch, length);
}

void Firmware::Reset() {
    for (NymUploadResult& r : upload_.results) {
        r.serial = 0;
        r.status = NYM_UPLOAD_NONE;
        r.lastBlock = -1;
        r.reserved2 = 0;
    }
    // Forgets who answered: the serial, the version and the first component.
    for (VersionRecord& v : version_.records) std::memset(&v, 0, offsetof(VersionRecord, components) + 3);
    upload_.abort = 0;
    upload_.active = 0;
    upload_.file.Close();
    upload_.payloadLength = -1;
    upload_.registering = 0;
    upload_.blockCounter = 0;
    upload_.blockLength = 0;
    upload_.speakerCount = 0;
    globalUploadTimeout_ = 10000;
    version_.pending = 0;
    version_.answered = 0;
    version_.reply = nullptr;
    version_.count = 0;
}

void Firmware::TakeVersionReply(const uint8_t* message) {
    version_.pending = 0;
    const uint8_t* p = message + 3;
    const std::size_t n = PayloadLength(message);
    if (n < 7) return;  // serial, major, minor and count are needed
    VersionRecord* record = nullptr;
    for (uint32_t i = 0; i < version_.count && i < kSpeakers; ++i) {
        if (std::memcmp(version_.records[i].serial7, p, 4) == 0) record = &version_.records[i];
    }
    if (record == nullptr) {
        if (version_.count >= kSpeakers) return;
        record = &version_.records[version_.count++];
        std::memcpy(record->serial7, p, 4);
    }
    record->major = p[4];
    record->minor = p[5];
    // Copy only the triples the message carries, whatever its count claims.
    std::size_t count = p[6] < 4 ? p[6] : 4;
    if (count > (n - 7) / 3) count = (n - 7) / 3;
    record->count = static_cast<uint8_t>(count);
    std::memcpy(record->components, p + 7, count * 3);
    version_.answered = 1;
}

bool Firmware::GetVersion(uint32_t* serial, uint32_t* major, uint32_t* minor, uint8_t* components,
                                uint32_t port, uint8_t broadcast) {
    // The query needs the instance's port: a running link is ended first,
    // so that nothing goes on sending to a port that is no longer open.
    driver_.EndLink();
    const uint8_t remembered = link_.RunMode();
    const uint8_t device = broadcast ? frame::kBroadcast : 0x00;
    link_.Transport().OpenPort(static_cast<uint16_t>(port), false);
    link_.Parser().SetLinkEstablished(true);
    if (link_.RunMode() != NYM_RUN_LOADER) {
        link_.SetRunModeValue(NYM_RUN_LOADER);
        link_.SendRunMode(device, NYM_RUN_LOADER);
        clock::Wait(800);
    }
    link_.SendTx(frame::BuildVersionRequest(link_.TxBuffer()));
    version_.pending = 1;
    version_.answered = 0;
    for (int i = 0; i < 4; ++i) {
        driver_.PumpReceive();
        clock::Wait(100);
    }
    // Bus tokens and other traffic are no answer: only a recorded reply is.
    const bool heard = version_.answered != 0;
    if (heard) {
        version_.reply = &version_.records[0];
        if (serial) *serial = frame::Get28(version_.reply->serial7);
        if (major) *major = version_.reply->major;
        if (minor) *minor = version_.reply->minor;
        if (components) std::memcpy(components, version_.reply->components, version_.reply->count * 3u);
    }
    // Back to the mode the speakers had, on every speaker the switch reached;
    // a mode never set means they were running normally.
    link_.SetRunModeValue(remembered);
    link_.SendRunMode(device, remembered == kRunModeUnset ? NYM_RUN_NORMAL : remembered & 0x7F);
    clock::Wait(800);
    link_.Port().Close();
    link_.Parser().SetLinkEstablished(false);
    link_.ResetTimeout();
    return heard;
}

bool Firmware::HandleUploadReply(const uint8_t* message) {
    const uint8_t* p = message + 3;
    if (PayloadLength(message) < 5) return true;  // nothing to read: ignored
    const uint32_t serial = frame::Get28(p);
    const uint8_t status = p[4];
    if (upload_.registering) {
        if (upload_.speakerCount < kSpeakers) {
            NymUploadResult& r = upload_.results[upload_.speakerCount++];
            r.serial = serial;
            r.status = status;
            r.lastBlock = 0;
        }
        return true;
    }
    if (serial == 0) return false;
    for (uint8_t i = 0; i < upload_.speakerCount; ++i) {
        if (upload_.results[i].serial == serial) {
            upload_.results[i].status = status;
            upload_.results[i].lastBlock = upload_.blockCounter;
            return true;
        }
    }
    return false;
}

void Firmware::EndUpload() {
    upload_.file.Close();
    upload_.active = 0;
    link_.Port().Close();
    link_.Parser().SetLinkEstablished(false);
}

const NymUploadResult* Firmware::UploadFile(const char* fileName, uint8_t typeFlag, uint8_t sendLoaderMode,
                                                  uint8_t broadcast, uint32_t port, NymProgressFn progress) {
    // The whole file is checked before anything is sent: a file refused after
    // the loader-mode message would leave the speakers stranded in loader mode.
    const bool usable = upload_.file.Open(fileName);
    upload_.file.Close();
    if (!usable) {
        for (NymUploadResult& r : upload_.results) r.lastBlock = -1;
        upload_.speakerCount = 0;
        return upload_.results;
    }
    const uint8_t remembered = link_.RunMode();
    const uint8_t device = broadcast ? frame::kBroadcast : 0x00;
    if (link_.RunMode() == NYM_RUN_NORMAL) driver_.Disconnect();
    link_.Transport().OpenPort(static_cast<uint16_t>(port), false);
    link_.Parser().SetLinkEstablished(true);
    link_.SetRunModeValue(NYM_RUN_LOADER);
    const bool switched = sendLoaderMode != 0 && remembered != NYM_RUN_LOADER;
    if (sendLoaderMode) {
        link_.SendRunMode(device, NYM_RUN_LOADER);
        clock::Wait(1000);
    }
    driver_.ResetLinkState();
    upload_.flag = typeFlag ? 64 : 0;
    if (!upload_.file.Open(fileName)) {
        // The file changed since it was checked: nothing more is sent and no
        // port stays open.
        EndUpload();
        return upload_.results;
    }
    upload_.payloadLength = static_cast<int32_t>(upload_.file.PayloadLength());
    std::memcpy(upload_.header, upload_.file.Header(), sizeof upload_.header);
    upload_.type = upload_.header[0];
    upload_.major = upload_.header[1];
    upload_.minor = upload_.header[2];
    upload_.sizeLimit = RegionSize(upload_.type);
    upload_.type |= upload_.flag;

    link_.Port().Flush();
    link_.Parser().ClearTokenPending();
    link_.Parser().ResetQueue();
    std::size_t n = frame::BuildUploadHeader(link_.TxBuffer(), static_cast<uint8_t>(upload_.type),
                                             static_cast<uint8_t>(upload_.major), static_cast<uint8_t>(upload_.minor),
                                             upload_.sizeLimit, static_cast<uint32_t>(upload_.payloadLength));
    link_.SendTx(n);
    upload_.active = 1;
    upload_.registering = 1;
    clock::Wait(100);

    bool heard = false;
    for (int i = 0; i < kRegistrationRounds; ++i) {
        if (driver_.PumpReceive()) heard = true;
        clock::Wait(globalUploadTimeout_ / 20);
    }
    // Bus tokens are bytes too: what counts is that a speaker registered.
    if (!heard || upload_.speakerCount == 0) {
        // Nobody answered the header: no block. A loader-mode switch made
        // for this upload is undone, as the version query undoes its own.
        upload_.abort = 1;
        if (switched) {
            link_.SetRunModeValue(remembered);
            link_.SendRunMode(device, remembered == kRunModeUnset ? NYM_RUN_NORMAL : remembered & 0x7F);
            clock::Wait(1000);
        }
        EndUpload();
        return upload_.results;
    }

    upload_.registering = 0;
    auto anyFailed = [this] {
        for (uint8_t i = 0; i < upload_.speakerCount; ++i) {
            if (upload_.results[i].status > kLastHarmlessStatus) return true;
        }
        return false;
    };
    const uint32_t blocksInFile =
        (static_cast<uint32_t>(upload_.payloadLength) + frame::kBlockBytes - 1) / frame::kBlockBytes;
    uint32_t blocksSent = 0;
    while (!upload_.abort) {
        std::memset(upload_.block, 0, sizeof upload_.block);
        upload_.blockLength = static_cast<uint32_t>(upload_.file.ReadBlock(upload_.block, sizeof upload_.block));
        if (upload_.blockLength == 0) break;
        n = frame::BuildUploadBlock(link_.TxBuffer(), upload_.blockCounter, upload_.block, upload_.blockLength);
        upload_.blockCounter = (upload_.blockCounter + 1) & 0x7F;
        // A block that did not go out whole ends the stream.
        if (!link_.SendTx(n)) break;
        ++blocksSent;
        clock::Wait(packetLatency_);
        driver_.PumpReceive();
        if (progress != nullptr) progress();
        if (anyFailed() || link_.Port().DeviceGone()) break;
    }

    clock::Wait(500);
    for (int i = 0; i < kEndRounds; ++i) {
        driver_.PumpReceive();
        clock::Wait(globalUploadTimeout_ / 20);
    }
    clock::Wait(1);
    uint8_t mode = NYM_RUN_LOADER;
    if (upload_.type == NYM_IMAGE_TEST) mode = NYM_RUN_TEST;
    if (upload_.type >= NYM_IMAGE_FIRST_APPLICATION) mode = NYM_RUN_NORMAL;
    if (anyFailed()) mode = NYM_RUN_LOADER;
    link_.SetRunModeValue(mode);
    if (mode != NYM_RUN_LOADER) link_.SendRunMode(frame::kBroadcast, mode);
    // The run mode above follows what the speakers reported; the records
    // must not claim a whole image where the stream stopped short. Other
    // answers ("type does not apply") stay as the speakers gave them.
    if (blocksSent < blocksInFile) {
        for (uint8_t i = 0; i < upload_.speakerCount; ++i) {
            if (upload_.results[i].status == NYM_UPLOAD_UPDATED) upload_.results[i].status = NYM_UPLOAD_BLOCK_MISSING;
        }
    }
    clock::Wait(1000);
    EndUpload();
    return upload_.results;
}

}  // namespace nym
