#include "panel/skin_container.h"

#include <cstdlib>

#include <QFileInfo>
#include <QGuiApplication>
#include <QString>

#include "panel/skin_ids.h"

namespace nym {
namespace {

// The pixel density the bitmaps are drawn for: 2x drawings on screens above 1.
qreal DevicePixelRatio() { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; }

bool LoadFile(const QString& path, qreal ratio, QPixmap& out) {
    if (!QFileInfo::exists(path)) return false;
    QPixmap pixmap;
    if (!pixmap.load(path) || pixmap.isNull()) return false;
    pixmap.setDevicePixelRatio(ratio);
    out = std::move(pixmap);
    return true;
}

}  // namespace

CQMXGUIContainerInterface::CQMXGUIContainerInterface() = default;
CQMXGUIContainerInterface::~CQMXGUIContainerInterface() = default;

const QPixmap* CQMXGUIContainerInterface::Bitmap(int id) const {
    const auto it = bitmaps_.find(id);
    return it == bitmaps_.end() ? nullptr : &it->second;
}

void CQMXGUIContainerInterface::LoadBitmap(int id) {
    bitmaps_.erase(id);
    const bool highDensity = DevicePixelRatio() > 1.0;
    QPixmap pixmap;
    bool loaded = false;
    if (!(useSkinFolder_ && !skinFolder_.empty())) {
        const QString base = QStringLiteral(":/skin/bmp%1").arg(id);
        loaded = (highDensity && LoadFile(base + "@2x.png", 2.0, pixmap)) || LoadFile(base + ".png", 1.0, pixmap);
    } else {
        QString folder = QString::fromStdString(skinFolder_);
        if (!folder.endsWith('/')) folder += '/';
        const QString base = folder + QString::asprintf("bmp%05d", id);
        loaded = (highDensity && LoadFile(base + "@2x.png", 2.0, pixmap)) || LoadFile(base + ".png", 1.0, pixmap) ||
                 LoadFile(base + ".bmp", 1.0, pixmap);
    }
    if (loaded) bitmaps_.emplace(id, std::move(pixmap));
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
