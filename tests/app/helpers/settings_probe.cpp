// A tiny program around the settings file, so that the permission cases of
// settings_file_test can run as an unprivileged user (root bypasses file modes).
//   settings_probe load PATH        prints "<0|1> v1 v2 v3 v4 v5 v6" (1: file read)
//   settings_probe save PATH v1..v6 exits 0 when saved, 1 when not
//   settings_probe start PATH       the start as the controller runs it: load,
//                                   then the first save when the file could not
//                                   be read; prints "<read> <saved> <notice>"
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "storage/settings.h"

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "load") == 0) {
        nym::Settings s;
        s.comPort = -777;  // LoadSettings must reset this to the default
        const bool read = nym::LoadSettings(argv[2], s);
        std::printf("%d %d %d %d %d %d %d\n", read ? 1 : 0, s.pollTimeout, s.probeTimeout, s.connTimeout,
                    s.globalTimeout, s.comPort, s.serialNo);
        return 0;
    }
    if (argc == 9 && std::strcmp(argv[1], "save") == 0) {
        nym::Settings s;
        int32_t* fields[] = {&s.pollTimeout, &s.probeTimeout, &s.connTimeout, &s.globalTimeout, &s.comPort, &s.serialNo};
        for (int k = 0; k < 6; ++k) *fields[k] = static_cast<int32_t>(std::atoi(argv[3 + k]));
        return nym::SaveSettings(argv[2], s) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "start") == 0) {
        nym::Settings s;
        nym::FileFound found;
        const bool read = nym::LoadSettings(argv[2], s, &found);
        nym::DataFile file(argv[2], nym::kSettingsFileName);
        file.Found(found, 0);
        const bool saved = !read && file.Save(nym::FormatSettings(s), 0);
        std::printf("%d %d %s\n", read ? 1 : 0, saved ? 1 : 0, file.Notice(0).c_str());
        return 0;
    }
    std::fprintf(stderr, "usage: settings_probe load PATH | save PATH v1 v2 v3 v4 v5 v6 | start PATH\n");
    return 2;
}
