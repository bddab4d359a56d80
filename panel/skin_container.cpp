#include "panel/skin_container.h"

#include <cstdlib>
#include <initializer_list>
#include <utility>

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QString>

#include "panel/skin_ids.h"
#include "widgets/toolkit/bitmaps.h"

namespace nym {
namespace {

// The pixel density the bitmaps are drawn for: 2x drawings on screens above 1.
qreal DevicePixelRatio() { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; }

const char* FormatOf(const QString& path) { return path.endsWith(QLatin1String(".bmp")) ? "bmp" : "png"; }

}  // namespace

CQMXGUIContainerInterface::CQMXGUIContainerInterface() = default;
CQMXGUIContainerInterface::~CQMXGUIContainerInterface() = default;

const QPixmap* CQMXGUIContainerInterface::Bitmap(int id) const {
    const auto it = bitmaps_.find(id);
    if (it == bitmaps_.end()) return nullptr;
    Entry& entry = it->second;
    for (const Source& source : entry.sources) {
        if (!entry.pixmap.isNull()) break;
        entry.pixmap = toolkit::readBitmap(source.path, FormatOf(source.path));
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
    QString base;
    std::vector<Source> candidates;
    const bool highDensity = DevicePixelRatio() > 1.0;
    if (!(useSkinFolder_ && !skinFolder_.empty())) {
        base = QStringLiteral(":/skin/bmp%1").arg(id);
        if (highDensity) candidates.push_back({base + "@2x.png", 2.0});
        candidates.push_back({base + ".png", 1.0});
    } else {
        QString folder = QString::fromStdString(skinFolder_);
        if (!folder.endsWith('/')) folder += '/';
        base = folder + QString::asprintf("bmp%05d", id);
        if (highDensity) candidates.push_back({base + "@2x.png", 2.0});
        candidates.push_back({base + ".png", 1.0});
        candidates.push_back({base + ".bmp", 1.0});
    }
    Entry entry;
    for (Source& c : candidates)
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
