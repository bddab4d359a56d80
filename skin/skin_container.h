#pragma once
// The skin container: bitmaps by numeric id, shared by every view,
// and the layout table. Bitmaps are QPixmaps; a lookup of an id that loaded
// nowhere gives null, and views then draw without a bitmap.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPixmap>
#include <QString>

#include "skin/skin_layout.h"

namespace nym {

// The largest skin file read from a skin folder.
inline constexpr std::size_t kSkinFileLimit = 64u << 20;

class CQMXGUIContainerInterface {
public:
    CQMXGUIContainerInterface();
    virtual ~CQMXGUIContainerInterface();
    CQMXGUIContainerInterface(const CQMXGUIContainerInterface&) = delete;
    CQMXGUIContainerInterface& operator=(const CQMXGUIContainerInterface&) = delete;

    // The skin loader: (re)loads every bitmap of the skin.
    virtual void LoadSkin() = 0;

    // The bitmap under `id`, or null. The pointer stays valid until the id is
    // reloaded or the container is destroyed. The loader picks each bitmap's
    // source; the image is decoded on its first lookup, so that start-up pays
    // only for the bitmaps on screen (a source that does not decode then gives
    // null, as a bitmap that cannot be loaded does).
    const QPixmap* Bitmap(int id) const;
    // Whether `id` has a bitmap or a source for one; decodes nothing.
    bool HasBitmap(int id) const { return bitmaps_.count(id) != 0; }
    // The lookup of `id` to run when the bitmap is first drawn (a view
    // container's background source); the container must outlive it.
    std::function<const QPixmap*()> LateBitmap(int id) const {
        return [this, id] { return Bitmap(id); };
    }
    // The size of the bitmap of `id` in logical pixels, read from the file's
    // header when it is not decoded yet; empty when there is none.
    QSize BitmapSize(int id) const;
    // Whether the bitmap of `id` has been decoded (by a lookup).
    bool IsDecoded(int id) const {
        const auto it = bitmaps_.find(id);
        return it != bitmaps_.end() && !it->second.pixmap.isNull();
    }
    // Number of ids that have a bitmap (or a source for one).
    int BitmapCount() const { return static_cast<int>(bitmaps_.size()); }

    // The skin folder ("" by default) and the use-skin-folder flag (false by
    // default). The folder is used only while the flag is set and it is not empty.
    void SetSkinFolder(const std::string& folder) { skinFolder_ = folder; }
    const std::string& SkinFolder() const { return skinFolder_; }
    void SetUseSkinFolder(bool use) { useSkinFolder_ = use; }
    bool UseSkinFolder() const { return useSkinFolder_; }

protected:
    // Loads one id: the bitmap held under it is released first; then it comes
    // from the compiled-in skin (:/skin/bmp<id>.png), or, with the folder in
    // use, from "bmp%05d.png" and else "bmp%05d.bmp" in the folder. On a
    // high-density screen the 2x drawing (bmp<id>@2x.png, or "bmp%05d@2x.png"
    // in the folder) is taken where there is one. A folder may replace single
    // bitmaps: an id whose file is missing there, or does not read as an
    // image, keeps the compiled-in bitmap, and one line on standard error
    // names the file. Folder files are read only when they are regular files
    // (a FIFO is never waited on) of at most kSkinFileLimit bytes. Nothing is
    // stored when nothing loads.
    void LoadBitmap(int id);

private:
    struct Source {
        QString path;         // resource path or file
        qreal ratio = 1.0;    // device pixel ratio of its drawing
        bool folder = false;  // a file of the skin folder (else compiled in)
    };
    struct Entry {
        std::vector<Source> sources;  // the existing candidates, tried in order
        QPixmap pixmap;               // null until decoded
    };
    mutable std::map<int, Entry> bitmaps_;
    std::string skinFolder_;
    bool useSkinFolder_ = false;
};

// The application's skin: the 68 ids of skin/skin_ids.h in their order, and
// the layout table of skin/skin_layout.h. The environment variable
// NYM_SKIN_DIR, when set and not empty, sets the skin folder and turns it on.
class CQMXNymSoftGUIContainer final : public CQMXGUIContainerInterface {
public:
    CQMXNymSoftGUIContainer();
    ~CQMXNymSoftGUIContainer() override;

    void LoadSkin() override;

    // Layout position 0..74; a zero rectangle for any other index.
    skin::LayoutRect Layout(int index) const;

private:
    std::unique_ptr<skin::LayoutRect[]> layout_;
};

}  // namespace nym
