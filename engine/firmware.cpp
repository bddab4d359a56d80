// Firmware: file description, version query and upload.
#include "engine/remote.h"

namespace nym {

bool CDavizezRemote::GetFileInfo(const char*, char*, uint32_t*) { return false; }

const NymUploadResult* CDavizezRemote::UploadFile(const char*, uint8_t, uint8_t, uint8_t, uint32_t, NymProgressFn) {
    return uploadResults_;
}

bool CDavizezRemote::GetVersion(uint32_t*, uint32_t*, uint32_t*, uint8_t*, uint32_t, uint8_t) { return false; }

bool CDavizezRemote::HandleUploadReply() { return true; }

void CDavizezRemote::HandleVersionReply() {}

}  // namespace nym
