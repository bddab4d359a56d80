// Equalisers: the four host-designed bands of each bound speaker, sending
// their coefficients and reading them back from an extended speaker.
#ifndef NYM_ENGINE_EQUALISERS_H
#define NYM_ENGINE_EQUALISERS_H

#include <cstdint>

#include "engine/link.h"
#include "engine/link_driver.h"
#include "engine/speaker_table.h"

namespace nym {

class Equalisers {
public:
    Equalisers(SpeakerTable& speakers, Link& link, LinkDriver& driver)
        : speakers_(speakers), link_(link), driver_(driver) {}
    Equalisers(const Equalisers&) = delete;
    Equalisers& operator=(const Equalisers&) = delete;

    bool SetBqRate(uint16_t rate, uint8_t slot);
    bool SetBqLevel(double v, uint16_t band, uint8_t slot);
    bool SetBqWidth(double v, uint16_t band, uint8_t slot);
    bool SetBqCFreq(double v, uint16_t band, uint8_t slot);
    bool SetBqSlope(uint16_t v, uint16_t band, uint8_t slot);
    bool SetBqFilterType(uint32_t v, uint16_t band, uint8_t slot);
    double GetBqLevel(uint16_t band, uint8_t slot);
    double GetBqWidth(uint16_t band, uint8_t slot);
    double GetBqCFreq(uint16_t band, uint8_t slot);
    int32_t GetBqSlope(uint16_t band, uint8_t slot);
    int32_t GetBqFilterType(uint16_t band, uint8_t slot);
    void ForceBqUpdate(uint8_t slot);
    void SendBqUpdate(uint8_t slot, int32_t on);
    void GetCoeffs(double* coeffs, uint16_t band, uint8_t slot);
    // Reads the bands back, ticking the link while it waits.
    void RefreshSpeakerEQ(uint8_t slot);
    // Every present speaker's bands back to the defaults (nothing sent).
    void ResetAll();

private:
    SpeakerTable& speakers_;
    Link& link_;
    LinkDriver& driver_;
};

}  // namespace nym

#endif  // NYM_ENGINE_EQUALISERS_H
