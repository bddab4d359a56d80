// Fuzzes a skin folder's bitmap: the input is the content of one file of the
// folder (bmp00100.png, or bmp00100.bmp when the first byte is odd), loaded
// and looked up as the panel does.
//
// Checks that the file is taken or refused as a whole: a bitmap that loads
// is not empty, no larger than Qt lets an image be, has the size the
// container reports for it and stays the same on the next lookup; one that
// does not load leaves no entry behind (the id has no compiled-in bitmap here).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

#include "skin/skin_container.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

constexpr int kId = 100;

class FolderSkin final : public nym::CQMXGUIContainerInterface {
public:
    void LoadSkin() override { LoadBitmap(kId); }
};

std::string g_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    char folder[] = "/tmp/nym-skin-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    g_folder = folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const bool bmp = size > 0 && (data[0] & 1) != 0;
    const std::string png = g_folder + "/bmp00100.png";
    const std::string other = g_folder + "/bmp00100.bmp";
    unlink(png.c_str());
    unlink(other.c_str());
    std::ofstream(bmp ? other : png, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                             static_cast<std::streamsize>(size));

    FolderSkin skin;
    skin.SetSkinFolder(g_folder);
    skin.SetUseSkinFolder(true);
    skin.LoadSkin();
    Check(skin.HasBitmap(kId));  // the file is there: a source is noted
    const QSize reported = skin.BitmapSize(kId);
    const QPixmap* bitmap = skin.Bitmap(kId);
    if (bitmap == nullptr) {
        Check(!skin.HasBitmap(kId));
        Check(skin.BitmapSize(kId).isEmpty());
        return 0;
    }
    Check(!bitmap->isNull() && bitmap->width() > 0 && bitmap->height() > 0);
    const qint64 bytes = qint64(bitmap->width()) * bitmap->height() * 4;
    Check(bytes <= qint64(QImageReader::allocationLimit()) * 1024 * 1024);
    Check(reported == bitmap->deviceIndependentSize().toSize());
    Check(skin.Bitmap(kId) == bitmap && skin.IsDecoded(kId));
    return 0;
}
