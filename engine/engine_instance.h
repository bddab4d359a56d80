// EngineInstance: one engine instance, everything needed to talk to one
// speaker network, held in fixed-size parts: the link, the speaker table,
// the parameters, the equalisers, the presets and the firmware. The instance
// runs the connection (the port search, the handshake and the tick) and
// hands each queued message to the part it is for. The exported Comm
// functions check the handle and forward to the part that does the work.
#ifndef NYM_ENGINE_ENGINE_INSTANCE_H
#define NYM_ENGINE_ENGINE_INSTANCE_H

#include <cstdint>

#include "engine/equalisers.h"
#include "engine/firmware.h"
#include "engine/handshake.h"
#include "engine/include/nymcomm.h"
#include "engine/link.h"
#include "engine/link_driver.h"
#include "engine/parameters.h"
#include "engine/presets.h"
#include "engine/speaker_table.h"

namespace nym {

class EngineInstance final : public LinkDriver {
public:
    EngineInstance();
    ~EngineInstance() = default;
    EngineInstance(const EngineInstance&) = delete;
    EngineInstance& operator=(const EngineInstance&) = delete;

    // --- the parts
    Link& GetLink() { return link_; }
    SpeakerTable& GetSpeakers() { return speakers_; }
    const SpeakerTable& GetSpeakers() const { return speakers_; }
    Parameters& GetParameters() { return parameters_; }
    Equalisers& GetEqualisers() { return equalisers_; }
    Presets& GetPresets() { return presets_; }
    Firmware& GetFirmware() { return firmware_; }

    // Test seams.
    const char* Path() const { return presets_.Path(); }
    void UsePort(serial::Port* port) { link_.UsePort(port); }
    serial::Port& LinkPort() { return link_.Port(); }

    // --- probing the ports
    int32_t ProbeCom();
    bool ProbeSpecificCom(uint16_t port);

    // --- connection and polling
    bool Connect(uint16_t port);
    bool ProbeConnectFirst(uint16_t* port, NymPortFn portFn);
    bool InitConnect(uint16_t port, uint32_t mode);
    bool GetConnectState(uint16_t* port, uint32_t* state, uint32_t* step);
    bool Tick() override;
    bool PumpReceive() override;
    void Disconnect() override;
    void EndLink() override;
    void ResetLinkState() override;
    void SetRunMode(uint8_t mode);
    void ResolveSpeakerLocal(uint8_t slot);
    void ResetSpeakers(int32_t kind, uint8_t slot);

private:
    // The non-blocking port search behind InitConnect and GetConnectState.
    struct PortSearch {
        uint32_t state = NYM_CONNECT_IDLE;
        uint32_t lastStep = NYM_STEP_FIRST;
        uint32_t tokenState = 0;  // the bus-token detector of PollToken
        uint8_t scanAll = 0;
        uint32_t port = 0;
        uint32_t deadline = 0;
    };

    void ProcessQueue();
    // Folds the current message into the records; false when it answers no
    // outstanding request and is no front-panel report.
    bool HandleReply();
    void StartHandshake();
    bool HandshakeStepTick();
    bool OpenNextSearchPort();

    // The records first, as the link's port closes before they go.
    SpeakerTable speakers_;
    Link link_;
    Parameters parameters_{speakers_, link_};
    Equalisers equalisers_{speakers_, link_, *this};
    Presets presets_{speakers_, parameters_, equalisers_, link_};
    Firmware firmware_{link_, *this};
    PortSearch search_;
};

}  // namespace nym

#endif  // NYM_ENGINE_ENGINE_INSTANCE_H
