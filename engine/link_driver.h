// LinkDriver: what the parts that take over the link for a while (the
// equaliser read-back, the firmware upload and the version query) ask of the
// instance that owns it.
#ifndef NYM_ENGINE_LINK_DRIVER_H
#define NYM_ENGINE_LINK_DRIVER_H

namespace nym {

class LinkDriver {
public:
    // One tick of the link; false when the link is lost or not running.
    virtual bool Tick() = 0;
    // Reads and parses what the port has and handles the queued messages;
    // false when nothing was read.
    virtual bool PumpReceive() = 0;
    // Drops the link: the port, the slots and the pending sends.
    virtual void Disconnect() = 0;
    // Disconnect when a link, a handshake or an open port is in the way.
    virtual void EndLink() = 0;
    // Clears the state of a link: pending sends, requests, upload records.
    virtual void ResetLinkState() = 0;

protected:
    LinkDriver() = default;
    ~LinkDriver() = default;
    LinkDriver(const LinkDriver&) = default;
    LinkDriver& operator=(const LinkDriver&) = default;
};

}  // namespace nym

#endif  // NYM_ENGINE_LINK_DRIVER_H
