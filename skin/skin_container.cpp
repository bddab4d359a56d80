#include "skin/skin_container.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include <QByteArray>

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QString>

#include "engine/regular_file.h"
#include "skin/skin_ids.h"
#include "widgets/toolkit/bitmaps.h"

namespace nym {
namespace {

// The pixel density the bitmaps are drawn for: 2x drawings on screens above 1.
qreal DevicePixelRatio() { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; }

const char* FormatOf(const QString& path) { return path.endsWith(QLatin1String(".bmp")) ? "bmp" : "png"; }

// A skin folder's file through the engine's bounded reader; null and the
// reason when it is refused or cannot be read.
QPixmap ReadFolderFile(const QString& path, std::string& reason) {
    RegularFile file;
    const FileOpen opened = OpenRegularFile(path.toLocal8Bit().constData(), kSkinFileLimit, file);
    if (opened != FileOpen::kOpened) {
        reason = DescribeFileOpen(opened, file.error);
        return {};
    }
    QByteArray bytes(static_cast<qsizetype>(file.size), Qt::Uninitialized);
    int error = 0;
    bytes.resize(static_cast<qsizetype>(ReadFully(file.fd, bytes.data(), static_cast<std::size_t>(bytes.size()), &error)));
    ::close(file.fd);
    if (error != 0) {
        reason = std::strerror(error);
        return {};
    }
    QPixmap pixmap = toolkit::decodeBitmap(bytes, FormatOf(path));
    if (pixmap.isNull()) reason = "not an image that can be read";
    return pixmap;
}

void SayBuiltIn(const QString& path, const std::string& why) {
    std::fprintf(stderr, "nym-control: skin file %s %s; the built-in bitmap is used\n", path.toLocal8Bit().constData(),
                 why.c_str());
}

}  // namespace

CQMXGUIContainerInterface::CQMXGUIContainerInterface() = default;
CQMXGUIContainerInterface::~CQMXGUIContainerInterface() = default;

const QPixmap* CQMXGUIContainerInterface::Bitmap(int id) const {
    const auto it = bitmaps_.find(id);
    if (it == bitmaps_.end()) return nullptr;
    Entry& entry = it->second;
    for (const Source& source : entry.sources) {
        if (!entry.pixmap.isNull()) break;
        if (source.folder) {
            std::string reason;
            entry.pixmap = ReadFolderFile(source.path, reason);
            if (entry.pixmap.isNull()) SayBuiltIn(source.path, "cannot be used (" + reason + ")");
        } else {
            entry.pixmap = toolkit::readBitmap(source.path, FormatOf(source.path));
        }
        if (!entry.pixmap.isNull()) entry.pixmap.setDevicePixelRatio(source.ratio);
    }
    if (entry.pixmap.isNull()) {
        bitmaps_.erase(it);  // nothing decodes: left out of the container, like a bitmap that cannot be loaded
        return nullptr;
    }
    entry.sources.clear();
    return &entry.pixmap;
}

QSize CQMXGUIContainerInterface::BitmapSize(int id) const {
    const auto it = bitmaps_.find(id);
    if (it == bitmaps_.end()) return {};
    const Entry& entry = it->second;
    if (!entry.pixmap.isNull()) return entry.pixmap.deviceIndependentSize().toSize();
    for (const Source& source : entry.sources) {
        if (source.folder) break;  // read only through the bounded reader: decoded below
        QImageReader reader(source.path, FormatOf(source.path));
        reader.setAutoDetectImageFormat(false);  // as toolkit::readBitmap: no image plugin is loaded
        const QSize pixels = reader.size();
        if (pixels.isValid()) return (QSizeF(pixels) / source.ratio).toSize();
    }
    const QPixmap* decoded = Bitmap(id);  // a header the reader does not know: decode it
    return decoded ? decoded->deviceIndependentSize().toSize() : QSize();
}

void CQMXGUIContainerInterface::LoadBitmap(int id) {
    bitmaps_.erase(id);
    const bool highDensity = DevicePixelRatio() > 1.0;
    Entry entry;
    if (useSkinFolder_ && !skinFolder_.empty()) {
        QString folder = QString::fromStdString(skinFolder_);
        if (!folder.endsWith('/')) folder += '/';
        const QString base = folder + QString::asprintf("bmp%05d", id);
        std::vector<Source> candidates;
        if (highDensity) candidates.push_back({base + "@2x.png", 2.0, true});
        candidates.push_back({base + ".png", 1.0, true});
        candidates.push_back({base + ".bmp", 1.0, true});
        bool replaced = false;
        for (Source& c : candidates) {
            if (!QFileInfo::exists(c.path)) continue;
            replaced = replaced || c.ratio == 1.0;
            entry.sources.push_back(std::move(c));
        }
        if (!replaced) SayBuiltIn(base + ".png", "is missing");
    }
    // The compiled-in bitmap: the skin itself, or what a folder file falls back to.
    const QString base = QStringLiteral(":/skin/bmp%1").arg(id);
    std::vector<Source> builtIn;
    if (highDensity) builtIn.push_back({base + "@2x.png", 2.0, false});
    builtIn.push_back({base + ".png", 1.0, false});
    for (Source& c : builtIn)
        if (QFileInfo::exists(c.path)) entry.sources.push_back(std::move(c));
    if (!entry.sources.empty()) bitmaps_.emplace(id, std::move(entry));
}

CQMXNymSoftGUIContainer::CQMXNymSoftGUIContainer() : layout_(new skin::LayoutRect[skin::kLayoutCount]) {
    for (int i = 0; i < skin::kLayoutCount; ++i) layout_[i] = skin::kLayout[i];
    const char* folder = std::getenv("NYM_SKIN_DIR");
    if (folder && *folder) {
        SetSkinFolder(folder);
        SetUseSkinFolder(true);
    }
}

CQMXNymSoftGUIContainer::~CQMXNymSoftGUIContainer() = default;

void CQMXNymSoftGUIContainer::LoadSkin() {
    for (int id : skin::kBitmapIds) LoadBitmap(id);
}

skin::LayoutRect CQMXNymSoftGUIContainer::Layout(int index) const {
    if (index < 0 || index >= skin::kLayoutCount) return {};
    return layout_[index];
}

}  // namespace nym
